/*
 * Sends an analytics event to the active CallRecorder or, without one, to the engine's analytics
 * service, then logs the event with its result. The TrackEvent overloads carry a named value,
 * nothing, or a position. Each starts from NotInitialized, which stays as the result when there is
 * neither a recorder nor a service. Caller text is escaped on its way into the line, and finish()
 * appends the result, writes the line and passes the event to the trace.
 */
#include "orvo/orvo_analytics_utility.h"

#include <optional>
#include <utility>

#include "orvo/call_recorder.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"

namespace Orvo {

namespace {

AnalyticsService* service() {
    Engine* engine = Engine::current();
    return engine ? engine->module<AnalyticsService>() : nullptr;
}

void traceEvent(std::string_view name, AnalyticsResult result) {
    // Tested first, so that the name is not encoded for nothing while tracing is off.
    if (!Trace::enabled()) return;
    Trace::event("event").kv("name", Trace::percentEncode(name)).kv("result", toString(result));
}

void finish(std::string& line, std::string_view name, AnalyticsResult result) {
    line += " / Result = ";
    line += toString(result);
    Log::line(line);
    traceEvent(name, result);
}

}  // namespace

// Keeps an event on one log line by replacing control characters with visible text. Newline and
// tab get their short forms; other bytes below 0x20, and 0x7F, become \x and two hex digits. Byte
// 0x1B gives \x1B: the high half is 1 and the low half is 11, which is B in the table. Bytes from
// 0x80 up pass unchanged, so UTF-8 text stays intact.
void OrvoAnalyticsUtility::appendEscaped(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    for (const char ch : text) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass the test for below
        // 0x20 and index outside the hex table.
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
}

void OrvoAnalyticsUtility::TrackEvent(std::string_view customEventName, std::string_view eventName, EventValue data) {
    AnalyticsResult result = AnalyticsResult::NotInitialized;
    std::string line = "<Analytics Event> ";
    appendEscaped(line, customEventName);
    line += " / ";
    appendEscaped(line, eventName);
    line += " : ";
    // Only text needs escaping here; the service's own formatter writes the other value types.
    if (const auto* text = std::get_if<std::string>(&data.value()))
        appendEscaped(line, *text);
    else
        AnalyticsService::appendValueText(line, data.value());

    AnalyticsParameters parameters;
    // Moves the value out of data, so the log text above has to be built before this step.
    parameters.emplace(std::string(eventName), std::move(data.value()));
    if (CallRecorder* r = CallRecorder::active())
        result = r->recordEvent(std::string(customEventName), std::move(parameters), std::nullopt);
    else if (AnalyticsService* s = service())
        result = s->customEvent(customEventName, parameters);
    finish(line, customEventName, result);
}

void OrvoAnalyticsUtility::TrackEvent(std::string_view customEventName) {
    AnalyticsResult result = AnalyticsResult::NotInitialized;
    // Recorded with no parameters and no position, which tells this overload apart from the other
    // two in a test.
    if (CallRecorder* r = CallRecorder::active())
        result = r->recordEvent(std::string(customEventName), {}, std::nullopt);
    else if (AnalyticsService* s = service())
        result = s->customEvent(customEventName);
    std::string line = "<Analytics Event> ";
    appendEscaped(line, customEventName);
    finish(line, customEventName, result);
}

void OrvoAnalyticsUtility::TrackEvent(std::string_view customEventName, Vector3 position) {
    AnalyticsResult result = AnalyticsResult::NotInitialized;
    if (CallRecorder* r = CallRecorder::active())
        result = r->recordEvent(std::string(customEventName), {}, position);
    else if (AnalyticsService* s = service())
        result = s->customEvent(customEventName, position);
    // The position goes to the recorder or the service only; the log line holds just the event
    // name and the result.
    std::string line = "<Analytics Event> ";
    appendEscaped(line, customEventName);
    finish(line, customEventName, result);
}

}  // namespace Orvo
