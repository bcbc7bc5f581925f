// A --script file's text: it parses into actions in firing order, or fails with a message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "fuzz_file.h"
#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const ScriptParse parse = InputScript::parse(text, "fuzz.txt");
    if (!parse.script) {
        if (parse.error.empty()) std::abort();   // a refusal says why
        return 0;
    }
    double before = -std::numeric_limits<double>::infinity();
    for (const ScriptAction& a : parse.script->actions()) {
        if (!std::isfinite(a.seconds) || a.seconds < before) std::abort();
        if (a.kind != ScriptAction::Click && (!std::isfinite(a.at.x) || !std::isfinite(a.at.y))) std::abort();
        before = a.seconds;
    }
    return 0;
}
