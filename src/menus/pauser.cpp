#include "menus/pauser.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/log/log.h"

namespace {

// Pause() runs once per stop point; its search list is kept so a freeze allocates only once.
std::vector<Pauser*>& searchScratch() {
    static std::vector<Pauser*> found;
    return found;
}

}  // namespace

bool Pauser::switchable(const Component& component) { return component.frozenByPause(); }

void Pauser::onStart() { targets.push_back(Ref<Pauser>(this)); }

void Pauser::onDestroy() {
    // Empty handles go too: a pauser of an engine that shut down has nothing left to resume.
    std::erase_if(targets, [this](const Ref<Pauser>& r) {
        const Pauser* p = r.get();
        return !p || p == this;
    });
}

void Pauser::collect(Object& from, std::vector<Ref<Component>>& out) const {
    for (const auto& c : from.components())
        if (switchable(*c) && c->enabled()) out.push_back(Ref<Component>(c.get()));
    for (Object* child : from.transform().children())
        if (child->active()) collect(*child, out);
}

void Pauser::OnPause() {
    if (pauseBehavs) return;
    std::vector<Ref<Component>> kept;
    collect(object(), kept);
    // Stored first, switched off after, in the same order: this pauser may be among them.
    pauseBehavs = std::move(kept);
    for (const Ref<Component>& r : *pauseBehavs)
        if (Component* c = r.get()) c->setEnabled(false);
}

void Pauser::OnResume() {
    if (!pauseBehavs) return;
    for (const Ref<Component>& r : *pauseBehavs)
        if (Component* c = r.get()) c->setEnabled(true);
    pauseBehavs.reset();
}

void Pauser::Pause() {
    Engine* engine = Engine::current();
    if (!engine) return;
    std::vector<Pauser*>& found = searchScratch();
    found.clear();
    engine->scene().findAll(found, true);
    // Nothing is removed before the end of the frame, so every pauser found still exists here.
    for (Pauser* p : found) {
        Log::line(p->object().name());
        p->OnPause();
    }
    found.clear();
}

void Pauser::Resume() {
    // OnResume never registers or removes a pauser, so the registry holds still under this loop.
    for (const Ref<Pauser>& r : targets)
        if (Pauser* p = r.get()) p->OnResume();
}
