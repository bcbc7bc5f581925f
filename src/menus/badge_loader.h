// badge_loader.h: clear badges. GetBadge reads the stored badge of the song just played (for the
// result screen); the badge display of the stage select reads the badge of its own object's name.
#pragma once
#include "platform/core/component.h"

class BadgeLoader : public Component {
public:
    static inline int getbadge = 0;   // the last clear badge read from the store

    // The stored "CB" of ReadScene::SceneName's row into getbadge (unchanged without a row); returns it.
    static int GetBadge();
};
