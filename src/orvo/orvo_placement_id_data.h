// orvo_placement_id_data.h: the names of the advert placements, a settings asset loaded from
// settings/orvo_placement_id_data.json under the assets root (fields by name; see settings_file.h).
// The show operations pick an element of an array by index.
#pragma once
#include <string>
#include <vector>

class TextResources;

namespace Orvo {

class OrvoPlacementIDData {
public:
    static constexpr const char* kFile = "settings/orvo_placement_id_data.json";

    std::string bannerPlacementID = "banner";
    std::vector<std::string> interstitialPlacementIDArray{"video"};
    std::vector<std::string> rewardedVideoPlacementIDArray{"rewardedVideo"};

    const std::string& BannerPlacementID() const { return bannerPlacementID; }
    const std::vector<std::string>& InterstitialPlacementIDArray() const { return interstitialPlacementIDArray; }
    const std::vector<std::string>& RewardedVideoPlacementIDArray() const { return rewardedVideoPlacementIDArray; }

    // Every full-screen placement (interstitials, then rewarded videos), each once.
    std::vector<std::string> fullScreenPlacements() const;

    // The shipped settings; what is missing or wrong keeps its default, with a "settings:" line.
    static OrvoPlacementIDData load(const TextResources& resources);
};

}  // namespace Orvo
