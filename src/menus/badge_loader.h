// badge_loader.h: clear badges. GetBadge reads the stored badge of the song just played (for the
// result screen). On the stage select a BadgeLoader sits on each badge picture, named
// "S" + n + "EasyBadge" / "NormalBadge" / "HardBadge" (n = 1 … 10), and shows that stage and
// difficulty's stored badge: hidden for none, the scene's picture for a clear, FullComBadge for a
// full gauge. An object of any other name is left as the scene made it.
#pragma once
#include <memory>
#include <string>

#include "platform/core/component.h"

class Image;
class Picture;

class BadgeLoader : public Component {
public:
    static constexpr int kLastStageNumber = 10;   // badge names are matched for stages 1 … 10
    static inline int getbadge = 0;               // the last clear badge read from the store

    std::shared_ptr<Picture> FullComBadge;   // the picture for badge 2; set in the scene
    std::string ButtonName;                  // this object's name, taken on creation
    Ref<Object> badge;                       // the active object of that name
    Ref<Image> badgeImg;                     // its UI image

    // The stored "CB" of ReadScene::SceneName's row into getbadge (unchanged without a row); returns it.
    static int GetBadge();
    // Shows badge for getbadge 2 (with FullComBadge) and 1 (its own picture), hides it otherwise.
    void BadgeJudge();

protected:
    void onCreate() override;
};
