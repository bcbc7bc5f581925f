// song_run.h: the trace lines a replay of a song run must reproduce, for the replay tests.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

// The last run of `song` in `lines`: from its scene line to its result line (or the end), the advertising
// network's and the analytics' own lines aside (their timers and threads run from the start of the
// process, not of the song), and so is the end of the difficulty select's preview, which fades out into
// the song's first frame from the menus before it.
inline std::vector<std::string> songRun(const std::vector<std::string>& lines, const std::string& song) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& l : lines) {
        if (l.find(" ev=scene name=" + song) != std::string::npos) {
            out.clear();
            in = true;
        }
        if (!in || l.find(" ev=event ") != std::string::npos || l.find(" ev=ad ") != std::string::npos ||
            l.find(" ev=music what=preview_end") != std::string::npos)
            continue;
        out.push_back(l);
        if (l.find(" ev=result ") != std::string::npos) in = false;
    }
    return out;
}

// Every run of `song` in `lines`, in order, each as songRun gives the last.
inline std::vector<std::vector<std::string>> songRuns(const std::vector<std::string>& lines, const std::string& song) {
    std::vector<std::vector<std::string>> runs;
    std::vector<std::string> upTo;
    for (const std::string& l : lines) {
        if (l.find(" ev=scene name=" + song) != std::string::npos && !upTo.empty()) {
            if (auto run = songRun(upTo, song); !run.empty()) runs.push_back(std::move(run));
            upTo.clear();
        }
        upTo.push_back(l);
    }
    if (auto run = songRun(upTo, song); !run.empty()) runs.push_back(std::move(run));
    return runs;
}

// The lines without their clock ("t=…"): a run watched later in the same process keeps its frames and
// steps but not its time since the start.
inline std::vector<std::string> withoutClock(std::vector<std::string> lines) {
    for (std::string& l : lines) {
        const auto t = l.find(" t=");
        if (t != std::string::npos) l.erase(t, l.find(' ', t + 1) - t);
    }
    return lines;
}

inline std::string fileText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}   // namespace test_support
