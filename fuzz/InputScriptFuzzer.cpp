// The input-script parser; what it accepts must read back the same when formatted again.
#include "platform/InputEvent.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<platform::ScriptedEvent> events;
    std::string error;
    if (!platform::ParseInputScript(text, events, error)) {
        if (error.empty()) {
            __builtin_trap(); // a refusal must say why
        }
        return 0;
    }
    // One line for each event, in order, so that event i is expected back as reread[i].
    std::string again;
    for (const platform::ScriptedEvent& e : events) {
        again += platform::FormatScriptLine(e.frame, e.event) + "\n";
    }
    std::vector<platform::ScriptedEvent> reread;
    // The sizes are compared before the loop below, which keeps reread[i] in range there.
    if (!platform::ParseInputScript(again, reread, error) || reread.size() != events.size()) {
        __builtin_trap();
    }
    for (std::size_t i = 0; i < events.size(); ++i) {
        // Events are compared by their formatted lines: formatting, parsing and formatting again
        // must give the same text.
        if (platform::FormatScriptLine(reread[i].frame, reread[i].event) !=
            platform::FormatScriptLine(events[i].frame, events[i].event)) {
            __builtin_trap();
        }
    }
    return 0;
}
