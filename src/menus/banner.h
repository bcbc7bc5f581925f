// banner.h: the title screen's banner and start event. The start button's scene change is a
// ButtonController handler bound to the same button after this one.
#pragma once
#include "platform/core/component.h"

class Banner : public Component {
public:
    void OnStartButtonClicked();   // sends "GameStart" without parameters; loads nothing

protected:
    void onCreate() override;      // shows the banner advert
};
