// song_preview.h: the looping preview of a song's music on the menus: kSeconds of it from the song's
// chorus, faded in and out at the loop's ends (the fades are in the clip, so the loop has no seam), on
// the music volume of the settings. Its object "SongPreview" is kept across loads: when the screen it
// was started on is left it fades out over kLeaveSeconds and goes. While any preview sounds the menus'
// loop (MenuMusic) holds still.
//
// The clip is cut from the song's file away from the main thread (PendingClip), so a screen that
// starts a preview opens without waiting for a decoder; the preview is heard from the first frame in
// which its clip is ready. On the simulated clock (headless, the null audio output) the frame waits for
// it instead, so a headless run sounds the same every time.
#pragma once
#include <filesystem>
#include <string>

#include "platform/audio/pending_clip.h"
#include "platform/core/component.h"

class Scene;

class SongPreview : public Component {
public:
    static constexpr float kSeconds = 12;
    static constexpr float kFadeSeconds = 1;   // at each end of the loop
    static constexpr float kLeaveSeconds = 0.5f;   // the fade when its screen is left or it is stopped
    static constexpr float kVolume = 0.8f;

    bool frozenByPause() const override { return false; }

    // Starts the preview of `music` (a path under `root`) from `fromSeconds` of it, belonging to the
    // active scene. A preview of the same stretch that is not leaving goes on; any other fades out.
    static void start(Scene& scene, const std::string& music, const std::filesystem::path& root, float fromSeconds);
    static void stop(Scene& scene);   // every preview fades out
    // A preview is asked for, plays or fades out (the menu loop waits for all of them to be gone).
    static bool sounding(const Scene& scene);
    // The preview that is not leaving, or nullptr.
    static SongPreview* playing(const Scene& scene);

    const std::string& music() const { return music_; }
    float fromSeconds() const { return from_; }
    bool leaving() const { return leaving_; }

protected:
    void onFrame() override;

private:
    void leave();

    PendingClip pending_;
    std::string music_;
    std::string home_;   // the scene it plays on
    float from_ = 0;
    bool started_ = false;
    bool leaving_ = false;
    double leftAt_ = 0;   // real time when the fade out began
};
