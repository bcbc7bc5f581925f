// note_bodies.h: what the launched objects do by themselves, all in fixed steps or trigger entries
// (so all of it stands still while the time scale is 0): the cube's drive, the flame's lifetime, the
// timed change of material, the burst on a blade touch, and the child attached on creation.
// Game seconds accumulate in float, step by step, as the fields are typed: 0.02f x 50 = 0.9999996.
#pragma once
#include "platform/core/component.h"
#include "platform/core/prefab.h"
#include "platform/render/material.h"

// Carries a music cube toward the player at (0, 0, -5.05) and removes it once it is past the blade.
class CubeController : public Component {
public:
    static constexpr float kRemoveBelowZ = 54.65f;
    float moveForceMultiplier = 100;

protected:
    void onFixedStep() override;
};

// A flame lives 3 seconds of game time.
class FlameController : public Component {
public:
    float x = 0;

protected:
    void onFixedStep() override;
};

// The object's renderer shows `yellow` from 1.5 s and `red` from 2.5 s, and never goes back.
class ColorChange : public Component {
public:
    Material yellow;   // set in the template
    Material red;
    float time = 0;

protected:
    void onFixedStep() override;
};

// A "Beam" touching this object sets off a copy of `particle` where the object stands.
class Effect : public Component {
public:
    Prefab particle;   // set in the template

protected:
    void onTriggerEnter(Collider& other) override;
};

// Spawns `Col` at the world origin, unturned, and keeps it as a child in that world pose.
class Parent : public Component {
public:
    Prefab Col;   // set in the template

protected:
    void onCreate() override;
};
