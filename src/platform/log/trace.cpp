/*
 * Builds trace lines as key=value text and sends them to a stream or a capture buffer. A Line
 * decides once, in its constructor, whether it is active; if so it writes the common prefix, the
 * kv and coord calls append fields, and the destructor emits the result. The switches and captured
 * lines live in one function-local static state.
 */
#include "platform/log/trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/core/engine.h"

namespace {

struct TraceState {
    bool enabled = false;
    bool capture = false;
    std::FILE* out = nullptr;
    std::vector<std::string> lines;
};

TraceState& state() {
    static TraceState s;
    return s;
}

void appendFixed(std::string& s, double v, int decimals) {
    char buf[64];
    // A float at 5 decimals needs at most 46 characters: a sign, 39 digits, the point and the
    // decimals.
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    s.append(buf, r.ptr);
}

}  // namespace

namespace Trace {

bool enabled() { return state().enabled || state().capture; }
void setEnabled(bool on) { state().enabled = on; }
void setOutput(std::FILE* out) { state().out = out; }

void startCapture() {
    state().capture = true;
    state().lines.clear();
}

std::vector<std::string> stopCapture() {
    state().capture = false;
    return std::move(state().lines);
}

const std::vector<std::string>& captured() { return state().lines; }

std::string coordinate(float value) {
    std::string s;
    appendFixed(s, static_cast<double>(value), 5);
    // Compared as text because small negatives such as -0.000001 also round to it.
    if (s == "-0.00000") s = "0.00000";
    return s;
}

std::string shortFloat(float value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Bytes from 0x80 up pass through, which leaves UTF-8 intact; a line break becomes %0A.
        if (c == ' ' || c == '%' || c < 0x20 || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

Line::Line(const char* event) : on_(Trace::enabled()) {
    if (!on_) return;
    text_ = "trace t=";
    // Without a current engine the numbers are 0 and the scene is blank, so the line keeps the
    // same fields.
    const Engine* e = Engine::current();
    appendFixed(text_, e ? e->realTime() : 0.0, 3);
    text_ += " frame=";
    text_ += std::to_string(e ? e->sceneFrames() : 0);
    text_ += " step=";
    text_ += std::to_string(e ? e->sceneSteps() : 0);
    text_ += " scene=";
    text_ += e ? percentEncode(e->sceneName()) : std::string();
    text_ += " ev=";
    text_ += event;
}

Line::~Line() {
    if (!on_) return;
    TraceState& s = state();
    // The destination is looked up here, not at construction; a line begun while tracing was on is
    // still emitted if it has been switched off since.
    if (s.capture) {
        s.lines.push_back(std::move(text_));
        return;
    }
    std::FILE* out = s.out ? s.out : stdout;
    text_ += '\n';
    std::fwrite(text_.data(), 1, text_.size(), out);
    std::fflush(out);
}

Line& Line::kv(const char* key, std::string_view value) {
    if (!on_) return *this;
    text_ += ' ';
    text_ += key;
    text_ += '=';
    text_ += value;
    return *this;
}

Line& Line::kv(const char* key, long long value) { return on_ ? kv(key, std::to_string(value)) : *this; }

Line& Line::coord(const char* key, float value) { return on_ ? kv(key, coordinate(value)) : *this; }

}  // namespace Trace
