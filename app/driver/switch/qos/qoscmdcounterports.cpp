// The counter commands' selection: which ports the line names (directly or
// through the first port of each port group), which traffic classes, and
// the checks that refuse the traffic class counters before anything is
// printed or reset.
#include "qoscmdcounterint.h"
#include "qoscmdobjint.h"
#include "qosmsg.h"
#include "qosport.h"
#include "swi.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_PARAMETERS_MISSING = 7;
constexpr uint32_t ENHANCED_QOSCOUNTERS = 1;

// The group's first port goes into the map; false when it has none.
bool firstPortTake_f(const qosPortGroupT &group, switchPortMapT *map)
{
    absPortNumT port = SWITCH_PORT_START;
    if (switchPortMapGetNextPort(&group.portMap, &port) != 0)
        return false;
    switchPortMapAddPort(map, port);
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  INFO:Using port %P from group %u\r\n", switchPortGetDisplayNum(port),
             qosNumber(group.number));
    return true;
}

}  // namespace

qosCmdCounterPickT qosCmdCounterPick(const qosCmdParamsT &block)
{
    if (block.defaultOnly != 0)
        return qosCmdCounterPickT::defaultOnly;
    if (block.secondList.words != nullptr && block.secondList.count > 0)
        return qosCmdCounterPickT::listed;
    return qosCmdCounterPickT::every;
}

uint32_t qosCmdCounterPortNext(const qosCmdParamsT &block, absPortNumT *cursor, absPortNumT *port)
{
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, cursor, port) != 0)
        if (block.allPorts != 0 || switchPortMapIsMember(&block.portMap, *port) != 0)
            return 1;
    return 0;
}

int32_t qosCmdPortGroupCounterPorts(cmdContextT *context)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (!qosCmdSeen(*block, QOS_P_PORTGROUP))
        return 1;
    const qosCmdListT &groups = block->fourthList;
    if (groups.count == static_cast<int32_t>(QOS_ALL)) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  INFO:PORTGROUP = ALL");
        for (const qosPortGroupT *group = qosPortGroupFirst(); group != nullptr; group = qosPortGroupNext(group))
            if (!firstPortTake_f(*group, &block->portMap))
                qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  INFO: Port group %u is empty", qosNumber(group->number));
        return 0;
    }
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(groups, &cursor, &number) != 0) {
        const qosPortGroupT *group = qosPortGroupFind(number);
        if (group == nullptr) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "PORTGROUP", number);
            return QOS_HW_FULL;
        }
        if (!firstPortTake_f(*group, &block->portMap))
            qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  INFO:Port group %u is empty", number);
    }
    return 0;
}

bool qosCmdCounterClassesReady(cmdContextT *context, qosCmdParamsT *block)
{
    if (!qosCmdSeen(*block, QOS_P_TRAFFICCLASS)) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, MSG_PARAMETERS_MISSING);
        return false;
    }
    if (switchEnhancedModeGet() != ENHANCED_QOSCOUNTERS) {
        qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FEATURE,
                        "The SHOW QOS PORT COUNTER TRAFFICCLASS command", "ENHANCEDMODE");
        return false;
    }
    return qosCmdPortGroupCounterPorts(context) != QOS_HW_FULL;
}

bool qosCmdCounterClassesKnown(const cmdContextT *context, const qosCmdListT &list)
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        if (!qosCmdObjNumberKnown(context, number, "TRAFFICCLASS", QOS_TRAFFIC_CLASS_MAX, qosTrafficClassExists))
            return false;
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:trafficclass = %u ", number);
    }
    return true;
}

const qosPolicyT *qosCmdCounterPolicyOf(const qosPortLinkT &link, bool *named)
{
    const uint32_t policy = link.policy;
    *named = (policy & QOS_KEY_BIT) != 0 && policy != QOS_NONE && policy != QOS_NOT_SET;
    return *named ? qosPolicyFind(policy) : nullptr;
}

int32_t qosCmdCounterEnd(const cmdContextT *context, qosCmdParamsT *block, bool ok)
{
    if (ok)
        return qosCmdObjDone(context, block);
    qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
    return qosCmdObjFailed(block);
}
