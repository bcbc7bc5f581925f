// art_cache.h: every generated picture is made once per process and then shared, by a key that names
// it ("song_art/3", "button/primary"). A picture is painted when it is first drawn or read, never in a run
// that draws nothing.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/render/picture.h"

namespace Art {

// The cached picture of `key`, made by `make` when its size or pixels are first read. Thread-safe; `make`
// runs at most once per key.
std::shared_ptr<Picture> cachedPicture(const std::string& key, const std::function<Picture()>& make);
// Forgets every cached picture, so the next call makes it again (the benchmark and the tests of
// determinism use this). Pictures already handed out stay valid and unchanged.
void clearArtCache();

}  // namespace Art
