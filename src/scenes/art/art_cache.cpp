#include "scenes/art/art_cache.h"

#include <map>
#include <mutex>

namespace Art {

namespace {

struct Cache {
    std::recursive_mutex mutex;   // a picture may be made from other cached pictures
    std::map<std::string, std::shared_ptr<Picture>, std::less<>> pictures;
};

Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<Picture> cachedPicture(const std::string& key, const std::function<Picture()>& make) {
    Cache& c = cache();
    // Held while making: two threads asking for the same picture get one, and making is quick.
    std::lock_guard lock(c.mutex);
    auto found = c.pictures.find(key);
    if (found != c.pictures.end()) return found->second;
    auto picture = std::make_shared<Picture>(make ? make() : Picture{});
    c.pictures.emplace(key, picture);
    return picture;
}

void clearArtCache() {
    Cache& c = cache();
    std::lock_guard lock(c.mutex);
    c.pictures.clear();
}

}  // namespace Art
