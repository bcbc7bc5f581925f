// ui_hit_test.h: what a pointer position lands on in the UI: the topmost button there, and whether
// a canvas takes the press away from the components that read the pointer directly.
// Canvases are searched from the top (Canvas::below); inside one canvas the button made later in
// scene order is on top. Only active, enabled buttons on active, enabled canvases count. The search
// stops at the first button found, or at a canvas that captures the press: nothing under it is hit.
#pragma once
#include <vector>

#include "platform/core/math.h"

class Button;
class Canvas;
class Image;
class Scene;

struct UiHit {
    Button* button = nullptr;        // the topmost button under the point, or none
    Canvas* capturedBy = nullptr;    // the canvas that takes the press, or none
};

class UiHitTest {
public:
    UiHit at(const Scene& scene, Vector2 pixel);   // keeps its scratch lists between calls

private:
    template <class T>
    struct OnCanvas {
        T* element;
        Canvas* canvas;
    };
    bool captures(const Canvas& canvas, Vector2 pixel) const;

    std::vector<Canvas*> canvases_;
    std::vector<Button*> foundButtons_;
    std::vector<Image*> foundImages_;
    std::vector<OnCanvas<Button>> buttons_;   // in scene order
    std::vector<OnCanvas<Image>> images_;
};
