// call_scene.h: the result screen's retry and next. SceneName is the song just played, copied from
// ReadScene::SceneName on creation (empty when the result screen was opened without a song).
#pragma once
#include <string>

#include "platform/core/component.h"

class CallScene : public Component {
public:
    std::string SceneName;

    void OnRetryButtonClicked();   // loads SceneName (an empty or unknown name: the engine says so)
    // The next stage's scene of the same difficulty: ButtonController::ButtonName becomes its button
    // name, then it loads. Without a successor ("GoWhen1", "TryToFly2", any other name) nothing changes.
    void OnNextButtonClicked();

protected:
    void onCreate() override;
};
