// A port's link change as the switch layer takes it, and the port-security
// disable: the MAU objects, trunk activity, static entries rewritten.
#include "swiportlink.h"

#include <iterator>

#include "if_table.h"
#include "ip.h"
#include "ipgarp.h"
#include "layer2.h"
#include "qos.h"
#include "swiportflush.h"
#include "switrace.h"
#include "switrunk.h"
#include "swmxqsp.h"
#include "swmxthrashport.h"
#include "sys.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "vlan.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swi/switrunk";
constexpr uint32_t STATUS_LINK_UP = 0x40;
constexpr uint32_t STATUS_CODE_SHIFT = 12;
constexpr uint32_t STATUS_CODE_MASK = 0xF;
constexpr uint32_t JACK_RJ45 = 2;
constexpr uint32_t JACK_FIBRE_SC = 8;
constexpr uint32_t JACK_FIBRE_LC = 12;
constexpr uint32_t MAU_OPERATIONAL = 3;
constexpr uint32_t MAU_STANDBY = 4;
constexpr uint32_t REASON_SECURITY = 1;
constexpr uint32_t REASON_THRASH = 3;
constexpr uint32_t REASON_STORM = 4;
constexpr uint32_t MSG_SECURITY_DISABLED = 312;
constexpr uint32_t MSG_BELOW_MAX = 350;
constexpr uint32_t WARN_TICKS = 400;
// MAU types by speed and duplex code, for copper and for fibre.
constexpr uint32_t MAU_COPPER[] = {10, 11, 15, 16, 29, 30};
constexpr uint32_t MAU_FIBRE[] = {12, 13, 17, 18, 25, 26};

bool interfaceUp_f(const switchPortT *port)
{
    return port->ifEntry != nullptr && port->ifEntry->ifOperStatus == IF_STATUS_UP;
}

}  // namespace

void switchPortBandwidthLimitCheck(switchPortT *port, uint32_t speedClass, uint32_t check)
{
    // At most one warning per WARN_TICKS per port.
    const uint32_t now = sysUptimeTicksGet();
    uint32_t policy = 0;
    if (port == nullptr || check == 0 || (now - port->timeStamp < WARN_TICKS && now >= WARN_TICKS))
        return;
    if (speedClass == port->maxSpeedClass || qosPortPolicyGet(port->absPort, &policy) == 0)
        return;
    utlMsgPrint(SWITCH_CONSOLE, utlMsgCodeMake(UTL_MSG_SEVERITY_WARNING, SWITCH_MODULE_ID, MSG_BELOW_MAX),
                port->displayNum, policy);
    port->timeStamp = now;
}

void switchPortUpdateMauType(switchPortT *port)
{
    if (port == nullptr || port->ifEntry == nullptr || port->ifEntry->mau.present == 0)
        return;
    ifMauT &mau = port->ifEntry->mau;
    const bool up = interfaceUp_f(port);
    if (port->autoneg != 0) {
        const uint32_t code = port->siModeAct >> STATUS_CODE_SHIFT & STATUS_CODE_MASK;
        uint32_t type = 0;
        if (up && code < std::size(MAU_COPPER)) {
            if (mau.jackType == JACK_RJ45)
                type = MAU_COPPER[code];
            else if (mau.jackType == JACK_FIBRE_SC || mau.jackType == JACK_FIBRE_LC)
                type = MAU_FIBRE[code];
        }
        mau.type = type;
    } else {
        mau.type = mau.defaultType;
    }
    mau.status = up ? MAU_OPERATIONAL : MAU_STANDBY;
}

void switchPortIfSpeedUpdate(switchPortT *port)
{
    if (port == nullptr || port->ifEntry == nullptr)
        return;
    ifSpeedSet(port->ifEntry, uint64_t{switchPortGetSpeedMbps(port->absPort)} * IF_BITS_PER_MBIT);
}

void switchTrunkPortChange(absPortNumT port, uint32_t up)
{
    switchTraceLine(SOURCE, "switchTrunkPortChange PortNum:%P Link:%s", switchPortGetDisplayNum(port),
                    up != 0 ? "Up" : "Down");
    const switchPortT *record = switchPortGet(port);
    switchTrunkT *trunk = switchPortGetTrunk(port);
    if (record == nullptr || trunk == nullptr || record->enabled == 0 || lacpApiPortCollectingGet(port) == 0)
        return;
    if (const switchTrunkT *named = switchTrunkFindByName(trunk->name);
        named != nullptr && switchPortMapIsMember(&named->memberMap, port) == 0)
        return;
    switchTrunkPortSetActive(port, up);
    if (switchTrunkDebug_g != 0)
        utlPrint(SWITCH_CONSOLE, "\r\nswitchTrunkPortChange: Port %u, link %s, calling switchTrunkUpdateStp() ...\r\n",
                 record->displayNum, up != 0 ? "up" : "down");
    switchTrunkUpdateStp(trunk);
}

void switchPortOperDisable(absPortNumT port, uint32_t reason)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return;
    const bool wasUp = (record->siModeAct & STATUS_LINK_UP) != 0;
    switchInstanceT *instance = record->switchInstPt;
    if (instance->rtn.portSetOperation != nullptr)
        instance->rtn.portSetOperation(instance, record, 0);
    if (reason != REASON_THRASH)
        swmxPortThrashClear(record, 0);
    const bool member = record->trunkMember != 0 && record->trunk != nullptr;
    if (member && wasUp && lacpApiPortCollectingGet(port) != 0)
        switchTrunkPortSetActive(port, 0);
    if (reason != REASON_STORM)
        swmxQspStateClearState(port, 0, 0);
    if (member && wasUp)
        switchTrunkUpdateStp(static_cast<switchTrunkT *>(record->trunk));
    // Ring protection counts a disabled port as down.
    if (wasUp)
        zoltApiLinkUpDown(port, 0);
    if (record->learnLimit != 0 && record->relearn != 0 && reason != REASON_SECURITY)
        return;
    if (instance->rtn.macDeleteAllByPort != nullptr)
        instance->rtn.macDeleteAllByPort(instance, port, 0);
    if (record->learnLimit != 0 && reason != REASON_SECURITY && record->learnLimit > record->learnedCount &&
        record->learnLocked != 0 && instance->rtn.portSetLearnMode != nullptr) {
        instance->rtn.portSetLearnMode(instance, record, 0);
        record->learnLocked = 0;
    }
    ipArpQueueDeleteBySwitchPort(port, 0);
    switchPortIp4RouteDeleteAll(port);
    switchPortIp4DefRouteDeleteAll(port);
}

uint32_t switchPortOperEnable(absPortNumT port, uint32_t handle)
{
    switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->switchInstPt == nullptr)
        return 0;
    if (record->securityDisabled != 0 && handle != 0) {
        utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, MSG_SECURITY_DISABLED),
                    switchPortGetDisplayNum(port));
        return 0;
    }
    switchInstanceT *instance = record->switchInstPt;
    if (instance->rtn.portSetOperation != nullptr)
        instance->rtn.portSetOperation(instance, record, 1);
    swmxPortThrashClear(record, 1);
    const bool member = record->trunkMember != 0 && record->trunk != nullptr;
    if (member && lacpApiPortCollectingGet(port) != 0)
        switchTrunkPortSetActive(port, 1);
    swmxQspStateClearState(port, 1, 0);
    if (member && (record->siModeAct & STATUS_LINK_UP) != 0)
        switchTrunkUpdateStp(static_cast<switchTrunkT *>(record->trunk));
    if ((record->siModeAct & STATUS_LINK_UP) != 0)
        zoltApiLinkUpDown(port, 1);
    return 1;
}

void switchPortLinkUpTimeout(uintptr_t argument)
{
    auto *port = reinterpret_cast<switchPortT *>(argument);
    if (port == nullptr || (port->siModeAct & STATUS_LINK_UP) == 0 || port->ifEntry == nullptr ||
        port->ifEntry->ifAdminStatus == IF_STATUS_DOWN)
        return;
    ifOperStatusSet(port->ifEntry->ifIndex, IF_STATUS_UP);
    switchPortUpdateMauType(port);
    vlanPortLinkStateChange(port->absPort, 1);
}
