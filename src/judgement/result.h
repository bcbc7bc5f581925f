// result.h: the result screen. On creation it swaps the banner for an interstitial, takes the run from
// the shared state, merges it into the played scene's stored records (each only rises), fills the
// texts, saves, traces `result` and sends five "Progress" events.
#pragma once
#include <string>

#include "platform/core/component.h"

class Text;

class Result : public Component {
public:
    Ref<Text> ScoreText;       // set in the scene
    Ref<Text> HighScoreText;
    Ref<Text> ComboText;
    Ref<Text> MaxComboText;
    Ref<Text> MissText;

    std::string SceneName;
    float score = 0;
    float highscore = 0;
    int combo = 0;
    int maxcombo = 0;
    int miss = 0;
    int clear = 0;
    int getbadge = 0;
    // What this run adds beside the records: its gauge share (0 … 1) and which records it raised.
    float gauge = 0;
    bool newHighScore = false;
    bool newMaxCombo = false;
    bool newBadge = false;

    // Writes "HS", "MC", "CB" of SceneName's row (after every song, improved or not), then saves the
    // store, also without a row. True when the keys were written.
    bool Save();

    // The general format with at most 7 significant digits: 3000 -> "3000", never "3000.0".
    static std::string formatScore(float value);

protected:
    void onCreate() override;
};
