// kind_cast.h: the cast behind Object::get and Engine::module, asked for every component or module
// each time something is looked up.
#pragma once
#include <type_traits>
#include <typeinfo>

// dynamic_cast<T*>(p), where for a final class (nothing derives from it) the one question is whether p's
// type is T: a comparison of the two types instead of the run-time library's walk up p's class tree
// with a name comparison at every step. The same answer either way.
template <class T, class Base>
T* kindCast(Base* p) {
    if constexpr (std::is_final_v<T>) {
        return p && typeid(*p) == typeid(T) ? static_cast<T*>(p) : nullptr;
    } else {
        return dynamic_cast<T*>(p);
    }
}
