/*
 * Starts this same executable again as the game, waits for it to end, and turns what it wrote into
 * lines the tests can query. playGame writes the script, sends the child's standard output to a
 * trace file, then reads trace and log back into a GameRun. The GameRun trace queries rest on
 * value(), which picks one key out of a line. Files are numbered per process, so several runs can
 * share a data folder without overwriting each other's output.
 */
#include "game_run.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <fstream>

#include "support/scratch_dir.h"

extern char** environ;

namespace fs = std::filesystem;

namespace e2e {

namespace {

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

// The needle's leading space keeps "name" from matching inside "scenename=". A value ends at the
// next space, so it cannot contain one.
std::string value(const std::string& line, const std::string& key) {
    const std::string needle = " " + key + "=";
    const auto at = line.find(needle);
    if (at == std::string::npos) return "";
    const auto from = at + needle.size();
    const auto to = line.find(' ', from);
    return line.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

double seconds(const std::string& line) {
    // Read by position after the 8 characters of "trace t=": "trace t=1.500 ev=scene" gives 1.5.
    const std::string t = line.rfind("trace t=", 0) == 0 ? line.substr(8, line.find(' ', 8) - 8) : "";
    return t.empty() ? -1 : std::stod(t);
}

long long frameOf(const std::string& line) {
    const std::string f = value(line, "frame");
    return f.empty() ? -1 : std::stoll(f);
}

std::vector<std::string> GameRun::events(const std::string& ev) const {
    std::vector<std::string> out;
    for (const auto& l : trace)
        if (value(l, "ev") == ev) out.push_back(l);
    return out;
}

std::vector<std::string> GameRun::scenes() const {
    std::vector<std::string> out;
    for (const auto& l : events("scene")) out.push_back(value(l, "name"));
    return out;
}

std::string GameRun::first(const std::string& ev, const std::vector<std::string>& match) const {
    for (const auto& l : events(ev)) {
        bool all = true;
        for (const auto& kv : match) {
            // An entry "what=" matches lines where the key is absent as well as empty, since
            // value() gives "" for both.
            const auto eq = kv.find('=');
            all = all && value(l, kv.substr(0, eq)) == kv.substr(eq + 1);
        }
        if (all) return l;
    }
    return "";
}

int GameRun::count(const std::string& logLine) const {
    int n = 0;
    for (const auto& l : log) n += l == logLine;
    return n;
}

fs::path freshDir(const std::string& name) {
    return test_support::scratchDir("e2e_" + name);
}

GameRun playGame(const fs::path& dataDir, const std::string& script, const std::vector<std::string>& args) {
    GameRun run;
    static int serial = 0;
    const std::string id = std::to_string(++serial);
    const fs::path scriptFile = dataDir / ("script" + id + ".txt");
    const fs::path traceFile = dataDir / ("trace" + id + ".txt");
    const fs::path logFile = dataDir / ("log" + id + ".txt");
    std::ofstream(scriptFile) << script;

    // "--game" must stay the first argument: main() looks for it only there.
    std::vector<std::string> argv{"/proc/self/exe", "--game", "--headless", "--trace", "--data-dir", dataDir.string(),
                                  "--log", logFile.string(), "--script", scriptFile.string(), "--assets",
                                  CLEAVE_TEST_ASSETS};
    argv.insert(argv.end(), args.begin(), args.end());
    // These pointers reach into argv's strings, so argv must not change from here until the spawn.
    std::vector<char*> cargs;
    cargs.reserve(argv.size() + 1);
    for (auto& a : argv) cargs.push_back(a.data());
    cargs.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, traceFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, cargs.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // ADD_FAILURE does not stop the test; the caller sees the default status -1.
    if (rc != 0) {
        ADD_FAILURE() << "cannot start the game: " << rc;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal never reads as 0: signal 11 gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.trace = readLines(traceFile);
    run.log = readLines(logFile);
    return run;
}

}  // namespace e2e
