// The debug blocks of the tree ports outside the debug commands: their
// timeout, the shell's disable-all callback and its debug display.
#include "mstpint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t OUTER_RULE = 76;
constexpr uint32_t INNER_RULE = 68;
constexpr uint32_t PORT_WIDTH = 6;
constexpr uint32_t MODES_WIDTH = 13;
constexpr uint32_t TEXT_SIZE = 64;
constexpr uint32_t MODES_ALL = MSTP_DEBUG_MSG | MSTP_DEBUG_PKT | MSTP_DEBUG_STATE;

const char *const MASK_WORDS[] = {"ptm ", "prx ", "ppm ", "pim ", "ptx ", "prs ", "prt ", "pst ", "tcm "};

void debugTimeout_f(uintptr_t argument)
{
    mstpDebugBlockReset(reinterpret_cast<mstpDebugBlockT *>(argument));
}

void modesText_f(uint32_t modes, char *text)
{
    text[0] = '\0';
    if (modes == MODES_ALL) {
        utlSprint(text, "all");
        return;
    }
    char *end = text;
    if ((modes & MSTP_DEBUG_MSG) != 0)
        end += utlSprint(end, "msg ");
    if ((modes & MSTP_DEBUG_PKT) != 0)
        end += utlSprint(end, "pkt ");
    if ((modes & MSTP_DEBUG_STATE) != 0)
        utlSprint(end, "state ");
}

void maskText_f(uint32_t mask, char *text)
{
    text[0] = '\0';
    if (mask == 0) {
        utlSprint(text, "none");
        return;
    }
    if (mask == MSTP_DEBUG_MASK_ALL) {
        utlSprint(text, "all");
        return;
    }
    char *end = text;
    for (uint32_t bit = 0; bit < sizeof(MASK_WORDS) / sizeof(MASK_WORDS[0]); ++bit) {
        if ((mask & (1u << bit)) != 0)
            end += utlSprint(end, "%s", MASK_WORDS[bit]);
    }
}

// One tree's lines; the heading goes first when nothing was printed yet.
bool treeShow_f(uint32_t handle, uint32_t tree, bool any)
{
    bool named = false;
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const mstpTreePortT *treePort = mstpTreePortGet(tree, port);
        if (treePort == nullptr || treePort->vars.debug.modes == 0)
            continue;
        if (!any) {
            utlPrint(handle, "\r\n  MSTP\r\n");
            utlPrint(handle, "  %r\r\n", '-', OUTER_RULE);
            utlPrint(handle, "    MSTP Instance    Port  Debug Modes  State Machine Modes\r\n");
            utlPrint(handle, "    %r\r\n", '-', INNER_RULE);
            any = true;
        }
        if (!named) {
            if (tree == MSTP_CIST_ID)
                utlPrint(handle, "    CIST\r\n");
            else
                utlPrint(handle, "\r\n    MSTI%u\r\n", tree);
            named = true;
        }
        char portText[TEXT_SIZE];
        char modes[TEXT_SIZE];
        char mask[TEXT_SIZE];
        utlSprint(portText, "%P", switchPortGetDisplayNum(port));
        modesText_f(treePort->vars.debug.modes, modes);
        maskText_f(treePort->vars.debug.mask, mask);
        utlPrint(handle, "                     %w%w%s\r\n", portText, PORT_WIDTH, modes, MODES_WIDTH, mask);
    }
    return any;
}

}  // namespace

uint32_t mstpDebugTimerInit(mstpDebugBlockT *block)
{
    utlTimerInit(&block->timer, UTL_TIMER_TICK_1S, debugTimeout_f, reinterpret_cast<uintptr_t>(block));
    return mstpDebugBlockReset(block);
}

uint32_t mstpDebugBlockReset(mstpDebugBlockT *block)
{
    if (block->timer.tag != 0)
        utlTimerStop(&block->timer);
    block->modes = 0;
    block->mask = 0;
    block->output = MSTP_CONSOLE;
    block->timeout = 0;
    return 1;
}

uint32_t mstpDebugAllReset()
{
    for (mstpTreePortT *treePort : mstpBridge_g.cistPorts) {
        if (treePort != nullptr)
            mstpDebugBlockReset(&treePort->vars.debug);
    }
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti)) {
        for (mstpTreePortT *treePort : msti->ports) {
            if (treePort != nullptr)
                mstpDebugBlockReset(&treePort->vars.debug);
        }
    }
    return 1;
}

uint32_t mstpDebugShow(uint32_t handle)
{
    bool any = treeShow_f(handle, MSTP_CIST_ID, false);
    for (mstpTreeT *msti = mstpMstiNext(nullptr); msti != nullptr; msti = mstpMstiNext(msti))
        any = treeShow_f(handle, msti->mstiId, any);
    if (any)
        utlPrint(handle, "    %r\r\n", '-', INNER_RULE);
    return any ? 1 : 0;
}
