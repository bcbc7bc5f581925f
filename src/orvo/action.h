// action.h: the callbacks handed to the advert facade: no arguments, no result. An empty one is
// absent and never called. An outcome arrives seconds later, when what the action touches may be
// gone, so an action holds a handle, never a pointer:
//   Ad::ShowRewardedVideo(0, actionFor(Ref<Object>(&lock), [](Object& o) { o.scene().remove(o); }), {}, {});
#pragma once
#include <functional>
#include <utility>

#include "platform/core/handle.h"

namespace Orvo {

using Action = std::function<void()>;

// An action that calls `fn(target)` while the target exists and does nothing once it is gone.
template <class T, class F>
Action actionFor(Ref<T> target, F fn) {
    return [target, fn = std::move(fn)]() {
        if (T* t = target.get()) fn(*t);
    };
}

}  // namespace Orvo
