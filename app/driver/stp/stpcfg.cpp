// The spanning-tree configuration writer: each instance's general part
// (creation, VLANs, enable, bridge settings) and port part (port settings,
// then the ports disabled by command), and the stored command lines that
// failed because their port was not there.
#include "stpint.h"
#include "swiprim.h"
#include "utllayout.h"
#include "utlstr.h"
#include "vlan.h"

namespace {

constexpr uint32_t PASS_MODULE = 0;
constexpr uint32_t PASS_GENERAL = 1;
constexpr uint32_t PASS_PORTS = 2;
constexpr uint32_t PTP_AUTO = 2;
constexpr uint32_t PORT_LIST_SIZE = 256;

bool rapid_f(const stpInstanceT *instance)
{
    return instance->protocolMode == STP_MODE_RAPID;
}

void vlans_f(utlPrintHandleT out, const stpInstanceT *instance)
{
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterGet(&it));
        vlanKeyT key{};
        key.vid = entry->vid;
        if (vlanIsStatic(&key) != 0)
            utlPrint(out, "add %z=\"%s\" %z=\"%s\"\r\n", "STP", instance->name, "VLAN", entry->name);
    }
}

void bridgeSettings_f(utlPrintHandleT out, const stpInstanceT *instance)
{
    const stpTimesT &t = instance->bridgeTimes;
    const bool rapid = rapid_f(instance);
    const uint16_t priority = rapid && instance->rapidBridgePriority != STP_DEFAULT_BRIDGE_PRIORITY
                                  ? instance->rapidBridgePriority
                                  : instance->bridgePriority;
    if (t.forwardDelay == STP_DEFAULT_FORWARD_DELAY && t.helloTime == STP_DEFAULT_HELLO_TIME &&
        t.maxAge == STP_DEFAULT_MAX_AGE && instance->bridgePriority == STP_DEFAULT_BRIDGE_PRIORITY && !rapid)
        return;
    utlPrint(out, "set %z=\"%s\" ", "STP", instance->name);
    if (t.forwardDelay != STP_DEFAULT_FORWARD_DELAY)
        utlPrint(out, "%z=%u ", "FORWARDDELAY", t.forwardDelay);
    if (t.helloTime != STP_DEFAULT_HELLO_TIME)
        utlPrint(out, "%z=%u ", "HELLOTIME", t.helloTime);
    if (t.maxAge != STP_DEFAULT_MAX_AGE)
        utlPrint(out, "%z=%u ", "MAXAGE", t.maxAge);
    if (priority != STP_DEFAULT_BRIDGE_PRIORITY)
        utlPrint(out, "%z=%u ", "PRIORITY", priority);
    if (rapid) {
        utlPrint(out, "%z=%z ", "MODE", "RAPID");
        if (instance->rstpType != STP_RSTP_TYPE_NORMAL)
            utlPrint(out, "%z=%z ", "RSTPTYPE", "STPCOMPATIBLE");
    }
    utlPrint(out, "\r\n");
}

void generalPart_f(utlPrintHandleT out, const stpInstanceT *instance)
{
    if (instance != stpDefaultInstance_g) {
        utlPrint(out, "create %z=\"%s\"\r\n", "STP", instance->name);
        vlans_f(out, instance);
    }
    if (instance->status == STP_STATUS_ENABLED)
        utlPrint(out, "enable %z=\"%s\"\r\n", "STP", instance->name);
    bridgeSettings_f(out, instance);
}

void portLine_f(utlPrintHandleT out, const stpInstanceT *instance, absPortNumT port, const stpPortT *record)
{
    const bool rapid = rapid_f(instance);
    const uint32_t priority = rapid ? (record->rapid.portId >> 12) * 16 : record->plain.portId >> 8;
    const stpRapidPortT &admin = record->rapidVars;
    const bool edge = rapid && admin.adminEdgePort != 0;
    const bool ptp = rapid && admin.adminPointToPointMAC != PTP_AUTO;
    if (record->pathCostSetByUser == 0 && priority == STP_DEFAULT_PORT_PRIORITY && !edge && !ptp)
        return;
    const uint32_t display = switchPortGetDisplayNum(port);
    if (stpLimitEnabled_g != 0)
        utlPrint(out, "set %z=\"%s\" %z=%P ", "STP", instance->name, "PORT", display);
    else
        utlPrint(out, "set %z %z=%P ", "STP", "PORT", display);
    if (record->pathCostSetByUser != 0)
        utlPrint(out, "%z=%u ", "PATHCOST", rapid ? record->rapid.pathCost : record->plain.pathCost);
    if (priority != STP_DEFAULT_PORT_PRIORITY)
        utlPrint(out, "%z=%u ", "PORTPRIORITY", priority);
    if (edge)
        utlPrint(out, "%z=%z ", "EDGEPORT", "YES");
    if (ptp)
        utlPrint(out, "%z=%z ", "PTP", admin.adminPointToPointMAC != 0 ? "YES" : "NO");
    utlPrint(out, "\r\n");
}

void portPart_f(utlPrintHandleT out, const stpInstanceT *instance)
{
    switchPortMapT disabled{};
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNextIncDormant(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const stpPortT *record = stpInstancePortGet(instance, port);
        if (record == nullptr)
            continue;
        if (instance->status == STP_STATUS_ENABLED && stpStateOff(record->state) &&
            (record->disableReasons & STP_DISABLED_BY_COMMAND) != 0)
            switchPortMapAddPort(&disabled, port);
        portLine_f(out, instance, port, record);
    }
    if (switchPortMapIsEmpty(&disabled) != 0)
        return;
    char list[PORT_LIST_SIZE];
    switchMakePortStringIncDormant(&disabled, list, sizeof list, SWITCH_SCOPE_PLAIN);
    if (stpLimitEnabled_g != 0)
        utlPrint(out, "disable %z=\"%s\" %z=%s\r\n", "STP", instance->name, "PORT", list);
    else
        utlPrint(out, "disable %z %z=%s\r\n", "STP", "PORT", list);
}

bool stpLine_f(const char *line)
{
    return utlStrCaseStr(line, " stp") != nullptr;
}

void swappedOut_f(utlPrintHandleT out)
{
    bool any = false;
    for (uint32_t n = 0; switchFailedPortCmdGet(n) != nullptr; ++n)
        any = any || stpLine_f(switchFailedPortCmdGet(n));
    if (!any)
        return;
    printConfigHeader(out, "STP swapped out port");
    for (uint32_t n = 0; const char *line = switchFailedPortCmdGet(n); ++n)
        if (switchRestoreFailedPortCmd(line) != 0 && stpLine_f(line))
            utlPrint(out, "%s\r\n", line);
}

}  // namespace

void stpConfigWrite(uint16_t handle, uint8_t pass)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeader(out, pass == PASS_PORTS ? "STP port" : "STP general");
    for (const stpInstanceT *i = stpInstanceNext(nullptr); i != nullptr; i = stpInstanceNext(i)) {
        if (pass == PASS_MODULE || pass == PASS_GENERAL)
            generalPart_f(out, i);
        if (pass == PASS_MODULE || pass == PASS_PORTS)
            portPart_f(out, i);
    }
    if (pass == PASS_MODULE || pass == PASS_PORTS)
        swappedOut_f(out);
}
