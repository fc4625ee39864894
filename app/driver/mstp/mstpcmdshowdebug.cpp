// SHOW MSTP DEBUG: the debug block of every port of the CIST, of one MSTI
// or of every tree: modes, output, timeout and the traced machines.
#include <cstring>

#include "mstpcmdint.h"
#include "mstpshowint.h"
#include "tty.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t TREE_WIDTH = 15;
constexpr uint32_t PORT_WIDTH = 6;
constexpr uint32_t MODES_WIDTH = 26;
constexpr uint32_t OUTPUT_WIDTH = 15;
constexpr uint32_t MASK_INDENT = 21;
constexpr uint32_t TEXT_SIZE = 80;

const char *const MACHINE_NAMES[] = {"PTM", "PRX", "PPM", "PIM", "PTX", "PRS", "PRT", "PST", "TCM"};

// Appends the name to the list text, after ", " when the list has one.
void listAdd_f(char *text, const char *name)
{
    if (text[0] != '\0')
        std::strcat(text, ", ");
    std::strcat(text, name);
}

// The text, then blanks up to the width; a longer text is printed whole.
void padded_f(uint32_t out, const char *text, uint32_t width)
{
    const uint32_t printed = utlPrint(out, "%s", text);
    if (printed < width)
        utlPrint(out, "%r", ' ', width - printed);
}

void modes_f(uint32_t out, uint32_t modes)
{
    char text[TEXT_SIZE] = {};
    if ((modes & MSTP_DEBUG_MSG) != 0)
        listAdd_f(text, "MSG");
    if ((modes & MSTP_DEBUG_PKT) != 0)
        listAdd_f(text, "PKT");
    if ((modes & MSTP_DEBUG_STATE) != 0)
        listAdd_f(text, "STATE");
    padded_f(out, text, MODES_WIDTH);
}

// An asynchronous port's session by its name, any other by its handle.
void output_f(uint32_t out, uint32_t handle)
{
    uint16_t kind = 0;
    char *description = nullptr;
    const char *name = ttyNamesGet(handle, &description);
    char text[TEXT_SIZE];
    if (ttySessionOwnerGet(handle, nullptr, &kind, nullptr) != 0 && kind == TTY_KIND_ASYN && name != nullptr)
        utlSnprint(text, sizeof text, "%s (%u)", name, handle);
    else
        utlSnprint(text, sizeof text, "TTY (%u)", handle);
    padded_f(out, text, OUTPUT_WIDTH);
}

void mask_f(uint32_t out, uint32_t mask)
{
    char text[TEXT_SIZE] = {};
    if (mask == 0) {
        std::strcat(text, "None");
    } else if (mask == MSTP_DEBUG_MASK_ALL) {
        std::strcat(text, "All");
    } else {
        for (uint32_t bit = 0; bit < sizeof MACHINE_NAMES / sizeof MACHINE_NAMES[0]; ++bit) {
            if ((mask & (1u << bit)) != 0)
                listAdd_f(text, MACHINE_NAMES[bit]);
        }
    }
    utlPrint(out, "%r%s\r\n", ' ', MASK_INDENT, text);
}

void entry_f(uint32_t out, absPortNumT port, const mstpDebugBlockT &debug)
{
    char number[TEXT_SIZE];
    utlSprint(number, "%P", switchPortGetDisplayNum(port));
    padded_f(out, number, PORT_WIDTH);
    if (debug.modes == 0) {
        utlPrint(out, "None\r\n");
        return;
    }
    modes_f(out, debug.modes);
    output_f(out, debug.output);
    if (debug.timeout == 0)
        utlPrint(out, "None\r\n");
    else
        utlPrint(out, "%u\r\n", debug.timeout);
    mask_f(out, debug.mask);
}

// One tree: its name in the first column, then an entry per port; an MSTI
// port without a record is noted on the console and left out.
void tree_f(uint32_t out, uint32_t tree)
{
    char name[MSTP_TREE_NAME_SIZE];
    mstpTreeNameGet(tree, name);
    utlPrint(out, "\r\n");
    padded_f(out, name, TREE_WIDTH);
    bool first = true;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const mstpTreePortT *treePort = mstpTreePortGet(tree, port);
        if (treePort == nullptr) {
            utlPrintDirect("***MSTID %u Port %P", tree, switchPortGetDisplayNum(port));
            continue;
        }
        if (!first)
            utlPrint(out, "%r", ' ', TREE_WIDTH);
        first = false;
        entry_f(out, port, treePort->vars.debug);
    }
}

}  // namespace

int32_t mstpCmdShowDebug(cmdContextT *context, const utlCmdRecordT *)
{
    const mstpCmdParamsT *params = mstpCmdParams(context);
    if (!mstpCmdNeedsCommon(context, params, MSTP_P_DEBUG_MSTI, "MSTI"))
        return 0;
    const uint32_t chosen = mstpCmdValue(params, MSTP_P_DEBUG_MSTI);
    if (chosen != MSTP_CMD_ALL && chosen != MSTP_CIST_ID && !mstpCmdMstiKnown(context, chosen))
        return 0;
    const uint32_t out = mstpCmdOut(context);
    utlPrint(out, "\r\nMSTP Instance  Port  Debug Modes               Output         Timeout\r\n");
    utlPrint(out, "                     State Machine Debug Modes\r\n");
    mstpShowRule(out, false);
    if (chosen != MSTP_CMD_ALL) {
        tree_f(out, chosen);
    } else {
        tree_f(out, MSTP_CIST_ID);
        for (const mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti))
            tree_f(out, msti->mstiId);
    }
    mstpShowRule(out, true);
    return 1;
}
