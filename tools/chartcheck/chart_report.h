// chart_report.h: what chartcheck says about one chart file. The file is read and parsed by the same
// code as the game's CSVLoader (text resources, parseCsvChart, analyzeCsvChart), so the tool's error
// lines are the loader's log lines word for word; the tool adds the faults the loader passes over in
// silence (cells a zero coordinate hides) and a few warnings for chart makers.
#pragma once
#include <string>
#include <vector>

struct ChartReport {
    std::vector<std::string> errors;     // "csv: <file> line 12: …": the shipped chart would lose rows
    std::vector<std::string> warnings;   // plays, but perhaps not as meant
    std::vector<std::string> summary;    // the summary lines, when the file could be read
    bool failed() const { return !errors.empty(); }
};

// `file` as the user named it (it is also the name in every line); `timeOutSeconds` is the length of
// a chart unit for the densest second.
ChartReport checkChartFile(const std::string& file, float timeOutSeconds);
