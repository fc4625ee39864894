// SHOW TEST and SHOW TEST INTERFACE: the status display of the rows' states
// and verdicts, and the counters display of their frames.
#include <iterator>

#include "shell_cmd_system.h"
#include "tm.h"
#include "tmshowint.h"
#include "uis_interface.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr char BOARD_HEADING[] =
    "Board      ID  Bay   Board Name                      Host Id Rev  Serial number";
constexpr uint32_t RULE_WIDTH = 76;
constexpr uint32_t COUNTERS_RULE_WIDTH = 80;
constexpr uint32_t INTERFACE_WIDTH = 10;
constexpr uint32_t STATE_WIDTH = 10;
constexpr uint32_t RESULT_WIDTH = 20;
constexpr uint32_t MODE_INDENT = 40;
constexpr uint32_t COUNTERS_MODE_INDENT = 20;
constexpr char BELL = '\a';

constexpr const char *states_f[] = {"no test", "testing", "changing", "complete", "halted"};
constexpr const char *ethModes_f[] = {"trans", "TP", "ENDEC", "MAC"};
constexpr const char *synModes_f[] = {"RS-232dte", "      dce", "X.21  dte", "V.35  dte"};
constexpr const char *controlNames_f[] = {" -", "good", "BAD"};

const char *haltText_f(uint32_t type)
{
    switch (type) {
    case TM_TYPE_ETH:
    case TM_TYPE_PORT:
        return "\a* Active LAN";
    case TM_TYPE_SYN:
        return "\a* BAD or no SynTstr";
    case TM_TYPE_ASYN:
    case TM_TYPE_BRI:
    case TM_TYPE_PRI:
    case TM_TYPE_DS3:
        return "\a* BAD or no loop";
    case TM_TYPE_VCT:
        return "";
    default:
        return "\a* BAD";
    }
}

const char *modeName_f(const tmTestT *test, uint32_t mode)
{
    switch (test->type) {
    case TM_TYPE_ETH:
        return mode < std::size(ethModes_f) ? ethModes_f[mode] : "";
    case TM_TYPE_SYN:
        return mode < std::size(synModes_f) ? synModes_f[mode] : "";
    case TM_TYPE_PORT:
        return test->encoSelect == TM_ENCO_STAC ? "STAC" : test->encoSelect == TM_ENCO_DES ? "DES" : "ALL";
    default:
        return "";
    }
}

// The result column of a row.
void result_f(utlPrintHandleT handle, uint32_t rowNumber, const tmTestT *test)
{
    switch (test->resultState) {
    case TM_RESULT_TESTING: {
        const uint32_t remaining = test->slots[TM_SLOT_DURATION];
        char text[RESULT_WIDTH + 12];
        // TIME=0 leaves the duration slot idle: the row runs until stopped.
        if (remaining == TM_SLOT_NEVER || remaining == TM_SLOT_IDLE)
            utlSnprint(text, sizeof text, "wait continuous");
        else
            utlSnprint(text, sizeof text, "wait %u minutes", (remaining + TM_MINUTE_HUNDREDTHS / 2) / TM_MINUTE_HUNDREDTHS);
        utlPrint(handle, "%w", text, RESULT_WIDTH);
        break;
    }
    case TM_RESULT_COMPLETE:
        if (tmTestRowPasses(rowNumber) != FALSE)
            utlPrint(handle, "%w", "good", RESULT_WIDTH);
        else
            utlPrint(handle, "%c%w", BELL, "* BAD", RESULT_WIDTH);
        break;
    case TM_RESULT_HALTED: {
        const char *text = haltText_f(test->type);
        if (text[0] == BELL)
            utlPrint(handle, "%c%w", BELL, text + 1, RESULT_WIDTH);
        else
            utlPrint(handle, "%w", text, RESULT_WIDTH);
        break;
    }
    default:
        utlPrint(handle, "%w", "", RESULT_WIDTH);
        break;
    }
}

// The mode's columns after its name and time.
void modeVerdict_f(utlPrintHandleT handle, const tmTestT *test, const tmModeStatsT &stats)
{
    if (!tmModeActive(stats)) {
        utlPrint(handle, "%w%w%s", "-", 4, "   -", 9, " -");
        return;
    }
    if (test->signalOnly != 0) {
        utlPrint(handle, "N/A %w", "   -   ", 9);
    } else {
        char percent[8];
        tmPercentFormat(tmPercentGood(stats.good, stats.bad), percent);
        utlPrint(handle, "%s(%s)%w", tmModeShareGood(test, stats) ? "good" : "BAD ", percent, " ", 2);
    }
    const uint32_t verdict = stats.controlVerdict < std::size(controlNames_f) ? stats.controlVerdict : 0;
    utlPrint(handle, "%w", controlNames_f[verdict], 4);
}

void statusRow_f(utlPrintHandleT handle, uint32_t rowNumber)
{
    const tmTestT *test = tmTestRowGet(rowNumber);
    char name[16];
    tmInterfaceName(rowNumber, name);
    utlPrint(handle, "%w%w", name, INTERFACE_WIDTH, tmStateName(test->resultState), STATE_WIDTH);
    if (test->resultState == TM_RESULT_NONE) {
        utlPrint(handle, "%w%w%w%w%w%s\n\r", "  -", RESULT_WIDTH, "-", 9, "    -", 8, "-", 4, "   -", 9, " -");
        return;
    }
    result_f(handle, rowNumber, test);
    bool first = true;
    for (uint32_t mode = 0; mode < TM_MODES_MAX; ++mode) {
        if (!tmModeEnabled(test, mode))
            continue;
        if (!first)
            utlPrint(handle, "%r", ' ', MODE_INDENT);
        first = false;
        const tmModeStatsT &stats = test->modes[mode];
        char duration[8];
        tmDurationFormat(stats.time, duration);
        utlPrint(handle, "%w%w", modeName_f(test, mode), 9, duration, 8);
        modeVerdict_f(handle, test, stats);
        utlPrintString(handle, test->running != 0 && test->mode == mode ? " .\n\r" : "\n\r");
    }
    if (first)
        utlPrintString(handle, "\n\r");
}

void countersRow_f(utlPrintHandleT handle, uint32_t rowNumber)
{
    const tmTestT *test = tmTestRowGet(rowNumber);
    char name[16];
    tmInterfaceName(rowNumber, name);
    utlPrint(handle, "%w%w", name, INTERFACE_WIDTH, tmStateName(test->resultState), STATE_WIDTH);
    if (test->resultState == TM_RESULT_NONE) {
        utlPrint(handle, "%w%w  %w  %w  %w  %w\r\n", "", 9, "    -", 8, "        -", 9, "        -", 9,
                 "        -", 9, "        -", 9);
        return;
    }
    bool first = true;
    for (uint32_t mode = 0; mode < TM_MODES_MAX; ++mode) {
        if (!tmModeEnabled(test, mode))
            continue;
        if (!first)
            utlPrint(handle, "%r", ' ', COUNTERS_MODE_INDENT);
        first = false;
        const tmModeStatsT &stats = test->modes[mode];
        char duration[8];
        tmDurationFormat(stats.time, duration);
        uint32_t received = stats.good;
        tmCountAdd(received, stats.bad);
        utlPrint(handle, "%w%w%U  %U  %U  %U\r\n", modeName_f(test, mode), 9, duration, 8, stats.framesSent, 9,
                 received, 9, stats.good, 9, stats.bad, 9);
    }
    if (first)
        utlPrintString(handle, "\r\n");
}

void statusHeading_f(utlPrintHandleT handle, uint32_t mask)
{
    tmShowBoardHeading(handle, mask);
    utlPrint(handle, "\r\n%r%w%w", ' ', 46, "Duration", 15, "Details", 9);
    utlPrint(handle, "\r\n%w%w%w%w%w%w%w%w", "Interface", 11, "State", 9, "Result", 20, "Type", 6, "(minutes)", 11,
             "Data", 4, "( %OK )", 9, "Control", 7);
    utlPrint(handle, "\n\r%r\n\r", '-', RULE_WIDTH);
}

void countersHeading_f(utlPrintHandleT handle, uint32_t mask)
{
    tmShowBoardHeading(handle, mask);
    utlPrint(handle, "\r\n%r%w%s", ' ', 26, "Duration", 27, "Frame Counters");
    utlPrint(handle, "\r\n%w%w%w%w%w%w%w%s", "Interface", 11, "State", 9, "Type", 6, "(minutes)", 18, "Tx", 6,
             "RxTotal", 12, "RxGood", 12, "RxBad");
    utlPrint(handle, "\n\r%r\n\r", '-', COUNTERS_RULE_WIDTH);
}

}  // namespace

const char *tmStateName(uint32_t state)
{
    return state < std::size(states_f) ? states_f[state] : "";
}

void tmInterfaceName(uint32_t rowNumber, char (&out)[16])
{
    const tmTestT *test = tmTestRowGet(rowNumber);
    char text[64] = {};
    if (test == nullptr)
        text[0] = '\0';
    else if (test->type == TM_TYPE_PORT || test->type == TM_TYPE_VCT)
        utlSnprint(text, sizeof text, "  %s%P", tmTypeName(test->type), tmTestDisplayNumber(rowNumber));
    else
        utlSnprint(text, sizeof text, "  %s%u", tmTypeName(test->type), test->unit);
    utlSnprint(out, sizeof out, "%w", text, INTERFACE_WIDTH);
}

void tmShowBoardHeading(utlPrintHandleT handle, uint32_t mask)
{
    utlPrint(handle, "\r\n\r\n%s\r\n%r\r\n", BOARD_HEADING, '-', RULE_WIDTH);
    uint32_t board = UIS_INSTANCE_NONE;
    bool base = true;
    while (UisBoardNext(board, &board) == UIS_STATUS_SUCCESS) {
        if ((mask & (base ? TM_GROUP_BASE : TM_GROUP_EXPANSION)) != 0)
            sysBoardRowShow(static_cast<uint16_t>(handle), board);
        base = false;
    }
}

void tmShowInterfaceStatus(utlPrintHandleT handle, uint32_t mask)
{
    statusHeading_f(handle, mask);
    for (uint32_t row = tmTestNext(0, mask); row != 0; row = tmTestNext(row, mask))
        statusRow_f(handle, row);
}

void tmShowInterfaceCounters(utlPrintHandleT handle, uint32_t mask)
{
    countersHeading_f(handle, mask);
    for (uint32_t row = tmTestNext(0, mask); row != 0; row = tmTestNext(row, mask))
        countersRow_f(handle, row);
}

void tmShowRowStatus(utlPrintHandleT handle, uint32_t row)
{
    const tmTestT *test = tmTestRowGet(row);
    if (test == nullptr)
        return;
    statusHeading_f(handle, test->classBits);
    statusRow_f(handle, row);
}

void tmShowRowCounters(utlPrintHandleT handle, uint32_t row)
{
    const tmTestT *test = tmTestRowGet(row);
    if (test == nullptr)
        return;
    countersHeading_f(handle, test->classBits);
    countersRow_f(handle, row);
}
