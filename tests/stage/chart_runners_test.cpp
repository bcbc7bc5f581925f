// The seven fixed-chart runners, each playing its chart through real frames of the headless loop.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "stage/chart_runners.h"
#include "stage/chart_tables.h"
#include "stage_scenes.h"

namespace {

// The grids as written for the game, read as 32-bit floats.
const float kLanes3[] = {-0.33333f, 0.0f, 0.33333f};
// Row 1 has the largest y and the values fall from there, so a higher row number lies lower.
const float kRows3[] = {15.33333f, 15.0f, 14.66666f};
// The distances between lanes differ slightly (0.28111, 0.27890, 0.28100), so these values cannot
// be replaced by a start and a spacing. Spawn positions are compared as text with five decimals,
// where such a change would show.
const float kLanes4[] = {-0.4211121f, -0.1399999f, 0.1389999f, 0.4200001f};
const float kRows4[] = {15.33333f, 15.05133f, 14.76958f, 14.48708f};

// Adds a runner with inert templates in whichever template fields it has.
template <class R>
R& addRunner(Object& o, float timeOut, std::optional<float> count = std::nullopt) {
    // Templates, timeOut and Count are set before the scene's first frame runs, so the runner
    // starts with its final settings.
    R& r = o.add<R>();
    // Runner classes differ in which template fields they have. The requires test drops this
    // assignment at compile time for a class without MusicCube, so one helper serves all seven.
    if constexpr (requires { r.MusicCube; }) r.MusicCube = inertCube();
    if constexpr (requires { r.Flame; }) r.Flame = inertFlame();
    r.timeOut = timeOut;
    // Without a count the class keeps its own default. The assignment compiles for the flame-only
    // runners too, although they ignore the value.
    if (count) r.Count = *count;
    return r;
}

// Describes one runner class to the tests: the chart it plays, what it spawns and which clock its
// timing is measured on.
struct RunnerCase {
    const char* className;
    ChartId chart;
    SpawnKinds kinds;
    bool frameClock;    // Hard2: onFrame with the frame's scaled time
    bool countIsSetting;   // Easy2Flame and Hard2Flame always start at 1
    std::function<void(Object&, float, std::optional<float>)> add;

    // Derives the spawns from the chart table, in order, so a runner is checked against the
    // chart's data and not against a recorded run.
    std::vector<ExpectedSpawn> expected() const {
        const bool four = chartGrid(chart) == 4;
        // The member named chart hides the function of that name, hence the leading ::.
        return expectedSpawns(::chart(chart), kinds, four ? kLanes4 : kLanes3, four ? kRows4 : kRows3);
    }
    // The time factor of the last entry; multiplied by timeOut it gives the second at which the
    // chart ends.
    int lastK() const { return ::chart(chart).entries.back().k; }
};

template <class R>
std::function<void(Object&, float, std::optional<float>)> adder() {
    // Wraps the runner's type in a plain function, so that seven unrelated classes fit into one
    // table.
    return [](Object& o, float timeOut, std::optional<float> count) { addRunner<R>(o, timeOut, count); };
}

// Tests pick cases by position: 0 is Easy1, 3 is Normal1, 5 is Hard2 and 6 is Hard2Flame. A new
// row belongs at the end, or those indexes must change with it.
const std::vector<RunnerCase>& runnerCases() {
    static const std::vector<RunnerCase> cases = {
        {"Easy1", ChartId::E1, SpawnKinds::CubesThenFlames, false, true, adder<Easy1>()},
        {"Easy2", ChartId::E2, SpawnKinds::CubesOnly, false, true, adder<Easy2>()},
        {"Easy2Flame", ChartId::E2, SpawnKinds::FlamesOnly, false, false, adder<Easy2Flame>()},
        {"Normal1", ChartId::N1, SpawnKinds::CubesThenFlames, false, true, adder<Normal1>()},
        {"Normal2", ChartId::N2, SpawnKinds::CubesThenFlames, false, true, adder<Normal2>()},
        {"Hard2", ChartId::H2, SpawnKinds::CubesOnly, true, true, adder<Hard2>()},
        {"Hard2Flame", ChartId::H2, SpawnKinds::FlamesOnly, false, false, adder<Hard2Flame>()},
    };
    return cases;
}

// Runs one runner alone in a song scene for `seconds` of game time at 60 frames a second.
std::vector<SpawnLine> play(const RunnerCase& c, float timeOut, double seconds, Capture& capture,
                            std::optional<float> count = std::nullopt) {
    // Each call has an engine of its own, so clocks and frame numbers start afresh. The caller
    // supplies the capture and can read other events from it afterwards.
    TestEngine t;
    t.scene("Song", [&](Scene& s) { c.add(s.createObject("Runner"), timeOut, count); });
    t.start("Song");
    // Rounds up and adds two frames so that the last due moment is not cut off. Easy1 with a
    // timeOut of 0.25 runs for 0.25 × 209 + 10 = 62.25 s, which gives 3735 + 2 frames.
    t.frames(static_cast<int>(std::ceil(seconds * 60)) + 2);
    return spawnLines(capture);
}

// Picks the number that counts for the runner's clock: the frame for Hard2, the fixed step for the
// others.
long when(const SpawnLine& s, bool frameClock) { return frameClock ? s.frame : s.step; }
// The counterpart of when(): the tick at which that clock first reaches a given second. For 0.1 s
// that is step 5 at 0.02 s a step, or frame 6 at 60 frames a second.
long due(double seconds, bool frameClock) {
    return frameClock ? firstFrameReaching(seconds, 60) : firstStepReaching(seconds);
}

TEST(ChartRunners, EachRunnerPlaysItsWholeChartInOrderOnTimeAndThenNothing) {
    const std::map<std::string, float> timeOuts = {{"Easy1", 0.25f}, {"Easy2", 0.23f}, {"Easy2Flame", 0.23f},
                                                   {"Normal1", 0.3f}, {"Normal2", 0.21f}, {"Hard2", 0.27f},
                                                   {"Hard2Flame", 0.27f}};
    for (const RunnerCase& c : runnerCases()) {
        SCOPED_TRACE(c.className);
        // A runner missing from the map makes at() throw, so a new case cannot slip through
        // without a timeOut.
        const float timeOut = timeOuts.at(c.className);
        // A fresh capture for each runner keeps the spawns of one out of the count of the next.
        Capture capture;
        // The whole chart and a further 10 s, in which nothing may follow the last entry.
        const std::vector<SpawnLine> spawns = play(c, timeOut, timeOut * static_cast<float>(c.lastK()) + 10.0, capture);

        const std::vector<std::string> runner = capture.events("runner");
        ASSERT_EQ(runner.size(), 1u);
        EXPECT_EQ(traceValue(runner[0], "class"), c.className);
        EXPECT_EQ(traceValue(runner[0], "timeOut"), Trace::shortFloat(timeOut));

        const std::vector<ExpectedSpawn> expected = c.expected();
        // The loop below indexes both lists together, so a difference in length has to end the
        // test here.
        ASSERT_EQ(spawns.size(), expected.size());
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            const SpawnLine& s = spawns[i];
            const ExpectedSpawn& e = expected[i];
            // Positions are counted from 1 in the messages, as entries are.
            SCOPED_TRACE("entry " + std::to_string(e.entry) + ", spawn " + std::to_string(i + 1));
            ASSERT_EQ(s.prefab, e.prefab);
            ASSERT_EQ(s.x, e.x);
            ASSERT_EQ(s.y, e.y);
            ASSERT_EQ(s.z, e.z);
            // The step (frame) where the summed clock first reaches timeOut × k, give or take one
            // for the 32-bit accumulation.
            EXPECT_NEAR(when(s, c.frameClock), due(static_cast<double>(timeOut) * e.k, c.frameClock), 1);
            // All spawns of one entry, cubes and flames alike, must leave in the same step and the
            // same frame. The tolerance above would let them drift apart by a tick.
            if (i > 0 && expected[i - 1].entry == e.entry) { EXPECT_EQ(s.step, spawns[i - 1].step); }
            if (i > 0 && expected[i - 1].entry == e.entry) { EXPECT_EQ(s.frame, spawns[i - 1].frame); }
        }
    }
}

TEST(ChartRunners, GridPositionsReadAsTheGameWritesThem) {
    Capture capture;
    // With timeOut 0 each entry is due at once, so a tenth of a second is enough to see all
    // positions.
    play(runnerCases()[3], 0.0f, 0.1, capture);   // Normal1, the whole chart at once
    std::set<std::string> xs, ys;
    for (const SpawnLine& s : spawnLines(capture)) {
        xs.insert(s.x);
        ys.insert(s.y);
    }
    // Sets drop the repeats, so equality says two things: no other position occurs, and each lane
    // is used at least once. The text is rounded to five decimals, which turns -0.1399999 into
    // -0.14000.
    EXPECT_EQ(xs, (std::set<std::string>{"-0.42111", "-0.14000", "0.13900", "0.42000"}));
    EXPECT_EQ(ys, (std::set<std::string>{"15.33333", "15.05133", "14.76958", "14.48708"}));

    Capture capture3;
    play(runnerCases()[0], 0.0f, 0.1, capture3);   // Easy1: L2 has no value of its own and is 0
    std::set<std::string> xs3, ys3;
    for (const SpawnLine& s : spawnLines(capture3)) {
        xs3.insert(s.x);
        ys3.insert(s.y);
    }
    EXPECT_EQ(xs3, (std::set<std::string>{"-0.33333", "0.00000", "0.33333"}));
    EXPECT_EQ(ys3, (std::set<std::string>{"15.33333", "15.00000", "14.66666"}));
}

TEST(ChartRunners, TimeOutZeroSpawnsTheWholeChartInTheFirstStepInOrder) {
    for (const RunnerCase& c : runnerCases()) {
        SCOPED_TRACE(c.className);
        Capture capture;
        const std::vector<SpawnLine> spawns = play(c, 0.0f, 1.0, capture);
        const std::vector<ExpectedSpawn> expected = c.expected();
        ASSERT_EQ(spawns.size(), expected.size());
        // Hard2 is judged by its frame number and the others by their step number; both counts
        // start at 1.
        const long first = c.frameClock ? spawns.front().frame : spawns.front().step;
        EXPECT_EQ(first, 1);
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            EXPECT_EQ(when(spawns[i], c.frameClock), first);
            // Joining the three coordinates checks a position in a single comparison.
            EXPECT_EQ(spawns[i].x + spawns[i].y + spawns[i].z, expected[i].x + expected[i].y + expected[i].z);
        }
    }
}

TEST(ChartRunners, CopiesAreTopLevelWithoutRotationWhereverTheRunnerSits) {
    TestEngine t;
    t.scene("Song", [](Scene& s) {
        Object& holder = s.createObject("Holder");
        Object& runner = s.createObject("Runner", &holder);   // a runner below another object
        // A copy placed under the runner, or given its rotation, would show these 30 degrees.
        runner.transform().setLocalRotation(eulerDegrees(0, 30, 0));
        addRunner<Normal1>(runner, 0.0f);
    });
    t.start("Song");
    t.frames(3);
    int copies = 0;
    // Looks at the live objects of the scene instead of the trace, because parent and rotation
    // have to be read from the objects themselves.
    for (const auto& o : t.engine.scene().objects()) {
        // Copies are recognised by their template's name; the holder and the runner are passed
        // over.
        if (o->name() != "MusicCube" && o->name() != "Flame") continue;
        ++copies;
        EXPECT_EQ(o->transform().parent(), nullptr);
        const Quaternion q = o->transform().rotation();
        EXPECT_EQ(q, identityRotation());
    }
    // Normal1 spawns a cube and a flame for each cell, so N1's 136 cells give 272 copies. The
    // count also shows that the loop did not pass for want of copies.
    EXPECT_EQ(copies, 2 * static_cast<int>(chart(ChartId::N1).cellCount()));
}

TEST(ChartRunners, EntryOneFiresAtTimeOutItselfNotAtZero) {
    // timeOut 0.1: entry 1 is due at 0.1 s, the fifth step; nothing before it.
    Capture capture;
    const std::vector<SpawnLine> spawns = play(runnerCases()[0], 0.1f, 0.2, capture);
    ASSERT_FALSE(spawns.empty());
    // 0.1 s / 0.02 s a step = 5, with one step of tolerance for the float sum.
    EXPECT_NEAR(spawns.front().step, 5, 1);
    EXPECT_GT(spawns.front().step, 1);
}

TEST(ChartRunners, AShortTimeOutFiresSeveralOfH2sRunInOneStepInOrder) {
    // Units 181 to 192 lie 0.005 s apart: a step of 0.02 s (a frame of 1/60 s) covers several.
    for (const RunnerCase* c : {&runnerCases()[5], &runnerCases()[6]}) {
        SCOPED_TRACE(c->className);
        Capture capture;
        // The last entry, k = 262, is due at 0.005 × 262 = 1.31 s, so two seconds cover the whole
        // chart.
        const std::vector<SpawnLine> spawns = play(*c, 0.005f, 2.0, capture);
        const std::vector<ExpectedSpawn> expected = c->expected();
        ASSERT_EQ(spawns.size(), expected.size());
        std::map<long, int> entriesPerTick;
        int lastEntry = 0;
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            // Entries 93 to 104 are the stretch where k rises by one each time; elsewhere in H2
            // the gap is mostly two.
            if (expected[i].entry < 93 || expected[i].entry > 104) continue;
            EXPECT_EQ(spawns[i].x, expected[i].x);
            EXPECT_EQ(spawns[i].y, expected[i].y);
            // Counts entries, not spawns: a further spawn of the same entry must not raise the
            // tick's total.
            if (expected[i].entry != lastEntry) ++entriesPerTick[when(spawns[i], c->frameClock)];
            lastEntry = expected[i].entry;
            EXPECT_NEAR(when(spawns[i], c->frameClock), due(0.005 * expected[i].k, c->frameClock), 1);
        }
        int most = 0;
        for (const auto& [tick, n] : entriesPerTick) most = std::max(most, n);
        // A step of 0.02 s spans 0.02 / 0.005 = 4 units and a frame of 1/60 s about 3.3, so some
        // tick must hold at least three entries. A runner that fired only one entry per tick would
        // reach 1.
        EXPECT_GE(most, 3);
    }
}

TEST(ChartRunners, AStoredCountStartsThereAndOneOutsideTheChartSpawnsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const RunnerCase& c : runnerCases()) {
        SCOPED_TRACE(c.className);
        const std::vector<ExpectedSpawn> expected = c.expected();
        const float entries = static_cast<float>(chart(c.chart).entries.size());
        // The time of the last entry at a timeOut of 0.05, plus a second to spare.
        const float seconds = 0.05f * static_cast<float>(c.lastK()) + 1.0f;

        Capture fromFive;
        const std::vector<SpawnLine> spawns = play(c, 0.05f, seconds, fromFive, 5.0f);
        // Easy2Flame and Hard2Flame hold no stored Count: they start at 1 whatever the scene wrote.
        const int firstEntry = c.countIsSetting ? 5 : 1;
        // Counts the spawns that belong to entries before the first one played. An entry may have
        // several cells and both kinds of spawn, so this is not simply firstEntry - 1.
        std::size_t skip = 0;
        while (expected[skip].entry < firstEntry) ++skip;
        ASSERT_EQ(spawns.size(), expected.size() - skip);
        EXPECT_EQ(spawns.front().x, expected[skip].x);
        EXPECT_EQ(spawns.front().y, expected[skip].y);
        // Starting at entry 5 does not shift the clock: the entry still waits for its own time,
        // 0.05 × k, measured from the start.
        EXPECT_NEAR(when(spawns.front(), c.frameClock), due(0.05 * expected[skip].k, c.frameClock), 1);

        if (!c.countIsSetting) continue;
        // In turn: just past the last entry, just before the first, between two entries, negative,
        // and NaN, which compares equal to nothing. None of them names an entry, so the runner
        // must stay silent to the end.
        for (float count : {entries + 1, 0.0f, 1.5f, -1.0f, nan}) {
            SCOPED_TRACE(count);
            Capture outside;
            EXPECT_TRUE(play(c, 0.05f, seconds, outside, count).empty());
        }
    }
}

// Game time of each frame, so spawns of the two clocks can be compared after a pause or a hitch.
struct Clocked {
    // The leading 0.0 stands for the time before the first frame, so that index n holds the time
    // at the end of frame n.
    std::vector<double> gameTimeAtFrame{0.0};
    // A ticks value above 1 makes a single long frame, which is how the hitch test stalls the
    // loop.
    void frame(TestEngine& t, std::int64_t ticks = 1) {
        t.engine.runFrame(ticks);
        gameTimeAtFrame.push_back(t.engine.gameTime());
    }
};

// Entry number of each spawn of Hard2 / Hard2Flame (one spawn per cell, the cells in order).
std::vector<int> entryOfSpawn(const std::vector<SpawnLine>& spawns, const char* prefab) {
    // A spawn line carries no entry number, so it is worked out by counting through H2's cells.
    // This holds only if the spawns come in chart order, with at most one full play of the chart
    // per prefab.
    std::vector<int> out;
    const Chart& h2 = chart(ChartId::H2);
    std::size_t entry = 0, cell = 0;
    for (const SpawnLine& s : spawns) {
        if (s.prefab != prefab) continue;
        out.push_back(static_cast<int>(entry) + 1);
        // Once an entry's last cell is used up, the count moves on to the next entry. An entry
        // with two cells thus gives its number to two spawns in a row.
        if (++cell == h2.entries[entry].cells.size()) cell = 0, ++entry;
    }
    return out;
}

// For each H2 entry: the frame its first cube left and the frame and step its first flame left.
struct PairTimes {
    std::map<int, long> cubeFrame, flameFrame, flameStep;
};
PairTimes pairTimes(const std::vector<SpawnLine>& spawns) {
    PairTimes p;
    std::vector<SpawnLine> cubes, flames;
    // Whatever is not a MusicCube counts as a flame, so the capture should hold only these two
    // runners' spawns.
    for (const SpawnLine& s : spawns) (s.prefab == "MusicCube" ? cubes : flames).push_back(s);
    const std::vector<int> cubeEntry = entryOfSpawn(spawns, "MusicCube");
    const std::vector<int> flameEntry = entryOfSpawn(spawns, "Flame");
    // emplace leaves an existing key alone, so the first cube of an entry sets the time and its
    // later cells do not overwrite it.
    for (std::size_t i = 0; i < cubes.size(); ++i) p.cubeFrame.emplace(cubeEntry[i], cubes[i].frame);
    for (std::size_t i = 0; i < flames.size(); ++i) {
        p.flameFrame.emplace(flameEntry[i], flames[i].frame);
        p.flameStep.emplace(flameEntry[i], flames[i].step);
    }
    return p;
}

TEST(ChartRunners, Hard2At64FramesASecondFiresInTheFrameWhoseTimeEqualsTheEntrysTime) {
    // 1/64 and 0.25 are exact in binary: frame 16·k sums to exactly 0.25·k, and equality fires.
    TestEngine t(64);
    Capture capture;
    t.scene("Song", [](Scene& s) {
        Object& o = s.createObject("Runner");
        // Both runners sit on one object in one scene and share a timeOut, so a gap between cube
        // and flame can come only from their different clocks.
        addRunner<Hard2>(o, 0.25f);
        addRunner<Hard2Flame>(o, 0.25f);
    });
    t.start("Song");
    // The chart ends at 0.25 × 262 = 65.5 s; 66 s cover it and ten more follow.
    t.frames(64 * 66 + 64 * 10);
    const std::vector<SpawnLine> spawns = spawnLines(capture);
    const PairTimes p = pairTimes(spawns);
    const Chart& h2 = chart(ChartId::H2);
    ASSERT_EQ(p.cubeFrame.size(), h2.entries.size());
    ASSERT_EQ(p.flameFrame.size(), h2.entries.size());
    for (std::size_t n = 1; n <= h2.entries.size(); ++n) {
        const int k = h2.entries[n - 1].k;
        const int entry = static_cast<int>(n);
        // An exact comparison, unlike the tolerance elsewhere: 16 frames of 1/64 s make 0.25 s
        // without rounding. A runner that fired only after passing the time would be one frame
        // late.
        EXPECT_EQ(p.cubeFrame.at(entry), 16L * k) << "entry " << n;
        // The flame leaves within a step of its cube: same frame or up to the frames one step spans.
        const long gap = p.flameFrame.at(entry) - p.cubeFrame.at(entry);
        EXPECT_GE(gap, 0) << "entry " << n;
        EXPECT_LE(gap, 2) << "entry " << n;
        // The flame can only leave on a multiple of 0.02 s. For k = 1 the cube is due at 0.25 s,
        // between steps 12 (0.24) and 13 (0.26), so the flame's step is 0.01 s off.
        EXPECT_LE(std::abs(p.flameStep.at(entry) * 0.02 - 0.25 * k), 0.02 + 1e-9) << "entry " << n;
    }
    // Every cube of an entry leaves in the same frame.
    const std::vector<int> cubeEntry = entryOfSpawn(spawns, "MusicCube");
    // Counts cubes only, which keeps it in line with cubeEntry while flames are passed over.
    std::size_t c = 0;
    for (const SpawnLine& s : spawns)
        if (s.prefab == "MusicCube") { EXPECT_EQ(s.frame, 16L * h2.entries[cubeEntry[c++] - 1].k); }
}

TEST(ChartRunners, Hard2AndItsFlamesStayTogetherAfterAHitch) {
    // A hitch of 40 ticks (2/3 s) counts as 1/3 s on both clocks, so neither gets ahead.
    TestEngine t;
    Capture capture;
    t.scene("Song", [](Scene& s) {
        Object& o = s.createObject("Runner");
        addRunner<Hard2>(o, 0.1f);
        addRunner<Hard2Flame>(o, 0.1f);
    });
    t.start("Song");
    Clocked clock;
    // Five seconds of normal play, then the hitch, then another 30 s. The last entry is due at 0.1
    // × 262 = 26.2 s, so the chart ends well within the run.
    for (int i = 0; i < 300; ++i) clock.frame(t);
    clock.frame(t, 40);
    for (int i = 0; i < 1800; ++i) clock.frame(t);
    const PairTimes p = pairTimes(spawnLines(capture));
    ASSERT_EQ(p.cubeFrame.size(), chart(ChartId::H2).entries.size());
    ASSERT_EQ(p.flameFrame.size(), chart(ChartId::H2).entries.size());
    for (const auto& [entry, cubeFrame] : p.cubeFrame) {
        const long gap = p.flameFrame.at(entry) - cubeFrame;
        EXPECT_GE(gap, -1) << "entry " << entry;
        EXPECT_LE(gap, 2) << "entry " << entry;
        const double cubeTime = clock.gameTimeAtFrame[static_cast<std::size_t>(cubeFrame)];
        // The allowance is a whole hitch: cubes that fall due inside the long frame all leave in
        // that one frame, while their flames keep the step numbers spread across it.
        EXPECT_LE(std::abs(p.flameStep.at(entry) * 0.02 - cubeTime), 1.0 / 3.0 + 1e-6) << "entry " << entry;
    }
}

TEST(ChartRunners, AStretchAtTimeScaleZeroSpawnsNothingAndThenTimingResumes) {
    // In frames: 10 s of play, then 2.5 s at time scale 0.
    constexpr int kBefore = 600, kPaused = 150;
    for (const RunnerCase& c : runnerCases()) {
        SCOPED_TRACE(c.className);
        TestEngine t;
        Capture capture;
        t.scene("Song", [&](Scene& s) { c.add(s.createObject("Runner"), 0.25f, std::nullopt); });
        t.start("Song");
        t.frames(kBefore);
        t.engine.setTimeScale(0);
        t.frames(kPaused);
        t.engine.setTimeScale(1);
        // Enough frames for the whole chart after the stop, plus 600 to catch a spawn that comes
        // twice.
        t.frames(static_cast<int>(60 * 0.25 * c.lastK()) + 600);

        const std::vector<SpawnLine> spawns = spawnLines(capture);
        const std::vector<ExpectedSpawn> expected = c.expected();
        ASSERT_EQ(spawns.size(), expected.size());   // none lost, none doubled
        for (std::size_t i = 0; i < spawns.size(); ++i) {
            const SpawnLine& s = spawns[i];
            SCOPED_TRACE("entry " + std::to_string(expected[i].entry));
            // Frames are still counted at time scale 0, so frames 601 to 750 make up the stretch
            // in which nothing may spawn.
            EXPECT_FALSE(s.frame > kBefore && s.frame <= kBefore + kPaused);
            EXPECT_EQ(s.prefab + s.x + s.y + s.z, expected[i].prefab + expected[i].x + expected[i].y + expected[i].z);
            if (c.frameClock) {
                // The frame clock stood still for the stretch: later entries come that much later.
                const long plain = firstFrameReaching(0.25 * expected[i].k, 60);
                // An entry that would come in frame 615 without the stop must now come in frame
                // 765.
                EXPECT_NEAR(s.frame, plain > kBefore ? plain + kPaused : plain, 1);
            } else {
                // No fixed step runs at time scale 0, so each entry keeps its step.
                EXPECT_NEAR(s.step, firstStepReaching(0.25 * expected[i].k), 1);
                // The margin of two frames leaves out entries due right at the edge of the stop,
                // which may still leave before it.
                if (expected[i].k * 0.25 * 60 > kBefore + 2) { EXPECT_GT(s.frame, kBefore + kPaused); }
            }
        }
    }
}

TEST(ChartRunners, AnUnsetTemplateIsReportedOnceAndTheOtherSpawnsGoOn) {
    TestEngine t;
    Capture capture;
    t.scene("Song", [](Scene& s) {
        Easy1& r = addRunner<Easy1>(s.createObject("RunnerWithoutCube"), 0.1f);
        // Replaces the cube template that addRunner has just set, before the scene runs; the flame
        // template stays.
        r.MusicCube = Prefab();
    });
    t.start("Song");
    // The last entry of E1 is due at 0.1 × 209 = 20.9 s, so 22 s play the whole chart.
    t.frames(60 * 22);
    std::vector<std::string> spawnErrors;
    for (const std::string& l : capture.log())
        if (l.rfind("spawn:", 0) == 0) spawnErrors.push_back(l);
    // One line for the whole run, although each of the chart's cells asks for a cube.
    ASSERT_EQ(spawnErrors.size(), 1u);
    // The report has to name both the object and the unset field, so that the faulty scene entry
    // can be found.
    EXPECT_NE(spawnErrors[0].find("RunnerWithoutCube"), std::string::npos);
    EXPECT_NE(spawnErrors[0].find("MusicCube"), std::string::npos);

    // The expected list holds flames alone, in the order they have when cubes are present: a cube
    // that cannot be made must not take its flame with it.
    const std::vector<ExpectedSpawn> flames = expectedSpawns(chart(ChartId::E1), SpawnKinds::FlamesOnly, kLanes3, kRows3);
    const std::vector<SpawnLine> spawns = spawnLines(capture);
    ASSERT_EQ(spawns.size(), flames.size());
    for (std::size_t i = 0; i < spawns.size(); ++i) {
        EXPECT_EQ(spawns[i].prefab, "Flame");
        EXPECT_EQ(spawns[i].x, flames[i].x);
        EXPECT_NEAR(spawns[i].step, firstStepReaching(0.1 * flames[i].k), 1);
    }
}

}  // namespace
