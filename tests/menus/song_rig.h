// song_rig.h: a song scene for the pause's tests: camera, blade and swipe (LineRend1 on "Canvas"), the
// pause button, the pause panel with resume, exit and tutorial buttons, the countdown display, the
// stage music on a tone and an Easy1 chart launching plain cubes. Settings leave pieces out to show
// that each missing one skips only its own step.
#pragma once
#include <string>
#include <vector>

#include "judgement/bgm.h"
#include "menus/button_binding.h"
#include "menus/count_down.h"
#include "menus/pause_manager.h"
#include "menu_rig.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input_module.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "slicing/line_rend1.h"
#include "slicing/note_bodies.h"
#include "stage/chart_runners.h"

namespace menus_test {

struct SongSettings {
    float clipSeconds = 30;
    float chartUnitSeconds = 0.25f;
    bool canvasObject = true;    // "Canvas" exists
    bool swipe = true;           // and holds LineRend1
    bool countDown = true;       // the CountDown object
    bool links = true;           // PauseManager's links
};

inline Prefab plainCube() {
    return Prefab("MusicCube", [](Object& root) {
        root.setTag("Cube");
        root.transform().setLocalScale(Vector3(0.25f));
        Body& body = root.add<Body>();
        body.setMass(2);
        body.setUseGravity(false);
        root.add<BoxCollider>();
        root.add<CubeController>();
    });
}

inline Prefab plainFlame() {
    return Prefab("Flame", [](Object& root) { root.add<FlameController>(); });
}

inline AudioClipPtr tone(float seconds) {
    std::vector<float> s(static_cast<std::size_t>(seconds * kAudioSampleRate), 0.25f);
    return AudioClip::fromSamples(std::move(s), 1, kAudioSampleRate, "tone");
}

// Screen places of the song's buttons (pixels on the 1080 x 1920 test screen).
inline const Vector2 kPauseAt{980, 1820};
inline const Vector2 kResumeAt{540, 1100};
inline const Vector2 kExitAt{540, 900};
inline const Vector2 kTutorialAt{540, 700};

inline void buildSong(Scene& s, const SongSettings& cfg) {
    Object& cam = s.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    cam.transform().setPosition(Vector3(0, 15, 53.5f));   // near clip 0.3 + LineRend1's 1.2: the plane z = 55
    cam.add<Camera>().setNearClip(0.3f);

    Object& blade = s.createObject("Blade");
    blade.transform().setPosition(Vector3(0, 0, -10));
    Object& touch = s.createObject("BladeTouch", &blade);
    touch.setTag("Beam");
    touch.add<BoxCollider>().setTrigger(true);

    Object& ui = s.createObject(cfg.canvasObject ? "Canvas" : "SongCanvas");
    ui.add<Canvas>();
    if (cfg.swipe) {
        LineRend1& swipe = ui.add<LineRend1>();
        swipe.Cylinder = blade.ref();
        swipe.Col = touch.ref();
    }

    // On the pause button itself, which the countdown hides: its routines run on all the same.
    Button& pauseButton = button(s, ui, "PauseButton", kPauseAt, {120, 120});
    PauseManager& pause = pauseButton.object().add<PauseManager>();
    bindClick(pauseButton, pause, &PauseManager::OnPauseButtonClicked);
    Object& panel = s.createObject("PausePanel", &ui);
    panel.add<RectLayout>();
    bindClick(button(s, panel, "ResumeButton", kResumeAt), pause, &PauseManager::OnPauseButtonClicked);
    Button& exit = button(s, panel, "ExitButton", kExitAt);
    bindClick(exit, exit.object().add<ButtonController>(), &ButtonController::OnExitButtonClicked);
    Button& tutorial = button(s, panel, "TutorialButton", kTutorialAt);
    bindClick(tutorial, tutorial.object().add<ButtonController>(), &ButtonController::OnTutorialButtonClicked);
    Object& countText = textObject(s, "CountText", "", &ui);
    countText.add<RectLayout>();
    if (cfg.countDown) {
        Object& holder = s.createObject("CountDownObject");
        holder.add<CountDown>().CountText = countText.ref();
        if (cfg.links) pause.CountDownObject = holder.ref();
    }
    if (cfg.links) {
        pause.PauseButton = pauseButton.object().ref();
        pause.PausePanel = panel.ref();
        pause.CountText = countText.ref();
    }

    Object& music = s.createObject("StageMusic");
    music.add<AudioSource>();
    BGM& bgm = music.add<BGM>();
    bgm.sound = tone(cfg.clipSeconds);

    Easy1& runner = s.createObject("ChartRunner").add<Easy1>();
    runner.MusicCube = plainCube();
    runner.Flame = plainFlame();
    runner.timeOut = cfg.chartUnitSeconds;
}

struct SongRig {
    MenuRig rig;
    explicit SongRig(SongSettings cfg = {}, double fps = 60) : rig(fps) {
        rig.scene("NewAge1", [cfg](Scene& s) { buildSong(s, cfg); });
    }
    Engine& engine() { return rig.te.engine; }
    Pointer& pointer() { return engine().module<InputModule>()->pointer(); }
    PauseManager& pause() { return *rig.any("PauseButton")->get<PauseManager>(); }
    BGM& bgm() { return *rig.objects().findFirst<BGM>(); }
    LineRend1* swipe() { return rig.objects().findFirst<LineRend1>(true); }
    // A tap on the screen: press and release in one frame, as a quick click.
    void tap(Vector2 at) {
        pointer().queuePress(at);
        pointer().queueRelease(at);
        rig.frames(1);
    }
    // A press in one frame and its release in the next, as a finger that stays down a moment.
    void pressThenRelease(Vector2 at) {
        pointer().queuePress(at);
        rig.frames(1);
        pointer().queueRelease(at);
        rig.frames(1);
    }
};

}  // namespace menus_test
