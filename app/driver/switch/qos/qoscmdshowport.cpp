// SHOW QOS PORT={ALL|ports} followed by nothing, by EGRESSQUEUE=queues or
// by COUNTERS: the PORT value sets the line's block up, the sub-commands
// file their parameters into it, and the display walks the ports in the
// switch's port order.
#include <cstring>

#include "qoscmdint.h"
#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "swi.h"
#include "utlmsg.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t T_RANGE_LIST = 33;
constexpr uint8_t USER = 0x00;
constexpr const char *LIST_HELP = "a number, a range (e.g. 1-5) or a comma-separated list of numbers and ranges";

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};
constexpr utlCmdEntryT END_E{nullptr, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT portValue_P{"\002PORT", EXACT, 0, T_CUSTOM, QOS_P_PORT, REQUIRED,
                                   utlCmdParamArgT(qosCmdPortListParse), 0, 0, "The ports to show, or ALL",
                                   "ALL, a port, a range (e.g. 1-5) or a comma-separated list of ports and ranges"};

constexpr utlCmdParamT egressParams_f[] = {
    utlCmdParamT{"\003EGRESSQUEUE", EXACT, 0, T_RANGE_LIST, QOS_P_EGRESSQUEUE, REQUIRED, {}, 0, 0,
                 "The egress queues to show", LIST_HELP},
    END_P,
};

// The PORT value has set the block up: the sub-command has no initialiser.
constexpr utlCmdRecordT egress_f{"SHOW QOS PORT EGRESSQUEUE", egressParams_f, nullptr, qosCmdShowPortParamStore,
                                 qosCmdPortShow, qosCmdListsEnd};

// Nothing after the PORT value: every queue of the ports.
int32_t plainShow_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return qosCmdPortShow(context, nullptr);
}

constexpr utlCmdEntryT subTable_f[] = {
    {"\003EGRESSQUEUE", EXACT, USER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, "Show the ports' egress queues", &egress_f},
    {"\003COUNTERS", EXACT, USER, UTL_CMD_KIND_RECORD, QOS_MODULE_ID, "Show the ports' QoS counters",
     &qosCmdShowPortCountersRecord_g},
    {"\000", EXACT, USER, UTL_CMD_KIND_HANDLER_END, QOS_MODULE_ID, nullptr, plainShow_f},
    END_E,
};

int32_t ended_f(qosCmdParamsT *block, int32_t result)
{
    qosCmdListsRelease(block);
    return result;
}

}  // namespace

const utlCmdValueTableT qosCmdShowPortValues_g{"SHOW QOS PORT", &portValue_P, qosCmdShowPortValueStore, subTable_f};

int32_t qosCmdShowPortValueStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op)
{
    // The same PORT value as SET QOS PORT's: the block set up, ALL or the
    // list in the port map, a list that does not convert ends the command.
    return qosCmdPortValueStore(context, param, present, value, size, op);
}

int32_t qosCmdShowPortParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t)
{
    if (!qosCmdStoreOnce(context, param))
        return 0;
    qosCmdParamsT *block = qosCmdParams(context);
    const bool has = present != 0 && value != nullptr && size > 0;
    uint32_t first = 0;
    if (has)
        std::memcpy(&first, value, sizeof first);
    int32_t result = 1;
    if (param->id == QOS_P_EGRESSQUEUE && has) {
        result = qosCmdStoreList(context, &block->thirdList, value, size);
    } else if (param->id == QOS_P_TRAFFICCLASS && has && size == 1 && first == QOS_CMD_VALUE_DEFAULT) {
        block->defaultOnly = 1;
    } else if (param->id == QOS_P_TRAFFICCLASS && has) {
        // ALL gives count 0 and no buffer: every traffic class.
        result = qosCmdStoreList(context, &block->secondList, value, size);
    }
    return result == 0 ? 0 : qosCmdStoreMarked(context, param, present);
}

int32_t qosCmdPortShow(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    uint32_t queues[QOS_QUEUES];
    if (!qosCmdSelectionBuild(context, block->thirdList, qosCmdValued(*block, QOS_P_EGRESSQUEUE), queues,
                              "EGRESSQUEUE", "\r\nQOS   CMD:egressQueue[%u] = %u"))
        return ended_f(block, 0);
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        if (block->portCount != 0 && switchPortMapIsMember(&block->portMap, port) == 0)
            continue;
        if (qosPortConfigShow(context->handle, port, queues) == 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
            return ended_f(block, 0);
        }
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port = %u specific", switchPortGetDisplayNum(port));
    }
    return ended_f(block, 1);
}
