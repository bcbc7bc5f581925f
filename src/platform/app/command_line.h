// command_line.h: cleave's options, one table, parsed into RunOptions (CLI11 behind cli_parser.h).
// Unknown options and bad values print what is wrong; the caller exits with the returned status.
#pragma once
#include <optional>
#include <string>

#include "platform/app/options.h"

struct ParseResult {
    std::optional<RunOptions> options;   // absent: stop with `exitCode` (2 for an error, 0 for --help)
    int exitCode = 0;
};

ParseResult parseCommandLine(int argc, const char* const* argv);
