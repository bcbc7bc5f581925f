/*
 * Builds the small game that the end-to-end scripts play: one builder function per kind of scene,
 * each filling an empty Scene with objects, components and the links between them. e2eGame
 * registers the builders under the scene names, and the engine calls the one it needs when that
 * scene loads. The ui helpers nest: uiButton and uiText start from uiRect, and addControllerButton
 * starts from uiButton. Scripts press buttons by object name, so those names are part of the
 * contract with the tests. The song and tutorial scenes share the cube and flame prefabs and the
 * camera.
 */
#include "e2e_game.h"

#include <memory>
#include <string>
#include <vector>

#include "judgement/bgm.h"
#include "judgement/clear_bar.h"
#include "judgement/miss_judge.h"
#include "judgement/result.h"
#include "judgement/score_counter.h"
#include "judgement/ui_counter.h"
#include "menus/badge_loader.h"
#include "menus/banner.h"
#include "menus/button_binding.h"
#include "menus/button_controller.h"
#include "menus/call_scene.h"
#include "menus/count_down.h"
#include "menus/first_start.h"
#include "menus/image_loader.h"
#include "menus/level_select.h"
#include "menus/pause_manager.h"
#include "menus/read_scene.h"
#include "menus/stage_unlock.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/render/box_mesh.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/picture.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "scenes/advertisement_utility_prefab.h"
#include "slicing/blade_parking.h"
#include "slicing/cutter.h"
#include "slicing/line_rend1.h"
#include "slicing/mesh_cut.h"
#include "slicing/note_bodies.h"
#include "stage/chart_runners.h"
#include "stage/stage_table.h"
#include "stage/tutorial.h"

namespace e2e {
namespace {

// --- UI pieces --------------------------------------------------------------------------------------

Object& uiCanvas(Scene& s, const std::string& name = "Canvas") {
    Object& o = s.createObject(name);
    o.add<Canvas>();
    return o;
}

// An object laid out at `centre` (design pixels from the bottom left) with `size`.
Object& uiRect(Scene& s, Object& parent, const std::string& name, Vector2 centre, Vector2 size) {
    // The object is a child of `parent`. Both anchors sit on the same corner, so the rectangle
    // keeps a fixed size and the two offsets are its bottom left and top right corners: centre
    // (540, 900) with size (400, 140) gives (340, 830) and (740, 970).
    Object& o = s.createObject(name, &parent);
    RectLayout& r = o.add<RectLayout>();
    r.setAnchors({0, 0}, {0, 0});
    r.setOffsets(centre - size * 0.5f, centre + size * 0.5f);
    return o;
}

// Returns the Button rather than its object, because callers go on to bind clicks to it;
// b.object() leads back to the object when a link or a further component is needed.
Button& uiButton(Scene& s, Object& parent, const std::string& name, Vector2 centre, Vector2 size = {400, 140}) {
    Object& o = uiRect(s, parent, name, centre, size);
    o.add<Image>(Color32{52, 92, 168, 255});
    return o.add<Button>();
}

// Returns the object, not the Text: some components link to the object through ref(), while Result
// takes the Text component out of it with get<Text>().
Object& uiText(Scene& s, Object& parent, const std::string& name, Vector2 centre, const std::string& text) {
    Object& o = uiRect(s, parent, name, centre, {600, 100});
    o.add<Text>(text);
    return o;
}

// A 4 x 4 opaque picture of one colour, enough to tell apart the images that components swap.
std::shared_ptr<Picture> swatch(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::make_shared<Picture>(4, 4, Color32{r, g, b, 255});
}

// The ButtonController goes on the button's own object, so each such button has a controller to
// itself and `handler` picks which of its methods the click runs.
void addControllerButton(Scene& s, Object& parent, const std::string& name, Vector2 centre,
                         void (ButtonController::*handler)()) {
    Button& b = uiButton(s, parent, name, centre);
    bindClick(b, b.object().add<ButtonController>(), handler);
}

// Every scene holds the advert service, so a run may start in any of them; copies remove themselves.
void addServices(Scene& s) { addAdvertisementUtility(s); }

// --- the menus ----------------------------------------------------------------------------------------

void buildTitle(Scene& s) {
    addServices(s);
    s.createObject("FirstStart").add<FirstStart>();
    Banner& banner = s.createObject("Banner").add<Banner>();
    Object& ui = uiCanvas(s);
    Button& start = uiButton(s, ui, "StartButton", {540, 900});
    // The event first, then the scene change: handlers run in the order they were added.
    bindClick(start, banner, &Banner::OnStartButtonClicked);
    bindClick(start, start.object().add<ButtonController>(), &ButtonController::OnExitButtonClicked);
}

// Rows run down the screen 170 apart: stage 1 is at y = 1630 and stage 9 at y = 270. Buttons are
// 140 high, which leaves 30 between neighbours. Badges, locks and reward buttons are placed from
// this point too, so they move with it.
Vector2 stageButtonAt(int n) { return {540, 1800.0f - 170 * static_cast<float>(n)}; }

void buildMusicSelect(Scene& s) {
    addServices(s);
    Object& ui = uiCanvas(s);
    // One gold picture is shared by all the badges, while the grey one each starts with is made
    // per badge.
    const auto full = swatch(255, 215, 0);
    for (const StageRow& row : stageRows()) {
        const Vector2 at = stageButtonAt(row.number);
        addControllerButton(s, ui, std::string(row.buttonName), at, &ButtonController::OnStageButtonClicked);
        // Hard gets a badge as well, although no row has a Hard scene: badge names exist for any
        // stage and difficulty.
        const Difficulty kinds[] = {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
        for (int i = 0; i < 3; ++i) {
            // Badge centres fall at x = 800, 870 and 940. The stage button ends at x = 740, so the
            // first badge, 60 wide, starts 30 to its right.
            Object& badge = uiRect(s, ui, badgeObjectName(row.number, kinds[i]), at + Vector2(260 + 70 * i, 0), {60, 60});
            badge.add<Image>().setPicture(swatch(180, 180, 180));
            badge.add<BadgeLoader>().FullComBadge = full;
        }
    }
    // The lock overlays come after the stage buttons, so they are on top: a covered stage cannot be
    // pressed. Each carries the lasting rule; the reward button sits on the overlay's right end.
    for (int n = StageUnlock::kFirstLockedStage; n <= StageUnlock::kLastLockedStage; ++n) {
        // Centred at x = 640 and 700 wide, the overlay spans 290 to 990, which covers the stage
        // button (340 to 740) and its three badges (up to 970).
        Object& lock = uiRect(s, ui, lockObjectName(n), stageButtonAt(n) + Vector2(100, 0), {700, 150});
        lock.add<Image>(Color32{20, 20, 20, 200});
        // This button has no click bound to it; it is there to take the press in place of the
        // stage button underneath.
        lock.add<Button>();
        StageUnlock& unlock = lock.add<StageUnlock>();
        // Stage 4's button is plain "RewardButton" and later ones carry their number, such as
        // "RewardButton5". Each is bound to the StageUnlock of its own overlay, so a press
        // concerns that stage alone.
        Button& reward = uiButton(s, lock, n == 4 ? "RewardButton" : "RewardButton" + std::to_string(n),
                                  stageButtonAt(n) + Vector2(360, 0), {160, 120});
        bindClick(reward, unlock, &StageUnlock::OnRewardButtonClicked);
    }
    addControllerButton(s, ui, "TutorialButton", {540, 320}, &ButtonController::OnTutorialButtonClicked);
}

void buildLevelSelect(Scene& s) {
    addServices(s);
    Object& ui = uiCanvas(s);
    Object& art = uiRect(s, ui, "SongTitle", {540, 1600}, {600, 300});
    art.add<Image>().setPicture(swatch(0, 0, 0));
    ImageLoader& titles = art.add<ImageLoader>();
    // Each title gets its own shade of red, 20 for the first and 40 for the second. The cast to
    // eight bits keeps them distinct without wrapping up to k = 12 (240).
    for (int k = 1; k <= ImageLoader::kTitleCount; ++k)
        titles.SongTitle.push_back(swatch(static_cast<std::uint8_t>(20 * k), 40, 90));
    // LevelSelect sits on an object of its own and is the hub of the scene: the three difficulty
    // buttons and the start button call it, and it holds links to the two record texts and to the
    // start button's object.
    LevelSelect& select = s.createObject("LevelSelect").add<LevelSelect>();
    select.HighScore = uiText(s, ui, "HighScore", {540, 1300}, "").ref();
    select.MaxCombo = uiText(s, ui, "MaxCombo", {540, 1200}, "").ref();
    bindClick(uiButton(s, ui, "EasyButton", {200, 1000}, {300, 140}), select, &LevelSelect::OnEasyButtonClicked);
    bindClick(uiButton(s, ui, "NormalButton", {540, 1000}, {300, 140}), select, &LevelSelect::OnNormalButtonClicked);
    bindClick(uiButton(s, ui, "HardButton", {880, 1000}, {300, 140}), select, &LevelSelect::OnHardButtonClicked);
    Button& start = uiButton(s, ui, "StartButton", {540, 700});
    bindClick(start, select, &LevelSelect::OnStartButtonClicked);
    select.StartButton = start.object().ref();
    addControllerButton(s, ui, "ExitButton", {540, 400}, &ButtonController::OnExitButtonClicked);
}

void buildResult(Scene& s) {
    addServices(s);
    Object& ui = uiCanvas(s);
    Result& result = s.createObject("Result").add<Result>();
    const char* names[] = {"ScoreText", "HighScoreText", "ComboText", "MaxComboText", "MissText"};
    // `names` and `links` run in parallel: entry i of one belongs to entry i of the other, so a
    // new text needs a place in both and a higher loop bound. The links point at the fields of the
    // Result component itself, and the loop fills them through the pointers, at y = 1700, 1590 and
    // so on down to 1260.
    Ref<Text>* links[] = {&result.ScoreText, &result.HighScoreText, &result.ComboText, &result.MaxComboText,
                          &result.MissText};
    for (int i = 0; i < 5; ++i)
        *links[i] = Ref<Text>(uiText(s, ui, names[i], {540, 1700.0f - static_cast<float>(110 * i)}, "").get<Text>());
    // One CallScene serves both buttons. When the result screen is opened with no song played
    // before it, Retry ends in the engine's refusal to load an empty scene name and the screen
    // stays.
    CallScene& call = s.createObject("CallScene").add<CallScene>();
    bindClick(uiButton(s, ui, "RetryButton", {540, 900}), call, &CallScene::OnRetryButtonClicked);
    bindClick(uiButton(s, ui, "NextButton", {540, 700}), call, &CallScene::OnNextButtonClicked);
    addControllerButton(s, ui, "ExitButton", {540, 500}, &ButtonController::OnExitButtonClicked);
}

// --- the song scenes -----------------------------------------------------------------------------------

const Prefab& cube() {
    // Built on the first call and kept for the whole run, so the song and tutorial scenes use the
    // same prefab. The function given to it assembles a cube on the root object it receives.
    static const Prefab p("MusicCube", [](Object& root) {
        root.setTag("Cube");
        root.transform().setLocalScale(Vector3(0.25f));
        root.add<MeshHolder>().setMesh(makeBoxMesh());
        root.add<Renderer>();
        Body& body = root.add<Body>();
        body.setMass(2);
        // With neither gravity nor drag, nothing here bends or slows the cube's flight, so it
        // reaches the blade plane at a predictable time.
        body.setUseGravity(false);
        body.setDrag(0);
        root.add<BoxCollider>();
        root.add<MeshCut>();
        root.add<CubeController>();
    });
    return p;
}

const Prefab& flame() {
    static const Prefab p("Flame", [](Object& root) { root.add<FlameController>(); });
    return p;
}

// One channel of kSongSeconds x kAudioSampleRate samples lasts 8 s whatever the sample rate is.
AudioClipPtr standInSong() {
    // A quiet tone: what matters is its length and where the source stands in it.
    std::vector<float> samples(static_cast<std::size_t>(kSongSeconds * kAudioSampleRate), 0.1f);
    return AudioClip::fromSamples(std::move(samples), 1, kAudioSampleRate, "stand-in song");
}

// The camera sits so that LineRend1's depth (near clip 0.5 + 1.2) is the blade plane: a finger at the
// screen's centre is over the middle cell (0, 15, 55).
void addCamera(Scene& s) {
    Object& cam = s.createObject("Main Camera");
    cam.setTag(Camera::kMainTag);
    // This is z = 53.3, and 53.3 + 0.5 + 1.2 = 55. The position and the near clip set below belong
    // together: changing one alone moves the swipe off the blade plane.
    cam.transform().setPosition(Vector3(0, 15, 55 - 1.7f));
    cam.add<Camera>().setNearClip(0.5f);
}

// Used for every song of the table, Easy and Normal alike, so the scenes differ only in the name
// they are registered under. Objects are created before the components that link to them are
// filled in, since ref() needs an existing object.
void buildSong(Scene& s) {
    addServices(s);
    s.createObject("SceneReader").add<ReadScene>();
    addCamera(s);
    Object& ui = uiCanvas(s);   // "Canvas": the song's UI and its swipe

    Object& scoreText = uiText(s, ui, "ScoreText", {540, 1800}, "0");
    Object& comboText = uiText(s, ui, "ComboText", {540, 1700}, "");
    Object& score = s.createObject("ScoreCounter");
    ScoreCounter& counter = score.add<ScoreCounter>();
    counter.ScoreText = scoreText.ref();
    counter.ComboText = comboText.ref();

    // The blade is two objects: the parent is what gets moved and starts at the parking place, and
    // the child carries the "Beam" tag, the trigger box and the components for cutting and
    // counting. LineRend1, on the canvas, is linked to both.
    Object& blade = s.createObject("Blade");
    blade.transform().setPosition(BladeParking::kParking);
    Object& touch = s.createObject("BladeTouch", &blade);
    touch.setTag("Beam");
    // Deep and tall enough that a release while the cube passes the plane always meets it.
    touch.add<BoxCollider>(Vector3(1, 6, 6)).setTrigger(true);
    touch.add<Cutter>();
    touch.add<Delete1>().Cylinder = blade.ref();
    touch.add<UICounter>().ScoreCount = score.ref();
    LineRend1& swipe = ui.add<LineRend1>();
    swipe.Cylinder = blade.ref();
    swipe.Col = touch.ref();

    // The back wall's front meets a missed cube's front as its centre leaves the blade's reach, before
    // CubeController removes it at 54.65.
    Object& wall = s.createObject("Wall");
    // The centre 53.9625 and the depth 1.125 put the wall's faces at z = 53.4 and 54.525. A cube
    // 0.25 deep has its front at 54.525 when its centre is at 54.65.
    wall.transform().setPosition(Vector3(0, 15, (54.525f + 53.4f) / 2));
    wall.add<BoxCollider>(Vector3(10, 10, 54.525f - 53.4f)).setTrigger(true);
    wall.add<MissJudge>().ComboText = comboText.ref();

    Object& gauge = uiRect(s, ui, "ClearGauge", {540, 1600}, {600, 40});
    Slider& slider = gauge.add<Slider>();
    slider.setMaxValue(1);   // one cube: hit it and the gauge is full
    Object& fill = uiRect(s, gauge, "Fill", {0, 0}, {0, 0});
    Image& fillImage = fill.add<Image>();
    // The slider and ClearBar are given the same fill image, so both refer to the one object on
    // screen.
    slider.setFill(&fillImage);
    Object& judge = uiText(s, ui, "Judge", {540, 1400}, "Clear!");
    ClearBar& bar = gauge.add<ClearBar>();
    bar.slider = Ref<Slider>(&slider);
    bar.fill = Ref<Image>(&fillImage);
    bar.judge = judge.ref();

    Object& music = s.createObject("StageMusic");
    music.add<AudioSource>();
    music.add<BGM>().sound = standInSong();

    // Easy1 runs the chart in every song scene, Normal ones included. With a chart unit of 3 s its
    // first entry comes 3 s in, and the 8 s song is over before more cubes matter.
    Easy1& runner = s.createObject("ChartRunner").add<Easy1>();
    runner.MusicCube = cube();
    runner.Flame = flame();
    runner.timeOut = kChartUnitSeconds;

    // The pause: its button top right, the panel over the middle of the screen.
    Button& pauseButton = uiButton(s, ui, "PauseButton", {980, 1820}, {140, 140});
    // The manager lives on the pause button's object but is linked to things created further down,
    // so its fields are filled at the end of this function.
    PauseManager& pause = pauseButton.object().add<PauseManager>();
    bindClick(pauseButton, pause, &PauseManager::OnPauseButtonClicked);
    Object& panel = uiRect(s, ui, "PausePanel", {540, 960}, {900, 1000});
    panel.add<Image>(Color32{0, 0, 0, 160});
    // Resume calls the same handler as the pause button. The first press stops time; the second
    // starts the 3, 2, 1 count, after which time runs again.
    bindClick(uiButton(s, panel, "ResumeButton", {540, 1200}), pause, &PauseManager::OnPauseButtonClicked);
    addControllerButton(s, panel, "ExitButton", {540, 960}, &ButtonController::OnExitButtonClicked);
    addControllerButton(s, panel, "TutorialButton", {540, 720}, &ButtonController::OnTutorialButtonClicked);
    Object& countText = uiText(s, ui, "CountText", {540, 960}, "");
    CountDown& countDown = s.createObject("CountDownObject").add<CountDown>();
    // CountDown and PauseManager link to the same text object.
    countDown.CountText = countText.ref();
    pause.PauseButton = pauseButton.object().ref();
    pause.PausePanel = panel.ref();
    pause.CountText = countText.ref();
    pause.CountDownObject = countDown.object().ref();
}

void buildTutorial(Scene& s) {
    addServices(s);
    addCamera(s);
    Object& ui = uiCanvas(s);
    Tutorial& tutorial = s.createObject("Tutorial").add<Tutorial>();
    tutorial.MusicCube = cube();
    tutorial.Flame = flame();
    // With 0.5 s per chart unit, Next replaces Swipe at 0.5 x 19 = 9.5 s at the earliest, well
    // before the tutorial leaves at 22 s. The two prompts can share one place because they are
    // swapped.
    tutorial.timeOut = 0.5f;
    tutorial.Swipe = uiText(s, ui, "Swipe", {540, 1500}, "Swipe!").ref();
    tutorial.Next = uiText(s, ui, "Next", {540, 1500}, "Next").ref();
    addControllerButton(s, ui, "SkipButton", {540, 400}, &ButtonController::OnSkipButtonClicked);
}

}  // namespace

// Only fills in the definition; the scene builders run later, when the engine loads a scene.
// "Title" is the default start, and the command line's --scene can start a run in another
// registered scene.
GameDefinition e2eGame() {
    GameDefinition game;
    game.firstScene = "Title";
    game.registerScenes = [](Engine& engine) {
        engine.registerScene("Title", buildTitle);
        engine.registerScene(std::string(SceneNames::MusicSelect), buildMusicSelect);
        engine.registerScene(std::string(SceneNames::LevelSelect), buildLevelSelect);
        engine.registerScene(std::string(SceneNames::Result), buildResult);
        engine.registerScene(std::string(SceneNames::Tutorial), buildTutorial);
        // Every song of the table plays a stand-in; the runs play "NewAge1", "Concord1" and "Shutter2".
        for (const StageRow& row : stageRows())
            for (std::string_view song : {row.easyScene, row.normalScene})
                if (!song.empty()) engine.registerScene(std::string(song), buildSong);
    };
    // The run options are not used: every run gets the same advert setup.
    game.setup = [](Engine& engine, const RunOptions&) { serveAdvertPlacements(engine); };
    return game;
}

}  // namespace e2e
