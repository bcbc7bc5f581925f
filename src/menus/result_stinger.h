// result_stinger.h: the result screen's stinger: a bright chord for a cleared run, a falling one for a
// failed run (ClearBar.clear as the song left it), once as the screen opens.
#pragma once
#include "platform/core/component.h"

class ResultStinger : public Component {
protected:
    void onStart() override;
};
