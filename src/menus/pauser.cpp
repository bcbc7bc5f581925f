#include "menus/pauser.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/physics/body.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_holder.h"
#include "platform/render/particle_burst.h"
#include "platform/render/renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace {

// The engine's parts that are drawn, simulated or laid out rather than run: a freeze leaves them be.
bool engineElement(const Component& c) {
    return dynamic_cast<const Body*>(&c) || dynamic_cast<const Collider*>(&c) ||
           dynamic_cast<const MeshHolder*>(&c) || dynamic_cast<const Renderer*>(&c) ||
           dynamic_cast<const ParticleBurst*>(&c) || dynamic_cast<const Camera*>(&c) ||
           dynamic_cast<const Light*>(&c) || dynamic_cast<const Canvas*>(&c) ||
           dynamic_cast<const RectLayout*>(&c) || dynamic_cast<const Text*>(&c) ||
           dynamic_cast<const Image*>(&c) || dynamic_cast<const Button*>(&c) ||
           dynamic_cast<const Slider*>(&c);
}

// Pause() runs once per stop point; its search list is kept so a freeze allocates only once.
std::vector<Pauser*>& searchScratch() {
    static std::vector<Pauser*> found;
    return found;
}

}  // namespace

bool Pauser::switchable(const Component& component) {
    // Audio sources are switchable (silent, keeping their place); so is everything that is not an
    // engine element, which is every game component. The type decides, so the answer is kept per type.
    static std::unordered_map<std::type_index, bool> byType;
    const std::type_index type(typeid(component));
    if (const auto it = byType.find(type); it != byType.end()) return it->second;
    const bool on = dynamic_cast<const AudioSource*>(&component) || !engineElement(component);
    byType.emplace(type, on);
    return on;
}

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
