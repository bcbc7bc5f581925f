/*
 * Reads the scene's lighting from the running engine, with SceneLight's defaults when there is no
 * engine or no Light.
 */
#include "platform/render/light.h"

#include "platform/core/engine.h"

Vector3 Light::direction() const { return transform().forward(); }

SceneLight Light::sceneLight() {
    if (Engine* engine = Engine::current())
        if (const Light* light = engine->scene().findFirst<Light>())
            return SceneLight{light->direction(), light->color(), light->intensity(), light->ambient()};
    return SceneLight{};
}
