// result_summary.h: what the result screen says beside the Result texts: the outcome (CLEAR, FULL
// GAUGE or FAILED), the song and difficulty played, this run's gauge share and badge, and a NEW RECORD
// mark beside each record the run raised. Reads the Result of the scene once, after it has merged.
#pragma once
#include "platform/core/component.h"

class Result;
class Text;
class Image;

class ResultSummary : public Component {
public:
    Ref<Result> result;   // set in the scene
    Ref<Text> outcome;   // "CLEAR" / "FULL GAUGE" / "FAILED"
    Ref<Text> song;   // "Shutter · NORMAL"
    Ref<Text> gauge;   // "85%"
    Ref<Image> runBadge;   // the badge this run earned (hidden for none)
    Ref<Object> runBadgeNone;   // shown instead when the run earned none
    Ref<Object> bestBadgeNone;   // shown where the stored badge is none
    Ref<Object> newHighScore;   // the NEW RECORD marks
    Ref<Object> newMaxCombo;
    Ref<Object> newBadge;

protected:
    void onStart() override;
};
