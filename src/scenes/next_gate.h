// next_gate.h: the result screen's NEXT button only when it leads somewhere the player may go. While
// the next stage is locked on the stage select (stages 4 to 6 until the stage before is cleared on
// Normal) NEXT takes no press and a lock lies over it that leads to the stage select, where a video
// opens it; where there is no next stage at this difficulty NEXT is shown unavailable. The hint says
// which. NEXT's own handler is left as it is.
#pragma once
#include "platform/core/component.h"

class Button;
class Text;

class NextGate : public Component {
public:
    Ref<Object> next;   // the NEXT button; set in the scene
    Ref<Object> lock;   // the lock overlay over it (a button to the stage select)
    Ref<Text> hint;   // one line under the panel

protected:
    void onStart() override;
};
