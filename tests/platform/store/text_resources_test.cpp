// Text resources: what the loader hands back for each kind of path and file, and that it stays silent.
#include <cstdlib>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/log/log.h"
#include "platform/store/text_resources.h"

namespace fs = std::filesystem;

namespace {

// Checks TextResources against a real directory tree that is built anew for each test: good and
// broken UTF-8 files under root, plus files beside root that a path may reach by way of a parent
// folder or a link. SetUp writes the tree and starts the log capture last; TearDown stops the
// capture and deletes the tree, so a test can add files of its own with write. One test runs a
// table of paths against expected statuses, others look at message wording, at stripUtf8Bom
// without a tree, and at file kinds and size limits.
class TextResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "cleave-text-XXXXXX").string();
        // mkdtemp fills in the X's in the buffer it is given, so the name must be a mutable string
        // and top is taken after the call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        top = pattern;
        root = top / "assets";
        fs::create_directories(root / "charts");
        fs::create_directories(top / "outside");
        write("charts/a.csv", "1,2\r\n3,4\n5,6\r");
        write("jp.txt", "\xE3\x81\x82\n");                 // あ
        write("bom.csv", "\xEF\xBB\xBF" "x,y\r\n");
        // Valid characters at the edges of UTF-8: the highest code point, the lowest that needs
        // two bytes and the last one before the surrogates.
        write("wide.txt", "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xC2\x80 \xED\x9F\xBF");   // U+1F600, U+10FFFF, U+0080, U+D7FF
        write("empty.txt", "");
        write("nul.txt", std::string("a\0b", 3));
        write("stray.txt", "ok\n\x80");
        // C0 AF spells the slash, 2F, in two bytes where one is enough; UTF-8 allows the shortest
        // form alone.
        write("overlong.txt", "\xC0\xAF");
        // Decodes to U+D800, the first surrogate, one past the U+D7FF that wide.txt holds.
        write("surrogate.txt", "\xED\xA0\x80");
        write("cut.txt", "abc\xE3\x81");
        // Decodes to 0x110000, one above the highest code point.
        write("toohigh.txt", "\xF4\x90\x80\x80");
        write("f5.txt", "\xF5\x80\x80\x80");
        // E9 is a Latin-1 letter; read as UTF-8 it opens a three-byte character, and the newline
        // cannot continue it.
        write("latin1.txt", "caf\xE9\n");
        std::ofstream(top / "secret.txt") << "not for the game";
        std::ofstream(top / "outside" / "x.csv") << "1,2";
        // A relative target is resolved from the link's own folder, so two steps up from charts
        // reach top, outside root.
        fs::create_symlink("../../secret.txt", root / "charts" / "out.csv");
        fs::create_symlink("a.csv", root / "charts" / "in.csv");
        fs::create_symlink(top / "outside", root / "elsewhere");
        Log::startCapture();
    }
    void TearDown() override {
        Log::stopCapture();
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    void write(const std::string& relative, const std::string& bytes) {
        // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
        // statement, so the file is complete before a load. The folder must exist already:
        // ofstream creates none.
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }

    fs::path top, root;
};

struct LoadCase {
    std::string path;
    TextLoadStatus status;
    const char* text = nullptr;   // expected bytes when Ok
};

TEST_F(TextResourcesTest, EachPathAndFileGetsItsReasonAndTheLoaderLogsNothing) {
    // Paths are std::string so that one can hold a NUL: 12 characters of charts/a.csv, the NUL and
    // the 4 of ../x make 17. Cut at the NUL, it would name a file that loads.
    const LoadCase cases[] = {
        {"charts/a.csv", TextLoadStatus::Ok, "1,2\r\n3,4\n5,6\r"},      // line endings kept as they are
        {"./charts/../charts/a.csv", TextLoadStatus::Ok, "1,2\r\n3,4\n5,6\r"},
        {"charts/in.csv", TextLoadStatus::Ok, "1,2\r\n3,4\n5,6\r"},     // a link that stays inside
        {"jp.txt", TextLoadStatus::Ok, "\xE3\x81\x82\n"},
        {"bom.csv", TextLoadStatus::Ok, "\xEF\xBB\xBF" "x,y\r\n"},       // the mark is the caller's business
        {"wide.txt", TextLoadStatus::Ok, "\xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF \xC2\x80 \xED\x9F\xBF"},
        {"empty.txt", TextLoadStatus::Ok, ""},
        {"charts/none.csv", TextLoadStatus::Missing},
        {"nowhere/x.csv", TextLoadStatus::Missing},
        {"/etc/passwd", TextLoadStatus::Refused},
        {(fs::temp_directory_path() / "x.csv").string(), TextLoadStatus::Refused},
        {"../secret.txt", TextLoadStatus::Refused},
        {"../assets/charts/a.csv", TextLoadStatus::Refused},            // back in, but by way of outside
        {"a/../../x", TextLoadStatus::Refused},
        {"charts/../../secret.txt", TextLoadStatus::Refused},
        {"", TextLoadStatus::Refused},
        {"charts/..", TextLoadStatus::Refused},
        {std::string("charts/a.csv\0../x", 17), TextLoadStatus::Refused},
        {"charts/out.csv", TextLoadStatus::Refused},                    // a link that leads outside
        {"elsewhere/x.csv", TextLoadStatus::Refused},                   // through a linked folder
        {"charts", TextLoadStatus::Unreadable},
        {"nul.txt", TextLoadStatus::NotText},
        {"stray.txt", TextLoadStatus::NotText},
        {"overlong.txt", TextLoadStatus::NotText},
        {"surrogate.txt", TextLoadStatus::NotText},
        {"cut.txt", TextLoadStatus::NotText},
        {"toohigh.txt", TextLoadStatus::NotText},
        {"f5.txt", TextLoadStatus::NotText},
        {"latin1.txt", TextLoadStatus::NotText},
    };
    const TextResources resources(root);
    for (const auto& c : cases) {
        const TextLoad loaded = resources.load(c.path);
        EXPECT_EQ(loaded.status, c.status) << c.path << ": " << toString(loaded.status) << ", " << loaded.message;
        if (c.status == TextLoadStatus::Ok) {
            EXPECT_EQ(loaded.text, c.text) << c.path;
            EXPECT_TRUE(loaded.ok());
        } else {
            EXPECT_FALSE(loaded.message.empty()) << c.path;
            EXPECT_TRUE(loaded.text.empty()) << c.path;
        }
    }
    EXPECT_TRUE(Log::captured().empty());
}

TEST_F(TextResourcesTest, MessagesSayWhereAndWhatWithoutRepeatingThePath) {
    const TextResources resources(root);
    const TextLoad stray = resources.load("stray.txt");
    // Lines count from 1: the bad byte follows the one newline in stray.txt.
    EXPECT_NE(stray.message.find("line 2"), std::string::npos) << stray.message;
    const TextLoad nul = resources.load("nul.txt");
    EXPECT_NE(nul.message.find("NUL"), std::string::npos) << nul.message;
    const TextLoad link = resources.load("charts/out.csv");
    EXPECT_NE(link.message.find("symbolic link"), std::string::npos) << link.message;
    EXPECT_EQ(link.text.find("not for the game"), std::string::npos);

    const TextLoad noRoot = TextResources(top / "no-such-root").load("charts/a.csv");
    EXPECT_EQ(noRoot.status, TextLoadStatus::Missing);
    EXPECT_NE(noRoot.message.find("no-such-root"), std::string::npos) << noRoot.message;
}

TEST(TextResourcesBom, StripsOneLeadingMarkAndNothingElse) {
    // The literal is split because a hex escape takes in all hex digits that follow, and the
    // letter a would become part of the last one.
    EXPECT_EQ(stripUtf8Bom("\xEF\xBB\xBF" "a,b"), "a,b");
    EXPECT_EQ(stripUtf8Bom("\xEF\xBB\xBF\xEF\xBB\xBF" "a"), "\xEF\xBB\xBF" "a");
    EXPECT_EQ(stripUtf8Bom("a\xEF\xBB\xBF"), "a\xEF\xBB\xBF");
    EXPECT_EQ(stripUtf8Bom("\xEF\xBB"), "\xEF\xBB");
    EXPECT_EQ(stripUtf8Bom(""), "");
}

}  // namespace

// A FIFO would block a plain open for ever; a huge file would be read whole before the size was known.
TEST_F(TextResourcesTest, OnlyARegularFileWithinItsKindsSizeIsRead) {
    ASSERT_EQ(mkfifo((root / "charts" / "pipe.csv").c_str(), 0600), 0);
    {
        std::ofstream huge(root / "charts" / "huge.csv", std::ios::binary);
    }
    // The ull keeps the shift out of int: 3 << 30 is 3221225472, the size the expected message
    // quotes.
    fs::resize_file(root / "charts" / "huge.csv", 3ull << 30);   // sparse: 3 GiB on no disk space
    // One byte over the limit, then exactly at it: 262145 is refused and 262144 loads, so the
    // limit is inclusive.
    write("settings.json", std::string(TextResources::kMaxSettingsBytes + 1, ' '));
    write("exact.json", std::string(TextResources::kMaxSettingsBytes, ' '));
    const TextResources res(root);
    struct Case {
        const char* path;
        std::size_t maxBytes;
        TextLoadStatus status;
        std::string message;
    };
    const Case cases[] = {
        {"charts/pipe.csv", TextResources::kMaxChartBytes, TextLoadStatus::Refused,
         "is not a regular file (a pipe, a device or a socket); only regular files are read"},
        {"charts/huge.csv", TextResources::kMaxChartBytes, TextLoadStatus::Refused,
         "is 3221225472 bytes, more than the 4194304 a file of its kind may hold"},
        {"settings.json", TextResources::kMaxSettingsBytes, TextLoadStatus::Refused,
         "is 262145 bytes, more than the 262144 a file of its kind may hold"},
        {"exact.json", TextResources::kMaxSettingsBytes, TextLoadStatus::Ok, ""},
    };
    for (const Case& c : cases) {
        const TextLoad load = res.load(c.path, c.maxBytes);
        EXPECT_EQ(load.status, c.status) << c.path;
        EXPECT_EQ(load.message, c.message) << c.path;
    }
    EXPECT_TRUE(Log::captured().empty());
}
