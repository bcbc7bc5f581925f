/*
 * Fills the advertising settings from their JSON file; each read overwrites a default only when
 * its field is well formed, so a missing file yields empty ids and test mode off.
 */
#include "orvo/orvo_app_setting_data.h"

#include "orvo/settings_file.h"

namespace Orvo {

OrvoAppSettingData OrvoAppSettingData::load(const TextResources& resources) {
    OrvoAppSettingData data;
    const SettingsFile file(resources, kFile);
    file.readText("androidGameID", data.androidGameID);
    file.readText("iOSGameID", data.iOSGameID);
    file.readBool("testMode", data.testMode);
    file.warnUnknown({"androidGameID", "iOSGameID", "testMode"});
    return data;
}

}  // namespace Orvo
