// A StepMania simfile as songimport reads it: parsed, each chart converted at the unit and delay the tool
// uses. Never an exception or a crash; every chart written is one the game's CSV parser reads whole.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "fuzz_file.h"
#include "songs/simfile.h"
#include "stage/csv_chart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace songimport;
    fuzz::quietLog();
    const SimfileParse parse = parseSimfile({reinterpret_cast<const char*>(data), size}, "fuzz.sm");
    if (!parse.simfile) {
        if (parse.error.empty()) std::abort();   // a refusal always says why
        return 0;
    }
    const Simfile& sim = *parse.simfile;
    // A simfile the parser takes has a tempo to time its notes by.
    if (sim.timing.bpms.empty() || !(sim.timing.bpms.front().value > 0)) std::abort();
    const double unit = 30.0 / sim.timing.bpms.front().value;
    if (!std::isfinite(unit)) std::abort();
    std::vector<const SimChart*> charts;
    for (const SimChart& c : sim.charts) charts.push_back(&c);
    const double delay = musicDelayFor(charts, sim.timing);
    if (!std::isfinite(delay)) std::abort();
    if (delay > 60) return 0;   // songimport refuses such a song
    for (const SimChart& c : sim.charts) {
        const ConvertedChart converted = convertChart(c, c.timing ? *c.timing : sim.timing, unit, delay);
        if (!converted.problem.empty()) continue;   // songimport refuses the song, naming the chart
        if (parseCsvChart(converted.csv).malformed) std::abort();
    }
    return 0;
}
