// May ports join or leave a QoS port group: the checks the port group
// commands make before changing a group's members. Refusals are printed to
// the terminal of the command being run and answered -99.
#include <cstdarg>

#include "cmd.h"
#include "qoscmdgroupint.h"
#include "qosmsg.h"
#include "qosport.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t CMSG_INTERNAL = 1;

// The refusal's message (Error), then -99.
int32_t refused_f(uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(cmdCurrentTtyGet()),
                 utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, QOS_MODULE_ID, number), arguments);
    va_end(arguments);
    return QOS_HW_FULL;
}

// One port that would join the group: in no other group, in no trunk and
// without a policy of its own.
int32_t portMayJoin_f(uint32_t group, absPortNumT port)
{
    const uint32_t display = switchPortGetDisplayNum(port);
    uint32_t holder = 0;
    if (qosPortGroupOfPort(port, &holder) == 0 && holder != group) {
        qosTrace(QOS_DEBUG_COMMAND, "\r\nQOS   CMD:port %P is in port group %u, and can't be added to %u", display,
                 holder, group);
        return refused_f(QOS_CMD_MSG_MULTIPLE_GROUPS);
    }
    if (switchPortInTrunk(port) != 0)
        return refused_f(QOS_CMD_MSG_TRUNK_PORT, display);
    uint32_t policy = 0;
    if (qosPortPolicyGet(port, &policy) != 0)
        return refused_f(QOS_CMD_MSG_POLICY_ASSIGNED, policy, "PORT", display);
    return 0;
}

// Every port of the map and of the group lies on one switch instance.
int32_t oneInstance_f(const switchPortMapT &ports, const qosPortGroupT *group)
{
    switchPortMapT all{};
    switchPortMapCopy(&ports, &all);
    if (group != nullptr)
        switchPortMapMerge(&group->portMap, &all);
    bool first = true;
    uint32_t instance = 0;
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(&all, &port) == 0) {
        uint32_t device = 0;
        if (switchPortGetDevNum(port, &device) == 0) {
            return refused_f(CMSG_INTERNAL);
        }
        if (!first && device != instance)
            return refused_f(QOS_CMD_MSG_ONE_INSTANCE, "PORTGROUP");
        instance = device;
        first = false;
    }
    return 0;
}

}  // namespace

int32_t qosCmdPortGroupPortsAddCheck(uint32_t group, const switchPortMapT *ports)
{
    if (ports == nullptr) {
        return refused_f(CMSG_INTERNAL);
    }
    const qosPortGroupT *record = qosPortGroupFind(group);
    if (record != nullptr && record->policy != QOS_NOT_SET)
        return refused_f(QOS_CMD_MSG_GROUP_HOLDS_POLICY, "add");
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(ports, &port) == 0) {
        if (const int32_t result = portMayJoin_f(group, port); result != 0)
            return result;
    }
    return oneInstance_f(*ports, record);
}

int32_t qosCmdPortGroupPortsDeleteCheck(uint32_t group, const switchPortMapT *ports, uint32_t all)
{
    const qosPortGroupT *record = qosPortGroupFind(group);
    if (record == nullptr)
        return refused_f(QOS_CMD_MSG_NOT_FOUND, "PORTGROUP", group);
    if (record->policy != QOS_NOT_SET)
        return refused_f(QOS_CMD_MSG_GROUP_HOLDS_POLICY, "delete");
    if (all != 0)
        return 0;
    if (ports == nullptr) {
        return refused_f(CMSG_INTERNAL);
    }
    absPortNumT port = SWITCH_PORT_START;
    while (switchPortMapGetNextPort(ports, &port) == 0) {
        if (switchPortMapIsMember(&record->portMap, port) == 0)
            return refused_f(QOS_CMD_MSG_NOT_MEMBER, switchPortGetDisplayNum(port), group);
    }
    return 0;
}
