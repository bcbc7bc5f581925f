// song_fixture.h: a song-like test scene (blade with UICounter, wall with MissJudge, ScoreCounter with
// its displays, ClearBar with a slider, BGM with a synthetic clip) and a minimal "Result" scene.
// A driver drops "Cube"-tagged boxes into the blade ('H') or the wall ('M') at listed fixed steps.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "judgement/bgm.h"
#include "judgement/clear_bar.h"
#include "judgement/miss_judge.h"
#include "judgement/miss_mark.h"
#include "judgement/result.h"
#include "judgement/score_counter.h"
#include "judgement/ui_counter.h"
#include "menus/read_scene.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "support/headless.h"

namespace judgement_test {

inline const Vector3 kBladeAt{0, 0, 55};
inline const Vector3 kWallAt{0, 0, 40};

// Drops one cube per listed step: plan[step] = 'H' (into the blade), 'M' (into the wall), or another
// tag's box ('B' into the blade, 'W' into the wall, tagged "Flame"). Each box is removed after its step.
class CubeDriver : public Component {
public:
    std::map<int, std::string> plan;   // fixed step (from 1) -> events of that step
    int step = 0;

protected:
    void onFixedStep() override {
        ++step;
        for (const Ref<Object>& r : dropped_)
            if (Object* o = r.get()) o->scene().remove(*o);
        dropped_.clear();
        const auto it = plan.find(step);
        if (it == plan.end()) return;
        for (char c : it->second) {
            const bool blade = c == 'H' || c == 'B';
            Object& cube = object().scene().createObject("TestCube");
            cube.setTag(c == 'H' || c == 'M' ? "Cube" : "Flame");
            cube.transform().setPosition(blade ? kBladeAt : kWallAt);
            cube.add<BoxCollider>(Vector3(0.2f, 0.2f, 0.2f));
            dropped_.push_back(cube.ref());
        }
    }

private:
    std::vector<Ref<Object>> dropped_;
};

// Hits then misses as one plan string from step `from` on, one event a step.
inline std::map<int, std::string> sequence(const std::string& events, int from = 1) {
    std::map<int, std::string> plan;
    for (std::size_t i = 0; i < events.size(); ++i) plan[from + static_cast<int>(i)] = std::string(1, events[i]);
    return plan;
}

inline AudioClipPtr toneClip(float seconds, const std::string& name = "test tone") {
    const int frames = static_cast<int>(seconds * kAudioSampleRate);
    std::vector<float> s(static_cast<std::size_t>(frames), 0.25f);
    return AudioClip::fromSamples(std::move(s), 1, kAudioSampleRate, name);
}

struct SongSettings {
    std::map<int, std::string> plan;
    float gaugeMax = 100;
    float clipSeconds = 60;
    float musicDelay = 0;
    bool missingClip = false;
    bool noLinks = false;   // every link left empty
    Prefab missFlash;       // set: the wall also carries a MissMark with this flash and a "BreakText"
};

inline SongSettings& settings() {
    static SongSettings s;
    return s;
}

inline void buildSong(Scene& s) {
    const SongSettings& cfg = settings();
    Object& reader = s.createObject("Reader");
    reader.add<ReadScene>();

    Object& scoreText = s.createObject("ScoreText");
    scoreText.add<Text>("Score");
    Object& comboText = s.createObject("ComboText");
    comboText.add<Text>("");
    Object& scoreObj = s.createObject("Score");
    ScoreCounter& counter = scoreObj.add<ScoreCounter>();

    Object& blade = s.createObject("Blade");
    blade.setTag("Beam");
    blade.transform().setPosition(kBladeAt);
    blade.add<BoxCollider>(Vector3(1, 1, 1)).setTrigger(true);
    blade.add<AudioSource>(toneClip(0.1f, "hit"));
    UICounter& hits = blade.add<UICounter>();

    Object& wall = s.createObject("Wall");
    wall.transform().setPosition(kWallAt);
    wall.add<BoxCollider>(Vector3(1, 1, 1)).setTrigger(true);
    wall.add<AudioSource>(toneClip(0.1f, "miss"));
    MissJudge& misses = wall.add<MissJudge>();
    if (cfg.missFlash) {
        MissMark& mark = wall.add<MissMark>();
        mark.flash = cfg.missFlash;
        Object& breakText = s.createObject("BreakText");
        breakText.add<Text>("").setColor(Color32{255, 84, 100, 255});
        mark.BreakText = breakText.ref();
    }

    Object& gauge = s.createObject("Gauge");
    Slider& slider = gauge.add<Slider>();
    slider.setMaxValue(cfg.gaugeMax);
    Object& fillObj = s.createObject("Fill", &gauge);
    Image& fill = fillObj.add<Image>();
    Object& judge = s.createObject("Judge");
    ClearBar& bar = gauge.add<ClearBar>();

    Object& music = s.createObject("Music");
    music.add<AudioSource>();
    BGM& bgm = music.add<BGM>();
    bgm.sound = cfg.missingClip ? AudioClip::load("songs/there_is_no_such_song.wav") : toneClip(cfg.clipSeconds);
    bgm.timeOut = cfg.musicDelay;

    s.createObject("Driver").add<CubeDriver>().plan = cfg.plan;

    if (!cfg.noLinks) {
        counter.ScoreText = scoreText.ref();
        counter.ComboText = comboText.ref();
        hits.ScoreCount = scoreObj.ref();
        misses.ComboText = comboText.ref();
        bar.slider = Ref<Slider>(&slider);
        bar.fill = Ref<Image>(&fill);
        bar.judge = judge.ref();
    }
}

inline void buildResult(Scene& s) {
    Result& r = s.createObject("ResultScreen").add<Result>();
    const char* names[] = {"ScoreText", "HighScoreText", "ComboText", "MaxComboText", "MissText"};
    Ref<Text>* links[] = {&r.ScoreText, &r.HighScoreText, &r.ComboText, &r.MaxComboText, &r.MissText};
    for (int i = 0; i < 5; ++i) *links[i] = Ref<Text>(&s.createObject(names[i]).add<Text>("-"));
}

inline std::string textOf(Engine& e, const char* name) {
    Object* o = e.scene().find(name);
    if (!o) return "<hidden>";
    Text* t = o->get<Text>();
    return t ? t->text() : "<no text>";
}

}  // namespace judgement_test
