// The MORE SONGS page as a player uses it through the real command line: it opens over the stages,
// lists the song folders with their records or the reason one cannot play, and starts a song.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/engine.h"
#include "platform/ui/text.h"
#include "scenes/game.h"
#include "scenes/menu_scenes.h"
#include "scenes/song_scenes.h"
#include "support/game_command.h"
#include "support/headless.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args) { return test_support::runCleave(args); }

fs::path dataDirWithABrokenSong(const std::string& name) {
    fs::path dir = test_support::scratchDir(name);
    fs::remove_all(dir);
    fs::create_directories(dir / "songs");
    fs::copy(fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork", dir / "songs" / "broken",
             fs::copy_options::recursive);
    std::ofstream(dir / "songs" / "broken" / "song.json") << "{\"title\": \"Broken\"}";
    return dir;
}

// Any object of the scene by name, active or not (the page is closed).
Object* named(Scene& scene, const std::string& name) {
    for (const auto& o : scene.objects())
        if (o->name() == name) return o.get();
    return nullptr;
}

}   // namespace

TEST(MoreSongsPage, ADifficultyButtonOnThePageStartsTheFolderSong) {
    const fs::path dir = dataDirWithABrokenSong("cleave_more_songs_flow");
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "1.0 click MoreSongsButton\n2.0 click MoreSongsBackButton\n3.0 click MoreSongsButton\n"
                             "4.0 click Song:glasswork:Normal\n";
    Capture cap;
    ASSERT_EQ(run({"--headless", "--scene", "MusicSelect", "--script", script.string(), "--data-dir", dir.string(),
                   "--seconds", "5"}),
              0);
    std::vector<std::string> scenes;
    for (const auto& l : cap.events("scene")) scenes.push_back(traceValue(l, "name"));
    EXPECT_EQ(scenes, std::vector<std::string>({"MusicSelect", "Song:glasswork:Normal"}));
    for (const auto& l : cap.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;   // every click landed
}

TEST(MoreSongsPage, ItListsEverySongWithItsRecordOrWhyItCannotPlay) {
    const fs::path dir = dataDirWithABrokenSong("cleave_more_songs_list");
    EngineConfig config = TestEngine::makeConfig(60, 1080, 1920);
    config.dataDir = dir;
    Engine engine(config);
    registerSongScenes(engine);
    engine.registerScene("MusicSelect", buildMusicSelectScene);
    engine.start("MusicSelect");
    Scene& s = engine.scene();

    Object* page = named(s, "MoreSongsPage");
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->activeSelf()) << "closed until MORE SONGS is pressed";
    for (const char* name : {"SongTitle:glasswork", "SongTitle:broken", "Song:glasswork:Easy", "Song:glasswork:Normal",
                             "Song:glasswork:Easy:Record", "SongProblem:broken"})
        EXPECT_NE(named(s, name), nullptr) << name;
    EXPECT_EQ(named(s, "Song:glasswork:Hard"), nullptr) << "the sample has no Hard chart";
    EXPECT_EQ(named(s, "Song:broken:Easy"), nullptr);
    const Text* problem = named(s, "SongProblem:broken")->get<Text>();
    EXPECT_NE(problem->text().find("\"bpm\" or \"unitSeconds\""), std::string::npos) << problem->text();
    EXPECT_EQ(named(s, "Song:glasswork:Easy:Record")->get<Text>()->text(), "NO RECORD");
}

// A song's cover plays its preview from the song's `previewStart`; a second press, or BACK, fades it out.
TEST(MoreSongsPage, ASongsCoverPlaysItsPreviewUntilPressedAgainOrThePageCloses) {
    const fs::path dir = dataDirWithABrokenSong("cleave_more_songs_preview");
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "1.0 click MoreSongsButton\n2.0 click SongCover:glasswork\n3.0 click SongCover:glasswork\n"
                             "4.0 click SongCover:glasswork\n5.0 click MoreSongsBackButton\n";
    Capture cap;
    ASSERT_EQ(run({"--headless", "--scene", "MusicSelect", "--script", script.string(), "--data-dir", dir.string(),
                   "--seconds", "6"}),
              0);
    std::vector<std::string> music;
    for (const auto& l : cap.events("music")) music.push_back(l.substr(l.find(" ev=music ")));
    const std::string start = " ev=music what=preview clip=songs/glasswork/music.wav from=4.000";
    EXPECT_EQ(music,
              std::vector<std::string>({start, " ev=music what=preview_end", start, " ev=music what=preview_end"}));
    for (const auto& l : cap.log()) EXPECT_EQ(l.rfind("script:", 0), std::string::npos) << l;   // every click landed
}

// Six songs a page: the seventh and eighth are on page two, out of reach until NEXT (or PREV, wrapping
// round from page one) turns to it; a song from there plays to its result.
TEST(MoreSongsPage, ThePageTurnButtonsReachTheSecondPageAndASongThereIsPlayed) {
    const fs::path dir = test_support::scratchDir("cleave_more_songs_pages");
    fs::remove_all(dir);
    fs::create_directories(dir / "songs");
    for (int i = 1; i <= 7; ++i)   // after the shipped glasswork: s1 … s5 on page one, s6 and s7 on page two
        fs::copy(fs::path(CLEAVE_TEST_ASSETS) / "songs" / "glasswork", dir / "songs" / ("s" + std::to_string(i)),
                 fs::copy_options::recursive);
    const fs::path script = dir / "script.txt";
    std::ofstream(script) << "1.0 click MoreSongsButton\n"
                             "1.5 click Song:s7:Easy\n"   // page one: not on screen
                             "2.0 click MoreSongsPrevButton\n"   // wraps round to page two
                             "2.5 click MoreSongsNextButton\n"   // and back to page one
                             "3.0 click Song:s7:Easy\n"   // not on screen again
                             "3.5 click MoreSongsNextButton\n"
                             "4.0 click Song:s7:Easy\n";
    Capture cap;
    ASSERT_EQ(run({"--headless", "--trace", "--autoplay", "--scene", "MusicSelect", "--script", script.string(),
                   "--data-dir", dir.string(), "--until-scene", "Result", "--seconds", "100"}),
              0);
    std::vector<std::string> scenes;
    for (const auto& l : cap.events("scene")) scenes.push_back(traceValue(l, "name"));
    EXPECT_EQ(scenes, std::vector<std::string>({"MusicSelect", "Song:s7:Easy", "Result"}));
    std::vector<std::string> skipped;
    for (const auto& l : cap.log())
        if (l.rfind("script:", 0) == 0) skipped.push_back(l);
    ASSERT_EQ(skipped.size(), 2u);
    for (const auto& l : skipped) EXPECT_NE(l.find("click \"Song:s7:Easy\": no active object"), std::string::npos) << l;
    ASSERT_EQ(cap.events("result").size(), 1u);
    EXPECT_EQ(traceValue(cap.events("result")[0], "stage"), "Song:s7:Easy");
    EXPECT_EQ(traceValue(cap.events("result")[0], "score"), "3600");
}
