/*
 * Answers lookups about stages from one constant table: which scene a button and difficulty lead
 * to, which stage a scene belongs to, and which scene follows it. The same stage number and
 * difficulty are also turned into preference keys and scene object names, so the table and the
 * stored records stay tied by number. Lookups that find nothing return an empty optional, and an
 * empty scene name in a row counts as nothing. The read functions at the end take a store pointer
 * that may be null.
 */
#include "stage/stage_table.h"

#include <array>

#include "platform/store/prefs_store.h"

namespace {

// Order matters: successorOf uses a stage number as the index of the following row, so row i must
// hold stage i + 1. An empty last field means the stage has no Normal scene.
constexpr std::array<StageRow, 9> kRows{{
    {1, "Stage1", "S1", "NewAge1", "NewAge2"},
    {2, "Stage2", "S2", "Concord1", "Concord2"},
    {3, "Stage3", "S3", "Shutter1", "Shutter2"},
    {4, "Stage4", "S4", "LoveThisBeat1", "LoveThisBeat2"},
    {5, "Stage5", "S5", "RiseToTheChallenge1", "RiseToTheChallenge2"},
    {6, "Stage6", "S6", "TryToFly1", "TryToFly2"},
    {7, "Stage7", "S7", "EffectiveBreakThrough1", ""},
    {8, "Stage8", "S8", "ReLoad1", ""},
    {9, "Stage9", "S9", "GoWhen1", ""},
}};

const StageRow* rowOfButton(std::string_view buttonName) {
    for (const StageRow& row : kRows)
        if (row.buttonName == buttonName) return &row;
    return nullptr;
}

// The row's scene of a difficulty; empty when it has none (Hard, or Normal on stages 7 to 9).
std::string_view sceneIn(const StageRow& row, Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy: return row.easyScene;
        case Difficulty::Normal: return row.normalScene;
        case Difficulty::Hard: return {};
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end of a non-void function.
    return {};
}

const char* codeText(RecordCode code) {
    switch (code) {
        case RecordCode::HighScore: return "HS";
        case RecordCode::MaxCombo: return "MC";
        case RecordCode::ClearBadge: return "CB";
    }
    return "";
}

}  // namespace

std::span<const StageRow> stageRows() { return kRows; }

std::string_view firstSongScene() { return kRows.front().easyScene; }

std::optional<std::string_view> sceneOf(std::string_view buttonName, Difficulty difficulty) {
    const StageRow* row = rowOfButton(buttonName);
    if (!row) return std::nullopt;
    const std::string_view scene = sceneIn(*row, difficulty);
    if (scene.empty()) return std::nullopt;
    return scene;
}

// Keys are given only where a scene exists, so Hard yields nullopt for each stage. "Stage2" with
// Normal gives S2NHS, S2NMC and S2NCB.
std::optional<RecordKeys> recordKeysOf(std::string_view buttonName, Difficulty difficulty) {
    const StageRow* row = rowOfButton(buttonName);
    if (!row || sceneIn(*row, difficulty).empty()) return std::nullopt;
    return RecordKeys{recordKey(row->number, difficulty, RecordCode::HighScore),
                      recordKey(row->number, difficulty, RecordCode::MaxCombo),
                      recordKey(row->number, difficulty, RecordCode::ClearBadge)};
}

std::optional<StagePlace> stageOfScene(std::string_view sceneName) {
    if (sceneName.empty()) return std::nullopt;   // "no name" never matches the empty Normal cells
    for (const StageRow& row : kRows) {
        if (row.easyScene == sceneName) return StagePlace{row.number, Difficulty::Easy, row.buttonName};
        if (row.normalScene == sceneName) return StagePlace{row.number, Difficulty::Normal, row.buttonName};
    }
    return std::nullopt;
}

// Keeps the difficulty and moves one stage on. "Concord1" is stage 2 Easy, so index 2 gives stage
// 3 and "Shutter1"; "GoWhen1" is stage 9, and index 9 is past the last row.
std::optional<Successor> successorOf(std::string_view sceneName) {
    const std::optional<StagePlace> place = stageOfScene(sceneName);
    if (!place) return std::nullopt;
    // Rows are in stage order and number from 1, so the next row is at index `stage`.
    const auto next = static_cast<std::size_t>(place->stage);
    if (next >= kRows.size()) return std::nullopt;
    const std::string_view scene = sceneIn(kRows[next], place->difficulty);
    if (scene.empty()) return std::nullopt;   // Normal ends at stage 6
    return Successor{scene, kRows[next].buttonName};
}

char difficultyLetter(Difficulty difficulty) {
    switch (difficulty) {
        case Difficulty::Easy: return 'E';
        case Difficulty::Normal: return 'N';
        case Difficulty::Hard: return 'H';
    }
    return '?';
}

// Saved records are found by this exact text, so a changed format would no longer reach existing
// ones.
std::string recordKey(int stage, Difficulty difficulty, RecordCode code) {
    return "S" + std::to_string(stage) + difficultyLetter(difficulty) + codeText(code);
}

std::string badgeObjectName(int stage, Difficulty difficulty) {
    const char* word = difficulty == Difficulty::Easy     ? "EasyBadge"
                       : difficulty == Difficulty::Normal ? "NormalBadge"
                                                          : "HardBadge";
    return "S" + std::to_string(stage) + word;
}

std::string lockObjectName(int stage) { return "S" + std::to_string(stage) + "Lock"; }

StoredRecords readRecords(const PrefsStore* store, const RecordKeys& keys) {
    StoredRecords r;
    if (!store) return r;
    r.highScore = store->getFloat(keys.highScore, 0);
    r.maxCombo = store->getInt(keys.maxCombo, 0);
    r.clearBadge = store->getInt(keys.clearBadge, 0);
    return r;
}

// Builds the key without consulting the table, unlike recordKeysOf, so stage 4 with Hard does look
// up S4HCB.
int readBadge(const PrefsStore* store, int stage, Difficulty difficulty) {
    return store ? store->getInt(recordKey(stage, difficulty, RecordCode::ClearBadge), 0) : 0;
}

int readFirstBool(const PrefsStore* store) { return store ? store->getInt(FirstBoolKey, 0) : 0; }
