// csv_chart.h: chart files (comma-separated text, one row a line) read as CSVLoader reads them, and
// the analysis of which rows can never play. Scene-free, so the chart tool and the loader share it
// and always agree. The format is described in docs/charts.md.
//   timing,num,x1,y1,x2,y2,x3,y3,x4,y4[,anything…]
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One parsed row: its ten numbers and the line it stands on.
struct CsvRow {
    float timing = 0;   // fires at TimeOut × timing seconds
    float num = 0;      // place in the firing sequence 1, 2, 3 …
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0, x3 = 0, y3 = 0, x4 = 0, y4 = 0;
    int line = 0;       // from 1; LF, CR and CRLF each end a line

    // Cell 1 always; cell n + 1 only when cell n is there and both its coordinates are non-zero.
    int cellCount() const;
    // Some coordinate after the last present cell is filled: a zero hid it (the chart tool says so).
    bool hidesCells() const;
};

// The first row that does not follow the format: it and every later row never play.
struct CsvMalformed {
    int line = 0;
    std::string what;   // "9 fields, a row needs at least 10", "field 4 \"abc\" is not a number" …
};

struct CsvChart {
    std::vector<CsvRow> rows;              // the rows before the first malformed one, in file order
    std::optional<CsvMalformed> malformed;
};

// Parses text as stored (a leading UTF-8 byte-order mark is skipped). Fields are parsed locale-free:
// optional blanks, optional sign, digits with an optional point, optional exponent, optional blanks.
CsvChart parseCsvChart(std::string_view text);

// One number field by the rule above; std::nullopt when it does not match or leaves the float range.
std::optional<float> parseCsvNumber(std::string_view field);

// What keeps rows from playing, looking only at the rows before the first malformed one. Playback
// fires, for Count = 1, 2, 3 …, the first due row whose num equals Count, so rows are lost by a gap in
// the nums, a num that is not a whole number from 1, or a second row with the same num.
struct CsvRepeat {
    float num = 0;
    std::vector<int> lines;   // every row that holds it; only the first of them to fall due plays
};
struct CsvChartAnalysis {
    bool noRows = false;                 // no rows at all and nothing malformed (an empty file)
    int playableRows = 0;                // rows that fire once their time has come
    int firstMissingNum = 0;             // 0 when the nums run 1 … n without a gap
    int rowsBeyondGap = 0;               // rows with a whole num above firstMissingNum
    std::vector<int> offSequenceLines;   // num below 1 or not whole
    std::vector<float> offSequenceNums;  // their nums, in the same order
    std::vector<CsvRepeat> repeats;      // below the gap, in order of num
    std::vector<int> hiddenCellLines;    // filled cell fields that a zero coordinate hides

    bool rowsLost() const {
        return noRows || firstMissingNum != 0 || !offSequenceLines.empty() || !repeats.empty();
    }
};
CsvChartAnalysis analyzeCsvChart(const CsvChart& chart);

// The log lines, shared with the chart tool (all start "csv: <file>").
std::string csvMalformedMessage(std::string_view file, const CsvMalformed& malformed);
std::string csvLossWarning(std::string_view file, const CsvChartAnalysis& analysis);   // "" when none
