/*
 * Runs a preview from request to removal. start() keeps a matching preview or makes a new object
 * with an empty source and a pending excerpt; onFrame() puts the clip in once it can be taken and
 * plays it. leave() only marks the preview and notes the time, after which onFrame() lowers the
 * volume and removes the object. Several previews can exist at once, one starting while older ones
 * fade.
 */
#include "menus/song_preview.h"

#include <algorithm>
#include <cstdio>

#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_output.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/log/trace.h"

namespace {

constexpr const char* kObjectName = "SongPreview";

// Visits leaving previews too, until their removal is pending; callers that want only the current
// one test leaving_ themselves.
template <class F>
void eachPreview(const Scene& scene, F&& f) {
    for (const auto& o : scene.objects())
        if (o->name() == kObjectName && !o->removalPending())
            if (SongPreview* p = o->get<SongPreview>()) f(*p);
}

std::string seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(s));
    return text;
}

}   // namespace

void SongPreview::start(Scene& scene, const std::string& music, const std::filesystem::path& root, float fromSeconds) {
    bool kept = false;
    eachPreview(scene, [&](SongPreview& p) {
        if (!p.leaving_ && p.music_ == music && p.from_ == fromSeconds) {
            // A preview carried over to another screen takes that screen as its home, or onFrame()
            // would see a foreign scene name and fade it out.
            p.home_ = scene.name();
            kept = true;
        } else {
            p.leave();
        }
    });
    if (kept) return;
    Object& holder = scene.createObject(kObjectName);
    holder.keepAcrossLoads();
    // The clip is empty but named after the music, so the source exists before the excerpt has
    // been cut.
    AudioSource& source = holder.add<AudioSource>(AudioClip::empty(music), kVolume);
    source.setGroup(AudioGroup::Music);
    source.setLooping(true);
    SongPreview& preview = holder.add<SongPreview>();
    preview.music_ = music;
    preview.from_ = fromSeconds;
    preview.home_ = scene.name();
    preview.pending_ = PendingClip::excerpt(music, root, {fromSeconds, kSeconds, kFadeSeconds});
}

void SongPreview::stop(Scene& scene) {
    eachPreview(scene, [](SongPreview& p) { p.leave(); });
}

bool SongPreview::sounding(const Scene& scene) {
    bool any = false;
    eachPreview(scene, [&any](SongPreview&) { any = true; });
    return any;
}

SongPreview* SongPreview::playing(const Scene& scene) {
    SongPreview* found = nullptr;
    eachPreview(scene, [&found](SongPreview& p) {
        if (!p.leaving_) found = &p;
    });
    return found;
}

void SongPreview::leave() {
    // A repeated call must not move leftAt_, which would start the fade again.
    if (leaving_) return;
    leaving_ = true;
    leftAt_ = engine().realTime();
    // The end is traced only for a preview whose start was traced.
    if (started_) Trace::event("music").kv("what", "preview_end");
}

void SongPreview::onFrame() {
    Engine& e = engine();
    if (!leaving_ && e.sceneName() != home_) leave();
    AudioSource* source = getComponent<AudioSource>();
    // With the null output the clip is taken without asking whether it is ready.
    const bool waits = e.module<NullAudioOutput>() != nullptr;
    // A preview that is left before its clip arrives never starts to sound; it still stays for the
    // length of the fade before it is removed.
    if (!leaving_ && pending_.asked() && (waits || pending_.ready())) {
        ExcerptLoad load = pending_.take();
        if (!load.problem.empty()) Log::line("audio: " + music_ + ": " + load.problem);
        if (source && !load.clip->isEmpty()) {
            source->setClip(load.clip);
            source->play();
            started_ = true;
            Trace::event("music")
                .kv("what", "preview")
                .kv("clip", Trace::percentEncode(music_))
                .kv("from", seconds(from_));
        }
    }
    if (!leaving_) return;
    const auto gone = static_cast<float>(e.realTime() - leftAt_);
    if (gone >= kLeaveSeconds) {
        object().scene().remove(object());   // a removed source stops
        return;
    }
    // 0.1 s after leaving, the factor is 1 - 0.1 / 0.5 = 0.8 and the volume 0.8 * 0.8 = 0.64.
    if (source) source->setVolume(kVolume * std::clamp(1 - gone / kLeaveSeconds, 0.0f, 1.0f));
}
