// analytics_service.h: the local analytics service. Each custom event is checked, rate-limited and
// appended to the table `events` of analytics.sqlite3 in the data directory (the file and its table:
// platform/store/analytics_store.h); the result code says what happened. `params` is a JSON object
// whose floats always carry a point or an exponent (so json_type tells 'real' from 'integer').
// Main thread only.
#pragma once
#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/store/analytics_store.h"

enum class AnalyticsResult {
    Ok = 0,
    NotInitialized = 1,
    AnalyticsDisabled = 2,
    TooManyItems = 3,
    SizeLimitReached = 4,
    TooManyRequests = 5,
    InvalidData = 6,
    UnsupportedPlatform = 7,
};
const char* toString(AnalyticsResult result);   // the name: "Ok", "NotInitialized", ...

// A parameter keeps its type: text, integer or float.
using AnalyticsValue = std::variant<std::string, int, float>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue, std::less<>>;

class AnalyticsService : public EngineModule {
public:
    static constexpr std::size_t kMaxNameCharacters = 100;   // event names and keys: 1 to 100
    static constexpr std::size_t kMaxParameters = 10;
    static constexpr std::size_t kMaxTextBytes = 500;        // name, keys and values as text
    static constexpr std::size_t kMaxEventsPerWindow = 100;
    static constexpr double kWindowSeconds = 60;

    using Clock = std::function<double()>;   // seconds of the run's clock, for the rate limit

    struct Disabled {};
    // --no-analytics: every event answers AnalyticsDisabled and no file is made.
    explicit AnalyticsService(Disabled);
    // Opens (or creates, with its folders) the store now. A file that is not a valid database, or
    // whose events table has another shape, is moved aside as "<name>.corrupt-<UTC time>" and
    // replaced; if that fails every event answers NotInitialized. Each of these logs one line.
    AnalyticsService(const std::filesystem::path& file, Clock clock);
    ~AnalyticsService() override;
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    // Ok only once the row is committed. Refused events store nothing.
    AnalyticsResult customEvent(std::string_view name);
    AnalyticsResult customEvent(std::string_view name, const AnalyticsParameters& parameters);
    AnalyticsResult customEvent(std::string_view name, Vector3 position);

    bool usable() const { return store_ && store_->usable(); }
    bool disabled() const { return disabled_; }
    const std::filesystem::path& file() const { return file_; }

    // A value as the log and the size limit see it: text as is, integers in digits, floats in the
    // general format with 7 significant digits (1500 -> "1500", 12345678 -> "1.234568e+07").
    static std::string valueText(const AnalyticsValue& value);
    static void appendValueText(std::string& out, const AnalyticsValue& value);
    // The params column: a JSON object, keys in order, floats with a point or an exponent.
    static std::string paramsJson(const AnalyticsParameters& parameters);
    static void appendParamsJson(std::string& out, const AnalyticsParameters& parameters);

private:
    AnalyticsResult handle(std::string_view name, const AnalyticsParameters* parameters, const Vector3* position);
    AnalyticsResult check(std::string_view name, const AnalyticsParameters* parameters, const Vector3* position) const;
    bool rateLimited(double t);
    void countEvent(double t);
    bool insert(std::string_view name, const AnalyticsParameters* parameters, const Vector3* position, double t,
                std::string& reason);

    bool disabled_ = false;
    std::filesystem::path file_;
    Clock clock_;
    std::unique_ptr<AnalyticsStore> store_;   // none when disabled
    bool failureLogged_ = false;
    std::string scratch_;   // the JSON text, reused

    // The run's clock times of the stored events of the last minute, a ring.
    std::array<double, kMaxEventsPerWindow> recent_{};
    std::size_t recentStart_ = 0;
    std::size_t recentCount_ = 0;
};
