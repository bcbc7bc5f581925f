#include "scenes/song_ui.h"

#include "platform/core/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "menus/button_binding.h"
#include "menus/button_controller.h"
#include "menus/count_down.h"
#include "menus/pause_manager.h"
#include "platform/ui/button.h"
#include "scenes/art/ui_style.h"
#include "scenes/judge_banner.h"
#include "scenes/look.h"
#include "scenes/ui_kit.h"

namespace {
constexpr Color32 kWhite{255, 255, 255, 255};
constexpr Color32 kDim{180, 190, 220, 255};
constexpr Color32 kGaugeBack{30, 34, 64, 220};
}  // namespace

SongUi buildSongUi(Scene& scene, Object& safeArea, const SongScene& song) {
    Object& header = uiRect(scene, safeArea, "Header", at(Vector2(0.5f, 1), Vector2(0, -150), Vector2(1080, 300)));
    uiText(scene, header, "SongTitle", at(Vector2(0, 1), Vector2(300, -60), Vector2(540, 60)), std::string(song.title),
           38, kDim, TextAlignment::MiddleLeft);
    uiText(scene, header, "ScoreLabel", at(Vector2(0, 1), Vector2(300, -115), Vector2(540, 50)), "SCORE", 34, kDim,
           TextAlignment::MiddleLeft);
    Object& score = uiText(scene, header, "ScoreText", at(Vector2(0, 1), Vector2(300, -180), Vector2(540, 90)), "0", 80,
                           kWhite, TextAlignment::MiddleLeft);

    Object& gauge = uiImage(scene, header, "ClearGauge", at(Vector2(0.5f, 0), Vector2(0, 40), Vector2(960, 40)), nullptr,
                            kGaugeBack);
    Slider& slider = gauge.add<Slider>();
    Object& fill = uiImage(scene, gauge, "GaugeFill", stretch(Vector2(0, 0), Vector2(0, 1)), nullptr, kWhite);
    slider.setFill(fill.get<Image>());
    // The clear line at 70 %.
    uiImage(scene, gauge, "ClearMark", UiPlace{Vector2(0.7f, 0), Vector2(0.7f, 1), Vector2(0, 0), Vector2(6, 16)},
            nullptr, Color32{255, 220, 90, 255});

    Object& combo = uiText(scene, safeArea, "ComboText", at(Vector2(0.5f, 0.8f), Vector2(0, 0), Vector2(600, 130)), "0",
                           104, Color32{255, 230, 120, 255});
    uiText(scene, combo, "ComboLabel", at(Vector2(1, 0.5f), Vector2(90, -20), Vector2(200, 50)), "COMBO", 36, kDim,
           TextAlignment::MiddleLeft);

    Object& judge = uiImage(scene, safeArea, "Judge", at(Vector2(0.5f, 0.62f), Vector2(0, 0), Vector2(900, 220)), nullptr,
                            Color32{10, 12, 30, 200});
    uiText(scene, judge, "JudgeText", stretch(Vector2(0, 0), Vector2(1, 1)), "CLEAR!", 120, kWhite)
        .add<JudgeBanner>();
    return SongUi{score, combo, gauge, fill, judge};
}

void buildPauseUi(Scene& scene, Object& safeArea, const SongUi&) {
    using namespace UiStyle;
    Object& pauseButton = uiButton(scene, safeArea, "PauseButton", at(Vector2(1, 1), Vector2(-100, -100), Vector2(130, 130)),
                                   Look::pauseButton(), "", 0, kTextPrimary);
    PauseManager& pause = pauseButton.add<PauseManager>();
    bindClick(*pauseButton.get<Button>(), pause, &PauseManager::OnPauseButtonClicked);

    // The pause panel: resume (the same handler: it starts the countdown), back to the stages, the tutorial.
    Object& panel = uiImage(scene, safeArea, "PausePanel", stretch(Vector2(0, 0), Vector2(1, 1)), nullptr, kShade);
    Object& box = uiImage(scene, panel, "PauseBox", at(Vector2(0.5f, 0.5f), Vector2(0, 60), Vector2(820, 900)),
                          Look::panel());
    uiText(scene, box, "PausedHeading", at(Vector2(0.5f, 1), Vector2(0, -110), Vector2(700, 110)), "PAUSED",
           kTitleFontSize, kTextPrimary);
    Object& resume = uiButton(scene, box, "ResumeButton", at(Vector2(0.5f, 0.62f), Vector2(0, 0), kButtonSize),
                              Look::primaryButton(), "RESUME", kButtonFontSize, kTextPrimary);
    bindClick(*resume.get<Button>(), pause, &PauseManager::OnPauseButtonClicked);
    Object& exit = uiButton(scene, box, "ExitButton", at(Vector2(0.5f, 0.38f), Vector2(0, 0), kSmallButtonSize),
                            Look::secondaryButton(), "STAGES", kSmallButtonFontSize, kTextPrimary);
    bindClick(*exit.get<Button>(), exit.add<ButtonController>(), &ButtonController::OnExitButtonClicked);
    Object& tutorial = uiButton(scene, box, "TutorialButton", at(Vector2(0.5f, 0.2f), Vector2(0, 0), kSmallButtonSize),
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
}
