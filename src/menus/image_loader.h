// image_loader.h: the song title picture of the difficulty select. For ButtonController::ButtonName
// "Stage" + k (k = 1 … 10) the object's UI image shows SongTitle entry k, counted from 1; a k past
// the end of SongTitle (or an empty entry), any other name or none keeps the scene's picture.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"

class Image;
class Picture;

class ImageLoader : public Component {
public:
    static constexpr int kTitleCount = 10;

    Ref<Image> image;                                 // this object's UI image, taken on creation
    std::vector<std::shared_ptr<Picture>> SongTitle;  // stages 1 … 10 in order; set in the scene
    std::string ButtonName;                           // ButtonController::ButtonName, copied on creation

protected:
    void onCreate() override;
};
