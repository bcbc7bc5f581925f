/*
 * Reads a simfile in two passes and turns its charts into timed rows. tagsOf() cuts the text into
 * tags, then parseSimfile() hands each tag to the song or, after a #NOTEDATA, to the chart being
 * read. The helpers report through one shared error string, and a filled string ends the parse.
 * convertChart() asks Timing::secondsAt() for the music time of each note and groups the notes by
 * it; musicDelayFor() uses the same times to find how late the music has to start.
 */
#include "songs/simfile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>

namespace songimport {

namespace {

struct Tag {
    std::string name;   // upper case, without '#'
    std::string value;   // comments removed, as written otherwise
    int line = 0;   // of the '#'
};

std::string trim(std::string_view s) {
    // The casts to unsigned char matter: isspace() is undefined for a negative char, which bytes
    // of UTF-8 text can be. Text of nothing but white space comes back empty.
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return std::string(s.substr(a, b - a));
}

std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "hard", "HARD" -> "Hard": simfiles vary in how they write a difficulty.
std::string difficultyCase(const std::string& d) {
    std::string out = d;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char>(i == 0 ? std::toupper(static_cast<unsigned char>(out[i]))
                                          : std::tolower(static_cast<unsigned char>(out[i])));
    return out;
}

std::optional<double> number(std::string_view text) {
    const std::string t = trim(text);
    if (t.empty()) return std::nullopt;
    double v = 0;
    // from_chars() does not take a leading '+', so it is stepped over here. The whole text has to
    // be used up, so "1.5x" gives nothing, and the isfinite() test turns away "inf" and "nan",
    // which from_chars() does read.
    const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
    const auto r = std::from_chars(begin, t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// A chart's meter, shown in the report only: a number out of any sane range is clamped, not cast.
int meterOf(std::string_view text) {
    // An unreadable meter counts as 0. The clamp has to come before the cast, since casting a
    // double beyond the range of int is undefined.
    const double v = number(text).value_or(0);
    return static_cast<int>(std::clamp(v, 0.0, 9999.0));
}

// Every "#NAME:value;" of the text, comments dropped; lines count LF, CR and CRLF once each.
std::optional<std::vector<Tag>> tagsOf(std::string_view text, const std::string& source, std::string& error) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<Tag> tags;
    int line = 1;
    std::optional<Tag> open;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Tested before anything else, so a "//" inside a value starts a comment too, and a ';'
        // later on that line is dropped with it. The skip stops just short of the line break, so
        // that the break is still counted below.
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            while (i + 1 < text.size() && text[i + 1] != '\n' && text[i + 1] != '\r') ++i;
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            ++line;
            // Each kind of line break goes into the value as a single '\n'. notesOf() and
            // parseSimfile() count these to work out the line of a row, so they must not be
            // dropped.
            if (open) open->value += '\n';
            continue;
        }
        if (!open) {
            if (c == '#') {
                open = Tag{{}, {}, line};
                std::size_t j = i + 1;
                while (j < text.size() && text[j] != ':' && text[j] != ';' && text[j] != '\n' && text[j] != '\r') ++j;
                // The name and its ':' have to stand on one line; a ';', a line break or the end
                // of the text before the ':' is an error.
                if (j >= text.size() || text[j] != ':') {
                    error = source + " line " + std::to_string(line) + ": a tag needs a ':' after its name";
                    return std::nullopt;
                }
                open->name = upper(trim(text.substr(i + 1, j - i - 1)));
                // Leaves i on the ':', and the loop's own step then moves to the first character
                // of the value.
                i = j;
            }
            continue;   // text between tags is ignored, as StepMania does
        }
        // Inside an open tag only ';' ends the value; a '#' or a further ':' is ordinary text
        // there.
        if (c == ';') {
            tags.push_back(std::move(*open));
            open.reset();
            continue;
        }
        open->value += c;
    }
    // The message names the line where the tag began, since the end of the text would say little
    // about where the ';' is wanted.
    if (open) {
        error = source + " line " + std::to_string(open->line) + ": #" + open->name + " has no ';' to end it";
        return std::nullopt;
    }
    return tags;
}

// "beat=value,beat=value…"; an empty list is allowed.
bool segmentsOf(const Tag& tag, const std::string& source, std::vector<TimingSegment>& out, std::string& error) {
    out.clear();
    std::size_t at = 0;
    const std::string& v = tag.value;
    while (at <= v.size()) {
        // Without a further comma the item reaches to the end of the text; at then passes v.size()
        // and the loop ends. Empty items are skipped, so "0=120," reads as one segment.
        const std::size_t comma = std::min(v.find(',', at), v.size());
        const std::string item = trim(std::string_view(v).substr(at, comma - at));
        at = comma + 1;
        if (item.empty()) {
            if (comma >= v.size()) break;
            continue;
        }
        // An item without '=' leaves both halves empty and so fails the same test as one with an
        // unreadable number. Spaces around the '=' do no harm, as number() trims.
        const std::size_t eq = item.find('=');
        const auto beat = eq == std::string::npos ? std::nullopt : number(std::string_view(item).substr(0, eq));
        const auto value = eq == std::string::npos ? std::nullopt : number(std::string_view(item).substr(eq + 1));
        if (!beat || !value || *beat < 0) {
            error = source + " line " + std::to_string(tag.line) + ": #" + tag.name + ": \"";
            error += item;
            error += "\" is not beat=value";
            return false;
        }
        out.push_back({*beat, *value});
    }
    // secondsAt() takes each tempo to last until the next in the list, so the list has to be in
    // beat order. The sort is stable: of two tempos on one beat the earlier covers no beats and
    // the later one holds.
    std::stable_sort(out.begin(), out.end(),
                     [](const TimingSegment& a, const TimingSegment& b) { return a.beat < b.beat; });
    return true;
}

// Sets a timing field from one of its tags; true when the tag is a timing tag (whether it read well or not).
bool timingTag(const Tag& tag, const std::string& source, Timing& timing, std::string& error) {
    // An unreadable offset leaves the field as it was and fills error. The return value says only
    // that the tag was recognised, so the caller has to look at error as well.
    if (tag.name == "OFFSET") {
        const auto v = number(tag.value);
        if (!v)
            error =
                source + " line " + std::to_string(tag.line) + ": #OFFSET \"" + trim(tag.value) + "\" is not a number";
        else
            timing.offsetSeconds = *v;
        return true;
    }
    // STOPS and FREEZES fill the same list. segmentsOf() clears its list first, so a repeated tag
    // replaces the earlier entries instead of adding to them.
    std::vector<TimingSegment>* list = tag.name == "BPMS" ? &timing.bpms
        : tag.name == "STOPS"                             ? &timing.stops
        : tag.name == "FREEZES"                           ? &timing.stops
        : tag.name == "DELAYS"                            ? &timing.delays
        : tag.name == "WARPS"                             ? &timing.warps
                                                          : nullptr;
    if (!list) return false;
    if (segmentsOf(tag, source, *list, error) && tag.name == "BPMS") {
        // secondsAt() divides by the tempo, so a zero would give endless times and a negative one
        // would run the music backwards.
        for (const TimingSegment& s : *list)
            if (s.value <= 0) {
                error = source + " line " + std::to_string(tag.line) + ": #BPMS: a tempo must be above 0";
                return true;
            }
    }
    return true;
}

// The note data of one chart: measures split by ',', rows of four columns.
bool notesOf(const Tag& tag, const std::string& data, int dataLine, const std::string& source, SimChart& chart,
             std::string& error) {
    (void)tag;
    std::vector<std::pair<std::string, int>> measureRows;   // a row's text and its line
    int measure = 0, line = dataLine;
    // Closes one measure: turns its collected rows into notes, then moves on to the next. A
    // measure without rows gives no notes but still counts its four beats.
    const auto flush = [&]() -> bool {
        const int rows = static_cast<int>(measureRows.size());
        for (int r = 0; r < rows; ++r) {
            const std::string& row = measureRows[static_cast<std::size_t>(r)].first;
            if (row.size() != 4) {
                error = source + " line " + std::to_string(measureRows[static_cast<std::size_t>(r)].second) + ": \"";
                error += row;
                error += "\" is not a row of 4 panels";
                return false;
            }
            // The rows share the measure's four beats evenly. Row 3 of 8 in measure 2 lies on beat
            // 4 * 2 + 4 * 3 / 8 = 9.5; the 4.0 keeps the division from being done in integers.
            const double beat = 4.0 * measure + 4.0 * r / rows;
            for (int p = 0; p < 4; ++p) {
                const char c = row[static_cast<std::size_t>(p)];
                // The end of a hold or roll and the mines are only counted; the characters let
                // through by the last test leave no trace.
                if (c == '1' || c == '2' || c == '4')
                    chart.notes.push_back({beat, p});
                else if (c == '3')
                    ++chart.tails;
                else if (c == 'M' || c == 'm')
                    ++chart.mines;
                else if (c != '0' && c != 'L' && c != 'F' && c != 'K') {
                    error = source + " line " + std::to_string(measureRows[static_cast<std::size_t>(r)].second) +
                        ": '" + std::string(1, c) + "' is not a note";
                    return false;
                }
            }
        }
        measureRows.clear();
        ++measure;
        return true;
    };
    std::string current;
    // The added line break closes a last row that has none of its own.
    for (const char c : data + "\n") {
        if (c == '\n' || c == ',') {
            const std::string row = trim(current);
            // The row is stored before the line is counted on, so it keeps the line it stands on.
            // A row ending at a ',' still belongs to the measure that the ',' closes.
            if (!row.empty()) measureRows.emplace_back(row, line);
            current.clear();
            if (c == ',' && !flush()) return false;
            if (c == '\n') ++line;
            continue;
        }
        current += c;
    }
    // No ',' follows the last measure, so it is closed here.
    return flush();
}

}   // namespace

std::optional<double> Timing::secondsAt(double beat) const {
    // The range is half open: with a warp of 2 beats at beat 8, beats 8 and 9.5 have no time,
    // while beat 10 is played.
    for (const TimingSegment& w : warps)
        if (beat >= w.beat && beat < w.beat + w.value) return std::nullopt;
    // Seconds from beat a to b at the tempo in force.
    const auto span = [this](double a, double b) {
        double seconds = 0;
        for (std::size_t i = 0; i < bpms.size(); ++i) {
            // The first tempo counts from beat 0 whatever beat it names, and the last runs on
            // without end.
            const double from = i == 0 ? 0 : bpms[i].beat;
            const double to = i + 1 < bpms.size() ? bpms[i + 1].beat : 1e300;
            const double lo = std::max(a, from), hi = std::min(b, to);
            if (hi > lo) seconds += (hi - lo) * 60.0 / bpms[i].value;
        }
        return seconds;
    };
    // With an offset of 0.1, 120 BPM and a change to 60 BPM on beat 4, beat 6 lies at -0.1 + 2 + 2
    // = 3.9 s. The span covers warped beats as well, so their time is taken off again next.
    double seconds = -offsetSeconds + span(0, beat);
    for (const TimingSegment& w : warps)
        if (w.beat < beat) seconds -= span(w.beat, std::min(beat, w.beat + w.value));
    // The two comparisons differ on purpose: a stop on beat 4 moves only the notes after beat 4,
    // while a delay on beat 4 also moves the notes on it.
    for (const TimingSegment& s : stops)
        if (s.beat < beat) seconds += s.value;
    for (const TimingSegment& d : delays)
        if (d.beat <= beat) seconds += d.value;
    return seconds;
}

SimfileParse parseSimfile(std::string_view text, const std::string& source) {
    SimfileParse out;
    std::string error;
    const auto tags = tagsOf(text, source, error);
    if (!tags) {
        out.error = error;
        return out;
    }
    Simfile sim;
    bool inSsc = false;   // reading the .ssc chart after a #NOTEDATA
    SimChart ssc;
    // Stores the chart being read, if there is one, and starts an empty one. It runs at each
    // #NOTEDATA and once more after the loop, as no tag marks the end of the last chart.
    const auto finishSsc = [&] {
        if (inSsc) sim.charts.push_back(std::move(ssc));
        ssc = SimChart{};
        inSsc = false;
    };
    for (const Tag& tag : *tags) {
        if (tag.name == "NOTEDATA") {
            finishSsc();
            inSsc = true;
            ssc.line = tag.line;
            continue;
        }
        if (inSsc) {
            SimChart* sscChart = &ssc;
            if (tag.name == "STEPSTYPE")
                sscChart->stepsType = trim(tag.value);
            else if (tag.name == "DIFFICULTY")
                sscChart->difficulty = difficultyCase(trim(tag.value));
            else if (tag.name == "METER")
                sscChart->meter = meterOf(tag.value);
            else if (tag.name == "NOTES") {
                // The step type has to be known by now, so #STEPSTYPE must come before #NOTES.
                // Charts of other types are kept, but without notes.
                if (sscChart->stepsType == "dance-single" &&
                    !notesOf(tag, tag.value, tag.line, source, *sscChart, error))
                    break;
            } else {
                // The chart's first timing tag starts it off with a copy of the song's timing as
                // read so far, so whatever the chart does not give itself stays as in the song.
                if (!sscChart->timing &&
                    (tag.name == "OFFSET" || tag.name == "BPMS" || tag.name == "STOPS" || tag.name == "DELAYS" ||
                     tag.name == "WARPS"))
                    sscChart->timing = sim.timing;
                // An unknown tag leaves error empty and is passed over.
                if (sscChart->timing) timingTag(tag, source, *sscChart->timing, error);
                if (!error.empty()) break;
            }
            continue;
        }
        if (tag.name == "TITLE")
            sim.title = trim(tag.value);
        else if (tag.name == "ARTIST")
            sim.artist = trim(tag.value);
        else if (tag.name == "MUSIC")
            sim.music = trim(tag.value);
        else if (tag.name == "SAMPLESTART")
            sim.sampleStartSeconds = std::max(0.0, number(tag.value).value_or(0));
        else if (timingTag(tag, source, sim.timing, error)) {
            // The tag counts as handled even if it read badly, so the fault has to be picked up
            // here.
            if (!error.empty()) break;
        } else if (tag.name == "NOTES") {
            // .sm: type:description:difficulty:meter:radar:data
            std::vector<std::string> fields;
            std::size_t at = 0;
            // After five colons at stands on the first character of the note data, which is the
            // sixth field.
            for (int k = 0; k < 5; ++k) {
                const std::size_t colon = tag.value.find(':', at);
                if (colon == std::string::npos) break;
                fields.push_back(trim(std::string_view(tag.value).substr(at, colon - at)));
                at = colon + 1;
            }
            if (fields.size() != 5) {
                error = source + " line " + std::to_string(tag.line) + ": #NOTES needs six fields separated by ':'";
                break;
            }
            SimChart chart;
            chart.stepsType = fields[0];
            chart.difficulty = difficultyCase(fields[2]);
            chart.meter = meterOf(fields[3]);
            chart.line = tag.line;
            const int dataLine = tag.line +
                static_cast<int>(std::count(tag.value.begin(), tag.value.begin() + static_cast<long>(at), '\n'));
            if (chart.stepsType == "dance-single" &&
                !notesOf(tag, tag.value.substr(at), dataLine, source, chart, error))
                break;
            sim.charts.push_back(std::move(chart));
        }
    }
    // Each break above leaves the tag loop and ends up here, so a faulty file gives the error
    // alone and no half-read song.
    if (!error.empty()) {
        out.error = error;
        return out;
    }
    finishSsc();
    // Without a tempo no beat would take any time, and the notes would pile up around the offset.
    if (sim.timing.bpms.empty()) {
        out.error = source + ": the simfile has no #BPMS, so its notes have no times";
        return out;
    }
    out.simfile = std::move(sim);
    return out;
}

ConvertedChart convertChart(const SimChart& chart, const Timing& timing, double unitSeconds, double musicDelaySeconds) {
    ConvertedChart out;
    // Written as a negated comparison so that NaN is refused too; the second test refuses
    // infinity.
    if (!(unitSeconds >= kShortestUnitSeconds) || !std::isfinite(unitSeconds)) {
        char what[96];
        std::snprintf(what, sizeof what, "a chart unit of %.6g s is shorter than the game can time (0.1 ms)", unitSeconds);
        out.problem = what;
        return out;
    }
    // A sorted copy, as the merging below compares a note only with the last one kept in its panel
    // and so relies on rising beats.
    std::vector<SimNote> notes = chart.notes;
    std::stable_sort(notes.begin(), notes.end(), [](const SimNote& a, const SimNote& b) {
        return a.beat != b.beat ? a.beat < b.beat : a.panel < b.panel;
    });
    std::array<std::optional<double>, 4> lastKept{};
    std::map<double, ChartRow> rows;   // by the notes' music time
    for (const SimNote& n : notes) {
        const auto seconds = timing.secondsAt(n.beat);
        if (!seconds) {
            ++out.warped;
            continue;
        }
        // One note out of reach gives up the whole chart: the result is built anew, without the
        // rows and counts gathered so far.
        if (!std::isfinite(*seconds) || *seconds > kLongestSongSeconds) {
            char what[96];
            std::snprintf(what, sizeof what, "beat %.6g lies at %.6g s of the music", n.beat, *seconds);
            return ConvertedChart{{}, std::string(what) + ", past the hour a song may last", 0, 0, {}};
        }
        std::optional<double>& last = lastKept[static_cast<std::size_t>(n.panel)];
        // A tiny tolerance: 16ths at a unit of a 16th are a unit apart, not less.
        if (last && *seconds - *last < unitSeconds - 1e-9) {
            ++out.merged;
            continue;
        }
        // Moves only for a kept note. With a unit of 0.125 s and notes in one panel at 1.0, 1.0625
        // and 1.125 s, the second is merged, and the third stays, since it is measured from 1.0.
        last = *seconds;
        // Notes on the same beat get exactly the same time and so share a row, and the map hands
        // the rows back in time order.
        ChartRow& row = rows[*seconds];
        row.noteSeconds = *seconds;
        // A note at 3 s with a delay of 1 s, a flight of 2.97 s and a unit of 0.5 s gets timing
        // 1.03 / 0.5 = 2.06.
        row.timing = (*seconds + musicDelaySeconds - kFlightSeconds) / unitSeconds;
        if (std::find(row.panels.begin(), row.panels.end(), n.panel) == row.panels.end()) row.panels.push_back(n.panel);
    }
    int num = 0;
    char buf[64];
    for (auto& [seconds, row] : rows) {
        std::sort(row.panels.begin(), row.panels.end());
        std::snprintf(buf, sizeof buf, "%.9g,%d", row.timing, ++num);
        std::string line = buf;
        // Each line has four position pairs, with the unused ones at the end as zeros. Panels 0
        // and 2 at 2.06 in the first row give
        // "2.06,1,-0.4211121,15.05133,0.1389999,15.05133,0,0,0,0".
        for (std::size_t k = 0; k < 4; ++k) {
            if (k < row.panels.size()) {
                std::snprintf(buf, sizeof buf, ",%.7g,%.7g", kPanelX[static_cast<std::size_t>(row.panels[k])], kPanelY);
                line += buf;
            } else {
                line += ",0,0";
            }
        }
        out.csv += line + "\n";
        out.rows.push_back(row);
    }
    return out;
}

double musicDelayFor(const std::vector<const SimChart*>& charts, const Timing& song) {
    double earliest = 1e300;
    for (const SimChart* c : charts) {
        const Timing& t = c->timing ? *c->timing : song;
        for (const SimNote& n : c->notes)
            if (const auto s = t.secondsAt(n.beat)) earliest = std::min(earliest, *s);
    }
    // No note has a time, as with an empty list or with notes only inside warps, so the shortest
    // delay will do.
    if (earliest > 1e299) return 1.0;
    // Rounds up to a whole millisecond; the 1e-6 keeps a rounding error from adding one more. An
    // earliest note at 0.5 s needs 2.97 - 0.5 = 2.47 s, one at 5 s needs less than nothing and
    // gets 1 s.
    return std::max(1.0, std::ceil((kFlightSeconds - earliest) * 1000.0 - 1e-6) / 1000.0);
}

// The match is exact, so the name has to be in the form difficultyCase() gives. Two difficulties
// can land on the same result, and choosing between them is left to the caller.
std::optional<std::string> gameDifficultyOf(std::string_view d) {
    if (d == "Beginner" || d == "Easy") return "Easy";
    if (d == "Medium") return "Normal";
    if (d == "Hard" || d == "Challenge") return "Hard";
    return std::nullopt;
}

int difficultyRank(std::string_view d) {
    static constexpr std::array<std::string_view, 5> kOrder{"Beginner", "Easy", "Medium", "Hard", "Challenge"};
    for (std::size_t i = 0; i < kOrder.size(); ++i)
        if (kOrder[i] == d) return static_cast<int>(i);
    // Any name outside the list shares this rank, after the five known ones.
    return 5;
}

}   // namespace songimport
