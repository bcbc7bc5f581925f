/*
 * Creates the canvas and its safe-area child and returns references to both. The scene owns the
 * objects, so the references must not be used after the scene has removed them.
 */
#include "scenes/fitted_canvas.h"

#include "orvo/canvas_scaler_controller.h"
#include "orvo/set_canvas_bounds.h"
#include "platform/core/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_layout.h"

FittedCanvas buildFittedCanvas(Scene& scene, const std::string& name) {
    Object& canvas = scene.createObject(name);
    canvas.add<Canvas>().setMatchFactor(1);
    canvas.add<Orvo::CanvasScalerController>();
    Object& safeArea = scene.createObject("SafeArea", &canvas);
    safeArea.add<RectLayout>();   // fills the canvas: anchors (0, 0)-(1, 1), offsets 0
    safeArea.add<Orvo::SetCanvasBounds>();
    return {canvas, safeArea};
}
