// play_field.h: where things stand in a song scene, and the templates launched into it.
//
// The blade plane is z = 55. The camera looks along +z from z = 55 - (near clip + 1.2): the swipe maps
// a screen point at a depth of near clip + 1.2 (LineRend1's `near`), which is then exactly the blade
// plane, so a finger lands on the cube it is over. Cubes are 0.25 wide: the 4 x 4 lanes are 0.28
// apart. The blade reaches 0.1 before and behind the plane, and the back wall's front face stands
// where a missed cube's front meets it just as its centre reaches z = 54.65: it enters the wall in
// the step it leaves the blade's reach at the latest, and before CubeController removes it.
#pragma once
#include "platform/core/math.h"
#include "platform/core/prefab.h"

class LineRend1;
class Object;
class Scene;

namespace PlayField {

inline constexpr float kBladeZ = 55;
inline constexpr float kCameraNearClip = 0.8f;
inline constexpr float kSwipeDepth = 1.2f;   // LineRend1's `near`
inline constexpr float kCameraZ = kBladeZ - (kCameraNearClip + kSwipeDepth);
inline constexpr float kCameraFieldOfView = 60;
inline constexpr float kGridCentreY = 14.91f;   // between the top and bottom rows of both grids
inline constexpr float kCameraLift = 0.08f;
inline constexpr float kCubeSize = 0.25f;
inline constexpr float kBladeReach = 0.1f;      // half the blade's depth along z
inline constexpr float kWallFrontZ = 54.65f - kCubeSize / 2;
inline constexpr float kWallBackZ = 53.4f;
inline constexpr float kFieldHalf = 0.6f;   // the field's frame: kGridCentreY +- this, x +- this

// How the field sits on the screen. Portrait screens keep the design's view (kCameraFieldOfView,
// kCameraLift). A landscape screen wide enough for a column of the song's UI on each side of the field
// narrows the view instead, so that the field takes most of the height, standing just above the
// banner strip. Only the camera changes: cells, cubes, timing and the swipe's mapping (through the
// camera) are the same on every screen.
struct FieldLayout {
    bool landscape = false;
    float fieldOfView = kCameraFieldOfView;   // vertical, degrees
    float cameraLift = kCameraLift;   // the camera above the grid's centre
    float fieldHeight = 0;   // landscape: the field's share of the screen height
    float fieldCentre = 0;   // landscape: its centre's height, as a share of the screen's
};
FieldLayout fieldLayout(int screenWidth, int screenHeight);

// Templates: a music cube ("MusicCube", tag "Cube"), a flame marking its cell on the blade plane
// ("Flame"), and the particle burst a blade touch sets off ("CutBurst").
const Prefab& musicCube();
const Prefab& flame();
const Prefab& cutBurst();
const Prefab& tutorialCube();   // the music cube in the tutorial's colours
const Prefab& missFlash();      // a red ring flashing at a missed cell ("MissFlash")

struct Blade {
    Object& root;    // LineRend1's Cylinder: one unit long along x, scaled by the swipe
    Object& touch;   // the child turned 90 degrees about z: "Beam", trigger, Cutter, Delete1, UICounter
    Object& wall;    // the back wall, with MissJudge
};
// The camera, the light, the backdrop, the blade and the back wall ("Wall", with MissJudge).
// `scoreCounter` is the object whose ScoreCounter the hit counter feeds; `comboText` the combo display.
Blade buildPlayField(Scene& scene, Object* scoreCounter, Object* comboText, const FieldLayout& layout = {});
// What a player sees of the play beyond the cubes: the trail along `swipe`'s swipes ("BladeTrail") and,
// on the wall, the miss marks (a flash at the missed ring; the broken combo on `breakText`, if given).
void addPlayFeedback(Scene& scene, LineRend1& swipe, Object& wall, Object* breakText);

}  // namespace PlayField
