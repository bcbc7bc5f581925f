// prefab.h: a template: a named function that fills a freshly made root object (components, children).
// Scene::spawn builds the whole template first and then runs its onCreates. An empty Prefab is "unset".
#pragma once
#include <functional>
#include <string>
#include <utility>

class Object;

struct Prefab {
    std::string name;
    std::function<void(Object& root)> build;

    Prefab() = default;
    Prefab(std::string n, std::function<void(Object&)> b) : name(std::move(n)), build(std::move(b)) {}
    bool empty() const { return !build; }
    explicit operator bool() const { return !empty(); }
};
