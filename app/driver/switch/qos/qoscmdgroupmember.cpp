// ADD and DELETE QOS PORTGROUP (a group's member ports) and DESTROY QOS
// PORTGROUP. A group that holds a policy keeps its ports and stays; a
// listed group stays while it has ports.
#include "qoscmdgroupint.h"
#include "qosmsg.h"
#include "qosport.h"
#include "utlmsg.h"

namespace {

// The one group ADD and DELETE name.
uint32_t groupNumber_f(const qosCmdParamsT &block)
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    return qosCmdListNext(block.fourthList, &cursor, &number) != 0 ? number : 0;
}

bool portsGiven_f(const cmdContextT *context, const qosCmdParamsT &block)
{
    if (qosCmdSeen(block, QOS_P_PORT))
        return true;
    qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MUST_SPECIFY, "PORT");
    return false;
}

// The failure of a destroy step: message 257 as Info.
int32_t destroyFailed_f(const cmdContextT *context, qosCmdParamsT *block)
{
    qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_FAILED);
    return qosCmdObjFailed(block);
}

bool destroyable_f(const cmdContextT *context, uint32_t number)
{
    const qosPortGroupT *group = qosPortGroupFind(number);
    if (group == nullptr) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "PORTGROUP", number);
        return false;
    }
    if (switchPortMapIsEmpty(&group->portMap) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_GROUP_NOT_EMPTY, number);
        return false;
    }
    if (group->policy != QOS_NOT_SET) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_INFO, QOS_CMD_MSG_FAILED);
        return false;
    }
    return true;
}

}  // namespace

int32_t qosCmdPortGroupAdd(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const uint32_t number = groupNumber_f(*block);
    if (!portsGiven_f(context, *block))
        return qosCmdObjFailed(block);
    if (qosPortGroupExists(number) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "PORTGROUP", number);
        return qosCmdObjFailed(block);
    }
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: Adding %u PORTs", switchPortMapCountPorts(&block->portMap));
    if (!qosCmdObjApplied(context, qosCmdPortGroupPortsAddCheck(number, &block->portMap)) ||
        !qosCmdObjApplied(context, qosPortGroupPortsAdd(number, &block->portMap)))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdPortGroupDelete(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    const uint32_t number = groupNumber_f(*block);
    if (!portsGiven_f(context, *block))
        return qosCmdObjFailed(block);
    const uint32_t all = block->allPorts;
    if (all != 0)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: Deleting ALL ports from port group %u", number);
    if (!qosCmdObjApplied(context, qosCmdPortGroupPortsDeleteCheck(number, &block->portMap, all)))
        return qosCmdObjFailed(block);
    // PORT=ALL takes the group's own ports: the other ports, some of them
    // in other groups, keep their switch-layer group marks.
    switchPortMapT leaving{};
    switchPortMapCopy(&block->portMap, &leaving);
    if (all != 0 && !qosCmdObjApplied(context, qosPortGroupPortMapGet(number, &leaving)))
        return qosCmdObjFailed(block);
    if (!qosCmdObjApplied(context, qosPortGroupPortsRemove(number, &leaving)))
        return qosCmdObjFailed(block);
    return qosCmdObjDone(context, block);
}

int32_t qosCmdPortGroupDestroy(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    if (block->fourthList.count == QOS_CMD_PORT_GROUPS_ALL) {
        // ALL sweeps groups with their ports, but not one whose ports share
        // a policy: they would keep it as their own, linked to no group.
        for (const qosPortGroupT *group = qosPortGroupFirst(); group != nullptr; group = qosPortGroupNext(group))
            if (group->policy != QOS_NOT_SET)
                return destroyFailed_f(context, block);
        if (qosPortGroupsDestroyAll() < 0)
            return destroyFailed_f(context, block);
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD:Destroyed ALL port groups");
        return qosCmdObjDone(context, block);
    }
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block->fourthList, &cursor, &number) != 0) {
        if (!destroyable_f(context, number))
            return qosCmdObjFailed(block);
    }
    cursor = 0;
    while (qosCmdListNext(block->fourthList, &cursor, &number) != 0) {
        if (qosPortGroupDestroyByNumber(number) < 0)
            return destroyFailed_f(context, block);
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD:Destroyed port group %u", number);
    }
    return qosCmdObjDone(context, block);
}
