#include "judgement/player_offset.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/input/replay_module.h"
#include "platform/store/prefs_store.h"

namespace {

float clampOffset(float seconds) {
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, -kPlayerOffsetRangeSeconds, kPlayerOffsetRangeSeconds);
}

}   // namespace

float playerOffsetSeconds(const PrefsStore* store) {
    // A replay plays with the offset its run had, so it plays the same on any store.
    if (const Engine* engine = Engine::current())
        if (const ReplayModule* replays = engine->module<ReplayModule>())
            if (const auto recorded = replays->playbackOffset()) return clampOffset(*recorded);
    return store ? clampOffset(store->getFloat(kPlayerOffsetKey, 0)) : 0.0f;
}

bool storePlayerOffset(PrefsStore* store, float seconds) {
    if (!store) return false;
    store->setFloat(kPlayerOffsetKey, clampOffset(seconds));
    return store->save();
}
