// log.h: the debug log. One call, one line, UTF-8 passed through untouched.
// Lines go to standard error or to a file (--log FILE); tests capture them instead.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Log {

void line(std::string_view text);                 // writes text and a line break
bool toFile(const std::filesystem::path& file);   // false: the file cannot be opened, stderr stays
void toStderr();

// Test capture: while on, lines are kept in memory (and not written out).
void startCapture();
std::vector<std::string> stopCapture();           // the captured lines; capture ends
const std::vector<std::string>& captured();       // the lines so far, capture goes on
bool capturing();

}  // namespace Log
