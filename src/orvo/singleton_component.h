// singleton_component.h: the base of a component type of which one object is registered and kept
// across scene loads; later duplicates remove themselves. One set of statics per T.
//   class AdvertisementUtility : public SingletonComponent<AdvertisementUtility> { ... };
#pragma once
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"

namespace Orvo {

template <class T>
class SingletonComponent : public Component {
public:
    // The registered object; when there is none, the first active T of the scene in scene order is
    // registered and returned (or nothing). Empty once its object is removed or its engine is gone.
    static Ref<T> Instance() {
        if (!instance()) instance() = findFirst();
        return instance();
    }
    // True when nothing is registered; never searches.
    static bool IsNullInstance() { return !instance(); }

protected:
    // The creation step; derived types call it first. A duplicate removes its whole object (at the
    // end of the frame) and stays unregistered; otherwise this becomes the instance and its object
    // survives scene loads.
    void onCreate() override {
        T* self = static_cast<T*>(this);
        if (T* current = instance().get(); current && current != self) {
            object().scene().remove(object());
            return;
        }
        instance() = Ref<T>(self);
        object().keepAcrossLoads();
    }

    bool isRegisteredInstance() const { return instance().get() == static_cast<const T*>(this); }

    // The registered object (a static of each T). A function so that Ref<T> is made only once T is
    // complete: T derives from this class, so it is incomplete while this class is instantiated.
    static Ref<T>& instance() {
        static Ref<T> registered;
        return registered;
    }

private:
    static Ref<T> findFirst() {
        Engine* engine = Engine::current();
        if (!engine) return {};
        for (const auto& o : engine->scene().objects()) {
            if (o->removalPending() || !o->active()) continue;
            if (T* t = o->template get<T>(); t && t->enabled()) return Ref<T>(t);
        }
        return {};
    }
};

}  // namespace Orvo
