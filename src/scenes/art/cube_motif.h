// cube_motif.h: the game's signature drawings shared by the pictures: isometric cubes, cubes sliced in
// two with a glowing cut face, and the blade's light streak.
#pragma once
#include <functional>

#include "platform/core/math.h"
#include "platform/paint/painter.h"

namespace Art {

struct CubeColours {
    Color32 top, left, right;   // the three visible faces
    Color32 cut;                // the face a slice opens
    Color32 edge;               // the light rim on the upper edges
};

// Faces shaded from one colour: top lit, left mid, right in shade.
CubeColours cubeColours(Color32 base, Color32 cut = Color32{255, 236, 150, 255});

// An isometric cube: `size` is the distance from the centre to each corner of its outline;
// `spinDegrees` turns the drawing in the picture plane.
void drawCube(Painter& p, Vector2 centre, float size, const CubeColours& colours, float spinDegrees = 0);
// The same cube cut along the line through its centre at `cutDegrees`: the two pieces part by `gap`
// pixels across the cut and slide `slide` pixels along it; the lower piece shows its cut face.
void drawSlicedCube(Painter& p, Vector2 centre, float size, const CubeColours& colours, float cutDegrees,
                    float gap, float slide, float spinDegrees = 0);
// Runs `draw` twice, cut along the line through `at` at `degrees`: the two halves part by `gap`
// across the cut and slide `slide` along it, as the blade leaves what it cuts.
void drawSliced(Painter& p, Vector2 at, float degrees, float gap, float slide, const std::function<void()>& draw);
// The blade's streak: a bright tapered line from `from` to `to`, widest in the middle, with a glow.
void drawBladeStreak(Painter& p, Vector2 from, Vector2 to, float width, Color32 colour);

}  // namespace Art
