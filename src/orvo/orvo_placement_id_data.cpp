/*
 * Reads the placement names over their built-in defaults and merges the two full-screen lists into
 * one without repeats.
 */
#include "orvo/orvo_placement_id_data.h"

#include <algorithm>

#include "orvo/settings_file.h"

namespace Orvo {

std::vector<std::string> OrvoPlacementIDData::fullScreenPlacements() const {
    std::vector<std::string> all;
    // First-seen order is kept: {"video", "a"} followed by {"a", "rewardedVideo"} gives video, a,
    // rewardedVideo.
    for (const auto* list : {&interstitialPlacementIDArray, &rewardedVideoPlacementIDArray})
        for (const std::string& id : *list)
            if (std::find(all.begin(), all.end(), id) == all.end()) all.push_back(id);
    return all;
}

OrvoPlacementIDData OrvoPlacementIDData::load(const TextResources& resources) {
    OrvoPlacementIDData data;
    const SettingsFile file(resources, kFile);
    file.readPlacement("bannerPlacementID", data.bannerPlacementID);
    file.readPlacementArray("interstitialPlacementIDArray", data.interstitialPlacementIDArray);
    file.readPlacementArray("rewardedVideoPlacementIDArray", data.rewardedVideoPlacementIDArray);
    // Must name every field read above, or a valid field would be reported as unknown.
    file.warnUnknown({"bannerPlacementID", "interstitialPlacementIDArray", "rewardedVideoPlacementIDArray"});
    return data;
}

}  // namespace Orvo
