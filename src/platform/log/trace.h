// trace.h: the machine-readable event trace of --trace, one line per event on standard output:
//   trace t=1.250 frame=75 step=62 scene=NewAge1 ev=spawn prefab=MusicCube x=-0.33333 y=15.00000 z=70.00000
// Values never hold spaces (callers encode them); coordinates carry 5 decimals and -0 is written 0.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Trace {

bool enabled();
void setEnabled(bool on);
void setOutput(std::FILE* out);           // default: standard output

// Test capture: lines are kept in memory (and written nowhere) while capture is on.
void startCapture();
std::vector<std::string> stopCapture();
const std::vector<std::string>& captured();

std::string coordinate(float value);      // 5 decimals, locale-free, "-0.00000" becomes "0.00000"
std::string shortFloat(float value);      // shortest text that reads back as the same float
std::string percentEncode(std::string_view text);   // spaces, controls and '%' as %XX

// One event line; written when the builder goes out of scope. Costs nothing while tracing is off.
class Line {
public:
    explicit Line(const char* event);
    Line(const Line&) = delete;
    Line& operator=(const Line&) = delete;
    ~Line();
    Line& kv(const char* key, std::string_view value);
    Line& kv(const char* key, long long value);
    Line& coord(const char* key, float value);

private:
    bool on_;
    std::string text_;
};

inline Line event(const char* name) { return Line(name); }

}  // namespace Trace
