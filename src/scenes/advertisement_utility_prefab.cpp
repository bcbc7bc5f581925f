#include "scenes/advertisement_utility_prefab.h"

#include "orvo/advertisement_utility.h"
#include "platform/core/engine.h"
#include "platform/core/prefab.h"
#include "platform/core/scene.h"
#include "platform/services/simulated_ad_network.h"
#include "platform/store/text_resources.h"

const Prefab& advertisementUtilityPrefab() {
    static const Prefab prefab("AdvertisementUtility", [](Object& root) {
        const TextResources assets(root.scene().engine().config().assetsRoot);
        auto& service = root.add<Orvo::AdvertisementUtility>();
        service.appSettingData = Orvo::OrvoAppSettingData::load(assets);
        service.placementIDData = Orvo::OrvoPlacementIDData::load(assets);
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
    const Orvo::OrvoPlacementIDData ids = Orvo::OrvoPlacementIDData::load(TextResources(engine.config().assetsRoot));
    network->serve(ids.BannerPlacementID(), ids.fullScreenPlacements());
}
