#include "scenes/advertisement_utility_prefab.h"

#include "orvo/advertisement_utility.h"
#include "platform/core/engine.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/store/text_resources.h"

namespace {

// The shipped settings, read once a run: the network and every copy of the service object (each
// title scene builds one) share them, so a fault in a file is logged once, not once a reader.
class AdvertSettings : public EngineModule {
public:
    explicit AdvertSettings(const TextResources& assets)
        : app(Orvo::OrvoAppSettingData::load(assets)), placements(Orvo::OrvoPlacementIDData::load(assets)) {}
    const Orvo::OrvoAppSettingData app;
    const Orvo::OrvoPlacementIDData placements;
};

const AdvertSettings& advertSettings(Engine& engine) {
    if (const AdvertSettings* loaded = engine.module<AdvertSettings>()) return *loaded;
    return engine.addModule<AdvertSettings>(TextResources(engine.config().assetsRoot));
}

}  // namespace

const Prefab& advertisementUtilityPrefab() {
    static const Prefab prefab("AdvertisementUtility", [](Object& root) {
        const AdvertSettings& settings = advertSettings(root.scene().engine());
        auto& service = root.add<Orvo::AdvertisementUtility>();
        service.appSettingData = settings.app;
        service.placementIDData = settings.placements;
    });
    return prefab;
}

Object& addAdvertisementUtility(Scene& scene) {
    Object& root = scene.createObject("AdvertisementUtility");
    advertisementUtilityPrefab().build(root);
    return root;
}

void serveAdvertPlacements(Engine& engine) {
    SimulatedAdNetwork* network = engine.module<SimulatedAdNetwork>();
    if (!network) return;
    const Orvo::OrvoPlacementIDData& ids = advertSettings(engine).placements;
    network->serve(ids.BannerPlacementID(), ids.fullScreenPlacements());
}
