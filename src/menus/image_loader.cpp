#include "menus/image_loader.h"

#include "menus/button_controller.h"
#include "platform/ui/image.h"

void ImageLoader::onCreate() {
    image = Ref<Image>(getComponent<Image>());
    ButtonName = ButtonController::ButtonName;
    // The art knows ten stage buttons; "Stage10" is the bonus slot, which has no row in the stage table.
    for (int k = 1; k <= kTitleCount; ++k) {
        if (ButtonName != "Stage" + std::to_string(k)) continue;
        const auto entry = static_cast<std::size_t>(k - 1);
        Image* img = image.get();
        // An entry the scene left empty keeps the scene's picture rather than blanking the art.
        if (img && entry < SongTitle.size() && SongTitle[entry]) img->setPicture(SongTitle[entry]);
        return;
    }
}
