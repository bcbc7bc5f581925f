/*
 * Runs an excerpt load behind a future, so the caller can poll for the result and then collect it
 * once.
 */
#include "platform/audio/pending_clip.h"

#include <chrono>
#include <utility>

PendingClip PendingClip::excerpt(std::filesystem::path path, std::filesystem::path assetsRoot, AudioExcerpt excerpt) {
    PendingClip p;
#ifdef __EMSCRIPTEN__
    std::promise<ExcerptLoad> made;
    made.set_value(AudioClip::loadExcerpt(path, assetsRoot, excerpt));
    p.load_ = made.get_future();
#else
    p.load_ = std::async(std::launch::async, [path = std::move(path), root = std::move(assetsRoot), excerpt] {
        return AudioClip::loadExcerpt(path, root, excerpt);
    });
#endif
    return p;
}

bool PendingClip::ready() const {
    return load_.valid() && load_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

ExcerptLoad PendingClip::take() {
    // get() below leaves the future invalid, so a second take() ends here too, with the empty
    // clip.
    if (!load_.valid()) return {AudioClip::empty("no clip"), "no clip was asked for"};
    return load_.get();
}
