// SHOW TEST CABLE: the cable diagnostic's verdict of each pair by port.
#include <iterator>

#include "tm.h"
#include "tmshowint.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t RULE_WIDTH = 78;
constexpr uint32_t PORT_WIDTH = 7;
constexpr uint32_t PAIR_WIDTH = 18;
constexpr const char *pairHeadings_f[TM_CABLE_PAIRS] = {"Pair 1-2", "Pair 3-6", "Pair 5-4", "Pair 7-8"};
// The pair record each column shows.
constexpr uint32_t pairColumns_f[TM_CABLE_PAIRS] = {1, 0, 3, 2};
constexpr const char *pairStatus_f[] = {"good", "short", "open", "failed"};

void pair_f(utlPrintHandleT handle, const tmCablePairT &pair)
{
    const char *status = pair.status < std::size(pairStatus_f) ? pairStatus_f[pair.status] : "error";
    char text[PAIR_WIDTH + 16];
    if (pair.status == TM_PAIR_GOOD && pair.distance == 0)
        utlSnprint(text, sizeof text, "%s", status);
    else
        utlSnprint(text, sizeof text, "%s(%um)", status, static_cast<uint32_t>(pair.distance));
    utlPrint(handle, "%w", text, PAIR_WIDTH);
}

void cableRow_f(utlPrintHandleT handle, uint32_t rowNumber)
{
    tmTestT *test = tmTestRowGet(rowNumber);
    if (test == nullptr || test->type != TM_TYPE_VCT)
        return;
    char port[16];
    utlSnprint(port, sizeof port, "  %P", tmTestDisplayNumber(rowNumber));
    utlPrint(handle, "%w", port, PORT_WIDTH);
    // A halted diagnostic, and one that completed without a pair result,
    // have nothing to show.
    if (test->resultState == TM_RESULT_HALTED ||
        (test->resultState == TM_RESULT_COMPLETE && test->pairs[0].status == TM_PAIR_PENDING))
        test->resultState = TM_RESULT_NONE;
    for (uint32_t column : pairColumns_f) {
        if (test->resultState == TM_RESULT_COMPLETE)
            pair_f(handle, test->pairs[column]);
        else
            utlPrint(handle, "%w", tmStateName(test->resultState), PAIR_WIDTH);
    }
    utlPrint(handle, "\r\n%r\n\r", '-', RULE_WIDTH);
}

}  // namespace

void tmShowCable(utlPrintHandleT handle, uint32_t group, uint32_t row)
{
    utlPrint(handle, "\r\n%w%w%w%w%w\r\n%r\r\n", "Port", PORT_WIDTH, pairHeadings_f[0], PAIR_WIDTH, pairHeadings_f[1],
             PAIR_WIDTH, pairHeadings_f[2], PAIR_WIDTH, pairHeadings_f[3], PAIR_WIDTH, '-', RULE_WIDTH);
    if (group == TM_GROUP_CABLE) {
        for (uint32_t n = tmTestNext(0, TM_CLASS_CABLE); n != 0; n = tmTestNext(n, TM_CLASS_CABLE))
            cableRow_f(handle, n);
    } else {
        cableRow_f(handle, row);
    }
}
