// math.h: the engine's value types, single precision: vectors, rotations, colours, planes.
// The world is laid out as the game expects it: +x right, +y up, +z away from the camera (depth).
#pragma once
#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

struct Color32 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

struct Plane {
    Vector3 normal{0, 1, 0};   // unit length
    float distance = 0;        // signed distance of p is dot(normal, p) + distance
};

inline Quaternion identityRotation() { return Quaternion(1, 0, 0, 0); }

// Angles in degrees about the world axes, applied z first, then x, then y.
Quaternion eulerDegrees(float x, float y, float z);
