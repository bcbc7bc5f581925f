// runner.h: runs a game from a command line: options, log, trace, stores, backend, the frame loop.
// The game's main and the end-to-end tests call the same function with their own scene sets and backends.
#pragma once
#include <functional>
#include <string>

#include "platform/app/backend.h"
#include "platform/app/options.h"

class Engine;

struct GameDefinition {
    std::string firstScene = "Title";
    std::function<void(Engine&)> registerScenes;                      // every scene of the game
    std::function<void(Engine&, const RunOptions&)> setup;            // services, modules (optional)
};

// The exit status. `backends` is what this program can run on: Backends{} (headless only) or
// windowBackends() (window_backends.h, the cleave_backend library).
int runGame(int argc, const char* const* argv, const GameDefinition& game, const Backends& backends);
int runGame(const RunOptions& options, const GameDefinition& game, const Backends& backends);

std::filesystem::path defaultAssetsRoot();   // the assets folder beside the running binary
