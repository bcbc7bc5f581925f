// Song folders as the game reads them: a good folder's fields, every fault a folder can have named
// with its file, and the scene names and record keys built from a folder's name.
#include "songs/song_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// The fault cases below edit this text by exact substring, so the spelling and spacing of its
// fields matter. "Normal" has no chart here, which lets a test check a difficulty that is absent.
const char* kSongJson = R"({
  "title": "Glass",
  "artist": "Someone",
  "bpm": 120,
  "music": "music.wav",
  "musicDelay": 1.5,
  "previewStart": 4,
  "cover": "art/cover.png",
  "charts": {"Easy": "easy.csv", "Hard": "hard.csv"}
})";

// Replaces a file that already exists, so a fault case can overwrite part of a good folder. Binary
// mode keeps line-end bytes as given, and the temporary stream closes at the end of the statement,
// so the bytes are on disk before a reader opens the file.
void write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A root holding songs/<name>/ with a playable song: the JSON above, a WAV header, a PNG signature and
// two one-row charts.
fs::path goodRoot(const std::string& test, const std::string& name = "glass") {
    // The test's own label keeps the roots of different tests apart.
    fs::path root = test_support::scratchDir("song_folder_" + test);
    // The fault loop asks for the same root on each pass. Without this, damage such as a symlink
    // at easy.csv or a directory named music.wav would carry over into the next case.
    fs::remove_all(root);
    const fs::path dir = root / "songs" / name;
    write(dir / "song.json", kSongJson);
    // The explicit length of 16 keeps the four zero bytes and what follows them. Built from the
    // bare literal, the string would stop after "RIFF".
    write(dir / "music.wav", std::string("RIFF\0\0\0\0WAVEfmt ", 16));
    write(dir / "art/cover.png", std::string("\x89PNG\r\n\x1a\n", 8));
    write(dir / "easy.csv", "4,1,0,15,0,0,0,0,0,0\n");
    // The second column numbers the rows 1, 2 without a gap. The "chart loses rows" case below
    // writes 1 and 3 and expects the missing 2 to be named.
    write(dir / "hard.csv", "4,1,0,15,0,0,0,0,0,0\n5,2,0.33333,15,0,0,0,0,0,0\n");
    return root;
}

}   // namespace

TEST(SongFolder, AGoodFolderGivesItsFieldsWithPathsUnderTheRoot) {
    const fs::path root = goodRoot("good");
    const FolderSong song = readSongFolder(root, "glass");
    ASSERT_TRUE(song.playable()) << song.problem;
    EXPECT_EQ(song.title, "Glass");
    EXPECT_EQ(song.artist, "Someone");
    // The unit is one beat in seconds: 60 / 120 bpm = 0.5.
    EXPECT_FLOAT_EQ(song.unitSeconds, 0.5f);
    EXPECT_FLOAT_EQ(song.musicDelay, 1.5f);
    EXPECT_FLOAT_EQ(song.previewStart, 4.0f);
    // Paths come back relative to the root, with the songs/<folder>/ prefix added to what the JSON
    // holds.
    EXPECT_EQ(song.music, "songs/glass/music.wav");
    EXPECT_EQ(song.cover, "songs/glass/art/cover.png");
    // The charts are indexed by difficulty: Easy is 0 and Hard is 2, and the slot between them
    // belongs to Normal, which this song lacks.
    EXPECT_EQ(song.charts[0], "songs/glass/easy.csv");
    EXPECT_FALSE(song.hasChart(Difficulty::Normal));
    EXPECT_EQ(song.charts[2], "songs/glass/hard.csv");
}

TEST(SongFolder, EveryFaultMakesTheSongUnplayableAndNamesItsFile) {
    // One row makes one kind of damage to an otherwise playable song, so the problem reported can
    // only come from that damage.
    struct Fault {
        const char* what;
        // Receives the song's own folder, not the root.
        std::function<void(const fs::path& dir)> damage;
        const char* problem;   // a part of the problem text
    };
    // Builds a damage step that rewrites song.json with one piece of text exchanged. The inner
    // lambda copies both strings because it runs long after this call has returned.
    const auto json = [](const std::string& from, const std::string& to) {
        return [from, to](const fs::path& dir) {
            std::string text = kSongJson;
            // Only the first occurrence is exchanged. If the text is not found, replace throws
            // std::out_of_range, so a case that no longer matches kSongJson fails loudly instead
            // of testing an undamaged song.
            text.replace(text.find(from), from.size(), to);
            write(dir / "song.json", text);
        };
    };
    const Fault faults[] = {
        {"no song.json", [](const fs::path& dir) { fs::remove(dir / "song.json"); }, "song.json: no such file"},
        {"bad JSON", [](const fs::path& dir) { write(dir / "song.json", "{\"title\": "); },
         "song.json is not valid JSON"},
        // Found by fuzzing: a number beyond a double threw past the reader.
        {"number beyond a double", json("\"musicDelay\": 1.5", "\"musicDelay\": 1e600"), "song.json is not valid JSON"},
        {"not an object", [](const fs::path& dir) { write(dir / "song.json", "[1]"); }, "holds array, not an object"},
        {"unknown field", json("\"artist\"", "\"artsit\""), "unknown field \"artsit\""},
        {"no title", json("\"title\": \"Glass\",", ""), "\"title\" is missing"},
        {"bpm and unit", json("\"bpm\": 120", "\"bpm\": 120, \"unitSeconds\": 0.5"),
         "either \"bpm\" or \"unitSeconds\""},
        {"bpm zero", json("\"bpm\": 120", "\"bpm\": 0"), "\"bpm\" is out of range"},
        {"delay a string", json("\"musicDelay\": 1.5", "\"musicDelay\": \"1.5\""), "\"musicDelay\" is string"},
        {"a difficulty unknown", json("\"Hard\"", "\"Expert\""), "names \"Expert\""},
        {"no charts", json("{\"Easy\": \"easy.csv\", \"Hard\": \"hard.csv\"}", "{}"), "\"charts\" must be"},
        {"chart missing", [](const fs::path& dir) { fs::remove(dir / "hard.csv"); }, "hard.csv: no such file"},
        {"chart malformed", [](const fs::path& dir) { write(dir / "easy.csv", "4,1,0,15\n"); },
         "easy.csv line 1: 4 fields"},
        {"chart loses rows",
         [](const fs::path& dir) { write(dir / "easy.csv", "4,1,0,15,0,0,0,0,0,0\n5,3,0,15,0,0,0,0,0,0\n"); },
         "easy.csv: no row has num 2"},
        {"chart empty", [](const fs::path& dir) { write(dir / "easy.csv", ""); }, "easy.csv: the chart has no rows"},
        {"music not audio", [](const fs::path& dir) { write(dir / "music.wav", "hello"); },
         "music.wav: neither a WAV nor"},
        {"cover not PNG", [](const fs::path& dir) { write(dir / "art/cover.png", "GIF89a"); },
         "art/cover.png: not a PNG"},
        {"path leaves", json("\"music.wav\"", "\"../other/music.wav\""), "leaves the song's folder"},
        {"path absolute", json("\"music.wav\"", "\"/etc/passwd\""), "is an absolute path"},
        {"link out",
         [](const fs::path& dir) {
             // Two levels above songs/glass is the root, so this file lies outside the song's
             // folder. Its content is a valid chart, which leaves the link itself as the only
             // fault.
             write(dir.parent_path().parent_path() / "outside.csv", "4,1,0,15,0,0,0,0,0,0\n");
             // A symlink cannot be created over an existing file, so the good chart goes first.
             fs::remove(dir / "easy.csv");
             fs::create_symlink(dir.parent_path().parent_path() / "outside.csv", dir / "easy.csv");
         },
         "easy.csv: a link that leads out of the song's folder"},
        {"a folder as music",
         [](const fs::path& dir) {
             // The file has to give up its name before a directory can take it.
             fs::remove(dir / "music.wav");
             fs::create_directory(dir / "music.wav");
         },
         "music.wav: not a regular file"},
    };
    for (const Fault& f : faults) {
        // Each case starts from a rebuilt good folder, so the cases do not depend on their order.
        const fs::path root = goodRoot("fault");
        f.damage(root / "songs" / "glass");
        const FolderSong song = readSongFolder(root, "glass");
        EXPECT_FALSE(song.playable()) << f.what;
        // Only a fragment is compared, so the rest of the wording may change. On a mismatch the
        // whole problem text is printed.
        EXPECT_NE(song.problem.find(f.problem), std::string::npos) << f.what << ": " << song.problem;
        // An unplayable song offers no charts at all: even where only the cover is bad and
        // easy.csv is fine, Easy must be reported as absent.
        EXPECT_FALSE(song.hasChart(Difficulty::Easy)) << f.what;
    }
}

TEST(SongFolder, FolderNamesAreLettersDigitsDashesAndUnderscores) {
    for (const char* good : {"glass", "Glass-2_b", "0"}) EXPECT_TRUE(isSongFolderName(good)) << good;
    // A colon is refused because it separates the parts of a scene name, and dots and slashes
    // because the name becomes part of a path. The accented letter shows that only ASCII letters
    // count.
    for (const char* bad : {"", "a b", "..", "a.b", "a:b", "caf\xc3\xa9", "a/b"})
        EXPECT_FALSE(isSongFolderName(bad)) << bad;
    // Each character here is allowed, so only the length of 65 can be the reason for refusal.
    EXPECT_FALSE(isSongFolderName(std::string(65, 'a')));

    // The folder's content is good, so the problem must come from the space in its name.
    const fs::path root = goodRoot("name", "two words");
    const FolderSong song = readSongFolder(root, "two words");
    EXPECT_FALSE(song.playable());
    EXPECT_NE(song.problem.find("letters, digits"), std::string::npos) << song.problem;
}

TEST(SongFolder, ScanListsBothRootsInNameOrderAndKeepsTheShippedSongOfAName) {
    const fs::path assets = goodRoot("scan_assets", "glass");
    const fs::path data = goodRoot("scan_data", "glass");
    // The data root now holds glass, which the assets also have, and amber, which they do not.
    fs::copy(data / "songs" / "glass", data / "songs" / "amber", fs::copy_options::recursive);
    // An empty folder must still be listed, with its problem, rather than dropped.
    fs::create_directories(data / "songs" / "broken");
    const std::vector<FolderSong> songs = scanSongFolders(assets, data);
    // Four folders exist across the two roots, but the data root's glass gives way to the assets'
    // one, which leaves three.
    ASSERT_EQ(songs.size(), 3u);
    // Names are sorted within each root and the assets come first, so glass stands before amber.
    EXPECT_EQ(songs[0].folder, "glass");
    EXPECT_EQ(songs[0].root, assets);
    EXPECT_EQ(songs[1].folder, "amber");
    EXPECT_TRUE(songs[1].playable());
    EXPECT_EQ(songs[2].folder, "broken");
    EXPECT_NE(songs[2].problem.find("song.json"), std::string::npos) << songs[2].problem;
}

TEST(SongFolder, SceneNamesAndRecordKeysComeFromTheFolderAndDifficulty) {
    EXPECT_EQ(folderSceneName("glass", Difficulty::Normal), "Song:glass:Normal");
    const auto scene = parseFolderSceneName("Song:glass:Hard");
    ASSERT_TRUE(scene);
    EXPECT_EQ(scene->folder, "glass");
    EXPECT_EQ(scene->difficulty, Difficulty::Hard);
    // These are, in turn, a name without the prefix, one without a difficulty, a difficulty in the
    // wrong case, an empty folder, a folder name with a space and one part too many.
    for (const char* notOne :
         {"NewAge1", "Song:glass", "Song:glass:hard", "Song::Easy", "Song:a b:Easy", "Song:a:Easy:x"})
        EXPECT_FALSE(parseFolderSceneName(notOne)) << notOne;

    const RecordKeys keys = folderRecordKeys("glass", Difficulty::Easy);
    // A record key is the scene name followed by a suffix, so each difficulty of a folder has its
    // own records.
    EXPECT_EQ(keys.highScore, "Song:glass:Easy:HS");
    EXPECT_EQ(keys.maxCombo, "Song:glass:Easy:MC");
    EXPECT_EQ(keys.clearBadge, "Song:glass:Easy:CB");
    // A key that does not start with a folder's scene name yields no folder keys.
    EXPECT_FALSE(folderRecordKeysOfScene("S1EHS"));
}
