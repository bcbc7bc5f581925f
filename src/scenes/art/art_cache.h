// art_cache.h: every generated picture is made once per process and then shared, by a key that names
// it ("song_art/3", "button/primary").
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/picture.h"

namespace Art {

// The cached picture of `key`, made by `make` on first use. Thread-safe; `make` runs at most once per key.
std::shared_ptr<Picture> cachedPicture(const std::string& key, const std::function<Picture()>& make);
// Forgets every cached picture, so the next call makes it again (the benchmark and the tests of
// determinism use this). Pictures already handed out stay valid and unchanged.
void clearArtCache();

}  // namespace Art
