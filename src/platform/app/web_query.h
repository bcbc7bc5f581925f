// web_query.h: the page's URL query as the command line's options. `?scene=NewAge1&autoplay&trace`
// reads as `--scene=NewAge1 --autoplay --trace`: each key is an option without its dashes, a value is
// percent-decoded ('+' is a space), and the command line's own parser then checks them all, so a bad
// value gets the very message (and exit status 2) the native game gives.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct WebQuery {
    std::vector<std::string> arguments;   // for parseCommandLine, starting with the program's name
    bool fixedRate = false;   // `frame-rate` was given: the simulated clock
    int framesPerCallback = 1;   // the page's own `frames-per-callback` (fixed rate only)
    std::optional<std::string> error;   // a query the page cannot take; nothing else is set then
};

// `query` with or without its leading '?'. The page's storage and its packaged assets are set by the
// page, so `data-dir`, `assets` and `log` are refused.
WebQuery parseWebQuery(std::string_view query);
