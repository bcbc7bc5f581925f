/*
 * Reads the first-launch flag into a member once, then works from that copy and writes it back
 * every frame.
 */
#include "menus/first_start.h"

#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/prefs_store.h"
#include "stage/stage_table.h"

void FirstStart::onCreate() { FirstBool = readFirstBool(Engine::current()->prefs()); }

void FirstStart::onFrame() {
    if (FirstBool == 0) {
        FirstBool = 1;
        Log::line("あ");
    }
    // A save that could not commit is tried again on the next frame.
    if (PrefsStore* store = Engine::current()->prefs()) {
        store->setInt(FirstBoolKey, FirstBool);
        store->save();
    }
}
