// material.h: how a surface looks: a colour, an optional picture, lit or unlit, opaque or blended.
// A plain value: copying it shares the picture, and a renderer's materials are copies, so changing a
// template's material never changes the objects already spawned from it.
#pragma once
#include <memory>

#include "platform/core/math.h"
#include "platform/render/picture.h"

enum class Blend {
    Opaque,    // writes depth; drawn first
    Blended,   // alpha blending over what is drawn; drawn after every opaque surface
};

struct Material {
    Color32 color{255, 255, 255, 255};         // multiplies the picture, if any
    std::shared_ptr<const Picture> texture;    // none: the colour alone
    bool lit = true;                           // false: flat colour, the light is ignored
    Blend blend = Blend::Opaque;

    friend bool operator==(const Material&, const Material&) = default;   // same picture object
};
