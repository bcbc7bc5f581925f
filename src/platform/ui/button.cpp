#include "platform/ui/button.h"

#include <utility>

void Button::addHandler(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
}

void Button::click() {
    // A copy: a handler may add or clear handlers, even its own, while it runs.
    const std::vector<Handler> run = handlers_;
    for (const Handler& h : run) h();
}
