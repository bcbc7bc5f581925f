// button.h: a clickable UI rect. A click is a press and a release inside the rect of an active,
// enabled button that is the topmost button under the pointer at both (the input module decides,
// see UiHitTest); its handlers then run in the order they were added, at the frame's input step.
// A button on no canvas takes no clicks.
#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/core/component.h"

class Button final : public Component {
public:
    bool frozenByPause() const override { return false; }   // an engine part: a pause leaves it be
    using Handler = std::function<void()>;

    void addHandler(Handler handler);        // an empty handler is ignored
    void clearHandlers() { handlers_.clear(); }
    std::size_t handlerCount() const { return handlers_.size(); }

    // Runs the handlers that are present now, in order; one added meanwhile waits for the next click.
    // Called by the input module; tests and menus may call it to act as if clicked.
    void click();

private:
    std::vector<Handler> handlers_;
};
