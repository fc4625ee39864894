// CREATE and SET QOS PORTGROUP: new groups with their description and
// ports, and the policy and description of existing groups. Every value is
// checked before the first group changes; a failure part-way leaves the
// groups already done as they are.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "qoscmdgroupint.h"
#include "qosmsg.h"
#include "qosport.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t GROUP_MIN = 1;
constexpr uint32_t MSG_TEXT_SIZE = 128;
constexpr uint32_t SKIP_BITS = 64;

bool namesAll_f(const qosCmdParamsT &block)
{
    return block.fourthList.count == QOS_CMD_PORT_GROUPS_ALL;
}

bool refuseAll_f(const cmdContextT *context, const qosCmdParamsT &block)
{
    if (!namesAll_f(block))
        return false;
    qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_INVALID_VALUE, "PORTGROUP");
    return true;
}

// More than one range, or a range of more than one number.
bool severalGroups_f(const qosCmdListT &list)
{
    return list.count > 2 || (list.count == 2 && list.words[0] != list.words[1]);
}

bool numbersFree_f(const cmdContextT *context, const qosCmdListT &list)
{
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(list, &cursor, &number) != 0) {
        if (number > QOS_PORT_GROUPS) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, "PORTGROUP", QOS_PORT_GROUPS);
            return false;
        }
        if (number < GROUP_MIN) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_LOW, "PORTGROUP", GROUP_MIN);
            return false;
        }
        if (qosPortGroupExists(number) != 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_EXISTS, "PORTGROUP", number);
            return false;
        }
    }
    return true;
}

void printText_f(const cmdContextT *context, utlMsgCodeT code, const char *text, ...)
{
    va_list arguments;
    va_start(arguments, text);
    utlMsgPrintTextV(static_cast<utlPrintHandleT>(context->handle), code, text, arguments);
    va_end(arguments);
}

// Message 276 for a port group: its text names a port, whose conversion
// would show the group number as a port number (unit.bay.port on a stack),
// so the group goes out as a plain number in the message's own wording.
void groupAssigned_f(const cmdContextT *context, uint32_t policy, uint32_t group)
{
    const utlMsgCodeT code = utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, QOS_MODULE_ID, QOS_CMD_MSG_POLICY_ASSIGNED);
    char text[MSG_TEXT_SIZE];
    std::snprintf(text, sizeof text, "%s", utlMsgTextGet(code));
    if (char *port = std::strstr(text, "%P"); port != nullptr)
        port[1] = 'u';
    printText_f(context, code, text, policy, "PORTGROUP", group);
}

// The group's first port already carries the policy.
bool holdsPolicy_f(const qosPortGroupT &group, uint32_t policy)
{
    absPortNumT first = SWITCH_PORT_START;
    if (switchPortMapGetNextPort(&group.portMap, &first) != 0)
        return false;
    const qosPortLinkT *link = qosPortLinkFind(qosKey(first));
    return link != nullptr && link->policy == qosKey(policy);
}

bool skipped_f(uint64_t skip, uint32_t number)
{
    return number < SKIP_BITS && (skip >> number & 1) != 0;
}

// Step by step per group: every group exists and can take a policy; the
// groups that already carry it are marked in skip.
bool groupsChecked_f(const cmdContextT *context, const qosCmdParamsT &block, uint64_t *skip)
{
    const bool policy = qosCmdSeen(block, QOS_P_POLICY);
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block.fourthList, &cursor, &number) != 0) {
        const qosPortGroupT *group = qosPortGroupFind(number);
        if (group == nullptr) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "PORTGROUP", number);
            return false;
        }
        if (!policy)
            continue;
        if (switchPortMapIsEmpty(&group->portMap) != 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_GROUP_NO_PORTS);
            return false;
        }
        if (block.policy != QOS_NONE && holdsPolicy_f(*group, block.policy)) {
            groupAssigned_f(context, block.policy, number);
            *skip |= uint64_t{1} << number;
        }
    }
    return true;
}

bool groupSet_f(const cmdContextT *context, const qosCmdParamsT &block, uint32_t number)
{
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port group = %u", number);
    if (qosCmdSeen(block, QOS_P_POLICY)) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:policy = %u", block.policy);
        if (block.policy == QOS_NONE) {
            if (qosPortGroupPolicyDetach(number) < 0) {
                qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_DETACH_FAILED, "PORTGROUP", number);
                return false;
            }
        } else if (qosPortGroupPolicyAttach(number, block.policy) < 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_ATTACH_FAILED, block.policy, "PORTGROUP",
                      number);
            return false;
        }
    }
    if (qosCmdSeen(block, QOS_P_DESCRIPTION)) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:description = %s", block.description);
        if (qosPortGroupDescriptionSet(number, block.description) < 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
            return false;
        }
    }
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:successfully SET port group %u", number);
    return true;
}

// Ingress filtering of every port of the group follows its new policy;
// every port is visited, false when one failed.
bool groupFiltered_f(uint32_t number)
{
    switchPortMapT ports{};
    if (qosPortGroupPortMapGet(number, &ports) < 0)
        return false;
    bool filtered = true;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&ports, &port) == 0)
        if (qosPortIngressFilterUpdate(port) < 0)
            filtered = false;
    return filtered;
}

}  // namespace

int32_t qosCmdPortGroupCreate(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    if (refuseAll_f(context, *block))
        return qosCmdObjFailed(block);
    const bool ports = qosCmdSeen(*block, QOS_P_PORT);
    if (ports && severalGroups_f(block->fourthList)) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_MULTIPLE_GROUPS);
        return qosCmdObjFailed(block);
    }
    if (!numbersFree_f(context, block->fourthList))
        return qosCmdObjFailed(block);
    if (ports && !qosCmdObjApplied(context, qosCmdPortGroupPortsAddCheck(block->fourthList.words[0],
                                                                          &block->portMap)))
        return qosCmdObjFailed(block);
    qosPortGroupParamsT params{};
    params.policy = QOS_NOT_SET;
    params.reserved = QOS_NOT_SET;
    if (ports) {
        params.reserved = 1;
        switchPortMapCopy(&block->portMap, &params.portMap);
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: Adding %u PORTs", switchPortMapCountPorts(&block->portMap));
    }
    qosCmdObjDescriptionCopy(params.description, *block, false);
    if (params.description[0] != '\0')
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: DESCRIPTION = %s", params.description);
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block->fourthList, &cursor, &number) != 0) {
        params.number = number;
        if (qosPortGroupCreateWithParams(&params) < 0) {
            qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
            return qosCmdObjFailed(block);
        }
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS  CMD: Created port group %u successfully", number);
    }
    return qosCmdObjDone(context, block);
}

int32_t qosCmdPortGroupSet(cmdContextT *context, const utlCmdRecordT *)
{
    qosCmdParamsT *block = qosCmdParams(context);
    if (block == nullptr)
        return 0;
    qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:SET QOS PORTGROUP");
    constexpr uint32_t settable[] = {QOS_P_POLICY, QOS_P_DESCRIPTION};
    if (!qosCmdObjSomethingGiven(context, *block, settable, "at least one of the following: POLICY or DESCRIPTION"))
        return qosCmdObjFailed(block);
    if (refuseAll_f(context, *block))
        return qosCmdObjFailed(block);
    const bool policy = qosCmdSeen(*block, QOS_P_POLICY);
    if (policy && block->policy != QOS_NONE && qosPolicyExists(block->policy) == 0) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_NOT_FOUND, "POLICY", block->policy);
        return qosCmdObjFailed(block);
    }
    uint64_t skip = 0;
    if (!groupsChecked_f(context, *block, &skip))
        return qosCmdObjFailed(block);
    uint32_t cursor = 0;
    uint32_t number = 0;
    while (qosCmdListNext(block->fourthList, &cursor, &number) != 0) {
        if (!skipped_f(skip, number) && !groupSet_f(context, *block, number))
            return qosCmdObjFailed(block);
    }
    bool filtered = true;
    cursor = 0;
    while (qosCmdListNext(block->fourthList, &cursor, &number) != 0) {
        if (!skipped_f(skip, number) && !groupFiltered_f(number))
            filtered = false;
    }
    if (!filtered) {
        qosCmdMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_FAILED);
        return qosCmdObjFailed(block);
    }
    return qosCmdObjDone(context, block);
}
