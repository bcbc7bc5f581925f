#include "stage/csv_chart.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/log/trace.h"

namespace {

constexpr int kFieldsPerRow = 10;
constexpr std::size_t kShownFieldBytes = 40;   // a field quoted in a message is cut after this
constexpr std::size_t kListedLines = 6;        // line lists in a warning stop after this many

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

enum class FieldProblem { None, Empty, NotNumber, OutOfRange };

// For a well-formed decimal that std::from_chars found out of range: whether it is too large (as
// against too small). Its order of magnitude is the place of its first non-zero digit plus its
// exponent; a float's range ends near 1e38 on one side and 1e-45 on the other, so the sign decides.
bool beyondFloatMaximum(std::string_view s) {
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    long long order = 0;
    bool seenDigit = false;
    bool afterPoint = false;
    for (; i < s.size() && s[i] != 'e' && s[i] != 'E'; ++i) {
        if (s[i] == '.') {
            afterPoint = true;
        } else if (!seenDigit && s[i] == '0') {
            if (afterPoint) --order;
        } else {
            seenDigit = true;
            if (!afterPoint) ++order;
        }
    }
    long long exponent = 0;
    if (i < s.size()) {
        ++i;
        const bool negative = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        for (; i < s.size(); ++i) exponent = std::min(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
        if (negative) exponent = -exponent;
    }
    return order + exponent > 0;
}

// Checks the whole field against the number rule, then parses it. std::from_chars alone would also
// take "inf", "nan" and a prefix of "1.5abc", and refuses the leading '+' that the format allows.
FieldProblem parseField(std::string_view field, float& out) {
    std::size_t b = 0, e = field.size();
    while (b < e && isBlank(field[b])) ++b;
    while (e > b && isBlank(field[e - 1])) --e;
    if (b == e) return FieldProblem::Empty;
    const std::string_view s = field.substr(b, e - b);

    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    const std::size_t digitsFrom = i;
    std::size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return FieldProblem::NotNumber;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return FieldProblem::NotNumber;
    }
    if (i != s.size()) return FieldProblem::NotNumber;

    const char* from = s[0] == '+' ? s.data() + digitsFrom : s.data();
    const char* to = s.data() + s.size();
    float value = 0;
    const auto r = std::from_chars(from, to, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for a float is not malformed: the nearest float is a zero of the field's sign.
        // Too large has no float near it at all.
        if (!beyondFloatMaximum(s)) {
            out = s[0] == '-' ? -0.0f : 0.0f;
            return FieldProblem::None;
        }
        return FieldProblem::OutOfRange;
    }
    if (r.ec != std::errc() || r.ptr != to || !std::isfinite(value)) return FieldProblem::NotNumber;
    out = value;
    return FieldProblem::None;
}

// A field as quoted in a message: cut after a few dozen bytes, never inside a UTF-8 sequence.
std::string shown(std::string_view field) {
    if (field.size() <= kShownFieldBytes) return std::string(field);
    std::size_t cut = kShownFieldBytes;
    while (cut > 0 && (static_cast<unsigned char>(field[cut]) & 0xC0) == 0x80) --cut;
    return std::string(field.substr(0, cut)) + "…";
}

// Parses one line into `row`; the problem text when it is malformed.
std::optional<std::string> parseRow(std::string_view line, CsvRow& row) {
    if (line.empty()) return std::string("the line is empty, a row needs at least 10 fields");
    std::string_view fields[kFieldsPerRow];
    int count = 0;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = line.find(',', from);
        const std::string_view field = line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        if (count < kFieldsPerRow) fields[count] = field;
        ++count;
        if (comma == std::string_view::npos) break;
        if (count >= kFieldsPerRow) break;   // the rest is ignored, unparsed
        from = comma + 1;
    }
    if (count < kFieldsPerRow)
        return std::to_string(count) + (count == 1 ? " field" : " fields") + ", a row needs at least 10";

    float* targets[kFieldsPerRow] = {&row.timing, &row.num, &row.x1, &row.y1, &row.x2,
                                     &row.y2,     &row.x3,  &row.y3, &row.x4, &row.y4};
    for (int f = 0; f < kFieldsPerRow; ++f) {
        const std::string label = "field " + std::to_string(f + 1);
        switch (parseField(fields[f], *targets[f])) {
            case FieldProblem::None: break;
            case FieldProblem::Empty: return label + " is empty";
            case FieldProblem::NotNumber: return label + " \"" + shown(fields[f]) + "\" is not a number";
            case FieldProblem::OutOfRange: return label + " \"" + shown(fields[f]) + "\" is out of the range of a float";
        }
    }
    return std::nullopt;
}

bool isWholeFromOne(float num) { return num >= 1.0f && std::floor(num) == num; }

std::string numText(float num) { return Trace::shortFloat(num); }

// "line 7" / "lines 3 and 5" / "lines 3, 5, 9 and 12" / "lines 1, 2, 3, 4, 5, 6 and 4 more"
std::string linesText(const std::vector<int>& lines) {
    std::string s = lines.size() == 1 ? "line " : "lines ";
    const std::size_t listed = std::min(lines.size(), kListedLines);
    for (std::size_t i = 0; i < listed; ++i) {
        if (i > 0) s += (i + 1 == lines.size()) ? " and " : ", ";
        s += std::to_string(lines[i]);
    }
    if (lines.size() > listed) s += " and " + std::to_string(lines.size() - listed) + " more";
    return s;
}

}  // namespace

int CsvRow::cellCount() const {
    if (x2 == 0 || y2 == 0) return 1;   // -0 compares equal to 0
    if (x3 == 0 || y3 == 0) return 2;
    if (x4 == 0 || y4 == 0) return 3;
    return 4;
}

bool CsvRow::hidesCells() const {
    const float after[6] = {x2, y2, x3, y3, x4, y4};
    for (int i = 2 * (cellCount() - 1); i < 6; ++i)
        if (after[i] != 0) return true;
    return false;
}

std::optional<float> parseCsvNumber(std::string_view field) {
    float value = 0;
    if (parseField(field, value) != FieldProblem::None) return std::nullopt;
    return value;
}

CsvChart parseCsvChart(std::string_view text) {
    constexpr std::string_view bom = "\xEF\xBB\xBF";
    if (text.substr(0, bom.size()) == bom) text.remove_prefix(bom.size());

    CsvChart chart;
    int line = 0;
    std::size_t at = 0;
    while (at < text.size()) {   // a line ending at the very end adds no row
        ++line;
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view content = text.substr(at, end - at);
        at = end;
        if (at < text.size()) at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;

        CsvRow row;
        row.line = line;
        if (std::optional<std::string> problem = parseRow(content, row)) {
            chart.malformed = CsvMalformed{line, std::move(*problem)};
            break;
        }
        chart.rows.push_back(row);
    }
    return chart;
}

CsvChartAnalysis analyzeCsvChart(const CsvChart& chart) {
    CsvChartAnalysis a;
    if (chart.rows.empty()) {
        // A file that breaks the format at its first row already has its error; say nothing twice.
        a.noRows = !chart.malformed;
        return a;
    }

    std::vector<float> wholeNums;
    for (const CsvRow& row : chart.rows) {
        if (isWholeFromOne(row.num)) wholeNums.push_back(row.num);
        else {
            a.offSequenceLines.push_back(row.line);
            a.offSequenceNums.push_back(row.num);
        }
        if (row.hidesCells()) a.hiddenCellLines.push_back(row.line);
    }
    std::sort(wholeNums.begin(), wholeNums.end());
    wholeNums.erase(std::unique(wholeNums.begin(), wholeNums.end()), wholeNums.end());

    // Count walks 1, 2, 3 … while some row holds the number; the first number nobody holds ends play.
    double next = 1;
    for (float n : wholeNums) {
        if (n != next) break;
        next += 1;
    }
    a.playableRows = static_cast<int>(next - 1);
    for (const CsvRow& row : chart.rows)
        if (isWholeFromOne(row.num) && row.num > next) ++a.rowsBeyondGap;
    if (a.rowsBeyondGap > 0) a.firstMissingNum = static_cast<int>(next);

    // Repeats below the gap, grouped by num; a stable sort keeps each group in file order.
    std::vector<const CsvRow*> sequenced;
    for (const CsvRow& row : chart.rows)
        if (isWholeFromOne(row.num) && row.num < next) sequenced.push_back(&row);
    std::stable_sort(sequenced.begin(), sequenced.end(),
                     [](const CsvRow* l, const CsvRow* r) { return l->num < r->num; });
    for (std::size_t i = 0; i < sequenced.size();) {
        std::size_t j = i;
        CsvRepeat repeat;
        repeat.num = sequenced[i]->num;
        while (j < sequenced.size() && sequenced[j]->num == repeat.num) repeat.lines.push_back(sequenced[j++]->line);
        if (repeat.lines.size() > 1) a.repeats.push_back(std::move(repeat));
        i = j;
    }
    return a;
}

std::string csvMalformedMessage(std::string_view file, const CsvMalformed& malformed) {
    return "csv: " + std::string(file) + " line " + std::to_string(malformed.line) + ": " + malformed.what +
           "; this row and the rows after it will not play";
}

std::string csvLossWarning(std::string_view file, const CsvChartAnalysis& a) {
    if (!a.rowsLost()) return {};
    std::string s = "csv: " + std::string(file) + ": ";
    if (a.noRows) return s + "the chart has no rows; the stage plays without notes";
    std::vector<std::string> parts;
    if (a.firstMissingNum != 0)
        parts.push_back("no row has num " + std::to_string(a.firstMissingNum) + ", so the " +
                        std::to_string(a.rowsBeyondGap) + (a.rowsBeyondGap == 1 ? " row" : " rows") +
                        " numbered above it will not play");
    if (!a.offSequenceLines.empty())
        parts.push_back(a.offSequenceLines.size() == 1
                            ? linesText(a.offSequenceLines) + " has num " + numText(a.offSequenceNums.front()) +
                                  ", not a whole number from 1, and will not play"
                            : linesText(a.offSequenceLines) +
                                  " have nums that are not whole numbers from 1 and will not play");
    for (const CsvRepeat& r : a.repeats)
        parts.push_back(linesText(r.lines) + " share num " + numText(r.num) +
                        "; only the first of them to fall due will play");
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i ? "; " : "") + parts[i];
    return s;
}
