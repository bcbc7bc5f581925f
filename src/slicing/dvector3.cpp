#include "slicing/dvector3.h"

#include <cstdio>

namespace {

// printf honours the locale's decimal separator; NaN and the infinities get readable names instead of
// the C library's "nan" / "inf", which vary between platforms.
std::string component(double v) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
    char text[400];
    std::snprintf(text, sizeof text, "%.5f", v);
    return text;
}

}  // namespace

std::string DVector3::ToString() const {
    return "(" + component(x) + ", " + component(y) + ", " + component(z) + ")";
}
