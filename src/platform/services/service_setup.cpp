/*
 * Turns the run's options into engine modules: first the advertising network with its view, then
 * the analytics service, enabled or disabled. The ads mode is checked before anything is added, so
 * a bad name leaves the engine untouched.
 */
#include "platform/services/service_setup.h"

#include <cstdio>

#include "platform/core/engine.h"
#include "platform/services/analytics_service.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/services/test_advert_view.h"
#include "platform/store/analytics_store.h"

bool installServices(Engine& engine, const RunOptions& options) {
    const std::optional<AdsMode> mode = adsModeFromName(options.ads);
    if (!mode) {
        std::fprintf(stderr, "--ads: \"%s\" is not a mode; use finish, skip, fail, error or never\n",
                     options.ads.c_str());
        return false;
    }
    // Captures the engine by reference, and the services keep copies of it, so the engine must
    // outlive them.
    auto clock = [&engine] { return engine.realTime(); };
    SimulatedAdNetwork& network = engine.addModule<SimulatedAdNetwork>(*mode, clock);
    network.setView(std::make_unique<TestAdvertView>(network, engine));
    if (options.noAnalytics)
        engine.addModule<AnalyticsService>(AnalyticsService::Disabled{});
    else
        engine.addModule<AnalyticsService>(
            engine.config().dataDir.empty() ? std::filesystem::path() : engine.config().dataDir / analyticsFileName,
            clock);
    return true;
}
