// A settings file's text, read by both settings assets of the game and by each kind of field read:
// any fault leaves defaults and log lines, never an exception or a crash.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_file.h"
#include "orvo/orvo_app_setting_data.h"
#include "orvo/orvo_placement_id_data.h"
#include "orvo/settings_file.h"
#include "platform/store/text_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const auto& root = fuzz::scratch();
    fuzz::writeFile(root / Orvo::OrvoPlacementIDData::kFile, data, size);
    fuzz::writeFile(root / Orvo::OrvoAppSettingData::kFile, data, size);
    const TextResources resources(root);
    (void)Orvo::OrvoPlacementIDData::load(resources).fullScreenPlacements();
    (void)Orvo::OrvoAppSettingData::load(resources);

    const Orvo::SettingsFile file(resources, Orvo::OrvoPlacementIDData::kFile);
    std::string text, placement;
    bool flag = false;
    std::vector<std::string> placements;
    file.readText("a", text);
    file.readPlacement("b", placement);
    file.readBool("c", flag);
    file.readPlacementArray("d", placements);
    file.warnUnknown({"a", "b", "c", "d"});
    return 0;
}
