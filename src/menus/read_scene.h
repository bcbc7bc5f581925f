// read_scene.h: every song scene holds one. On creation it shows the banner and records the scene's
// name, which retry, next and the result screen read after the song.
#pragma once
#include <string>

#include "platform/core/component.h"

class ReadScene : public Component {
public:
    static inline std::string SceneName;   // the song scene played last

    static const std::string& Read() { return SceneName; }

protected:
    void onCreate() override;
};
