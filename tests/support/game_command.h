// game_command.h: the game's own command line run in-process, as `cleave` runs it, on the headless
// backends (the tests that need the window pass windowBackends() themselves).
#pragma once
#include <string>
#include <vector>

#include "platform/app/backend.h"
#include "platform/app/runner.h"
#include "scenes/game.h"

namespace test_support {

// `cleave ARGS…`: its exit status.
inline int runCleave(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"cleave"};
    for (const auto& a : args) argv.push_back(a.c_str());
    return runGame(static_cast<int>(argv.size()), argv.data(), cleaveGame(), Backends{});
}

}   // namespace test_support
