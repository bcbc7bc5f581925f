/*
 * Builds the title, stage select, level select, tutorial and result scenes, and registers them
 * with the engine together with the calibration and settings scenes. A builder fills the scene it
 * is given: it lays out pictures, texts and buttons on a fitted canvas, adds the components that
 * do the work, binds clicks to their methods and hands them Refs to the objects they act on.
 * Creation order matters, because a Ref needs its object to exist and a later sibling in the same
 * place lies over an earlier one. The chosen stage passes from the stage select to the level
 * select through the static ButtonController::ButtonName.
 */
#include "scenes/menu_scenes.h"

#include <array>
#include <string>

#include "judgement/clear_bar.h"
#include "judgement/miss_judge.h"
#include "judgement/result.h"
#include "judgement/score_counter.h"
#include "menus/badge_loader.h"
#include "menus/banner.h"
#include "menus/button_binding.h"
#include "menus/button_controller.h"
#include "menus/call_scene.h"
#include "menus/first_start.h"
#include "menus/image_loader.h"
#include "menus/level_select.h"
#include "menus/menu_music.h"
#include "menus/result_stinger.h"
#include "menus/scene_music.h"
#include "menus/settings.h"
#include "menus/song_preview.h"
#include "menus/stage_unlock.h"
#include "menus/ui_sounds.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/body.h"
#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "scenes/advertisement_utility_prefab.h"
#include "scenes/art/song_art.h"
#include "scenes/art/ui_style.h"
#include "scenes/calibration_scene.h"
#include "scenes/difficulty_hint.h"
#include "scenes/difficulty_marker.h"
#include "scenes/fitted_canvas.h"
#include "scenes/key_bindings.h"
#include "scenes/look.h"
#include "scenes/more_songs_page.h"
#include "scenes/next_gate.h"
#include "scenes/play_field.h"
#include "scenes/result_badge.h"
#include "scenes/result_summary.h"
#include "scenes/settings_scene.h"
#include "scenes/ui_kit.h"
#include "scenes/watch_replay.h"
#include "slicing/line_rend1.h"
#include "songs/song_table.h"
#include "stage/stage_table.h"
#include "stage/tutorial.h"

namespace {

using namespace UiStyle;

// The result is dereferenced unchecked, so the object must already carry a Button. The callers
// below pass objects made by uiButton; where a plain image or rect is turned into a button, the
// code uses the reference that add<Button>() returns instead.
Button& buttonOf(Object& o) { return *o.get<Button>(); }

// A full-screen backdrop under everything on the canvas.
void backdrop(Scene& scene, Object& canvas) {
    // The callers pass the whole canvas, not its safe area, so the stretch from (0, 0) to (1, 1)
    // also fills the margins that the other UI keeps out of.
    uiImage(scene, canvas, "Backdrop", stretch(Vector2(0, 0), Vector2(1, 1)), Look::menuBackdrop());
}

// This and secondaryButton differ only in picture and font size. Both leave the click unbound: the
// caller must bind a handler to the returned object.
Object& primaryButton(Scene& scene, Object& parent, const std::string& name, const UiPlace& place,
                      const std::string& label) {
    return uiButton(scene, parent, name, place, Look::primaryButton(), label, kButtonFontSize, kTextPrimary);
}

Object& secondaryButton(Scene& scene, Object& parent, const std::string& name, const UiPlace& place,
                        const std::string& label) {
    return uiButton(scene, parent, name, place, Look::secondaryButton(), label, kSmallButtonFontSize, kTextPrimary);
}

// A few slowly turning cubes for the title: the game's cubes, cut and whole.
void decorativeCubes(Scene& scene, bool still) {
    Object& camera = scene.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.add<Camera>().setBackdrop(kBackdropBottom);
    scene.createObject("Light").add<Light>();
    // One row per cube: its position, edge length, angular velocity and colour. Adding a row is
    // enough to get another cube, since the loop below takes its count, names and tilts from the
    // table.
    struct Deco { Vector3 at; float size; Vector3 spin; Color32 colour; };
    const Deco decos[] = {
        {{-2.3f, 4.4f, 11}, 1.1f, {0.3f, 0.5f, 0.1f}, kCubeBody},
        {{2.5f, 3.3f, 13}, 1.4f, {-0.2f, 0.4f, 0.3f}, kAccent},
        {{2.2f, -4.3f, 11}, 1.0f, {0.5f, -0.3f, 0.2f}, kAccentWarm},
        {{-2.6f, -2.6f, 12}, 1.2f, {0.1f, 0.6f, -0.3f}, kNormal},
    };
    int i = 0;
    for (const Deco& d : decos) {
        // The counter rises here, before the rotation below reads it, so names and tilts count
        // from 1: the first cube is DecoCube1, tilted by 20, 35 and 10 degrees, the fourth
        // DecoCube4 by 80, 140 and 40. Cubes that stand still therefore still show different
        // faces.
        Object& cube = scene.createObject("DecoCube" + std::to_string(++i));
        cube.transform().setPosition(d.at);
        cube.transform().setRotation(
            eulerDegrees(20.0f * static_cast<float>(i), 35.0f * static_cast<float>(i), 10.0f * static_cast<float>(i)));
        cube.transform().setLocalScale(Vector3(d.size));
        cube.add<MeshHolder>().setMesh(makeBoxMesh());
        Material m;
        m.color = d.colour;
        cube.add<Renderer>().setMaterial(m);
        Body& body = cube.add<Body>();
        // Without this the bodies would fall out of view; with gravity off the spin set next is
        // the only motion they are given.
        body.setUseGravity(false);
        body.setAngularVelocity(still ? Vector3(0, 0, 0) : d.spin);   // reduce motion: they stand still
    }
}

}  // namespace

namespace {
// The menus' loop goes on from the title through the selects, and stops in any other scene.
void startMenuMusic(Scene& scene) {
    // The list names the scenes whose builders call startMenuMusic. A new menu scene that should
    // keep the loop needs both the call and its name here, since the music stops in a scene that
    // is not listed.
    MenuMusic::ensure(scene, "music/menu_loop.wav",
                      {"Title", std::string(SceneNames::MusicSelect), std::string(SceneNames::LevelSelect)});
}
}  // namespace

// Lays out START with a row of three smaller buttons under it. START carries two components,
// Banner and ButtonController, both bound to the one click; HOW TO PLAY goes through a
// ButtonController of its own, while CALIBRATE and SETTINGS load their scenes directly.
void buildTitleScene(Scene& scene) {
    startMenuMusic(scene);
    addAdvertisementUtility(scene);
    decorativeCubes(scene, reduceMotion());
    FittedCanvas canvas = buildFittedCanvas(scene);
    Object& ui = canvas.safeArea;
    // One row of three under START, clear of the banner strip in every screen shape.
    const Vector2 rowButton(300, 96);
    // Captures by reference, which holds because the lambda is used only inside this function.
    // With a width of 300 and centres at x -320, 0 and 320 the row runs from -470 to 470 and
    // leaves 20 between neighbours.
    auto rowSecondary = [&](const char* name, float x, const char* label) -> Object& {
        return uiButton(scene, ui, name, at(Vector2(0.5f, 0.29f), Vector2(x, 0), rowButton), Look::secondaryButton(),
                        label, 36, kTextPrimary);
    };
    uiImage(scene, ui, "Logo", at(Vector2(0.5f, 0.7f), Vector2(0, 0), Vector2(900, 360)), Look::logo());
    uiText(scene, ui, "Tagline", at(Vector2(0.5f, 0.58f), Vector2(0, 0), Vector2(1000, 80)),
           "Swipe to the beat. Cut every cube.", kBodyFontSize, kTextSecondary);

    Object& startButton =
        primaryButton(scene, ui, "StartButton", at(Vector2(0.5f, 0.4f), Vector2(0, 0), kButtonSize), "START");
    Banner& banner = startButton.add<Banner>();
    ButtonController& toStages = startButton.add<ButtonController>();
    // The start event first, then the scene change of the same button.
    bindClick(buttonOf(startButton), banner, &Banner::OnStartButtonClicked);
    bindClick(buttonOf(startButton), toStages, &ButtonController::OnExitButtonClicked);

    Object& tutorialButton = rowSecondary("TutorialButton", -320, "HOW TO PLAY");
    bindClick(buttonOf(tutorialButton), tutorialButton.add<ButtonController>(), &ButtonController::OnTutorialButtonClicked);

    Object& calibrateButton = rowSecondary("CalibrateButton", 0, "CALIBRATE");
    // The handler captures nothing and asks for the current engine when it is clicked, so it holds
    // no reference to this scene or its objects.
    buttonOf(calibrateButton).addHandler([] { Engine::current()->loadScene(kCalibrationScene); });
    Object& settingsButton = rowSecondary("SettingsButton", 320, "SETTINGS");
    buttonOf(settingsButton).addHandler([] { Engine::current()->loadScene(kSettingsScene); });

    scene.createObject("FirstStart").add<FirstStart>();
    // There is no back button on the title, hence the nullptr for Escape; Return and Space press
    // START.
    bindKeys(scene, nullptr, {&startButton});
}

// Goes through the stage table and makes for each row a cover button with its title and badges as
// children, then, for a locked stage, an overlay in the same place. The overlay is a sibling
// created after the cover, which puts it on top. The back button and the hint are made before the
// loop, the hint because the lock handlers refer to it.
void buildMusicSelectScene(Scene& scene) {
    startMenuMusic(scene);
    FittedCanvas canvas = buildFittedCanvas(scene);
    backdrop(scene, canvas.canvas);
    Object& ui = canvas.safeArea;
    uiText(scene, ui, "Heading", at(Vector2(0.5f, 1), Vector2(0, -130), Vector2(740, 120)), "SELECT STAGE",
           kTitleFontSize, kTextPrimary);

    Object& back = uiButton(scene, ui, "BackButton", at(Vector2(0, 1), Vector2(100, -100), Vector2(130, 130)),
                            Look::backButton(), "", 0, kTextPrimary);
    buttonOf(back).addHandler([] { Engine::current()->loadScene("Title"); });
    // Says how to open a locked stage when its cover is pressed.
    Object* lockHint =
        &uiText(scene, ui, "LockHint", at(Vector2(0.5f, 1), Vector2(0, -262), Vector2(1000, 90)), "", 30, kGold);
    // Hidden and empty until a lock is pressed; the lock's handler sets the text first and then
    // shows it.
    lockHint->setActive(false);

    // Three by three covers, above the banner strip at the bottom.
    const float cover = 300, gapX = 340, gapY = 440;
    for (const StageRow& row : stageRows()) {
        const int n = row.number;
        const int col = (n - 1) % 3, line = (n - 1) / 3;
        const Vector2 centre(static_cast<float>(col - 1) * gapX, 480 - static_cast<float>(line) * gapY);
        const UiPlace place = at(Vector2(0.5f, 0.5f), centre, Vector2(cover, cover));
        Object& stage = uiButton(scene, ui, std::string(row.buttonName), place, Art::songArt(n), "", 0, kTextPrimary);
        // No stage number is bound: the handler is the same for every cover. The controller sits
        // on the stage's own object, named row.buttonName, so that name must stay the one in the
        // stage table.
        bindClick(buttonOf(stage), stage.add<ButtonController>(), &ButtonController::OnStageButtonClicked);
        uiText(scene, stage, std::string(row.buttonName) + "Title",
               at(Vector2(0.5f, 0), Vector2(0, -36), Vector2(340, 56)), "STAGE " + std::to_string(n), 34,
               kTextSecondary);
        // The clear badges of the stage: Easy on the left corner, Normal on the right.
        const Difficulty badges[] = {Difficulty::Easy, Difficulty::Normal};
        for (const Difficulty d : badges) {
            // A stage without a Normal scene cannot be cleared on Normal, so it gets no badge
            // object for it; code that looks the badge up by name must expect it to be missing.
            if (d == Difficulty::Normal && row.normalScene.empty()) continue;
            // The badge is a child of the cover and is placed from the middle of its top edge:
            // Easy 105 to the left, Normal 105 to the right, both 40 below the edge.
            const float side = d == Difficulty::Easy ? -1.0f : 1.0f;
            Object& badge = uiImage(scene, stage, badgeObjectName(n, d),
                                    at(Vector2(0.5f, 1), Vector2(side * 105, -40), Vector2(96, 96)),
                                    Look::clearBadge(d));
            // The image starts with the clear badge; the loader is given the full badge as the
            // second picture it can show.
            badge.add<BadgeLoader>().FullComBadge = Look::fullBadge(d);
        }
        // Stages 4 to 6 are locked until the stage before is cleared on Normal, or an advert is watched.
        if (n >= StageUnlock::kFirstLockedStage && n <= StageUnlock::kLastLockedStage) {
            // Uses the same place as the stage button, so it covers it exactly. Its parent is ui
            // and not the stage, and its name comes from lockObjectName, which takes the stage
            // number.
            Object& lock = uiImage(scene, ui, lockObjectName(n), place, Look::lockOverlay());
            // The overlay is a button of its own: as the topmost button over its stage button it takes
            // the press, so a covered stage cannot be entered; the press says how to open it,
            // with the lock's sound.
            lock.add<Button>().addHandler([hint = lockHint->ref(), n] {
                // The handler lives on after this function returns, so it keeps a Ref and a copy
                // of n instead of the local pointer and loop variable. If the hint object is gone
                // the text is skipped and the sound still plays. For stage 4 the hint says that it
                // opens when stage 3 is cleared.
                if (Object* h = hint.get()) {
                    h->get<Text>()->setText("Stage " + std::to_string(n) + " opens when stage " +
                                            std::to_string(n - 1) +
                                            " is cleared on Normal,\nor for this visit with a video (UNLOCK).");
                    h->setActive(true);
                }
                UiSounds::play("sfx/lock.wav");
            });
            StageUnlock& unlock = lock.add<StageUnlock>();
            // The button's picture carries its own "UNLOCK" label.
            Object& reward = uiButton(scene, lock, "RewardButton",
                                      at(Vector2(0.5f, 0.14f), Vector2(0, 0), Vector2(236, 74)),
                                      Look::rewardButton(), "", 0, kTextDark);
            // The reward button is a child of the overlay and lies over it, so a press on it goes
            // to StageUnlock, while a press elsewhere on the overlay shows the hint.
            bindClick(buttonOf(reward), unlock, &StageUnlock::OnRewardButtonClicked);
        }
    }
    Object& tutorial = secondaryButton(scene, ui, "TutorialButton",
                                       at(Vector2(0.5f, 0), Vector2(-230, 240), kSmallButtonSize), "HOW TO PLAY");
    bindClick(buttonOf(tutorial), tutorial.add<ButtonController>(), &ButtonController::OnTutorialButtonClicked);
    // With no main button in the list, Return and Space have something to press only while the
    // arrow keys have put the focus on a button.
    bindKeys(scene, &back, {});
    // Last, so the page lies over the stages when it is open.
    buildMoreSongsPage(scene, ui);
}

// One object, "LevelSelect", carries the three components of this scene: LevelSelect takes the
// clicks, while DifficultyMarker and DifficultyHint hold a Ref to it and to the buttons they
// concern. The builder creates the widgets first and then fills in those Refs. The stage itself is
// not a parameter; it comes from ButtonController::ButtonName, set before this scene is built.
void buildLevelSelectScene(Scene& scene) {
    startMenuMusic(scene);
    FittedCanvas canvas = buildFittedCanvas(scene);
    backdrop(scene, canvas.canvas);
    Object& ui = canvas.safeArea;
    Object& art = uiImage(scene, ui, "SongTitle", at(Vector2(0.5f, 1), Vector2(0, -420), Vector2(560, 560)),
                          Art::songArt(1));
    // The chosen stage's song (its Easy scene's music, which every stage has) from its chorus, with a
    // note under the art that it is a preview.
    if (const auto easy = sceneOf(ButtonController::ButtonName, Difficulty::Easy))
        if (const auto song = songScene(*easy)) {
            // Reached only when the stage has an Easy scene and that scene has a song. If either
            // lookup comes back empty, there is neither a preview nor a label, and the rest of the
            // scene is built as usual.
            SongPreview::start(scene, std::string(song->music), scene.engine().config().assetsRoot, song->previewStart);
            uiText(scene, ui, "PreviewLabel", at(Vector2(0.5f, 1), Vector2(0, -745), Vector2(700, 50)),
                   "\u266A " + std::string(song->title) + " (preview)", 30, kTextSecondary);
        }
    ImageLoader& loader = art.add<ImageLoader>();
    // Art k lands at index k - 1, so the art of stage 1 is SongTitle[0]. The picture given to the
    // image above is just the starting one.
    for (int k = 1; k <= ImageLoader::kTitleCount; ++k) loader.SongTitle.push_back(Art::songArt(k));

    Object& selector = scene.createObject("LevelSelect");
    LevelSelect& level = selector.add<LevelSelect>();
    // The click handler is stored as a pointer to a member of LevelSelect, so one loop can build
    // and bind the three buttons. With a width of 300 and centres 330 apart, 30 is left between
    // them.
    struct Choice { const char* name; const char* label; Difficulty d; float x; void (LevelSelect::*handler)(); };
    const Choice choices[] = {
        {"EasyButton", "EASY", Difficulty::Easy, -330, &LevelSelect::OnEasyButtonClicked},
        {"NormalButton", "NORMAL", Difficulty::Normal, 0, &LevelSelect::OnNormalButtonClicked},
        {"HardButton", "HARD", Difficulty::Hard, 330, &LevelSelect::OnHardButtonClicked},
    };
    // Filled in the order of choices: 0 is Easy, 1 Normal, 2 Hard. The Refs below pick buttons by
    // these numbers, so reordering the table would swap the difficulties they stand for, and a
    // fourth row needs a larger array.
    Object* buttons[3];
    int index = 0;
    for (const Choice& c : choices) {
        Object& b = uiButton(scene, ui, c.name, at(Vector2(0.5f, 0.5f), Vector2(c.x, -60), Vector2(300, 130)),
                             Look::difficultyButton(c.d), c.label, 46, kTextPrimary);
        bindClick(buttonOf(b), level, c.handler);
        buttons[index++] = &b;
    }
    Object& marker = uiImage(scene, ui, "DifficultyMarker", at(Vector2(0.5f, 0.5f), Vector2(0, -150), Vector2(300, 16)),
                             nullptr, kAccent);
    // The bar is created at x 0, the column of NORMAL. Shown as it is, it would mark NORMAL
    // whatever the choice, so it starts hidden and is handed to DifficultyMarker. It has no
    // picture, just the accent colour, and is as wide as a button.
    marker.setActive(false);
    DifficultyMarker& shows = selector.add<DifficultyMarker>();
    shows.level = Ref<LevelSelect>(&level);
    shows.easy = buttons[0]->ref();
    shows.normal = buttons[1]->ref();
    shows.hard = buttons[2]->ref();
    shows.marker = marker.ref();
    Object& records = uiImage(scene, ui, "Records", at(Vector2(0.5f, 0.5f), Vector2(0, -300), Vector2(900, 260)),
                              Look::panel());
    uiText(scene, records, "HighScoreLabel", at(Vector2(0.25f, 0.7f), Vector2(0, 0), Vector2(420, 60)), "HIGH SCORE",
           kRecordLabelFontSize, kTextSecondary);
    uiText(scene, records, "MaxComboLabel", at(Vector2(0.75f, 0.7f), Vector2(0, 0), Vector2(420, 60)), "MAX COMBO",
           kRecordLabelFontSize, kTextSecondary);
    // The figures and their labels are children of the panel and share its columns at a quarter
    // and three quarters of the width, so they move with it. The "0" is what shows until another
    // text is set.
    Object& high = uiText(scene, records, "HighScore", at(Vector2(0.25f, 0.35f), Vector2(0, 0), Vector2(420, 90)), "0",
                          kRecordFontSize + 20, kTextPrimary);
    Object& combo = uiText(scene, records, "MaxCombo", at(Vector2(0.75f, 0.35f), Vector2(0, 0), Vector2(420, 90)), "0",
                           kRecordFontSize + 20, kTextPrimary);
    Object& start = primaryButton(scene, ui, "StartButton", at(Vector2(0.5f, 0), Vector2(0, 320), kButtonSize), "PLAY");
    bindClick(buttonOf(start), level, &LevelSelect::OnStartButtonClicked);
    // These are Refs to the objects, whereas DifficultyHint below takes its hint as a Ref to the
    // Text component. The same PLAY button goes to LevelSelect, to DifficultyHint and to the key
    // bindings.
    level.HighScore = high.ref();
    level.MaxCombo = combo.ref();
    level.StartButton = start.ref();
    Object& hint = uiText(scene, ui, "DifficultyHint", at(Vector2(0.5f, 0.5f), Vector2(0, -520), Vector2(1000, 60)), "",
                          32, kTextSecondary);
    DifficultyHint& unavailable = selector.add<DifficultyHint>();
    unavailable.level = Ref<LevelSelect>(&level);
    unavailable.normal = buttons[1]->ref();
    unavailable.hard = buttons[2]->ref();
    unavailable.play = start.ref();
    unavailable.hint = Ref<Text>(hint.get<Text>());

    Object& exit = uiButton(scene, ui, "ExitButton", at(Vector2(0, 1), Vector2(100, -100), Vector2(130, 130)),
                            Look::backButton(), "", 0, kTextPrimary);
    bindClick(buttonOf(exit), exit.add<ButtonController>(), &ButtonController::OnExitButtonClicked);
    bindKeys(scene, &exit, {&start});
}

// Sets up a small playable field with the same parts as a song: a score counter, the field, a
// swipe that moves the blade, and feedback. The score and combo objects come first because
// buildPlayField takes pointers to them; the field then returns the blade that the swipe needs,
// and the feedback needs both the swipe and the blade's wall. No menu music is started and no keys
// are bound here.
void buildTutorialScene(Scene& scene) {
    FittedCanvas canvas = buildFittedCanvas(scene);
    Object& ui = canvas.safeArea;
    Object& score = scene.createObject("ScoreCounter");
    ScoreCounter& counter = score.add<ScoreCounter>();
    uiText(scene, ui, "ScoreLabel", at(Vector2(0, 1), Vector2(300, -70), Vector2(540, 40)), "SCORE", 34, kTextSecondary,
           TextAlignment::MiddleLeft);
    Object& scoreText = uiText(scene, ui, "ScoreText", at(Vector2(0, 1), Vector2(300, -135), Vector2(540, 90)), "0", 72,
                               kTextPrimary, TextAlignment::MiddleLeft);
    Object& comboText = uiText(scene, ui, "ComboText", at(Vector2(0.5f, 0.78f), Vector2(0, 0), Vector2(600, 150)), "0",
                               120, kGold);
    counter.ScoreText = scoreText.ref();
    counter.ComboText = comboText.ref();
    PlayField::Blade blade = PlayField::buildPlayField(scene, &score, &comboText);
    // The swipe sits on the canvas object and is given the blade's root and touch objects from the
    // play field. Its depth is the field's own constant, so the two stay in step when that
    // changes.
    LineRend1& swipe = canvas.canvas.add<LineRend1>();
    swipe.Cylinder = blade.root.ref();
    swipe.Col = blade.touch.ref();
    swipe.near = PlayField::kSwipeDepth;
    // Shares the combo's anchor, 110 lower. The combo is 150 high and this text 70, so their
    // halves, 75 and 35, just meet and the two do not overlap.
    Object& breakText = uiText(scene, ui, "BreakText", at(Vector2(0.5f, 0.78f), Vector2(0, -110), Vector2(600, 70)),
                               "", 52, kFailRed);
    PlayField::addPlayFeedback(scene, swipe, blade.wall, &breakText);
    canvas.canvas.get<Canvas>()->setPointerCapture(PointerCapture::OnButtons);

    Object& swipePrompt = uiImage(scene, ui, "SwipePrompt", at(Vector2(0.5f, 0), Vector2(0, 290), Vector2(900, 200)),
                                  Look::promptPanel());
    uiText(scene, swipePrompt, "SwipePromptText", stretch(Vector2(0, 0), Vector2(1, 1), 20),
           "Swipe across the cubes\nas they reach the glowing marks!", kBodyFontSize, kTextPrimary);
    // Has the same place and size as the swipe prompt, so the two cannot be read together.
    // Tutorial gets a Ref to each below.
    Object& nextPrompt = uiImage(scene, ui, "NextPrompt", at(Vector2(0.5f, 0), Vector2(0, 290), Vector2(900, 200)),
                                 Look::promptPanel());
    uiText(scene, nextPrompt, "NextPromptText", stretch(Vector2(0, 0), Vector2(1, 1), 20),
           "Well done! Your first song starts now.", kBodyFontSize, kTextPrimary);

    Object& runner = scene.createObject("TutorialRunner");
    Tutorial& tutorial = runner.add<Tutorial>();
    tutorial.MusicCube = PlayField::tutorialCube();
    tutorial.Flame = PlayField::flame();
    tutorial.Swipe = swipePrompt.ref();
    tutorial.Next = nextPrompt.ref();
    tutorial.timeOut = 1;

    // Its song, accents on the tutorial's cubes, on a plain audio source (the stage music would load
    // "Result" when its clip ended).
    Object& music = scene.createObject("TutorialMusic");
    music.add<AudioSource>(AudioClip::load("music/tutorial.wav"));
    music.add<SceneMusic>();

    Object& skip = secondaryButton(scene, ui, "SkipButton", at(Vector2(1, 1), Vector2(-200, -100), Vector2(320, 110)),
                                   "SKIP");
    bindClick(buttonOf(skip), skip.add<ButtonController>(), &ButtonController::OnSkipButtonClicked);
}

// Builds the table of figures from rows, then adds one object, "ResultScreen", with the components
// that work on it: Result, ResultSummary, CallScene, NextGate and WatchReplay. Result gets its
// texts first, because ResultBadge and ResultSummary refer to it. The lower buttons follow, and
// the key bindings come last since they need NEXT, RETRY and STAGES.
void buildResultScene(Scene& scene) {
    scene.createObject("ResultStinger").add<ResultStinger>();
    FittedCanvas canvas = buildFittedCanvas(scene);
    backdrop(scene, canvas.canvas);
    Object& ui = canvas.safeArea;
    uiText(scene, ui, "Heading", at(Vector2(0.5f, 1), Vector2(0, -140), Vector2(1000, 120)), "RESULT", kTitleFontSize,
           kTextPrimary);
    Object& song = uiText(scene, ui, "SongName", at(Vector2(0.5f, 1), Vector2(0, -258), Vector2(1000, 64)), "",
                          kBodyFontSize, kTextSecondary);
    Object& outcome = uiText(scene, ui, "Outcome", at(Vector2(0.5f, 1), Vector2(0, -378), Vector2(1000, 130)), "",
                             kTitleFontSize + 16, kTextPrimary);
    Object& panel =
        uiImage(scene, ui, "ResultPanel", at(Vector2(0.5f, 0.53f), Vector2(0, 0), Vector2(940, 860)), Look::panel());
    // Three columns: what the row is, this run, and the stored best of this stage and difficulty.
    const float labelX = 0.2f, runX = 0.52f, bestX = 0.8f;
    const Vector2 cell(250, 80);
    uiText(scene, panel, "RunHeading", at(Vector2(runX, 0.91f), Vector2(0, 0), Vector2(250, 60)), "THIS RUN",
           kRecordLabelFontSize, kAccent);
    uiText(scene, panel, "BestHeading", at(Vector2(bestX, 0.91f), Vector2(0, 0), Vector2(250, 60)), "BEST",
           kRecordLabelFontSize, kGold);
    struct Row {
        const char* label;
        const char* name;
        const char* run;
        const char* best;
        float y;
    };
    // The strings in the run and best columns become object names, and a nullptr means that the
    // cell gets no figure. BADGE has neither because its cells hold pictures, placed by hand
    // further down at the same height, 0.13.
    const Row rows[] = {{"SCORE", "Score", "ScoreText", "HighScoreText", 0.76f},
                        {"COMBO", "Combo", "ComboText", "MaxComboText", 0.6f},
                        {"MISS", "Miss", "MissText", nullptr, 0.44f},
                        {"GAUGE", "Gauge", "GaugeText", nullptr, 0.3f},
                        {"BADGE", "Badge", nullptr, nullptr, 0.13f}};
    // Score and combo have a run and a best, miss and gauge a run only: six figures.
    std::array<Text*, 6> texts{};
    std::size_t i = 0;
    for (const Row& r : rows) {
        uiText(scene, panel, std::string(r.name) + "Label", at(Vector2(labelX, r.y), Vector2(0, 0), cell), r.label,
               kRecordLabelFontSize + 4, kTextSecondary);
        // The order of these two steps fixes the indices used below: score run 0 and best 1, combo
        // run 2 and best 3, miss 4, gauge 5. The at() call throws if a new row brings a seventh
        // figure, so the array must grow with the table.
        if (r.run)
            texts.at(i++) = uiText(scene, panel, r.run, at(Vector2(runX, r.y), Vector2(0, 0), cell), "0", kRecordFontSize,
                                kTextPrimary)
                             .get<Text>();
        if (r.best)
            texts.at(i++) = uiText(scene, panel, r.best, at(Vector2(bestX, r.y), Vector2(0, 0), cell), "0",
                                kRecordFontSize, kTextPrimary)
                             .get<Text>();
    }
    // A gold mark under each best the run raised.
    auto newRecord = [&](const char* name, float y) -> Object& {
        Object& mark = uiText(scene, panel, name, at(Vector2(bestX, y), Vector2(0, -52), Vector2(250, 34)),
                              "NEW RECORD", 26, kGold);
        mark.setActive(false);
        return mark;
    };
    // The heights repeat those of the SCORE, COMBO and BADGE rows; when a row moves, its mark must
    // move too. The marks start hidden and go to ResultSummary below.
    Object& newHigh = newRecord("NewHighScore", 0.76f);
    Object& newCombo = newRecord("NewMaxCombo", 0.6f);
    Object& newBadge = newRecord("NewBadge", 0.13f);
    // The badge picture is 110 high where a figure's cell is 80, so its mark is placed 16 lower
    // than the other two.
    newBadge.get<RectLayout>()->setAnchoredPosition(Vector2(0, -68));

    Object& screen = scene.createObject("ResultScreen");
    Result& result = screen.add<Result>();
    // Each index relies on the order of the rows table. Swapping two rows there without changing
    // these lines would put a figure under the wrong label.
    result.ScoreText = Ref<Text>(texts[0]);
    result.HighScoreText = Ref<Text>(texts[1]);
    result.ComboText = Ref<Text>(texts[2]);
    result.MaxComboText = Ref<Text>(texts[3]);
    result.MissText = Ref<Text>(texts[4]);

    const Vector2 badgeSize(110, 110);
    // The dash and the badge picture share one cell, for the run here and for the best below. The
    // images start without a picture, and ResultSummary gets the dashes as objects, so that it can
    // switch them on and off.
    Object& runNone = uiText(scene, panel, "RunBadgeNone", at(Vector2(runX, 0.13f), Vector2(0, 0), cell), "\u2014",
                             kRecordFontSize, kTextSecondary);
    Object& runBadge = uiImage(scene, panel, "RunBadge", at(Vector2(runX, 0.13f), Vector2(0, 0), badgeSize), nullptr);
    Object& bestNone = uiText(scene, panel, "BestBadgeNone", at(Vector2(bestX, 0.13f), Vector2(0, 0), cell), "\u2014",
                              kRecordFontSize, kTextSecondary);
    Object& badge = uiImage(scene, panel, "ResultBadge", at(Vector2(bestX, 0.13f), Vector2(0, 0), badgeSize), nullptr);
    // Only the badge in the BEST column carries this component; the run's badge is handed to
    // ResultSummary as an Image.
    ResultBadge& shown = badge.add<ResultBadge>();
    shown.result = Ref<Result>(&result);

    ResultSummary& summary = screen.add<ResultSummary>();
    summary.result = Ref<Result>(&result);
    summary.outcome = Ref<Text>(outcome.get<Text>());
    summary.song = Ref<Text>(song.get<Text>());
    // Found by its object name and dereferenced at once, so the GAUGE row must keep the name
    // "GaugeText" and be built before this line.
    summary.gauge = Ref<Text>(scene.find("GaugeText")->get<Text>());
    summary.runBadge = Ref<Image>(runBadge.get<Image>());
    summary.runBadgeNone = runNone.ref();
    summary.bestBadgeNone = bestNone.ref();
    summary.newHighScore = newHigh.ref();
    summary.newMaxCombo = newCombo.ref();
    summary.newBadge = newBadge.ref();

    CallScene& call = screen.add<CallScene>();
    Object& retry = secondaryButton(scene, ui, "RetryButton", at(Vector2(0.5f, 0), Vector2(-250, 420), Vector2(440, 150)),
                                    "RETRY");
    bindClick(buttonOf(retry), call, &CallScene::OnRetryButtonClicked);
    // One place serves both NEXT and its lock, so the lock covers the button exactly. Beside
    // RETRY, at x -250 and 250 with a width of 440, the pair leaves 60 between them.
    const UiPlace nextPlace = at(Vector2(0.5f, 0), Vector2(250, 420), Vector2(440, 150));
    Object& next = primaryButton(scene, ui, "NextButton", nextPlace, "NEXT");
    bindClick(buttonOf(next), call, &CallScene::OnNextButtonClicked);
    // While the next stage is locked a lock lies over NEXT; it leads to the stage select, where a video opens it.
    Object& nextLock = uiRect(scene, ui, "NextLock", nextPlace);
    // The lock has a button of its own, created after NEXT. While it is shown it is the topmost
    // one there and takes the click, so NEXT's handler does not run.
    bindClick(nextLock.add<Button>(), nextLock.add<ButtonController>(), &ButtonController::OnExitButtonClicked);
    uiText(scene, nextLock, "NextLockLabel", at(Vector2(0.5f, 0), Vector2(0, 26), Vector2(300, 34)), "LOCKED", 28,
           kGold);
    Object& hint =
        uiText(scene, ui, "NextHint", at(Vector2(0.5f, 0), Vector2(0, 548), Vector2(1000, 60)), "", 30, kTextSecondary);
    NextGate& gate = screen.add<NextGate>();
    // NextGate holds NEXT, the lock over it and the line of text above the buttons, which starts
    // empty.
    gate.next = next.ref();
    gate.lock = nextLock.ref();
    gate.hint = Ref<Text>(hint.get<Text>());
    Object& exit =
        secondaryButton(scene, ui, "ExitButton", at(Vector2(0.5f, 0), Vector2(-250, 260), Vector2(440, 130)), "STAGES");
    bindClick(buttonOf(exit), exit.add<ButtonController>(), &ButtonController::OnExitButtonClicked);
    // Beside it, the run just played once more (watch_replay.h).
    Object& watch = secondaryButton(scene, ui, "WatchReplayButton",
                                    at(Vector2(0.5f, 0), Vector2(250, 260), Vector2(440, 130)), "WATCH REPLAY");
    WatchReplay& replay = screen.add<WatchReplay>();
    // The component sits on the screen object and not on the button, so it needs a Ref to the
    // button as well as the click binding.
    replay.button = watch.ref();
    bindClick(buttonOf(watch), replay, &WatchReplay::OnWatchReplayButtonClicked);
    // Return goes on where NEXT can, else plays again.
    bindKeys(scene, &exit, {&next, &retry}, &retry);
}

// Hands the engine the builders under their names without calling them here. The names must match
// those given to loadScene: "Title" is written out in the stage select's back button and in the
// menu music's list, while the others come from shared constants.
void registerMenuScenes(Engine& engine) {
    engine.registerScene("Title", buildTitleScene);
    engine.registerScene(std::string(SceneNames::MusicSelect), buildMusicSelectScene);
    engine.registerScene(std::string(SceneNames::LevelSelect), buildLevelSelectScene);
    engine.registerScene(std::string(SceneNames::Tutorial), buildTutorialScene);
    engine.registerScene(std::string(SceneNames::Result), buildResultScene);
    engine.registerScene(kCalibrationScene, buildCalibrationScene);
    engine.registerScene(kSettingsScene, buildSettingsScene);
}
