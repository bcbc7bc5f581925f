// Headless runs with --screenshot: the frame at --shot-at is drawn offscreen on the simulated clock
// and written as a PNG; a shot the run never reaches is said so in the log.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/app/runner.h"
#include "platform/app/window_backends.h"
#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/picture_file.h"
#include "platform/render/renderer.h"
#include "support/headless.h"
#include "support/offscreen_gl.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The backdrop tells the frames apart: red before 0.5 s, blue from 0.5 s, green from 0.6 s.
class BackdropClock : public Component {
protected:
    // The colour is set anew in each frame from the engine's clock, so a picture's backdrop shows
    // when it was drawn.
    void onFrame() override {
        const double t = Time::realTime();
        // The 1e-9 slack lets a time that rounding left a hair under 0.5 count as 0.5. Without it
        // the frame at 0.5 s could still come out red.
        getComponent<Camera>()->setBackdrop(t < 0.5 - 1e-9 ? Color32{200, 0, 0, 255}
                                            : t < 0.6 - 1e-9 ? Color32{0, 0, 200, 255}
                                                             : Color32{0, 200, 0, 255});
    }
};

GameDefinition shotGame() {
    GameDefinition game;
    game.firstScene = "Shot";
    game.registerScenes = [](Engine& engine) {
        engine.registerScene("Shot", [](Scene& s) {
            Object& cam = s.createObject("Camera");
            cam.add<Camera>();
            cam.add<BackdropClock>();
            Object& cube = s.createObject("Cube");
            // Placed on the axis of a camera that keeps its default transform, the cube covers the
            // picture's centre and leaves the corners to the backdrop. The pixel checks need both.
            cube.transform().setPosition({0, 0, 3});
            cube.add<MeshHolder>().setMesh(makeBoxMesh());
            Material white;
            // Unlit, so the cube's pixels are exactly the material's white and no light or shading
            // enters the comparison.
            white.lit = false;
            cube.add<Renderer>().setMaterial(white);
        });
    };
    return game;
}

fs::path freshDir(const std::string& name) { return test_support::scratchDir("window_" + name); }

// Runs the game as main would and returns its exit code. The argv entries point into the strings
// of `args`, which must outlive the call; the program name comes first.
int run(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), shotGame(), windowBackends());
}

}  // namespace

TEST(HeadlessScreenshot, WritesThePngOfTheFrameAtShotAt) {
    useOffscreenVideo();
    const fs::path dir = freshDir("shot");
    const fs::path file = dir / "shot.png";
    Capture capture;
    // The run lasts 1 s, past the shot at 0.5 s, so a shot taken from the last frame would be
    // green and fail the check below.
    ASSERT_EQ(run({"--headless", "--screenshot", file.string(), "--shot-at", "0.5", "--seconds", "1", "--size",
                   "90x160", "--data-dir", dir.string(), "--no-analytics"}),
              0);
    const PictureLoad shot = loadPicture(file);
    ASSERT_TRUE(shot.ok()) << "no PNG at " << file << ": " << shot.message << "\nlog:\n"
                           << ::testing::PrintToString(capture.log());
    ASSERT_EQ(shot.picture->width(), 90);
    ASSERT_EQ(shot.picture->height(), 160);
    // A corner pixel, clear of the cube. Red here would mean a frame that was too early, green one
    // from 0.6 s or later.
    EXPECT_EQ(shot.picture->pixel(1, 1), (Color32{0, 0, 200, 255})) << "the frame at 0.5 s has the blue backdrop";
    EXPECT_EQ(shot.picture->pixel(45, 80), (Color32{255, 255, 255, 255})) << "the cube in the middle";
    // Stops the test before back() is called on an empty log.
    ASSERT_FALSE(capture.log().empty());
    EXPECT_NE(std::string(capture.log().back()).find("screenshot: wrote"), std::string::npos) << capture.log().back();
}

TEST(HeadlessScreenshot, AShotAfterTheRunsEndIsNotWrittenTheLogSaysSoAndTheRunFails) {
    useOffscreenVideo();
    const fs::path dir = freshDir("late");
    const fs::path file = dir / "late.png";
    Capture capture;
    // The shot is due at 5 s but the run ends at 1 s, which has to show in the exit code as well
    // as in the log.
    ASSERT_EQ(run({"--headless", "--screenshot", file.string(), "--shot-at", "5", "--seconds", "1", "--size",
                   "90x160", "--data-dir", dir.string(), "--no-analytics"}),
              1);
    EXPECT_FALSE(fs::exists(file));
    bool said = false;
    // Both parts must stand in the same line; two separate lines holding one each do not count.
    for (const auto& line : capture.log())
        said = said || (line.find("before --shot-at 5.000 s") != std::string::npos && line.find("not written") != std::string::npos);
    EXPECT_TRUE(said) << ::testing::PrintToString(capture.log());
}
