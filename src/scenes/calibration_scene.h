// calibration_scene.h: the "Calibration" scene: a click track, a pulse on each click, the tap count and
// the measured offset; "CalibrationAgain" starts over, "CalibrationBack" returns to the title.
#pragma once

class Scene;

inline constexpr const char* kCalibrationScene = "Calibration";

void buildCalibrationScene(Scene& scene);
