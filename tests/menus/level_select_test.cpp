// The difficulty select through real frames: what each choice shows, which records it reads, and
// which song the start button loads.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "menus/button_binding.h"
#include "menus/level_select.h"
#include "menu_rig.h"
#include "orvo/call_recorder.h"

using namespace menus_test;

namespace {

// Presses the buttons of a difficulty select and checks the record texts, the start button and the
// scene that follows. The builder links one LevelSelect to its texts and buttons, and SelectRig
// opens that scene for a stage and turns a string of letters into clicks. The stage comes in
// through the static ButtonController::ButtonName, so it has to be set before the scene is built.
// Records are read from the preferences store into statics of LevelSelect that survive a reload,
// so each case takes a new rig to start from zero.
void buildLevelSelect(Scene& s) {
    Object& ui = canvas(s);
    LevelSelect& select = s.createObject("LevelSelect").add<LevelSelect>();
    select.HighScore = textObject(s, "HighScore", "-", &ui).ref();
    select.MaxCombo = textObject(s, "MaxCombo", "-", &ui).ref();
    bindClick(button(s, ui, "EasyButton", {200, 900}), select, &LevelSelect::OnEasyButtonClicked);
    bindClick(button(s, ui, "NormalButton", {540, 900}), select, &LevelSelect::OnNormalButtonClicked);
    bindClick(button(s, ui, "HardButton", {880, 900}), select, &LevelSelect::OnHardButtonClicked);
    Button& start = button(s, ui, "StartButton", {540, 300});
    bindClick(start, select, &LevelSelect::OnStartButtonClicked);
    select.StartButton = start.object().ref();
}

struct SelectRig {
    MenuRig rig;
    // Takes the place of the empty LevelSelect scene that MenuRig registers.
    SelectRig() { rig.scene("LevelSelect", buildLevelSelect); }
    void open(const std::string& buttonName) {
        ButtonController::ButtonName = buttonName;
        // No scene name means the engine has not started yet. Later visits load the scene again in
        // the same engine, which keeps the store and the statics.
        if (rig.te.engine.sceneName().empty()) {
            rig.start("LevelSelect");
        } else {
            Engine::current()->loadScene("LevelSelect");
        }
        rig.frames(1);
    }
    // E, N, H: a difficulty button; S: the start button. One frame after each.
    void press(const std::string& choices) {
        for (char c : choices) {
            // A letter other than E, N or H falls through to the start button.
            const char* name = c == 'E' ? "EasyButton" : c == 'N' ? "NormalButton" : c == 'H' ? "HardButton" : "StartButton";
            rig.any(name)->get<Button>()->click();
            rig.frames(1);
        }
    }
    // Looked up on each call, because opening the scene again replaces the object; do not hold the
    // reference across open().
    LevelSelect& select() { return *rig.objects().findFirst<LevelSelect>(); }
};

}  // namespace

TEST(LevelSelect, OnCreationTheBannerGoesAndNothingIsChosenOrShown) {
    Orvo::CallRecorder rec;
    SelectRig r;
    r.open("Stage4");
    ASSERT_EQ(rec.calls().size(), 1u);
    EXPECT_EQ(rec.calls()[0].kind, Orvo::RecordedCall::Kind::HideBanner);
    const LevelSelect& s = r.select();
    EXPECT_EQ(s.ButtonName, "Stage4");
    EXPECT_FALSE(s.EasyButton || s.NormalButton || s.HardButton);
    for (const char* name : {"HighScore", "MaxCombo", "StartButton"}) EXPECT_FALSE(r.rig.shown(name)) << name;
}

// A key joins S, the stage number, E or N for the difficulty, and HS for the score or MC for the
// combo. On Stage2, "EN" first shows 3000 and 15 from the Easy keys, then 1500.5 and 8 from the
// Normal keys, and start loads Concord2.
TEST(LevelSelect, ChoicesShowTheStoredRecordsAndStartTheSongOfTheTable) {
    struct Case {
        const char* what;
        const char* buttonName;
        std::vector<std::pair<const char*, float>> stored;   // keys ending in HS are floats, others ints
        const char* choices;                                 // before the start press
        const char* highScore;                               // nullptr: hidden
        const char* maxCombo;
        bool startShown;
        const char* loads;                                   // after the start press; nullptr: stays
    };
    const Case cases[] = {
        {"fresh install, stage 3 on Easy", "Stage3", {}, "E", "0", "0", true, "Shutter1"},
        {"Easy then Normal", "Stage2", {{"S2EHS", 3000}, {"S2EMC", 15}, {"S2NHS", 1500.5f}, {"S2NMC", 8}}, "EN",
         "1500.5", "8", true, "Concord2"},
        {"Normal then Easy", "Stage2", {{"S2EHS", 3000}, {"S2EMC", 15}, {"S2NHS", 1500.5f}, {"S2NMC", 8}}, "NE",
         "3000", "15", true, "Concord1"},
        // Deliberate: the Easy records stay on screen under the Hard choice.
        {"Easy then Hard", "Stage1", {{"S1EHS", 3000}, {"S1EMC", 20}}, "EH", "3000", "20", false, nullptr},
        {"Hard first", "Stage1", {{"S1EHS", 3000}}, "H", nullptr, nullptr, false, nullptr},
        {"nothing chosen", "Stage1", {}, "", nullptr, nullptr, false, nullptr},
        {"stage 8 on Easy", "Stage8", {{"S8EHS", 12000}, {"S8EMC", 80}}, "E", "12000", "80", true, "ReLoad1"},
        {"stage 6 on Normal", "Stage6", {{"S6NHS", 450}, {"S6NMC", 3}}, "N", "450", "3", true, "TryToFly2"},
        {"Hard then Easy", "Stage5", {{"S5EHS", 600}, {"S5EMC", 4}}, "HE", "600", "4", true, "RiseToTheChallenge1"},
    };
    for (const Case& c : cases) {
        SelectRig r;
        for (const auto& [key, value] : c.stored) {
            // The table holds each value as a float, so a combo such as 15 is cast back and stored
            // as an int.
            if (std::string(key).ends_with("HS")) r.rig.prefs().setFloat(key, value);
            else r.rig.prefs().setInt(key, static_cast<int>(value));
        }
        r.open(c.buttonName);
        r.press(c.choices);
        EXPECT_EQ(r.rig.shown("HighScore"), c.highScore != nullptr) << c.what;
        EXPECT_EQ(r.rig.shown("MaxCombo"), c.maxCombo != nullptr) << c.what;
        // A nullptr here means hidden, and a std::string must not be compared with a null pointer,
        // so the text is read only when one is expected.
        if (c.highScore) {
            EXPECT_EQ(r.rig.text("HighScore"), c.highScore) << c.what;
        }
        if (c.maxCombo) {
            EXPECT_EQ(r.rig.text("MaxCombo"), c.maxCombo) << c.what;
        }
        EXPECT_EQ(r.rig.shown("StartButton"), c.startShown) << c.what;
        const LevelSelect& s = r.select();
        // The last press decides the flags: "HE" leaves only EasyButton true. With no press, the
        // blank matches none of the three letters.
        const char last = c.choices[0] ? c.choices[std::string(c.choices).size() - 1] : ' ';
        EXPECT_EQ(s.EasyButton, last == 'E') << c.what;
        EXPECT_EQ(s.NormalButton, last == 'N') << c.what;
        EXPECT_EQ(s.HardButton, last == 'H') << c.what;
        // Pressed even where the start button should be hidden; the scene must then stay as it is.
        r.press("S");
        EXPECT_EQ(r.rig.sceneName(), c.loads ? c.loads : "LevelSelect") << c.what;
    }
}

TEST(LevelSelect, AStageWithoutThatDifficultyReadsNoKeyAndShowsTheLastRecordsOfAnEarlierVisit) {
    struct Case {
        const char* buttonName;
        char choice;
    };
    for (const Case c : {Case{"Stage7", 'N'}, Case{"Stage9", 'N'}, Case{"Stage10", 'E'}, Case{"Stage10", 'N'}}) {
        SelectRig r;
        r.rig.prefs().setFloat("S2EHS", 4500);
        r.rig.prefs().setInt("S2EMC", 30);
        // Keys nothing writes in play, stored here to show that they are not read.
        for (const char* key : {"S7NHS", "S9NHS", "S10EHS", "S10NHS"}) r.rig.prefs().setFloat(key, 999);
        for (const char* key : {"S7NMC", "S9NMC", "S10EMC", "S10NMC"}) r.rig.prefs().setInt(key, 99);
        // This visit leaves 4500 and 30 in the statics. Afterwards 999 or 99 on screen would mean
        // that a missing difficulty's key was read, and 0 that the statics were reset.
        r.open("Stage2");
        r.press("E");
        r.open(c.buttonName);   // a new visit: the records stay in the statics
        r.press(std::string(1, c.choice));
        EXPECT_EQ(r.rig.text("HighScore"), "4500") << c.buttonName;
        EXPECT_EQ(r.rig.text("MaxCombo"), "30") << c.buttonName;
        EXPECT_TRUE(r.rig.shown("StartButton")) << c.buttonName;
        // Unlike the Hard choice, a missing difficulty leaves the start button shown, yet pressing
        // it loads nothing.
        r.press("S");
        EXPECT_EQ(r.rig.sceneName(), "LevelSelect") << c.buttonName << ": there is no song to start";
    }
}
