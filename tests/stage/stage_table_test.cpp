// The stage table: its four lookups, the names built from a stage number, and a fresh store.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/store/prefs_store.h"
#include "stage/stage_table.h"

namespace {

using std::nullopt;

// The scene column holds nullopt where a button and difficulty have no row. The same column also
// decides whether recordKeysOf has to return keys, so one table checks both lookups.
struct SceneCase {
    const char* button;
    Difficulty difficulty;
    std::optional<std::string> scene;
};

TEST(StageTable, SceneOfButtonAndDifficultyHasRowsOnlyWhereTheStageHasThatScene) {
    const SceneCase cases[] = {
        {"Stage1", Difficulty::Easy, "NewAge1"},
        {"Stage1", Difficulty::Normal, "NewAge2"},
        {"Stage4", Difficulty::Easy, "LoveThisBeat1"},
        {"Stage6", Difficulty::Normal, "TryToFly2"},
        {"Stage7", Difficulty::Easy, "EffectiveBreakThrough1"},
        {"Stage8", Difficulty::Easy, "ReLoad1"},
        {"Stage9", Difficulty::Easy, "GoWhen1"},
        {"Stage7", Difficulty::Normal, nullopt},   // Easy only
        {"Stage9", Difficulty::Normal, nullopt},
        {"Stage1", Difficulty::Hard, nullopt},     // no stage has a Hard scene
        {"Stage10", Difficulty::Easy, nullopt},    // known to the art lookup, no row here
        {"stage1", Difficulty::Easy, nullopt},     // case-sensitive
        {"Stage1 ", Difficulty::Easy, nullopt},    // whole strings
        {"Stage", Difficulty::Easy, nullopt},
        {"", Difficulty::Easy, nullopt},
    };
    for (const SceneCase& c : cases) {
        const auto scene = sceneOf(c.button, c.difficulty);
        // Both sides become an optional string, so a missing row goes through the same comparison
        // as a name: for Stage7 on Normal, nullopt has to equal nullopt.
        EXPECT_EQ(scene ? std::optional<std::string>(std::string(*scene)) : nullopt, c.scene) << c.button;
        // Record keys exist exactly where the scene does.
        EXPECT_EQ(recordKeysOf(c.button, c.difficulty).has_value(), c.scene.has_value()) << c.button;
    }
}

TEST(StageTable, RecordKeysNameTheStageAndDifficulty) {
    const auto easy8 = recordKeysOf("Stage8", Difficulty::Easy);
    // A failed ASSERT leaves the test here, before the lines below dereference an empty optional.
    ASSERT_TRUE(easy8);
    // The key is the stage prefix, one letter for the difficulty and the record code: S8, then E
    // for Easy, then HS for the high score.
    EXPECT_EQ(easy8->highScore, "S8EHS");
    EXPECT_EQ(easy8->maxCombo, "S8EMC");
    EXPECT_EQ(easy8->clearBadge, "S8ECB");
    const auto normal6 = recordKeysOf("Stage6", Difficulty::Normal);
    ASSERT_TRUE(normal6);
    EXPECT_EQ(normal6->maxCombo, "S6NMC");
}

// In a row whose stage is nullopt the difficulty is only a filler, because the loop moves on
// before comparing it.
struct PlaceCase {
    const char* scene;
    std::optional<int> stage;
    Difficulty difficulty;
};

TEST(StageTable, ReverseLookupFindsSongScenesOnly) {
    const PlaceCase cases[] = {
        {"NewAge1", 1, Difficulty::Easy},
        {"Concord2", 2, Difficulty::Normal},
        {"RiseToTheChallenge2", 5, Difficulty::Normal},
        {"ReLoad1", 8, Difficulty::Easy},
        {"GoWhen1", 9, Difficulty::Easy},
        {"Result", nullopt, Difficulty::Easy},
        {"Tutorial", nullopt, Difficulty::Easy},
        {"MusicSelect", nullopt, Difficulty::Easy},
        {"newage1", nullopt, Difficulty::Easy},
        {"", nullopt, Difficulty::Easy},   // no name: never matches a stage without a Normal scene
    };
    for (const PlaceCase& c : cases) {
        const auto place = stageOfScene(c.scene);
        // Past this check both optionals agree, so once place is known to hold a value, *c.stage
        // can be read too.
        ASSERT_EQ(place.has_value(), c.stage.has_value()) << c.scene;
        if (!place) continue;
        EXPECT_EQ(place->stage, *c.stage) << c.scene;
        EXPECT_EQ(place->difficulty, c.difficulty) << c.scene;
        EXPECT_EQ(place->buttonName, "Stage" + std::to_string(*c.stage)) << c.scene;
    }
}

struct SuccessorCase {
    const char* scene;
    std::optional<std::string> next;
    const char* button;
};

// Each difficulty has a chain of its own, and they end at different stages: TryToFly1 goes on to
// stage 7 on Easy, while TryToFly2 of the same stage has no successor on Normal.
TEST(StageTable, SuccessorIsTheNextStagesSceneOfTheSameDifficulty) {
    const SuccessorCase cases[] = {
        {"NewAge1", "Concord1", "Stage2"},
        {"TryToFly1", "EffectiveBreakThrough1", "Stage7"},
        {"ReLoad1", "GoWhen1", "Stage9"},
        {"NewAge2", "Concord2", "Stage2"},
        {"RiseToTheChallenge2", "TryToFly2", "Stage6"},
        {"GoWhen1", nullopt, ""},     // last of Easy
        {"TryToFly2", nullopt, ""},   // last of Normal
        {"Result", nullopt, ""},
        {"", nullopt, ""},
    };
    for (const SuccessorCase& c : cases) {
        const auto next = successorOf(c.scene);
        ASSERT_EQ(next.has_value(), c.next.has_value()) << c.scene;
        if (!next) continue;
        EXPECT_EQ(next->scene, *c.next) << c.scene;
        EXPECT_EQ(next->buttonName, c.button) << c.scene;
    }
}

// Goes from row to scene name and back to the row. If two rows shared a scene name, the reverse
// lookup could return only one of them, and the stage or difficulty of the other would fail to
// match.
TEST(StageTable, EveryRowWalksBackAndForthThroughTheLookups) {
    // A stage added to the table changes this count, and also the ends of the chains in the
    // successor cases.
    ASSERT_EQ(stageRows().size(), 9u);
    int number = 0;
    for (const StageRow& row : stageRows()) {
        // The increment comes before the comparison, so rows have to be numbered 1, 2, 3 and so on
        // in table order without a gap. The prefix and the reverse lookup are then checked against
        // this running number.
        EXPECT_EQ(row.number, ++number);
        EXPECT_EQ(row.keyPrefix, "S" + std::to_string(number));
        for (Difficulty d : {Difficulty::Easy, Difficulty::Normal}) {
            const auto scene = sceneOf(row.buttonName, d);
            // A missing scene is no failure here, since stages such as 7 and 9 have no Normal
            // scene. The first test pins which pairs lack one.
            if (!scene) continue;
            const auto place = stageOfScene(*scene);
            ASSERT_TRUE(place) << *scene;
            EXPECT_EQ(place->stage, number);
            EXPECT_EQ(place->difficulty, d);
        }
    }
    EXPECT_EQ(firstSongScene(), "NewAge1");
}

// The builders work from the number alone and don't consult the table: S10HCB comes out although
// sceneOf finds nothing for Stage10.
TEST(StageTable, BuildersWriteTheNumberInDecimalWithoutALeadingZero) {
    EXPECT_EQ(recordKey(8, Difficulty::Easy, RecordCode::ClearBadge), "S8ECB");
    EXPECT_EQ(recordKey(6, Difficulty::Normal, RecordCode::MaxCombo), "S6NMC");
    EXPECT_EQ(recordKey(1, Difficulty::Easy, RecordCode::HighScore), "S1EHS");
    EXPECT_EQ(recordKey(10, Difficulty::Hard, RecordCode::ClearBadge), "S10HCB");
    EXPECT_EQ(badgeObjectName(10, Difficulty::Easy), "S10EasyBadge");
    EXPECT_EQ(badgeObjectName(3, Difficulty::Normal), "S3NormalBadge");
    EXPECT_EQ(badgeObjectName(2, Difficulty::Hard), "S2HardBadge");
    EXPECT_EQ(lockObjectName(4), "S4Lock");
    // The name is the key in the store, so a value saved under it would no longer be found if the
    // constant changed.
    EXPECT_EQ(FirstBoolKey, "FirstBool");
}

TEST(StageTable, AFreshStoreReadsZeroForEveryRecordAndTheFirstLaunchFlag) {
    const auto store = PrefsStore::openInMemory();
    for (int stage = 1; stage <= 10; ++stage) {
        for (Difficulty d : {Difficulty::Easy, Difficulty::Normal, Difficulty::Hard}) {
            // The keys come from recordKey, because recordKeysOf gives none for pairs without a
            // scene, such as Stage1 on Hard. The fields are filled by position, and a swap would
            // go unnoticed here, where every read gives zero.
            const RecordKeys keys{recordKey(stage, d, RecordCode::HighScore), recordKey(stage, d, RecordCode::MaxCombo),
                                  recordKey(stage, d, RecordCode::ClearBadge)};
            const StoredRecords r = readRecords(store.get(), keys);
            EXPECT_EQ(r.highScore, 0.0f) << keys.highScore;
            EXPECT_EQ(r.maxCombo, 0) << keys.maxCombo;
            EXPECT_EQ(r.clearBadge, 0) << keys.clearBadge;
            EXPECT_EQ(readBadge(store.get(), stage, d), 0);
        }
    }
    EXPECT_EQ(readFirstBool(store.get()), 0);
    // No store at all (a small scene without one) reads the same.
    EXPECT_EQ(readFirstBool(nullptr), 0);
    // The keys are dereferenced without a check, which relies on Stage1 having an Easy scene.
    EXPECT_EQ(readRecords(nullptr, *recordKeysOf("Stage1", Difficulty::Easy)).highScore, 0.0f);
}

// The high score is stored as a float, the other values as ints. The keys are spelled out here so
// that the readers have to arrive at the same names, and the three record values differ so that a
// mixed-up key shows.
TEST(StageTable, ReadsUseTheTypeEachKeyIsStoredAs) {
    const auto store = PrefsStore::openInMemory();
    store->setFloat("S2NHS", 4350.0f);
    store->setInt("S2NMC", 29);
    store->setInt("S2NCB", 2);
    store->setInt("FirstBool", 1);
    const StoredRecords r = readRecords(store.get(), *recordKeysOf("Stage2", Difficulty::Normal));
    EXPECT_EQ(r.highScore, 4350.0f);
    EXPECT_EQ(r.maxCombo, 29);
    EXPECT_EQ(r.clearBadge, 2);
    // readBadge gets the stage and difficulty instead of ready-made keys, and has to reach the
    // same S2NCB entry as readRecords.
    EXPECT_EQ(readBadge(store.get(), 2, Difficulty::Normal), 2);
    EXPECT_EQ(readFirstBool(store.get()), 1);
}

}  // namespace
