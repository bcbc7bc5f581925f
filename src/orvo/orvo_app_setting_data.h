// orvo_app_setting_data.h: the advertising game ids and the test flag, a settings asset loaded from
// settings/orvo_app_setting_data.json under the assets root (fields by name; see settings_file.h).
#pragma once
#include <string>

class TextResources;

namespace Orvo {

class OrvoAppSettingData {
public:
    static constexpr const char* kFile = "settings/orvo_app_setting_data.json";

    std::string androidGameID;   // the id the advertising service knows the game by
    std::string iOSGameID;       // kept with the settings; nothing reads it
    bool testMode = false;       // ask for test adverts

    bool TestMode() const { return testMode; }
    const std::string& GetGameID() const { return androidGameID; }

    // The shipped settings; what is missing or wrong keeps its default, with a "settings:" line.
    static OrvoAppSettingData load(const TextResources& resources);
};

}  // namespace Orvo
