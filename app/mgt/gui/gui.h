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

// The run request of the thread "GUI_Agent" and its record (nullptr until the
// web GUI creates it).
struct threadRecordT;
extern volatile uint32_t guiRunRequest_g;
extern threadRecordT *guiThreadRecord_g;
// 1 when a long GUI operation should yield now.
uint32_t guiYieldCheck();
