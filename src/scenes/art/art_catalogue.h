// art_catalogue.h: every generated picture by name, for the tools that dump them, the benchmark and
// the tests that check them all.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/picture.h"

namespace Art {

struct ArtEntry {
    std::string name;                                   // a file name without extension: "song_art_03"
    std::function<std::shared_ptr<Picture>()> picture;  // the cached picture
};

std::vector<ArtEntry> artCatalogue();

}  // namespace Art
