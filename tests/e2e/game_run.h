// game_run.h: one run of the e2e game in a process of its own: a script, the command line, and what
// came out (exit status, trace lines on standard output, the log file).
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace e2e {

struct GameRun {
    int status = -1;
    std::vector<std::string> trace;   // standard output: the --trace lines
    std::vector<std::string> log;     // the --log file

    std::vector<std::string> events(const std::string& ev) const;   // trace lines with " ev=<ev>"
    // "name" of every scene line, in order.
    std::vector<std::string> scenes() const;
    // The first trace line of `ev` whose keys hold every "key=value" of `match` (empty: none).
    std::string first(const std::string& ev, const std::vector<std::string>& match = {}) const;
    int count(const std::string& logLine) const;   // log lines equal to it
};

// A fresh, empty folder under the test's temporary folder.
std::filesystem::path freshDir(const std::string& name);

// Runs "tests_e2e --game --headless --trace --data-dir DIR --log FILE --script FILE ARGS...".
GameRun playGame(const std::filesystem::path& dataDir, const std::string& script, const std::vector<std::string>& args);

std::string value(const std::string& traceLine, const std::string& key);   // "" when absent
double seconds(const std::string& traceLine);                              // its t=
long long frameOf(const std::string& traceLine);                           // its frame=

}  // namespace e2e
