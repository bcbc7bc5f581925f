// shared_state.h: the rules for the state that passes between scenes. Nothing to call: this is the one
// place the rules are written down, beside the stage table whose scenes they span. Each static is a
// static member of the class it names, declared by the code that builds that class.
//
//   ScoreCounter::score, combo, finalcombo      int     reset by ScoreCounter::onCreate
//   MissJudge::miss                             int     reset by MissJudge::onCreate
//   ClearBar::hp                                float   reset by ClearBar::onCreate
//   ClearBar::clear                             int     reset by ClearBar::onCreate
//   ClearBar::jud                               Ref<Object>, set by ClearBar::onCreate to its judge object
//   ReadScene::SceneName                        std::string, set by ReadScene::onCreate
//   ButtonController::ButtonName                std::string
//   LevelSelect::highscore                      float
//   LevelSelect::maxcombo                       int
//   BadgeLoader::getbadge                       int
//   Pauser::targets                             list of Ref<Pauser>
//   SingletonComponent<T>::instance             Ref<T>
//
// The rules:
// - Every static is 0, false or empty when the process starts; none is saved. Records outlive the
//   process only through the preferences store (record keys in stage_table.h).
// - They keep their values across scene loads: that is their whole purpose.
// - A song scene's components reset the run's statics in onCreate, never in onDestroy. The old scene's
//   onDestroys run at the end of the frame, before the next scene is built, so a reset there would
//   wipe the run before the result screen reads it.
// - A static that names a scene object or component holds a handle (Ref<T>), never a pointer. After a
//   load the handle reads empty, and every operation through an empty handle does nothing: a stage
//   that ends in a scene without a ClearBar finds ClearBar::jud empty instead of a removed object.
// - Tests: statics outlive test cases, so a test sets every static it relies on.
#pragma once
