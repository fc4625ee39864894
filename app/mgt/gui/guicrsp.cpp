// The numbered messages of the GUI's command lines: the print engine hands
// over what commands print on the GUI's output handle, and the stacked
// command engine what the other units answer. An error joins the command
// error list, any response ends a WAIT for one.
#include <cstring>

#include "gui.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"

namespace {

// The IP module's "%s is already enabled" and "%s is already disabled" are
// printed as errors but change nothing a page needs to report.
constexpr uint32_t IP_MODULE_ID = 5;
constexpr uint32_t IP_ALREADY_ENABLED = 0x11B;
constexpr uint32_t IP_ALREADY_DISABLED = 0x11C;
constexpr uint32_t SEVERITY_WARNING = 2;
constexpr uint8_t WAIT_FOR_RESPONSE = 1;
constexpr uint8_t WAIT_ENDED_BY_RESPONSE = 1;

bool responseIsError_f(uint32_t severity, uint32_t module, uint32_t number)
{
    if (severity <= SEVERITY_WARNING)
        return false;
    return !(module == IP_MODULE_ID && (number == IP_ALREADY_ENABLED || number == IP_ALREADY_DISABLED));
}

void errorList_f(uint32_t severity, uint32_t number, const char *text)
{
    guiErrorItemT *item = guiErrorItemTake();
    if (item == nullptr)
        return;
    item->kind = GUI_ERROR_COMMAND;
    const size_t length = strnlen(text, sizeof item->text3 - 1);
    std::memcpy(item->text3, text, length);
    item->number1 = severity;
    item->number3 = number;
    guiCommandErrorAppend(item);
}

void lastFailedSet_f(bool failed)
{
    guiMain_g.lastCommandFailed[0] = failed ? '1' : '0';
    guiMain_g.lastCommandFailed[1] = '\0';
}

}  // namespace

void guiCommandResponse(uint32_t code, uint32_t severity, uint32_t module, uint32_t number, const char *text)
{
    if (text == nullptr)
        text = "";
    guiMain_g.responseReceived = 1;
    guiDebugPrint(GUI_DEBUG_COMMAND,
                  "\r\nguiCommandResponse: number=%u, severity=%u, module=%u, stringNumber=%u, string=%s", code,
                  severity, module, number, text);
    const bool error = responseIsError_f(severity, module, number);
    if (error)
        errorList_f(severity, number, text);
    lastFailedSet_f(error);
    if (guiMain_g.waitParameter == WAIT_FOR_RESPONSE) {
        guiMain_g.waitDone = 1;
        guiMain_g.waitResult = WAIT_ENDED_BY_RESPONSE;
    }
    guiCommandErrorCountRefresh();
}
