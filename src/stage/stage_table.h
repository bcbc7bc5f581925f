// stage_table.h: the nine stages, their scenes and the names derived from them (record keys, badge and
// lock objects), and every scene name the game loads. Names are spelled here and nowhere else.
// Every lookup compares whole strings exactly and answers "no row" (std::nullopt) without a log line.
#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>

class PrefsStore;

enum class Difficulty { Easy, Normal, Hard };

// One row of the table. No stage has a Hard scene; stages 7 to 9 have no Normal scene (empty).
struct StageRow {
    int number;                    // 1 … 9
    std::string_view buttonName;   // "Stage1" …: the stage button's object name on the stage select
    std::string_view keyPrefix;    // "S1" …: starts the stage's record keys and badge / lock names
    std::string_view easyScene;
    std::string_view normalScene;  // empty: none
};

std::span<const StageRow> stageRows();   // in stage order

// The scenes that are not songs.
namespace SceneNames {
inline constexpr std::string_view MusicSelect = "MusicSelect";   // stage select
inline constexpr std::string_view LevelSelect = "LevelSelect";   // difficulty select
inline constexpr std::string_view Result = "Result";
inline constexpr std::string_view Tutorial = "Tutorial";
}  // namespace SceneNames

// The song the tutorial (its end and its skip button) leads to: stage 1 on Easy.
std::string_view firstSongScene();

// --- the four lookups ---------------------------------------------------------------------------------
std::optional<std::string_view> sceneOf(std::string_view buttonName, Difficulty difficulty);

struct RecordKeys {
    std::string highScore;   // "S1EHS": float
    std::string maxCombo;    // "S1EMC": integer
    std::string clearBadge;  // "S1ECB": integer
};
// Only where the stage has a scene of that difficulty (so never for Hard).
std::optional<RecordKeys> recordKeysOf(std::string_view buttonName, Difficulty difficulty);

struct StagePlace {
    int stage;
    Difficulty difficulty;
    std::string_view buttonName;
};
std::optional<StagePlace> stageOfScene(std::string_view sceneName);   // the reverse lookup

struct Successor {
    std::string_view scene;        // the next stage's scene of the same difficulty
    std::string_view buttonName;   // and that stage's button name
};
std::optional<Successor> successorOf(std::string_view sceneName);   // Easy ends at "GoWhen1", Normal at "TryToFly2"

// --- names built from a stage number (decimal, no leading zero; any number, "S10HCB" included) -------
enum class RecordCode { HighScore, MaxCombo, ClearBadge };   // "HS" float, "MC" and "CB" integers

char difficultyLetter(Difficulty difficulty);                            // 'E', 'N', 'H'
std::string recordKey(int stage, Difficulty difficulty, RecordCode code);   // "S8ECB"
std::string badgeObjectName(int stage, Difficulty difficulty);            // "S10EasyBadge", "S3HardBadge"
std::string lockObjectName(int stage);                                    // "S4Lock"
inline constexpr std::string_view FirstBoolKey = "FirstBool";             // integer: 0 until the first launch ran

// --- reads; an absent key (or no store at all) reads 0 ------------------------------------------------
struct StoredRecords {
    float highScore = 0;
    int maxCombo = 0;
    int clearBadge = 0;
};
StoredRecords readRecords(const PrefsStore* store, const RecordKeys& keys);
int readBadge(const PrefsStore* store, int stage, Difficulty difficulty);   // "S{n}{E|N|H}CB"
int readFirstBool(const PrefsStore* store);
