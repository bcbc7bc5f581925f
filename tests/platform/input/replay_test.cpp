// The replay file: what a recording writes reads back to the same frames and events, and a broken
// file is refused with the line and what is wrong.
#include "platform/input/replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Records a short made-up run, writes it as text and reads it back, checking that settings, frame
// lengths, input and screen sizes come out exactly the same. The tests share this one recording:
// five frames with input in three of them and a resize at the fourth. Playing it back takes the
// frame length, queues that frame's events, and only then begins the frame on the keyboard and
// pointer. The other tests feed in broken text and unusable files, and expect an error in place of
// a replay.
Replay recorded() {
    Replay r;
    r.settings.version = gameVersion();
    // With 1e9 ticks a second the frame lengths below are nanoseconds, so 16666667 is about a
    // sixtieth of a second.
    r.settings.ticksPerSecond = 1e9;
    r.settings.width = 720;
    r.settings.height = 1280;
    r.settings.ads = "skip";
    r.settings.noAnalytics = true;
    r.settings.song = "Song:glasswork:Easy";
    r.settings.offsetSeconds = -0.0425f;
    r.settings.clockTicks = 1234;
    // A third and 0.1 + 0.2 have no short decimal form. Written with too few digits they would
    // read back as different numbers, which the exact comparisons would catch.
    r.settings.clockGameTicks = 1000.0 / 3.0;
    r.settings.clockStepAccumulator = 0.1 + 0.2;
    r.settings.clockFrames = 1200;
    r.settings.pointer = {true, true, Vector2(0.1f, 1919.5f)};
    r.settings.score = 12750;
    // Three equal lengths, then two that differ, so that both ways of writing frames are used: "t
    // 3 16666667" for the run, then "l 33333334 -16666668", where the second number is 16666666 -
    // 33333334.
    for (std::int64_t ticks : {16666667, 16666667, 16666667, 33333334, 16666666}) r.addFrame(ticks);
    Pointer::Event press{Pointer::Event::Press, Vector2(540.25f, 0.1f), false};
    Pointer::Event move{Pointer::Event::Move, Vector2(1.0f / 3.0f, 1919.999f), false};
    Pointer::Event release{Pointer::Event::Release, Vector2(-2.5f, 3e-7f), false};
    Keyboard keys;
    r.addInput(1, {}, keys);
    keys.queuePress(Key::Escape);
    keys.queuePress(Key::R);
    keys.queueFocus(false);
    // Queued keys and focus changes only become readable once a frame begins, so this must come
    // before addInput reads the keyboard.
    keys.beginFrame();
    r.addInput(2, {press, move}, keys);
    keys.queueFocus(true);
    keys.beginFrame();
    r.addInput(4, {}, keys);
    // Begins a frame with nothing queued, which clears the focus gain of frame 4; otherwise frame
    // 5 would record it again.
    keys.beginFrame();
    r.addInput(5, {release}, keys);
    // The size is given for every frame, but only a change is written. Frames 1 to 3 match the
    // size in the settings, so the text holds a single line, for frame 4.
    for (std::uint64_t frame = 1; frame <= 5; ++frame)
        r.addScreen(frame, frame < 4 ? 720 : 1280, frame < 4 ? 1280 : 720);
    return r;
}

}   // namespace

TEST(Replay, ATextReadsBackToTheSameSettingsFramesAndExactPositions) {
    const Replay original = recorded();
    const std::string text = original.text();
    EXPECT_NE(text.find("\nt 3 16666667\nl 33333334 -16666668\ns "), std::string::npos)
        << "runs of one length, then frames that differ as differences: " << text;
    ReplayParse parsed = Replay::parse(text, "r.replay");
    ASSERT_TRUE(parsed.replay) << parsed.error;
    // Refers into parsed, which has to stay alive for the rest of the test.
    Replay& r = *parsed.replay;
    EXPECT_EQ(r.settings.ticksPerSecond, 1e9);
    EXPECT_EQ(r.settings.width, 720);
    EXPECT_EQ(r.settings.height, 1280);
    EXPECT_EQ(r.settings.song, "Song:glasswork:Easy");
    EXPECT_EQ(r.settings.ads, "skip");
    EXPECT_TRUE(r.settings.noAnalytics);
    EXPECT_EQ(r.settings.offsetSeconds, -0.0425f);
    EXPECT_EQ(r.settings.clockTicks, 1234);
    EXPECT_EQ(r.settings.clockGameTicks, 1000.0 / 3.0) << "clocks are exact";
    EXPECT_EQ(r.settings.clockStepAccumulator, 0.1 + 0.2);
    EXPECT_EQ(r.settings.clockFrames, 1200u);
    EXPECT_TRUE(r.settings.pointer.down && r.settings.pointer.captured);
    EXPECT_EQ(r.settings.pointer.at.y, 1919.5f);
    EXPECT_EQ(r.settings.score, 12750.0);
    // Writing the parsed replay again must give the same text, so nothing is lost or rounded on
    // the way. This is checked before the playback below starts to use it up.
    EXPECT_EQ(r.text(), text);
    EXPECT_NE(text.find("\ns 4 1280 720\np "), std::string::npos) << "one line for the one resize: " << text;

    // Frame by frame: the lengths in order, each frame's events queued at its input step and no sooner.
    const std::int64_t lengths[] = {16666667, 16666667, 16666667, 33333334, 16666666};
    // Pointer events per frame: the press and the move in frame 2, the release in frame 5.
    const std::size_t appliedIn[] = {0, 2, 0, 0, 1};
    Pointer pointer;
    Keyboard keyboard;
    for (std::uint64_t frame = 1; frame <= 5; ++frame) {
        EXPECT_EQ(r.nextFrame(), lengths[frame - 1]) << frame;
        // Events have to be queued before the frame begins on the keyboard and the pointer, or
        // they would show up one frame late.
        r.queueEvents(frame, pointer, keyboard);
        keyboard.beginFrame();
        const std::vector<Key> keys = frame == 2 ? std::vector<Key>{Key::Escape, Key::R} : std::vector<Key>{};
        EXPECT_EQ(keyboard.presses(), keys) << frame;
        EXPECT_EQ(keyboard.focusLost(), frame == 2) << frame;
        EXPECT_EQ(keyboard.focusGained(), frame == 4) << frame;
        int width = 0, height = 0;
        r.screenAt(frame, width, height);
        EXPECT_EQ(width, frame < 4 ? 720 : 1280) << frame;
        EXPECT_EQ(height, frame < 4 ? 1280 : 720) << frame;
        pointer.beginFrame();
        EXPECT_EQ(pointer.applied().size(), appliedIn[frame - 1]) << frame;
        if (frame == 2) {
            // The press position stays where the press was, while the current position has already
            // followed the move of the same frame.
            EXPECT_EQ(pointer.pressPosition().x, 540.25f);
            EXPECT_EQ(pointer.position().x, 1.0f / 3.0f);
            EXPECT_EQ(pointer.position().y, 1919.999f);
        }
    }
    EXPECT_EQ(pointer.releasePosition().y, 3e-7f);
    EXPECT_FALSE(r.nextFrame()) << "the run ends with its last recorded frame";
}

TEST(Replay, ABrokenFileIsRefusedWithItsLineAndWhatIsWrong) {
    const std::string head = "cleave-replay 2\nversion 0.1\nrate 60\nsong NewAge1\n";
    // Builds an "l" line with 33 values, each of them fine alone, so only their number can be the
    // reason for the refusal.
    std::string thirtyThreeLengths = "l 1";
    for (int i = 1; i < 33; ++i) thirtyThreeLengths += " 1";
    thirtyThreeLengths += "\n";
    // The error is a fragment to look for, not the whole message. Some cases go wrong only when
    // added up: "l 10 -11" makes a frame of -1 ticks, and "l 1 9223372036854775807" goes past the
    // largest 64-bit value.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "the \"cleave-replay\" line is missing"},
        {"PNG\x89 garbage\n", "line 1: this is not a replay file"},
        {"cleave-replay 3\n", "line 1: replay format 3 is not one this game reads"},
        {"cleave-replay 1\nversion 0.1\n", "line 1: replay format 1 (a whole session, without keys) is no longer read"},
        {head + "t 10 1\np 3 press 1 2\n", "the \"end\" line (the file is cut short) is missing"},
        {head + "t 10 1\nend 11 0\n", "line 6: the file holds 10 frames and 0 input events"},
        {head + "t 0 1\n", "line 5: write \"t FRAMES TICKS\""},
        {head + "t 5 -1\n", "line 5: write \"t FRAMES TICKS\""},
        {head + "l 10 -11\n", "line 5: write \"l TICKS DIFFERENCE"},
        {head + "l\n", "line 5: write \"l TICKS DIFFERENCE"},
        {head + "l 10 x 1\n", "line 5: write \"l TICKS DIFFERENCE"},
        {head + "l 1 9223372036854775807\n", "line 5: write \"l TICKS DIFFERENCE"},
        {head + thirtyThreeLengths, "line 5: write \"l TICKS DIFFERENCE"},
        {head + "p 3 tap 1 2\n", "line 5: write \"p FRAME ACTION X Y\""},
        {head + "p 3 press 1 nan\n", "line 5: write \"p FRAME ACTION X Y\""},
        {head + "p 3 press 1\n", "line 5: write \"p FRAME ACTION X Y\""},
        {head + "p 4 press 1 2\np 3 move 1 2\n", "line 6: input events must come in frame order"},
        {head + "k 4 Escape\nf 3 lost\n", "line 6: input events must come in frame order"},
        {head + "p 0 press 1 2\n", "line 5: input events must come in frame order, from frame 1"},
        {head + "t 2 1\np 3 press 1 2\nend 2 1\n", "an input event is in frame 3, after the run's last frame"},
        {head + "k 3 escape\n", "line 5: write \"k FRAME KEY\""},
        {head + "k 3\n", "line 5: write \"k FRAME KEY\""},
        {head + "f 3 away\n", "line 5: write \"f FRAME lost\" or \"f FRAME gained\""},
        {head + "offset 2\n", "line 5: write the offset in seconds"},
        {head + "clock 1 2 -3 4\n", "line 5: write \"clock TICKS"},
        {head + "clock 1 2 3\n", "line 5: write \"clock TICKS"},
        {head + "pointer held 1 2\n", "line 5: write \"pointer up|down|captured X Y\""},
        {head + "score -5\n", "line 5: write the run's score"},
        {head + "rate 0\n", "line 5: write the ticks per second"},
        {head + "size 0 10\n", "line 5: write the screen as"},
        {head + "ads sometimes\n", "line 5: write the advert mode"},
        {head + "t 1 1\nend 1 0\nt 1 1\n", "line 7: nothing may follow the \"end\" line"},
        {head + "s 5 0 720\n", "line 5: write \"s FRAME WIDTH HEIGHT\""},
        {head + "s 5 10 10\ns 5 20 20\n", "line 6: screen sizes must come in frame order"},
        {head + "jump 1\n", "line 5: \"jump\" is not a replay line"},
        {"cleave-replay 2\nrate 60\nsong T\nt 1 1\nend 1 0\n", "the \"version\" line is missing"},
        {"cleave-replay 2\nversion 0.1\nrate 60\nt 1 1\nend 1 0\n", "the \"song\" line is missing"},
    };
    for (const auto& c : cases) {
        const ReplayParse parsed = Replay::parse(c.text, "r.replay");
        EXPECT_FALSE(parsed.replay) << c.text;
        // Searching backwards from position 0 can only match at the very start, so this checks
        // that the message begins with the file's name.
        EXPECT_EQ(parsed.error.rfind("replay: r.replay", 0), 0u) << parsed.error;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.text << "\n-> " << parsed.error;
    }
}

TEST(Replay, SavingWritesTheWholeFileAndLoadingRefusesWhatIsNoReplay) {
    const fs::path dir = test_support::scratchDir("cleave_replay_file");
    // Removes the folder itself, so that save has to create both it and the folder inside it.
    fs::remove_all(dir);
    const Replay original = recorded();
    std::string error;
    ASSERT_TRUE(original.save(dir / "replays" / "last.replay", error)) << error;
    // No partly written file may be left next to the finished one.
    EXPECT_FALSE(fs::exists(dir / "replays" / "last.replay.part"));
    const ReplayParse loaded = Replay::load(dir / "replays" / "last.replay");
    ASSERT_TRUE(loaded.replay) << loaded.error;
    EXPECT_EQ(loaded.replay->text(), original.text());

    EXPECT_NE(Replay::load(dir / "replays").error.find("is a folder"), std::string::npos);
    EXPECT_NE(Replay::load(dir / "missing.replay").error.find("cannot read"), std::string::npos);
    {
        // The inner block closes the stream, so the file has its full size before it is loaded.
        std::ofstream big(dir / "big.replay", std::ios::binary);
        // Seeking to the limit and writing one byte makes a file one byte too long without writing
        // all that comes before.
        big.seekp(static_cast<std::streamoff>(Replay::kMaxFileBytes));
        big.put('\n');
    }
    EXPECT_NE(Replay::load(dir / "big.replay").error.find("more than the"), std::string::npos);
    // A file that cannot be written is said so and leaves nothing behind.
    EXPECT_FALSE(original.save(dir / "replays" / "last.replay" / "inside", error));
    // The path runs through last.replay, which is a file and not a folder, so nothing can be
    // created under it and save must fill in the reason.
    EXPECT_FALSE(error.empty());
}
