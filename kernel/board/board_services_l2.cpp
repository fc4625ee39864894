// The L2 cache error exception: reads and clears the error registers,
// prints them and decides whether the error was handled.
#include <cstdio>
#include <cstring>

#include "board_model.h"
#include "board_services.h"
#include "os_console.h"

namespace {

constexpr uint32_t attributeValid_f = 0x1;
constexpr uint32_t attributeType_f = 0x001F0000;
// Transaction types of an error that needs no further action.
constexpr uint32_t typesHandled_f[] = {0, 0x100000, 0x110000};
// The width of an instruction, stepped over after a probe fault.
constexpr uintptr_t instructionSize_f = 4;

void valuePrint_f(void (*print)(const char *line), const char *label, uint32_t value)
{
    char line[64];
    std::snprintf(line, sizeof line, "%s 0x%08X\n", label, value);
    print(line);
}

// The operating system's console print.
void consolePrint_f(const char *line)
{
    OsConsoleWrite(line, std::strlen(line));
}

}  // namespace

uint32_t BoardL2ErrorHandle(const boardL2ErrorT *error, boardMemoryProbeT *probe,
                            uintptr_t *returnAddress, void (*print)(const char *line))
{
    valuePrint_f(print, "l2errdet ", error->detect);
    valuePrint_f(print, "l2errattr", error->attribute);
    valuePrint_f(print, "l2erraddr", error->address);
    if (probe != nullptr && probe->probing) {
        probe->faulted = TRUE;
        *returnAddress += instructionSize_f;
        return 0;
    }
    if ((error->attribute & attributeValid_f) == 0)
        return 0;
    for (const uint32_t type : typesHandled_f)
        if ((error->attribute & attributeType_f) == type)
            return 0;
    valuePrint_f(print, "unkown L2ERRATTR value", error->attribute);
    return 1;
}

uint32_t L2Handler(boardMemoryProbeT *probe, uintptr_t *returnAddress)
{
    boardL2ErrorT error{};
    error.detect = BoardBusRead32(BOARD_L2_ERROR_DETECT);
    BoardBusWrite32(BOARD_L2_ERROR_DETECT, error.detect);
    error.attribute = BoardBusRead32(BOARD_L2_ERROR_ATTRIBUTE);
    BoardBusWrite32(BOARD_L2_ERROR_ATTRIBUTE, error.attribute);
    error.address = BoardBusRead32(BOARD_L2_ERROR_ADDRESS);
    return BoardL2ErrorHandle(&error, probe, returnAddress, consolePrint_f);
}
