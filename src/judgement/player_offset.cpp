#include "judgement/player_offset.h"

#include <algorithm>
#include <cmath>

#include "platform/store/prefs_store.h"

namespace {

float clampOffset(float seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, -kPlayerOffsetRangeSeconds, kPlayerOffsetRangeSeconds);
}

}   // namespace

float playerOffsetSeconds(const PrefsStore* store) {
    return store ? clampOffset(store->getFloat(kPlayerOffsetKey, 0)) : 0.0f;
}

bool storePlayerOffset(PrefsStore* store, float seconds) {
    if (!store) return false;
    store->setFloat(kPlayerOffsetKey, clampOffset(seconds));
    return store->save();
}
