/*
 * Looks up the engine's replay module at start and again on a click; a missing module counts as
 * nothing to watch.
 */
#include "scenes/watch_replay.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/replay_module.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "stage/stage_table.h"

namespace {

constexpr Color32 kUnavailable{110, 110, 140, 255};

ReplayModule* replaysOf(Component& c) { return c.object().scene().engine().module<ReplayModule>(); }

}   // namespace

void WatchReplay::onStart() {
    Object* o = button.get();
    const ReplayModule* replays = replaysOf(*this);
    if (!o || (replays && replays->canWatch())) return;
    if (Button* b = o->get<Button>()) b->setEnabled(false);
    if (Image* i = o->get<Image>()) i->setColor(kUnavailable);
    // The label is a child object, as uiButton builds it, so the tint on the button's own image
    // does not reach it.
    for (Object* child : o->transform().children())
        if (Text* label = child->get<Text>()) label->setColor(kUnavailable);
}

void WatchReplay::OnWatchReplayButtonClicked() {
    // Without the module a click does nothing.
    if (ReplayModule* replays = replaysOf(*this))
        replays->watchLast(object().scene().engine(), std::string(SceneNames::MusicSelect));
}
