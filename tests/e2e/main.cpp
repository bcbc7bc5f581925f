// The end-to-end program. Run as "tests_e2e --game <cleave options>" it is the game on the e2e scene
// set, exactly as cleave runs; otherwise it runs the tests, which start it that way in a process of
// its own for every run, so each run begins with the statics and stores a fresh game would have.
#include <gtest/gtest.h>

#include <cstring>

#include "e2e_game.h"
#include "platform/app/window_backends.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--game") == 0) {
        argv[1] = argv[0];   // the game's command line, with the program name in front
        return runGame(argc - 1, argv + 1, e2e::e2eGame(), windowBackends());
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
