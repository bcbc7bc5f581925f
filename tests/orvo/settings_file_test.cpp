// The two settings assets: the defaults, the shipped files, and what a missing, unparsable or
// partly wrong file does (clear lines, defaults kept field by field).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "orvo/orvo_app_setting_data.h"
#include "orvo/orvo_placement_id_data.h"
#include "platform/store/text_resources.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;
using namespace Orvo;

namespace {

// An assets root holding the given settings files (relative path -> text).
fs::path assetsWith(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
    // The settings directory is made even when no files are given, since an ofstream does not
    // create directories. An empty list therefore stands for a missing file in an existing
    // directory.
    fs::path root = test_support::scratchDir("settings_" + name);
    fs::create_directories(root / "settings");
    // Each stream is a temporary that is closed at the end of its statement, so the text is on
    // disk before a test loads it.
    for (const auto& [path, text] : files) std::ofstream(root / path) << text;
    return root;
}

// The default interstitial list followed by the default rewarded list, the order in which
// fullScreenPlacements joins them.
const std::vector<std::string> defaultFullScreen{"video", "rewardedVideo"};

}  // namespace

TEST(OrvoSettings, FreshlyConstructedSettingsHoldTheDefaults) {
    // Nothing is loaded here, so these values come from the members' own initialisers. The other
    // tests rely on the same values when a file or a field is refused.
    const OrvoAppSettingData app;
    EXPECT_EQ(app.GetGameID(), "");
    EXPECT_EQ(app.iOSGameID, "");
    EXPECT_FALSE(app.TestMode());
    const OrvoPlacementIDData ids;
    EXPECT_EQ(ids.BannerPlacementID(), "banner");
    EXPECT_EQ(ids.InterstitialPlacementIDArray(), std::vector<std::string>{"video"});
    EXPECT_EQ(ids.RewardedVideoPlacementIDArray(), std::vector<std::string>{"rewardedVideo"});
    EXPECT_EQ(ids.fullScreenPlacements(), defaultFullScreen);
}

TEST(OrvoSettings, TheShippedFilesKeepTheDefaultPlacementsAGameIdAndTestMode) {
    Capture cap;
    const TextResources shipped(CLEAVE_TEST_ASSETS);
    const OrvoAppSettingData app = OrvoAppSettingData::load(shipped);
    const OrvoPlacementIDData ids = OrvoPlacementIDData::load(shipped);
    // An empty log means that the shipped files parse and hold no field of a wrong type and no
    // unknown key, since each of these would be reported.
    EXPECT_TRUE(cap.log().empty());
    // The built-in game ID is empty and the built-in test mode is false, so these two checks also
    // prove that the app file was really read. The placement checks below cannot show that,
    // because the shipped values equal the defaults.
    EXPECT_FALSE(app.GetGameID().empty());
    EXPECT_TRUE(app.TestMode());
    EXPECT_EQ(ids.BannerPlacementID(), "banner");
    EXPECT_EQ(ids.fullScreenPlacements(), defaultFullScreen);
}

TEST(OrvoSettings, AMissingOrUnparsableFileLogsOneLineAndKeepsEveryDefault) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* fault;   // in the line
    };
    // Each case fails at a different stage: reading the file, checking that it is text (the byte
    // FF cannot occur in UTF-8), parsing, or checking that the top level is an object. The cut-off
    // file does name a banner, "b", but nothing of a file that fails to parse is used. 1e400 is
    // well-formed JSON yet beyond the largest double, about 1.8e308, so the parser itself refuses
    // it.
    const Case cases[] = {
        {"missing", {}, "cannot be read (missing"},
        {"not JSON", {{OrvoPlacementIDData::kFile, "{\"bannerPlacementID\": \"b\","}}, "is not valid JSON"},
        {"not an object", {{OrvoPlacementIDData::kFile, "[\"banner\"]"}}, "holds array, not an object"},
        {"a number no double holds", {{OrvoPlacementIDData::kFile, "{\"bannerPlacementID\": 1e400}"}},
         "is not valid JSON ([json.exception.out_of_range.406] number overflow parsing '1e400')"},
        {"not text", {{OrvoPlacementIDData::kFile, std::string("{\"a\xff\": 1}")}}, "cannot be read (not text"},
    };
    for (const Case& c : cases) {
        const TextResources res(assetsWith("bad", c.files));
        // A new capture for each case, so the count below covers this load alone.
        Capture cap;
        const OrvoPlacementIDData ids = OrvoPlacementIDData::load(res);
        ASSERT_EQ(cap.log().size(), 1u) << c.what;
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // line begins with the prefix and the file's name.
        EXPECT_EQ(cap.log()[0].rfind(std::string("settings: ") + OrvoPlacementIDData::kFile, 0), 0u) << cap.log()[0];
        EXPECT_NE(cap.log()[0].find(c.fault), std::string::npos) << cap.log()[0];
        EXPECT_EQ(ids.BannerPlacementID(), "banner");
        EXPECT_EQ(ids.fullScreenPlacements(), defaultFullScreen);
    }
}

TEST(OrvoSettings, AWrongFieldKeepsItsOwnDefaultAndNamesFileAndField) {
    struct Case {
        const char* json;
        const char* field;   // named in the one line
    };
    // One field is wrong in each case, by type, by being empty, or by its characters: a space or a
    // tab is refused in an ID. A single bad element refuses its whole array, so ["r1", 2] does not
    // become ["r1"]. In the last case the raw string leaves \t to the JSON parser, which turns it
    // into a real tab.
    const Case cases[] = {
        {R"({"bannerPlacementID": 7, "interstitialPlacementIDArray": ["i1"], "rewardedVideoPlacementIDArray": ["r1"]})",
         "bannerPlacementID"},
        {R"({"bannerPlacementID": "", "interstitialPlacementIDArray": ["i1"], "rewardedVideoPlacementIDArray": ["r1"]})",
         "bannerPlacementID"},
        {R"({"bannerPlacementID": "ban ner", "interstitialPlacementIDArray": ["i1"], "rewardedVideoPlacementIDArray": ["r1"]})",
         "bannerPlacementID"},
        {R"({"bannerPlacementID": "b1", "interstitialPlacementIDArray": [], "rewardedVideoPlacementIDArray": ["r1"]})",
         "interstitialPlacementIDArray"},
        {R"({"bannerPlacementID": "b1", "interstitialPlacementIDArray": "video", "rewardedVideoPlacementIDArray": ["r1"]})",
         "interstitialPlacementIDArray"},
        {R"({"bannerPlacementID": "b1", "interstitialPlacementIDArray": ["i1"], "rewardedVideoPlacementIDArray": ["r1", 2]})",
         "rewardedVideoPlacementIDArray"},
        {R"({"bannerPlacementID": "b1", "interstitialPlacementIDArray": ["i1"], "rewardedVideoPlacementIDArray": ["r\t1"]})",
         "rewardedVideoPlacementIDArray"},
    };
    for (const Case& c : cases) {
        const TextResources res(assetsWith("field", {{OrvoPlacementIDData::kFile, c.json}}));
        Capture cap;
        const OrvoPlacementIDData ids = OrvoPlacementIDData::load(res);
        ASSERT_EQ(cap.log().size(), 1u) << c.json;
        EXPECT_NE(cap.log()[0].find(std::string("settings: ") + OrvoPlacementIDData::kFile), std::string::npos);
        // The name is searched for with its quotes, so it has to appear as a whole field name and
        // not as part of a longer word.
        EXPECT_NE(cap.log()[0].find(std::string("\"") + c.field + "\""), std::string::npos) << cap.log()[0];
        const std::string field = c.field;
        // The two good fields must come through from the file while the wrong one falls back. With
        // the banner set to 7, the result is "banner" together with ["i1"] and ["r1"].
        EXPECT_EQ(ids.BannerPlacementID(), field == "bannerPlacementID" ? "banner" : "b1");
        EXPECT_EQ(ids.InterstitialPlacementIDArray(),
                  field == "interstitialPlacementIDArray" ? std::vector<std::string>{"video"}
                                                          : std::vector<std::string>{"i1"});
        EXPECT_EQ(ids.RewardedVideoPlacementIDArray(),
                  field == "rewardedVideoPlacementIDArray" ? std::vector<std::string>{"rewardedVideo"}
                                                           : std::vector<std::string>{"r1"});
    }
}

TEST(OrvoSettings, AppSettingsReadByFieldWithWrongTypesAndUnknownKeysReported) {
    // "testmode" differs from "testMode" only in case. It counts as an unknown key and is not
    // taken as the setting, so test mode stays false although the file says true there.
    const TextResources res(assetsWith(
        "app", {{OrvoAppSettingData::kFile,
                 R"({"androidGameID": "g-1", "iOSGameID": 5, "testMode": "yes", "testmode": true})"}}));
    Capture cap;
    const OrvoAppSettingData app = OrvoAppSettingData::load(res);
    // The game ID is the Android one here, and the faulty iOS field beside it does not affect it.
    EXPECT_EQ(app.GetGameID(), "g-1");
    EXPECT_EQ(app.iOSGameID, "");
    EXPECT_FALSE(app.TestMode());
    // The two known fields with wrong types are reported first and the unknown key last; the
    // checks below depend on that order.
    ASSERT_EQ(cap.log().size(), 3u);
    EXPECT_NE(cap.log()[0].find("\"iOSGameID\" is number, not text"), std::string::npos) << cap.log()[0];
    EXPECT_NE(cap.log()[1].find("\"testMode\" is string, not true or false"), std::string::npos) << cap.log()[1];
    EXPECT_NE(cap.log()[2].find("warning: unknown field \"testmode\""), std::string::npos) << cap.log()[2];
}
