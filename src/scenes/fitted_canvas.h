// fitted_canvas.h: the canvas every scene of the game puts its UI on: portrait design size, match 1
// switched by a CanvasScalerController to follow the width on screens taller than the design, and a
// full-screen child "SafeArea" (zero offsets) that SetCanvasBounds fits to the safe area.
#pragma once
#include <string>

class Object;
class Scene;

struct FittedCanvas {
    Object& canvas;
    Object& safeArea;   // put the scene's buttons and texts under this
};

FittedCanvas buildFittedCanvas(Scene& scene, const std::string& name = "Canvas");
