#include "judgement/result.h"

#include <charconv>

#include "judgement/clear_bar.h"
#include "judgement/miss_judge.h"
#include "judgement/score_counter.h"
#include "menus/badge_loader.h"
#include "menus/read_scene.h"
#include "orvo/ad.h"
#include "orvo/orvo_analytics_utility.h"
#include "platform/core/engine.h"
#include "platform/log/trace.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/text.h"
#include "songs/song_folder.h"
#include "stage/stage_table.h"

namespace {

void setText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->setText(value);
}

// A song folder's scene keeps its records under its own keys (songs/song_folder.h).
std::optional<RecordKeys> keysOfScene(const std::string& sceneName) {
    if (auto folderKeys = folderRecordKeysOfScene(sceneName)) return folderKeys;
    const auto place = stageOfScene(sceneName);
    if (!place) return std::nullopt;
    return recordKeysOf(place->buttonName, place->difficulty);
}

}  // namespace

std::string Result::formatScore(float value) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}

void Result::onCreate() {
    Orvo::Ad::HideBanner();
    Orvo::Ad::ShowInterstitial(0);

    SceneName = ReadScene::SceneName;
    score = static_cast<float>(ScoreCounter::score);
    combo = ScoreCounter::finalcombo;
    miss = MissJudge::miss;
    clear = ClearBar::clear;
    gauge = ClearBar::share;

    highscore = 0;
    maxcombo = 0;
    StoredRecords stored;
    if (const auto keys = keysOfScene(SceneName)) {
        stored = readRecords(Engine::current()->prefs(), *keys);
        highscore = stored.highScore;
        maxcombo = stored.maxCombo;
    }
    // A song folder has no stage row for the badge loader to read: its badge is its own "CB" key.
    getbadge = folderRecordKeysOfScene(SceneName) ? stored.clearBadge : BadgeLoader::GetBadge();

    newHighScore = score > highscore;
    newMaxCombo = combo > maxcombo;
    newBadge = clear > getbadge;
    if (newHighScore) highscore = score;
    if (newMaxCombo) maxcombo = combo;
    if (newBadge) getbadge = clear;

    setText(ScoreText, formatScore(score));
    setText(HighScoreText, formatScore(highscore));
    setText(ComboText, std::to_string(combo));
    setText(MaxComboText, std::to_string(maxcombo));
    setText(MissText, std::to_string(miss));

    const bool saved = Save();
    Trace::event("result")
        .kv("stage", Trace::percentEncode(SceneName))
        .kv("score", formatScore(score))
        .kv("highscore", formatScore(highscore))
        .kv("combo", combo)
        .kv("maxcombo", maxcombo)
        .kv("miss", miss)
        .kv("clear", clear)
        .kv("badge", getbadge)
        .kv("saved", saved ? 1 : 0);

    Orvo::OrvoAnalyticsUtility::TrackEvent("Progress", "Stage", SceneName);
    Orvo::OrvoAnalyticsUtility::TrackEvent("Progress", "Score", score);
    Orvo::OrvoAnalyticsUtility::TrackEvent("Progress", "Combo", combo);
    Orvo::OrvoAnalyticsUtility::TrackEvent("Progress", "Miss", miss);
    Orvo::OrvoAnalyticsUtility::TrackEvent("Progress", "Clear", clear);
}

bool Result::Save() {
    PrefsStore* store = Engine::current()->prefs();
    bool written = false;
    if (const auto keys = keysOfScene(SceneName); keys && store) {
        store->setFloat(keys->highScore, highscore);
        store->setInt(keys->maxCombo, maxcombo);
        store->setInt(keys->clearBadge, getbadge);
        written = true;
    }
    // A failed commit keeps the values pending in the store (and says so once); they are written at
    // the next save or at exit. True only when this run's records are on disk: a store kept in
    // memory "saves" without a file.
    const bool committed = store && store->save() && store->persistent() && store->pendingCount() == 0;
    return written && committed;
}
