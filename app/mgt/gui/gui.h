// The web GUI's command channel (output handle 9) as numbered messages reach it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One response as guiCommandResponse received it.
struct guiResponseT {
    uint32_t code;
    uint32_t severity;
    uint32_t module;
    uint32_t number;
    std::string text;
};

// Takes a numbered message meant for a web GUI command with its formatted text.
void guiCommandResponse(uint32_t code, uint32_t severity, uint32_t module, uint32_t number,
                        const char *text);
// The responses received since the last take; taking empties the record.
std::vector<guiResponseT> guiResponseTake();
