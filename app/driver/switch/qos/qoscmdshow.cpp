// SHOW QOS: one handler for the displays of the QoS objects, the global
// tables and the fabric. The record's first parameter is the keyword that
// chose it; an object keyword's value picks the list view, every object in
// detail or one object. A display that fails gets message 257; a display
// that works prints no "Operation successful".
#include <span>

#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosdata.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t DSCP_VALUES = 64;

// One kind of object: its keyword, the three displays (the queue selection
// is passed on to the RED displays only) and the traces after each.
struct objectShowT {
    uint32_t id;
    const char *keyword;
    qosCmdExistsFnT exists;
    int32_t (*list)(uint32_t handle);
    int32_t (*all)(uint32_t handle, const uint32_t *queues);
    int32_t (*one)(uint32_t handle, const uint32_t *queues, uint32_t number);
    const char *listTrace;
    const char *allTrace;
    const char *oneTrace;
};

template <int32_t (*show)(uint32_t)>
int32_t allOf_f(uint32_t handle, const uint32_t *)
{
    return show(handle);
}

template <int32_t (*show)(uint32_t, uint32_t)>
int32_t oneOf_f(uint32_t handle, const uint32_t *, uint32_t number)
{
    return show(handle, number);
}

constexpr objectShowT OBJECTS_f[] = {
    {QOS_P_POLICY, "POLICY", qosPolicyExists, qosPolicyListShow, allOf_f<qosPolicyShowAll>,
     oneOf_f<qosPolicyShow>, "\r\nQOS   CMD:policy = ALL Summary", "\r\nQOS   CMD:policy = ALL Specific",
     "\r\nQOS   CMD:policy = %u"},
    {QOS_P_TRAFFICCLASS, "TRAFFICCLASS", qosTrafficClassExists, qosTrafficClassListShow,
     allOf_f<qosTrafficClassShowAll>, oneOf_f<qosTrafficClassShow>, "\r\nQOS   CMD:trafficClass = ALL summary",
     "\r\nQOS   CMD:trafficClass = All specific", "\r\nQOS   CMD:trafficClass = %u"},
    {QOS_P_FLOWGROUP, "FLOWGROUP", qosFlowGroupExists, qosFlowGroupListShow, allOf_f<qosFlowGroupShowAll>,
     oneOf_f<qosFlowGroupShow>, "\r\nflowGroup = ALL summary", "\r\nQOS   CMD:flowGroup = ALL specific",
     "\r\nQOS   CMD:flowGroup = %u"},
    {QOS_P_RED, "RED", qosRedCurveExists, qosRedListShow, qosRedShowAll, qosRedShow,
     "\r\nQOS   CMD:red = ALL summary", "\r\nQOS   CMD:red = ALL specific", "\r\nQOS   CMD:red = %u"},
};

uint32_t objectNumber_f(const qosCmdParamsT &block, uint32_t id)
{
    switch (id) {
    case QOS_P_POLICY:
        return block.policy;
    case QOS_P_TRAFFICCLASS:
        return block.trafficClass;
    case QOS_P_FLOWGROUP:
        return block.flowGroup;
    default:
        return block.redId;
    }
}

// A display's answer as the handler takes it: 1 shown, -1 failed.
int32_t shown_f(int32_t answer)
{
    return answer != 0 ? 1 : -1;
}

// Each display step: 1 shown, 0 refused after its message, -1 the display
// failed.
int32_t objectShow_f(const cmdContextT *context, const qosCmdParamsT &block, const objectShowT &object)
{
    uint32_t queues[QOS_QUEUES];
    if (object.id == QOS_P_RED &&
        !qosCmdSelectionBuild(context, block.firstList, qosCmdSeen(block, QOS_P_QUEUE), queues, "QUEUE",
                              "\r\nQOS   CMD:redQueue[%u] = %u"))
        return 0;
    const uint32_t number = objectNumber_f(block, object.id);
    int32_t shown = 0;
    if (number == QOS_NONE) {
        shown = object.list(context->handle);
        qosTrace(QOS_DEBUG_COMMAND, object.listTrace);
    } else if (number == QOS_ALL) {
        shown = object.all(context->handle, queues);
        qosTrace(QOS_DEBUG_COMMAND, object.allTrace);
    } else if (object.exists(number) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, object.keyword, number);
        return 0;
    } else {
        shown = object.one(context->handle, queues, number);
        qosTrace(QOS_DEBUG_COMMAND, object.oneTrace, number);
    }
    return shown_f(shown);
}

// A display of the values the list chooses (all without it), then its
// trace.
int32_t selectedShow_f(const cmdContextT *context, const qosCmdParamsT &block, std::span<uint32_t> slots,
                       uint32_t listId, const char *keyword, const char *slotTrace,
                       int32_t (*show)(uint32_t handle, const uint32_t *slots, uint32_t table), const char *trace)
{
    if (!qosCmdSelectionBuild(context, block.firstList, qosCmdSeen(block, listId), slots, keyword, slotTrace))
        return 0;
    const int32_t shown = show(context->handle, slots.data(), block.dscpMapTable);
    qosTrace(QOS_DEBUG_COMMAND, trace);
    return shown_f(shown);
}

int32_t queueRemarkShow_f(uint32_t handle, const uint32_t *queues, uint32_t)
{
    return qosQueueRemarkShow(handle, queues);
}

const char *dscpMapTrace_f(uint32_t table)
{
    if (table == 0)
        return "\r\nQOS   CMD:dscpMap = PREMARKING specific";
    if (table == 1)
        return "\r\nQOS   CMD:dscpMap = REMARKING specific";
    return "\r\nQOS   CMD:dscpMap = ALL specific";
}

// The display the record's keyword names, answering as each step does.
int32_t display_f(const cmdContextT *context, const qosCmdParamsT &block, uint32_t id)
{
    for (const objectShowT &object : OBJECTS_f)
        if (object.id == id)
            return objectShow_f(context, block, object);
    int32_t shown = 0;
    switch (id) {
    case QOS_P_PRIO2QUEUEMAP:
        shown = qosQueueToPrioShow(context->handle);
        break;
    case QOS_P_SHOW_PRIO2QUEUEMAP:
        shown = qosPrioToQueueShow(context->handle);
        break;
    case QOS_P_QUEUE2PRIOMAP: {
        uint32_t queues[QOS_QUEUES];
        return selectedShow_f(context, block, queues, QOS_P_QUEUE, "QUEUE", "\r\nQOS   CMD:queue[%u] = %u",
                              queueRemarkShow_f, "\r\nQOS   CMD:queue2PrioMap specific");
    }
    case QOS_P_DSCPMAP: {
        uint32_t values[DSCP_VALUES];
        return selectedShow_f(context, block, values, QOS_P_DSCP, "DSCP", "\r\nQOS   CMD:dscp[%u] = %u",
                              qosDscpMarkingShow, dscpMapTrace_f(block.dscpMapTable));
    }
    case QOS_P_FABRIC:
        shown = qosFabricShow(context->handle);
        break;
    default:
        break;
    }
    return shown_f(shown);
}

}  // namespace

int32_t qosCmdShow(cmdContextT *context, const utlCmdRecordT *record)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr || record == nullptr || record->params == nullptr)
        return 0;
    const int32_t shown = display_f(context, *block, record->params[0].id);
    if (shown < 0)
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
    qosCmdListsRelease(block);
    return shown > 0 ? 1 : 0;
}
