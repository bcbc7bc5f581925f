/*
 * Writes log lines to standard error, an appended file or a memory buffer, picked on each call
 * from one function-local static state. Capture takes precedence over the file, and ending it
 * brings the earlier destination back.
 */
#include "platform/log/log.h"

#include <cstdio>

namespace {

struct LogState {
    std::FILE* file = nullptr;   // nullptr: standard error
    bool capture = false;
    std::vector<std::string> lines;
    ~LogState() {
        if (file) std::fclose(file);
    }
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

namespace Log {

void line(std::string_view text) {
    LogState& s = state();
    if (s.capture) {
        s.lines.emplace_back(text);
        return;
    }
    std::FILE* out = s.file ? s.file : stderr;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fputc('\n', out);
    // Flushed per line, so what was logged is out of the process's buffer if it crashes next.
    std::fflush(out);
}

bool toFile(const std::filesystem::path& file) {
    // Opened before the old file is closed, so a failure leaves the current destination in use.
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) return false;
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    s.file = f;
    return true;
}

void toStderr() {
    LogState& s = state();
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
}

void startCapture() {
    LogState& s = state();
    s.capture = true;
    s.lines.clear();
}

std::vector<std::string> stopCapture() {
    LogState& s = state();
    s.capture = false;
    return std::move(s.lines);
}

const std::vector<std::string>& captured() { return state().lines; }

bool capturing() { return state().capture; }

}  // namespace Log
