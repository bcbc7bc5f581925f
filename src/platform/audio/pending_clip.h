// pending_clip.h: a clip made away from the main thread, so that opening a screen that plays one (a
// song's preview) never waits for a decoder. Ask, then look each frame whether it is ready:
//   PendingClip p = PendingClip::excerpt("music/new_age1.wav", root, {51.5, 12, 1});
//   ... if (p.ready()) { ExcerptLoad got = p.take(); source.setClip(got.clip); }
#pragma once
#include <filesystem>
#include <future>

#include "platform/audio/audio_clip.h"

class PendingClip {
public:
    PendingClip() = default;   // nothing asked for: never ready
    // AudioClip::loadExcerpt on a thread of its own (in the browser build, which has none, here and now).
    static PendingClip excerpt(std::filesystem::path path, std::filesystem::path assetsRoot, AudioExcerpt excerpt);

    bool asked() const { return load_.valid(); }
    bool ready() const;   // asked, and made
    // The clip and its problem text, once: waits while it is not ready; an empty clip when nothing was asked.
    ExcerptLoad take();

private:
    // Going out of scope before it is made waits for the thread (a whole-file decode, the rare case:
    // a WAV at the mixer's rate is open at once).
    std::future<ExcerptLoad> load_;
};
