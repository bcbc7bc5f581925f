#include "scenes/art/art_cache.h"

#include <map>
#include <mutex>

namespace Art {

namespace {

struct Cache {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Picture>, std::less<>> pictures;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<Picture> cachedPicture(const std::string& key, const std::function<Picture()>& make) {
    Cache& c = cache();
    // Painted when first drawn or read, outside the lock (a picture may be made from other cached
    // pictures); the deferred picture itself makes sure two threads reading it paint it once.
    std::lock_guard lock(c.mutex);
    auto found = c.pictures.find(key);
    if (found != c.pictures.end()) return found->second;
    auto picture = Picture::deferred(make);
    c.pictures.emplace(key, picture);
    return picture;
}

void clearArtCache() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.pictures.clear();
}

}  // namespace Art
