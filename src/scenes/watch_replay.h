// watch_replay.h: the result screen's WATCH REPLAY. It plays the run just played (the one kept as
// replays/last.replay) in the game, its song with the recorded frames and input; when the song ends the
// game is back on this run's result, and a press or Escape during it leads to the stage select. Without
// a run to watch (the result reached without playing) the button is shown greyed and takes no press.
#pragma once
#include "platform/core/component.h"

class WatchReplay : public Component {
public:
    Ref<Object> button;   // the WATCH REPLAY button; set in the scene

    void OnWatchReplayButtonClicked();

protected:
    void onStart() override;
};
