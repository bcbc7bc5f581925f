// cut_delta.h: the one tolerance of the plane cut, for squared distances and for parallelism.
#pragma once

// 1e-9 as a float, widened: 9.999999717180685e-10.
inline constexpr double cutDelta = static_cast<double>(1e-9f);
