// The displays of one port's QoS settings (its policy, queue settings and
// egress queues) and of the QoS port groups, as a table and in detail.
#include <cstring>

#include "qosdata.h"
#include "qosport.h"
#include "qosshow.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RULE = 78;
constexpr uint32_t NAME_SIZE = 32;
constexpr uint32_t DETAIL_DOTS = 26;
constexpr uint32_t DESCRIPTION_COLUMN = 8;
constexpr uint32_t POLICY_COLUMN = 25;
constexpr uint32_t PORTS_COLUMN = 42;
constexpr uint32_t DESCRIPTION_WIDTH = 15;

const char *const NO_GROUPS = "There are no PORTGROUPs to display.\r\n";

void egressQueue_f(uint32_t handle, absPortNumT port, uint32_t queue)
{
    const qosEgressQueueT &egress = qosHwSettings_g.portEgressQueue[port][queue];
    const switchPortT *record = switchPortGet(port);
    const bool enabled = record != nullptr && record->egressQueueEnable[queue] == 1;
    utlPrint(handle, "\r\n\r\n  Egress Queue %u", queue);
    utlPrint(handle, "\r\n    Status .......................... %s", enabled ? "ENABLED" : "DISABLED");
    utlPrint(handle, "\r\n    Queue length .................... %u", egress.length);
    if (egress.maxBandwidth == QOS_NONE) {
        utlPrint(handle, "\r\n    Maximum Bandwidth ............... None");
    } else {
        const utlPrintValueT rate = qosRateValue(egress.maxBandwidth);
        utlPrint(handle, "\r\n    Maximum Bandwidth ............... %R", &rate);
    }
    if (egress.scheduler == 0)
        utlPrint(handle, "\r\n    Scheduler ....................... Strict");
    else if (egress.scheduler == 1)
        utlPrint(handle, "\r\n    Scheduler ....................... WRR1");
    else
        utlPrint(handle, "\r\n    Scheduler ....................... WRR2");
    utlPrint(handle, "\r\n    WRR Weight ...................... %u", egress.wrrWeight);
}

// Spaces that bring a line from its printed length to the column (the
// line's CR LF counted), at least one.
void padTo_f(uint32_t handle, uint32_t printed, uint32_t column)
{
    utlPrint(handle, "%r", ' ', printed < column ? column - printed : 1);
}

void groupPorts_f(uint32_t handle, const qosPortGroupT &group)
{
    if (switchPortMapIsEmpty(&group.portMap) != 0)
        utlPrint(handle, "None");
    else
        switchPrintPortMap(&group.portMap, handle);
}

void groupRow_f(uint32_t handle, const qosPortGroupT &group)
{
    uint32_t printed = utlPrint(handle, "\r\n %u", qosNumber(group.number));
    padTo_f(handle, printed, DESCRIPTION_COLUMN);
    printed = DESCRIPTION_COLUMN;
    if (group.description[0] != '\0')
        printed += utlPrint(handle, " %w", group.description, DESCRIPTION_WIDTH);
    padTo_f(handle, printed, POLICY_COLUMN);
    printed = group.policy == QOS_NOT_SET ? utlPrint(handle, "None") : utlPrint(handle, "%u", qosNumber(group.policy));
    padTo_f(handle, POLICY_COLUMN + printed, PORTS_COLUMN);
    groupPorts_f(handle, group);
}

void detailLabel_f(uint32_t handle, const char *label)
{
    utlPrint(handle, "\r\n%s %r ", label, '.', DETAIL_DOTS - static_cast<uint32_t>(std::strlen(label)));
}

void groupDetail_f(uint32_t handle, const qosPortGroupT &group)
{
    detailLabel_f(handle, "Identifier");
    utlPrint(handle, "%u", qosNumber(group.number));
    detailLabel_f(handle, "Description");
    utlPrint(handle, "%s", group.description);
    detailLabel_f(handle, "Policy Assigned to");
    if (group.policy == QOS_NOT_SET)
        utlPrint(handle, "None");
    else
        utlPrint(handle, "%u", qosNumber(group.policy));
    detailLabel_f(handle, "Ports");
    groupPorts_f(handle, group);
    utlPrint(handle, "\r\n");
}

}  // namespace

int32_t qosPortConfigShow(uint32_t handle, absPortNumT port, const uint32_t *queueList)
{
    utlPrint(handle, "\r\n QOS Port Configuration\r\n");
    utlPrint(handle, "\r\n Port ....................... %u", switchPortGetDisplayNum(port));
    if (const qosPortLinkT *link = qosPortLinkFind(qosKey(port)); link != nullptr) {
        const qosPolicyT *policy = qosPolicyFind(link->policy);
        if (policy == nullptr)
            return 0;
        char trunk[NAME_SIZE];
        if (switchPortGetTrunkName(port, trunk, sizeof trunk) == 0)
            std::strcpy(trunk, "None");
        utlPrint(handle, "\r\n Policy Assigned ............ %u (%s)", qosNumber(policy->p.number),
                 policy->p.description);
        utlPrint(handle, "\r\n Trunk ...................... %s", trunk);
        uint32_t group = 0;
        if (qosPortGroupOfPort(port, &group) == 0)
            utlPrint(handle, "\r\n Group ...................... %u", group);
        else
            utlPrint(handle, "\r\n Group ...................... None");
    } else {
        utlPrint(handle, "\r\n Policy Assigned ............ None");
    }
    // The per-port tables end at their size: a port beyond it has no settings to show.
    if (port >= QOS_PORT_TABLE_SIZE) {
        utlPrint(handle, "\r\n");
        return 1;
    }
    const qosPortQueueT &settings = qosHwSettings_g.portQueue[port];
    utlPrint(handle, "\r\n Default Queue .............. %u", settings.defaultQueue);
    utlPrint(handle, "\r\n Force Default Queue ........ %s", settings.forceDefaultQueue != 0 ? "Yes" : "No");
    if (settings.redId == QOS_NONE)
        utlPrint(handle, "\r\n Red Curve .................. None");
    else
        utlPrint(handle, "\r\n Red Curve .................. %u", settings.redId);
    utlPrint(handle, "\r\n\r\n  Egress Queue Configuration:");
    for (uint32_t slot = 0; queueList != nullptr && slot < QOS_QUEUES; ++slot)
        if (queueList[slot] < QOS_QUEUES)
            egressQueue_f(handle, port, queueList[slot]);
    utlPrint(handle, "\r\n");
    return 1;
}

int32_t qosPortGroupListShow(uint32_t handle)
{
    const qosPortGroupT *group = qosPortGroupGetLast();
    if (group == nullptr) {
        utlPrint(handle, NO_GROUPS);
        return 0;
    }
    utlPrint(handle, "\r\nPort Group Information\r\n ID    Description     Policy Assigned  Ports\r\n%r", '-', RULE);
    for (; group != nullptr; group = qosPortGroupGetPrev(group))
        groupRow_f(handle, *group);
    utlPrint(handle, "\r\n");
    return 0;
}

int32_t qosPortGroupShow(uint32_t handle, uint32_t number)
{
    const qosPortGroupT *group = qosPortGroupFind(number);
    if (group == nullptr)
        return QOS_NO_SUCH_GROUP;
    groupDetail_f(handle, *group);
    return 0;
}

int32_t qosPortGroupShowAll(uint32_t handle)
{
    const qosPortGroupT *group = qosPortGroupGetLast();
    if (group == nullptr) {
        utlPrint(handle, NO_GROUPS);
        return 0;
    }
    for (; group != nullptr; group = qosPortGroupGetPrev(group))
        groupDetail_f(handle, *group);
    utlPrint(handle, "\r\n");
    return 0;
}
