// menu_rig.h: a headless engine for the menus' scene tests: an in-memory preferences store, every scene
// name of the game registered (empty until a test builds it) and the statics the menus share reset.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "menus/badge_loader.h"
#include "menus/button_controller.h"
#include "menus/level_select.h"
#include "menus/pauser.h"
#include "menus/read_scene.h"
#include "platform/store/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_layout.h"
#include "platform/ui/text.h"
#include "stage/stage_table.h"
#include "support/headless.h"

namespace menus_test {

inline void resetSharedState() {
    ButtonController::ButtonName.clear();
    ReadScene::SceneName.clear();
    LevelSelect::highscore = 0;
    LevelSelect::maxcombo = 0;
    BadgeLoader::getbadge = 0;
    Pauser::targets.clear();
}

struct MenuRig {
    TestEngine te;

    explicit MenuRig(double fps = 60) : te(fps) {
        resetSharedState();
        te.engine.setPrefs(PrefsStore::openInMemory());
        for (const StageRow& row : stageRows()) {
            te.scene(std::string(row.easyScene), [](Scene&) {});
            if (!row.normalScene.empty()) te.scene(std::string(row.normalScene), [](Scene&) {});
        }
        for (std::string_view name : {SceneNames::MusicSelect, SceneNames::LevelSelect, SceneNames::Result,
                                      SceneNames::Tutorial})
            te.scene(std::string(name), [](Scene&) {});
    }

    PrefsStore& prefs() { return *te.engine.prefs(); }
    void scene(const std::string& name, SceneBuilder builder) { te.scene(name, std::move(builder)); }
    void start(const std::string& name) { te.start(name); }
    void frames(int n) { te.frames(n); }
    const std::string& sceneName() const { return te.engine.sceneName(); }
    Scene& objects() { return te.engine.scene(); }

    // Any object of that name, shown or hidden; nullptr when there is none.
    Object* any(const std::string& name) {
        for (const auto& o : objects().objects())
            if (o->name() == name && !o->removalPending()) return o.get();
        return nullptr;
    }
    bool shown(const std::string& name) {
        Object* o = any(name);
        return o && o->active();
    }
    std::string text(const std::string& name) {
        Object* o = any(name);
        Text* t = o ? o->get<Text>() : nullptr;
        return t ? t->text() : "<none>";
    }
};

// UI pieces for the test scenes: a canvas, and a button at a design-pixel rect of it.
inline Object& canvas(Scene& s, const std::string& name = "UiCanvas") {
    Object& o = s.createObject(name);
    o.add<Canvas>();
    return o;
}

inline Button& button(Scene& s, Object& parent, const std::string& name, Vector2 centre = {540, 960},
                      Vector2 size = {200, 100}) {
    Object& o = s.createObject(name, &parent);
    RectLayout& r = o.add<RectLayout>();
    r.setAnchors({0, 0}, {0, 0});
    r.setOffsets(centre - size * 0.5f, centre + size * 0.5f);
    o.add<Image>();
    return o.add<Button>();
}

inline Object& textObject(Scene& s, const std::string& name, const std::string& text, Object* parent = nullptr) {
    Object& o = s.createObject(name, parent);
    o.add<Text>(text);
    return o;
}

}  // namespace menus_test
