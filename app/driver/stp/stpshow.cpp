// SHOW STP and SHOW STP SUMMARY: each instance's bridge information, and
// one line per instance.
#include "stpint.h"
#include "stprint.h"
#include "stpshowint.h"
#include "sys.h"
#include "utllist.h"

namespace {

void dotted_f(uint32_t out, const char *label, uint32_t dots)
{
    utlPrint(out, " %s %r ", label, '.', dots);
}

void vlanMembers_f(uint32_t out, const stpInstanceT *instance)
{
    dotted_f(out, "VLAN members", 10);
    utlListIterT iterator{};
    utlListIterInit(&iterator, instance->vlanList);
    bool first = true;
    while (utlListIterValid(&iterator)) {
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterNext(&iterator));
        if (entry == nullptr)
            continue;
        if (first)
            utlPrint(out, "%s (%u)\r\n", entry->name, entry->vid);
        else
            utlPrint(out, "%r %s (%u)\r\n", ' ', 24, entry->name, entry->vid);
        first = false;
    }
    if (first)
        utlPrint(out, "none\r\n");
}

void topologyChange_f(uint32_t out, const stpInstanceT *instance, bool rapid)
{
    if (instance->status == STP_STATUS_ENABLED) {
        if (!rapid) {
            utlPrint(out, " TC %r %s\r\n", '.', 20, instance->topologyChange != 0 ? "True" : "False");
            utlPrint(out, " TC Detected %r %s\r\n", '.', 11, instance->topologyChangeDetected != 0 ? "True" : "False");
        }
        utlPrint(out, " Number of TC %r %u\r\n", '.', 10, instance->topologyChangeCount);
        utlPrint(out, " Time since last TC %r %u\r\n", '.', 4,
                 (sysUptimeTicksGet() - instance->lastTopologyChange) / 100);
        return;
    }
    if (!rapid) {
        utlPrint(out, " TC %r (n/a)\r\n", '.', 20);
        utlPrint(out, " TC Detected %r (n/a)\r\n", '.', 11);
    }
    utlPrint(out, " Number of TC %r (n/a)\r\n", '.', 10);
    utlPrint(out, " Time since last TC %r (n/a)\r\n", '.', 4);
}

void information_f(uint32_t out, const stpInstanceT *instance)
{
    const bool rapid = instance->protocolMode == STP_MODE_RAPID;
    utlPrint(out, " Name %r %s\r\n", '.', 18, instance->name);
    utlPrint(out, " Mode %r %s\r\n", '.', 18, rapid ? "Rapid" : "Standard");
    utlPrint(out, " RSTP Type %r %s\r\n", '.', 13,
             !rapid ? "(n/a)" : (instance->rstpType == STP_RSTP_TYPE_NORMAL ? "Normal" : "Stp Compatible"));
    vlanMembers_f(out, instance);
    utlPrint(out, " Status %r %s\r\n", '.', 16, instance->status == STP_STATUS_ENABLED ? "ON" : "OFF");
    const stpShowPortCountT ports = stpShowPortCount(instance);
    utlPrint(out, " Number of Ports %r %u\r\n", '.', 7, ports.enabled + ports.disabled);
    utlPrint(out, "   Number Enabled %r %u\r\n", '.', 6, ports.enabled);
    utlPrint(out, "   Number Disabled %r %u\r\n", '.', 5, ports.disabled);
    utlPrint(out, " Bridge Identifier %r %u : %E\r\n", '.', 5, stpShowIdPriority(instance->bridgeId),
             stpShowIdMac(instance->bridgeId));
    utlPrint(out, " Bridge Priority %r %u\r\n", '.', 7, stpShowIdPriority(instance->bridgeId));
    if (rapid) {
        const stprVectorT &root = instance->rapid.rootPriority;
        utlPrint(out, " Root Bridge %r %u : %E\r\n", '.', 11, stpShowIdPriority(root.rootId),
                 stpShowIdMac(root.rootId));
        utlPrint(out, " Designated Bridge %r %u : %E\r\n", '.', 5, stpShowIdPriority(root.designatedBridgeId),
                 stpShowIdMac(root.designatedBridgeId));
    } else {
        utlPrint(out, " Designated Root %r %u : %E\r\n", '.', 7, stpShowIdPriority(instance->designatedRoot),
                 stpShowIdMac(instance->designatedRoot));
    }
    if (stpShowIsRoot(instance))
        utlPrint(out, " Root Port %r (n/a)\r\n", '.', 13);
    else
        utlPrint(out, " Root Port %r %P\r\n", '.', 13, switchPortGetDisplayNum(instance->rootPort));
    utlPrint(out, " Root Path Cost %r %u\r\n", '.', 8, rapid ? instance->rapid.rootPriority.rootPathCost : instance->rootPathCost);
    stpTimesT times = !rapid ? instance->times : instance->rapidBridgeTimes;
    if (rapid && instance->status == STP_STATUS_ENABLED) {
        const stprTimesT &root = instance->rapid.rootTimes;
        times = {root.maxAge, root.helloTime, root.forwardDelay};
    }
    utlPrint(out, " Max Age %r %u\r\n", '.', 15, times.maxAge);
    utlPrint(out, " Hello Time %r %u\r\n", '.', 12, times.helloTime);
    utlPrint(out, " Forward Delay %r %u\r\n", '.', 9, times.forwardDelay);
    utlPrint(out, " Switch Max Age %r %u\r\n", '.', 8, instance->bridgeTimes.maxAge);
    utlPrint(out, " Switch Hello Time %r %u\r\n", '.', 5, instance->bridgeTimes.helloTime);
    utlPrint(out, " Switch Forward Delay %r %u\r\n", '.', 2, instance->bridgeTimes.forwardDelay);
    if (rapid)
        utlPrint(out, " Transmission Limit %r %u\r\n", '.', 4, 3u);
    else
        utlPrint(out, " Hold Time %r %u\r\n", '.', 13, instance->holdTime);
    topologyChange_f(out, instance, rapid);
}

void summary_f(uint32_t out, const stpInstanceT *instance)
{
    const stpShowPortCountT ports = stpShowPortCount(instance);
    utlPrint(out, " %w ", instance->name, 17);
    utlPrint(out, instance->protocolMode == STP_MODE_RAPID ? "Rapid      " : "Standard   ");
    utlPrint(out, " %U", ports.enabled, 12);
    utlPrint(out, " %U", ports.disabled, 16);
    utlPrint(out, stpShowIsRoot(instance) ? "   Root Bridge " : "   Desig Bridge ");
}

}  // namespace

stpShowPortCountT stpShowPortCount(const stpInstanceT *instance)
{
    stpShowPortCountT count{};
    for (const stpPortT *record : instance->ports) {
        if (record == nullptr)
            continue;
        if (stpStateOff(record->state))
            ++count.disabled;
        else
            ++count.enabled;
    }
    return count;
}

bool stpShowIsRoot(const stpInstanceT *instance)
{
    if (instance->protocolMode == STP_MODE_RAPID)
        return stprInstanceIsRoot(instance) != 0;
    return stpRootBridge(instance);
}

uint32_t stpShowChosen(cmdContextT *context, stpInstanceT **out)
{
    return stpCmdChosen(context, stpCmdParams(context), out);
}

int32_t stpShow(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpShowChosen(context, instances);
    if (count == 0)
        return 0;
    const uint32_t out = stpCmdOut(context);
    const bool all = stpCmdNamed(stpCmdParams(context)) == false;
    utlPrint(out, "\r\n STP Information\r\n%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    for (uint32_t i = 0; i < count; ++i) {
        information_f(out, instances[i]);
        if (all)
            utlPrint(out, "\r\n");
    }
    utlPrint(out, "%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    return 1;
}

int32_t stpShowSummary(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t out = stpCmdOut(context);
    utlPrint(out, "\r\n STP Name          Mode       Ports Enabled   Ports Disabled   Bridge Role \r\n%r\r\n", '-',
             STP_SHOW_RULE_WIDTH);
    stpInstanceT *instances[STP_INSTANCE_MAX];
    const uint32_t count = stpShowChosen(context, instances);
    if (count == 0)
        return 0;
    for (uint32_t i = 0; i < count; ++i) {
        summary_f(out, instances[i]);
        utlPrint(out, "\r\n");
    }
    utlPrint(out, "%r\r\n", '-', STP_SHOW_RULE_WIDTH);
    return 1;
}
