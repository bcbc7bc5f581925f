#include "scenes/song_ui.h"

#include <algorithm>
#include <string>

#include "menus/button_binding.h"
#include "menus/button_controller.h"
#include "menus/count_down.h"
#include "menus/pause_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "scenes/art/ui_style.h"
#include "scenes/judge_banner.h"
#include "scenes/key_bindings.h"
#include "scenes/look.h"
#include "scenes/ui_kit.h"

namespace {

// Where the landscape layout puts things, in design pixels of the canvas (which follows the height
// there, so it is 1920 high): from the centre of the screen across, and down from its top edge.
struct SidePlaces {
    float fieldHalf;   // half the field's width
    float columnCentre;   // the centre of each side column, from the screen's centre
    float fieldTop;   // the field's top edge, down from the top
    float fieldCentre;   // the field's centre, up from the screen's middle
};

SidePlaces sidePlaces(const Scene& scene, const PlayField::FieldLayout& layout) {
    const Engine& engine = scene.engine();
    const float halfWidth =
        static_cast<float>(engine.screenWidth()) / static_cast<float>(std::max(1, engine.screenHeight())) * 960;
    SidePlaces p{};
    p.fieldHalf = layout.fieldHeight * 960;
    p.columnCentre = (p.fieldHalf + halfWidth) / 2;
    p.fieldTop = (1 - layout.fieldCentre - layout.fieldHeight / 2) * 1920;
    p.fieldCentre = (layout.fieldCentre - 0.5f) * 1920;
    return p;
}

}   // namespace

SongUi buildSongUi(Scene& scene, Object& safeArea, const SongScene& song, const PlayField::FieldLayout& layout) {
    using namespace UiStyle;
    const SidePlaces side = sidePlaces(scene, layout);
    // Landscape: the header is the left column's top, as wide as the gauge, level with the field's top.
    const UiPlace headerPlace = layout.landscape
        ? at(Vector2(0.5f, 1), Vector2(-side.columnCentre, -side.fieldTop - 150), Vector2(kGaugeSize.x, 300))
        : at(Vector2(0.5f, 1), Vector2(0, -150), Vector2(1080, 300));
    Object& header = uiRect(scene, safeArea, "Header", headerPlace);
    uiText(scene, header, "SongTitle", at(Vector2(0, 1), Vector2(300, -60), Vector2(540, 60)), std::string(song.title),
           38, kTextSecondary, TextAlignment::MiddleLeft);
    uiText(scene, header, "ScoreLabel", at(Vector2(0, 1), Vector2(300, -115), Vector2(540, 40)), "SCORE", 34,
           kTextSecondary, TextAlignment::MiddleLeft);
    Object& score = uiText(scene, header, "ScoreText", at(Vector2(0, 1), Vector2(300, -180), Vector2(540, 90)), "0", 80,
                           kTextPrimary, TextAlignment::MiddleLeft);

    // The clear gauge: its track, the fill area the slider stretches, and the frame over both.
    Object& gauge = uiImage(scene, header, "ClearGauge", at(Vector2(0.5f, 0), Vector2(0, 40), kGaugeSize),
                            Look::gaugeTrack());
    Slider& slider = gauge.add<Slider>();
    Object& fillArea = uiRect(scene, gauge, "FillArea", stretch(Vector2(0, 0), Vector2(1, 1), kGaugeInset));
    Object& fill = uiImage(scene, fillArea, "GaugeFill", stretch(Vector2(0, 0), Vector2(0, 1)), Look::gaugeFill());
    slider.setFill(fill.get<Image>());
    uiImage(scene, gauge, "GaugeFrame", stretch(Vector2(0, 0), Vector2(1, 1)), Look::gaugeFrame());
    // The clear line at 70 %.
    uiImage(scene, fillArea, "ClearMark", UiPlace{Vector2(0.7f, 0), Vector2(0.7f, 1), Vector2(0, 0), Vector2(6, 12)},
            nullptr, kGold);

    // Landscape: the combo in the right column, a little above the field's middle.
    const UiPlace comboPlace = layout.landscape
        ? at(Vector2(0.5f, 0.5f), Vector2(side.columnCentre, side.fieldCentre + 120), Vector2(600, 130))
        : at(Vector2(0.5f, 0.8f), Vector2(0, 0), Vector2(600, 130));
    Object& combo = uiText(scene, safeArea, "ComboText", comboPlace, "0", 104, kGold);
    uiText(scene, combo, "ComboLabel", at(Vector2(0.5f, 0), Vector2(0, -12), Vector2(300, 44)), "COMBO", 34,
           kTextSecondary);
    // A miss writes the combo it broke here for a moment (MissMark); the combo display itself hides.
    UiPlace breakPlace = comboPlace;
    breakPlace.position.y -= 110;
    breakPlace.size = Vector2(600, 70);
    Object& breakText = uiText(scene, safeArea, "BreakText", breakPlace, "", 52, kFailRed);

    Object& judge = uiImage(scene, safeArea, "Judge", at(Vector2(0.5f, 0.62f), Vector2(0, 0), Vector2(960, 300)),
                            Look::judgeBanner(0));
    JudgeBanner& banner = judge.add<JudgeBanner>();
    for (int clear = 0; clear < 3; ++clear) banner.pictures[clear] = Look::judgeBanner(clear);
    return SongUi{score, combo, gauge, fill, judge, breakText};
}

void buildPauseUi(Scene& scene, Object& safeArea, const SongUi&, const PlayField::FieldLayout& layout) {
    using namespace UiStyle;
    // Landscape: just right of the field's top right corner, its top level with the field's.
    const SidePlaces side = sidePlaces(scene, layout);
    const Vector2 iconSize(kIconButtonSize, kIconButtonSize);
    const UiPlace pausePlace = layout.landscape
        ? at(Vector2(0.5f, 1), Vector2(side.fieldHalf + 40 + kIconButtonSize / 2, -side.fieldTop - kIconButtonSize / 2),
             iconSize)
        : at(Vector2(1, 1), Vector2(-110, -110), iconSize);
    Object& pauseButton =
        uiButton(scene, safeArea, "PauseButton", pausePlace, Look::pauseButton(), "", 0, kTextPrimary);
    // The manager stands apart from its button, which the countdown hides.
    PauseManager& pause = scene.createObject("PauseManager").add<PauseManager>();
    bindClick(*pauseButton.get<Button>(), pause, &PauseManager::OnPauseButtonClicked);

    // The pause panel: resume (the same handler: it starts the countdown), restart, back to the stages, the tutorial.
    Object& panel = uiImage(scene, safeArea, "PausePanel", stretch(Vector2(0, 0), Vector2(1, 1)), nullptr, kShade);
    Object& box = uiImage(scene, panel, "PauseBox", at(Vector2(0.5f, 0.5f), Vector2(0, 60), kPanelSize),
                          Look::panel());
    uiText(scene, box, "PausedHeading", at(Vector2(0.5f, 1), Vector2(0, -110), Vector2(700, 110)), "PAUSED",
           kTitleFontSize, kTextPrimary);
    Object& resume = uiButton(scene, box, "ResumeButton", at(Vector2(0.5f, 0.62f), Vector2(0, 0), kButtonSize),
                              Look::primaryButton(), "RESUME", kButtonFontSize, kTextPrimary);
    bindClick(*resume.get<Button>(), pause, &PauseManager::OnPauseButtonClicked);
    // The song from its start: a new load of this scene, which starts unpaused.
    Object& restart = uiButton(scene, box, "RestartButton", at(Vector2(0.5f, 0.44f), Vector2(0, 0), kSmallButtonSize),
                               Look::secondaryButton(), "RESTART", kSmallButtonFontSize, kTextPrimary);
    restart.get<Button>()->addHandler([] {
        Engine* engine = Engine::current();
        const std::string scene = engine->sceneName();
        engine->loadScene(scene);
    });
    Object& exit = uiButton(scene, box, "ExitButton", at(Vector2(0.5f, 0.3f), Vector2(0, 0), kSmallButtonSize),
                            Look::secondaryButton(), "STAGES", kSmallButtonFontSize, kTextPrimary);
    bindClick(*exit.get<Button>(), exit.add<ButtonController>(), &ButtonController::OnExitButtonClicked);
    Object& tutorial = uiButton(scene, box, "TutorialButton", at(Vector2(0.5f, 0.16f), Vector2(0, 0), kSmallButtonSize),
                                Look::secondaryButton(), "HOW TO PLAY", kSmallButtonFontSize, kTextPrimary);
    bindClick(*tutorial.get<Button>(), tutorial.add<ButtonController>(), &ButtonController::OnTutorialButtonClicked);

    Object& countText = uiText(scene, safeArea, "CountText", at(Vector2(0.5f, 0.6f), Vector2(0, 0), Vector2(600, 400)),
                               "3", kCountdownFontSize, kGold);
    Object& countDown = scene.createObject("CountDown");
    countDown.add<CountDown>().CountText = countText.ref();

    pause.PauseButton = pauseButton.ref();
    pause.PausePanel = panel.ref();
    pause.CountText = countText.ref();
    pause.CountDownObject = countDown.ref();
    // Escape pauses and, while paused, resumes; Return resumes; R restarts from the pause panel. A lost
    // focus pauses.
    bindKeys(scene, &pauseButton, {&resume}, &restart).pauseOnFocusLoss = Ref<PauseManager>(&pause);
}
