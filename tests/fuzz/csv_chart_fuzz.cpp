// A chart file as the game and chartcheck read it: the parser, the analysis and chartcheck's report,
// which must neither crash nor disagree with the parser about a malformed row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "../../tools/chartcheck/chart_report.h"
#include "fuzz_file.h"
#include "stage/csv_chart.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const CsvChart chart = parseCsvChart(text);
    const CsvChartAnalysis analysis = analyzeCsvChart(chart);
    (void)csvLossWarning("fuzz.csv", analysis);
    if (chart.malformed) (void)csvMalformedMessage("fuzz.csv", *chart.malformed);

    const auto file = fuzz::scratch() / "chart.csv";
    fuzz::writeFile(file, data, size);
    const ChartReport report = checkChartFile(file.string(), 0.5f);
    // The report reads the same text with the same parser: a malformed row is one of its errors.
    if (chart.malformed && !report.failed()) std::abort();
    return 0;
}
