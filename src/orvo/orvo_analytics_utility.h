// orvo_analytics_utility.h: the one way the game sends analytics events. Each call sends one event
// to the analytics service (or the CallRecorder of a test) and writes one line with its result:
//   "<Analytics Event> Progress / Score : 3000 / Result = Ok"     (name / key : value)
//   "<Analytics Event> GameStart / Result = Ok"                   (no parameter, or a position)
// Control characters in the texts are written escaped (\n, \t, \xNN), so an event is always one line.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/services/analytics_service.h"

namespace Orvo {

// An event's one parameter value: text, an int or a float, keeping its type. A string literal is
// text; any other type (bool, double, long, char ...) does not compile.
class EventValue {
public:
    EventValue(const char* text) : value_(std::string(text ? text : "")) {}
    EventValue(std::string text) : value_(std::move(text)) {}
    EventValue(std::string_view text) : value_(std::string(text)) {}
    EventValue(int value) : value_(value) {}
    EventValue(float value) : value_(value) {}
    template <class T>
    EventValue(T) = delete;

    const AnalyticsValue& value() const { return value_; }
    AnalyticsValue& value() { return value_; }

private:
    AnalyticsValue value_;
};

class OrvoAnalyticsUtility {
public:
    static void TrackEvent(std::string_view customEventName, std::string_view eventName, EventValue data);
    static void TrackEvent(std::string_view customEventName);
    static void TrackEvent(std::string_view customEventName, Vector3 position);   // the position is not logged

    // The analytics line's escaping of control characters; other text (non-ASCII too) is unchanged.
    static void appendEscaped(std::string& out, std::string_view text);
};

}  // namespace Orvo
