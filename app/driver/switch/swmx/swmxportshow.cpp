// The port display: a port's configuration and state as an operator sees
// it, label by label with dot padding, then by board and port kind the
// cable length, the plugged transceiver and, on request, PHY and MAC
// registers.
#include <array>

#include "if_table.h"
#include "shell_cmd_system_show.h"
#include "shim_board_info.h"
#include "stp.h"
#include "swmxgbic.h"
#include "swmxportmode.h"
#include "swmxqsp.h"
#include "swmxvlan.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switrunk.h"
#include "sys.h"
#include "utlfmt.h"
#include "utlsprint.h"

namespace {

constexpr char DOT = '.';
constexpr char BLANK = ' ';
constexpr uint32_t INDENT = 35;
constexpr uint32_t VLAN_TEXT_WRAP = 23;
constexpr uint32_t VLAN_NAME_WIDTH = 28;
constexpr uint32_t TEXT_SIZE = 80;
constexpr uint32_t EGRESS_QUEUES = 8;
constexpr uint32_t THRASH_LEARN_DISABLE = 1;
constexpr uint32_t THRASH_NONE = 0;
constexpr uint32_t THRASH_VLAN_DISABLE = 3;
constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr uint32_t SFP_COMPLIANCE = 6 + 4;
constexpr uint32_t SFP_LENGTH_KM = 14 + 4;
constexpr uint32_t SFP_VENDOR = 20 + 4;
constexpr uint32_t SFP_PART = 40 + 4;
constexpr uint32_t SFP_WAVELENGTH = 60 + 4;
constexpr uint32_t SFP_SERIAL = 68 + 4;
constexpr uint32_t SFP_DATE = 84 + 4;
constexpr uint8_t SFP_1000BASE_T = 8;
constexpr uint32_t ZX_LENGTH_KM = 40;

constexpr const char *SPEED_TEXT[] = {"-", "10 Mbps", "100 Mbps", "1000 Mbps", "10 Gbps"};
constexpr const char *DUPLEX_TEXT[] = {"default", "half duplex", "full duplex", "Not applicable"};
constexpr const char *ACTUAL_TEXT[] = {"10 Mbps, half duplex",   "10 Mbps, full duplex",  "100 Mbps, half duplex",
                                       "100 Mbps, full duplex",  "1000 Mbps, half duplex", "1000 Mbps, full duplex",
                                       "10 Gbps, half duplex",   "10 Gbps, full duplex"};
constexpr const char *POLARITY_TEXT[] = {" - ", "MDI-X", "MDI", "Automatic"};
constexpr const char *MASTER_SLAVE_TEXT[] = {"Not applicable", "Master", "Slave", "Autonegotiate"};
constexpr const char *ACCEPTABLE_TEXT[] = {"null", "Admit All Frames", "Admit Only VLAN-tagged Frames"};
constexpr const char *INTRUSION_TEXT[] = {"-", "Discard", "Trap", "Disable"};
constexpr const char *THRASH_TEXT[] = {"None", "Learn Disable", "Port Disable", "VLAN Disable", "Link Down"};
constexpr const char *MIRROR_TEXT[] = {"None", "Rx", "Tx", "Both"};
constexpr const char *FLOW_TEXT[] = {"Jamming", "Pause"};
constexpr const char *CABLE_TEXT[] = {"<50m", "50-80m", "80-110m", "110-140m", ">140m"};

// A table's text, "-" for an index beyond it.
template <size_t N>
const char *text_f(const char *const (&table)[N], uint32_t index)
{
    return index < N ? table[index] : "-";
}

bool linkUp_f(const switchPortT &port)
{
    return (port.siModeAct & SWMX_MODE_LINK_UP) != 0;
}

bool specialKind_f(const switchPortT &port)
{
    return (port.capability & SWITCH_KIND_FLAGS) != 0;
}

bool hybridBoard_f(uint32_t board)
{
    return (board >= 217 && board <= 225) || board == 255 || board == 270 || board == 271 || board == 280;
}

void plural_f(utlPrintHandleT handle, uint32_t seconds)
{
    utlPrint(handle, "%u second%s", seconds, seconds == 1 ? "" : "s");
}

void speedLines_f(utlPrintHandleT h, switchInstanceT *instance, const switchPortT &port)
{
    utlPrint(h, "   Configured speed/duplex %r ", DOT, 7);
    if (port.autoneg != 0 && port.autonegAtSpeed == 0)
        utlPrint(h, "Autonegotiate\r\n");
    else
        utlPrint(h, "%s, %s%s", text_f(SPEED_TEXT, port.cfgSpeed), text_f(DUPLEX_TEXT, port.cfgDuplex),
                 port.autonegAtSpeed != 0 ? " (by autonegotiation)\r\n" : "\r\n");
    utlPrint(h, "   Actual speed/duplex %r ", DOT, 11);
    if (!linkUp_f(port)) {
        utlPrint(h, "-\r\n");
    } else if (port.hybridActive != 0) {
        uint32_t speed = 0;
        uint32_t half = 0;
        if (SwmxXcvrHybridGetPortSpeedDuplex(&port, &speed, &half) == 0)
            utlPrint(h, "%s, %s\r\n", text_f(SPEED_TEXT, speed + 1), half != 0 ? "half duplex" : "full duplex");
        else
            utlPrint(h, "-\r\n");
    } else {
        utlPrint(h, "%s\r\n", ACTUAL_TEXT[(port.siModeAct & SWMX_MODE_SPEED_MASK) >> SWMX_MODE_SPEED_SHIFT & 7]);
    }
    utlPrint(h, "   MDI Configuration (Polarity) %r ", DOT, 2);
    if (port.gbicPort != 0 || specialKind_f(port)) {
        utlPrint(h, "Not applicable\r\n");
    } else {
        uint32_t polarity = 0;
        uint32_t mode = 0;
        swmxPortGetPolarity(instance, &port, &polarity, &mode);
        utlPrint(h, "%s(%s)\r\n", mode == 3 ? "Automatic " : "Manual ", text_f(POLARITY_TEXT, polarity));
    }
    uint32_t loopback = 0;
    swmxPortGetLoopback(instance, &port, &loopback);
    utlPrint(h, "   Loopback %r %s\r\n", DOT, 22, loopback != 0 ? "On" : "Off");
    utlPrint(h, "   Configured master/slave mode %r %s\r\n", DOT, 2, text_f(MASTER_SLAVE_TEXT, port.masterSlave));
    utlPrint(h, "   Actual master/slave mode %r ", DOT, 6);
    if (linkUp_f(port))
        utlPrint(h, "%s\r\n", MASTER_SLAVE_TEXT[port.siModeAct >> 8 & 3]);
    else
        utlPrint(h, "-\r\n");
}

void limitLines_f(utlPrintHandleT h, const switchInstanceT *instance, const switchPortT &port)
{
    utlPrint(h, "   Acceptable Frames Type %r %s\r\n", DOT, 8, text_f(ACCEPTABLE_TEXT, port.acceptable));
    utlPrint(h, "   Disabled Egress Queues %r ", DOT, 8);
    bool any = false;
    for (uint32_t q = 0; q < EGRESS_QUEUES; ++q) {
        if (port.egressQueueEnable[q] != 0)
            continue;
        utlPrint(h, any ? ", %u" : "%u", q);
        any = true;
    }
    utlPrint(h, any ? "\r\n" : "-\r\n");
    utlPrint(h, "   BCast & MCast rate limit %r", DOT, 6);
    if (port.bcscRateLimit == 0) {
        utlPrint(h, " -\r\n");
    } else {
        const utlPrintValueT value{port.bcscRateLimit, UTL_PRINT_UNIT_BYTES_PER_SEC, UTL_PRINT_SCALE_KILO,
                                   UTL_PRINT_STYLE_LONG, 0, 0, 0, 0, 1};
        utlPrint(h, " %R\r\n", &value);
    }
    utlPrint(h, "   BCSC rate Limiting %r", DOT, 12);
    if (port.bcscRateLimit != 0)
        utlPrint(h, " Broadcast%s enabled\r\n", instance->bcscIncludesMulticast != 0 ? " and Multicast" : "");
    else
        utlPrint(h, " disabled\r\n");
    if (instance->egressLimitSupported != 0) {
        utlPrint(h, "   Egress rate limit %r", DOT, 13);
        if (port.egressRateLimit != 0)
            utlPrint(h, " %u %s\r\n", port.egressRateLimit, "Kb/s");
        else
            utlPrint(h, " -\r\n");
    }
    utlPrint(h, "   Learn limit %r ", DOT, 19);
    if (port.learnLimit == 0)
        utlPrint(h, "-\r\n");
    else
        utlPrint(h, "%u \r\n", port.learnLimit);
    utlPrint(h, "   Intrusion action %r %s\r\n", DOT, 14, text_f(INTRUSION_TEXT, port.intrusionAction));
}

void thrashLines_f(utlPrintHandleT h, const switchPortT &port)
{
    const auto *trunk = port.trunkMember != 0 ? static_cast<const switchTrunkT *>(port.trunk) : nullptr;
    const uint32_t action = port.thrashAction[0];
    const uint32_t configured = port.thrashAction[1];
    utlPrint(h, "   Current learned, lock state %r", DOT, 3);
    if (port.learnLimit != 0)
        utlPrint(h, " %u, ", port.learnedCount);
    else
        utlPrint(h, " -, ");
    if (port.lockedByCommand != 0)
        utlPrint(h, "locked by command\r\n");
    else if (port.learnLocked != 0)
        utlPrint(h, "locked by limit\r\n");
    else if ((port.thrashDetected != 0 && action == THRASH_LEARN_DISABLE) ||
             (trunk != nullptr && trunk->thrashing != 0 && trunk->thrashAction == THRASH_LEARN_DISABLE))
        utlPrint(h, "locked by address thrashing\r\n");
    else
        utlPrint(h, "not locked\r\n");
    utlPrint(h, "   Address learn thrash status ");
    if (port.trunkMember != 0) {
        utlPrint(h, "%r Trunk\r\n", DOT, 3);
    } else if (action == THRASH_NONE) {
        utlPrint(h, "%r Disabled\r\n", DOT, 3);
    } else if (action == THRASH_VLAN_DISABLE) {
        std::array<uint32_t, SWMX_MAX_VLANS> vids{};
        const uint32_t count = swmxVlanLayer_g.vidsOfPort(port.absPort, vids.data());
        std::array<char, TEXT_SIZE> name{};
        for (uint32_t i = 0; i < count && i < vids.size(); ++i) {
            swmxVlanLayer_g.nameFormat(vids[i], VLAN_NAME_WIDTH, name.data());
            const bool thrashing = port.thrashPerVlan != nullptr && vids[i] < SWMX_VLAN_ENTRIES &&
                                   port.thrashPerVlan[vids[i]] != 0;
            utlPrint(h, "\r\n     %s. %s", name.data(), thrashing ? "Thrashing" : "Not Detected");
        }
        utlPrint(h, "\r\n");
    } else {
        utlPrint(h, port.thrashDetected != 0 ? "%r Thrashing\r\n" : "%r Not Detected\r\n", DOT, 3);
    }
    utlPrint(h, "   Address learn thrash action %r %s", DOT, 3, text_f(THRASH_TEXT, action));
    if (configured != action)
        utlPrint(h, " (%s)", text_f(THRASH_TEXT, configured));
    utlPrint(h, "\r\n");
    utlPrint(h, "   Address learn thrash timeout %r ", DOT, 2);
    const uint32_t timeout = port.thrashTimeout;
    const bool running = utlTimerIsRunning(&port.thrashTimer) != 0;
    if (timeout != 0 && !running && swmxPortIsThrashing(&port) != 0) {
        utlPrint(h, "None (");
        plural_f(h, timeout);
        utlPrint(h, ")\r\n");
        return;
    }
    if (timeout == 0)
        utlPrint(h, "None");
    else
        plural_f(h, timeout);
    if (running) {
        const uint32_t left = utlTimerRemainingGet(&port.thrashTimer) / TICKS_PER_SECOND;
        if (left == 0)
            utlPrint(h, " (< 1 remaining)");
        else
            utlPrint(h, " (%u remaining)", left);
    }
    utlPrint(h, "\r\n");
}

void mirrorLines_f(utlPrintHandleT h, const switchInstanceT *instance, const switchPortT &port)
{
    utlPrint(h, "   VLAN Status Trap %r %s\r\n", DOT, 14, port.vlanStatusTrap != 0 ? "ON" : "OFF");
    utlPrint(h, "   Relearn %r %s\r\n", DOT, 23, port.relearn != 0 ? "ON" : "OFF");
    utlPrint(h, "   Mirroring %r ", DOT, 21);
    const uint32_t mode = port.mirroring;
    const absPortNumT mirror = instance->mirrorPort;
    const uint32_t mirrorInstance = mirror >> 8 & 0xF;
    const bool mirrorKnown = mirrorInstance <= switchLastInstIndex_g &&
                             switchInstTable_g[mirrorInstance] != nullptr &&
                             (mirror & 0xFF) <= switchInstTable_g[mirrorInstance]->portCount;
    if (instance->mirrorEnabled != 0 && mode != 0) {
        utlPrint(h, "Enabled, %s", text_f(MIRROR_TEXT, mode));
        if (mirrorKnown)
            utlPrint(h, ", frames mirrored to Port %P\r\n", switchPortGetDisplayNum(mirror));
        else
            utlPrint(h, ",  no mirror Port set\r\n");
    } else if (instance->mirrorEnabled != 0) {
        utlPrint(h, "Disabled \r\n");
    } else {
        utlPrint(h, "Disabled");
        if (mode != 0 && mirror != 0xFF)
            utlPrint(h, ", %s, frames mirrored to Port %P\r\n", text_f(MIRROR_TEXT, mode),
                     switchPortGetDisplayNum(mirror));
        else
            utlPrint(h, "\r\n");
    }
    utlPrint(h, "   Is this port mirror port %r %s\r\n", DOT, 6, port.mirrorPortFlag != 0 ? "Yes" : "No");
    utlPrint(h, "   Enabled flow control(s) %r ", DOT, 7);
    bool any = false;
    for (uint32_t bit = 0; bit < 2; ++bit) {
        if ((port.flowControl & (1U << bit)) == 0)
            continue;
        if (any)
            utlPrint(h, "%r%s\r\n", BLANK, INDENT, FLOW_TEXT[bit]);
        else
            utlPrint(h, "%s\r\n", FLOW_TEXT[bit]);
        any = true;
    }
    if (!any)
        utlPrint(h, "-\r\n");
}

void vlanLines_f(utlPrintHandleT h, const switchPortT &port)
{
    utlPrint(h, "   VLAN(s) %r ", DOT, 23);
    std::array<uint32_t, SWMX_MAX_VLANS> vids{};
    const uint32_t count = swmxVlanLayer_g.vidsOfPort(port.absPort, vids.data());
    std::array<char, TEXT_SIZE> text{};
    for (uint32_t i = 0; i < count && i < vids.size(); ++i) {
        if (i != 0)
            utlPrint(h, "\r\n%r", BLANK, INDENT);
        const char *name = swmxVlanLayer_g.vlanName(vids[i]);
        const uint32_t length = utlSnprint(text.data(), text.size(), "%s (%u)", name != nullptr ? name : "", vids[i]);
        utlPrint(h, "%s", text.data());
        if (swmxVlanLayer_g.portIsMember(port.absPort, vids[i]) == 0) {
            if (length > VLAN_TEXT_WRAP)
                utlPrint(h, ",\r\n%r   disabled", BLANK, INDENT);
            else
                utlPrint(h, ", disabled");
            if (swmxQspPortIsDisabledByVlan(port.absPort, vids[i]) != 0)
                utlPrint(h, " (by QSP)");
        }
    }
    utlPrint(h, count != 0 ? "\r\n" : "-\r\n");
    utlPrint(h, "   Ingress Filtering %r %s\r\n", DOT, 13, port.ingressFilter != 0 ? "On" : "Off");
    utlPrint(h, "   Trunk Group %r ", DOT, 19);
    utlPrint(h, port.trunkMember != 0 ? "%s\r\n" : "-\r\n", port.trunkName);
    if ((port.capability & SWITCH_KIND_20000) != 0) {
        utlPrint(h, "   STP %r N/A\r\n", DOT, 27);
        return;
    }
    std::array<char, TEXT_SIZE> stp{};
    if (stpPortStpNameGet(port.absPort, 1, stp.data()) == 0) {
        utlPrint(h, "   STP %r -\r\n", DOT, 27);
        return;
    }
    utlPrint(h, "   STP %r %s\r\n", DOT, 27, stp.data());
    while (stpPortStpNameGet(port.absPort, 0, stp.data()) != 0)
        utlPrint(h, "   %r %s\r\n", BLANK, 31, stp.data());
}

void sfpLines_f(utlPrintHandleT h, const uint8_t *id)
{
    utlPrint(h, "\r\n");
    utlPrint(h, "   SFP vendor name %r %W\r\n", DOT, 15, id + SFP_VENDOR, 16, 16);
    utlPrint(h, "   SFP part number %r %W\r\n", DOT, 15, id + SFP_PART, 16, 16);
    utlPrint(h, "   SFP vendor SN %r %W\r\n", DOT, 17, id + SFP_SERIAL, 16, 16);
    utlPrint(h, "   SFP date code %r %W\r\n", DOT, 17, id + SFP_DATE, 8, 8);
    utlPrint(h, "   SFP type %r ", DOT, 22);
    const uint8_t kind = id[SFP_COMPLIANCE];
    const uint8_t km = id[SFP_LENGTH_KM];
    switch (kind) {
    case 0x01:
        utlPrint(h, "1000BASE-SX\r\n");
        break;
    case 0x02:
        utlPrint(h, km > ZX_LENGTH_KM ? "1000BASE-ZX/CWDM\r\n" : "1000BASE-LX\r\n");
        break;
    case SFP_1000BASE_T:
        utlPrint(h, "1000BASE-T\r\n");
        break;
    case 0x40:
        utlPrint(h, "1000BASE-BX\r\n");
        break;
    default:
        utlPrint(h, "UNKNOWN(%x)\r\n", kind, 2);
        break;
    }
    utlPrint(h, "   SFP length %r ", DOT, 20);
    utlPrint(h, km != 0 ? "%ukm\r\n" : "-\r\n", km);
    const uint32_t wavelength = static_cast<uint32_t>(id[SFP_WAVELENGTH] << 8 | id[SFP_WAVELENGTH + 1]);
    utlPrint(h, "   SFP wavelength %r ", DOT, 16);
    utlPrint(h, kind == SFP_1000BASE_T || wavelength == 0 ? "-\r\n" : "%unm\r\n", wavelength);
}

void xfpLines_f(utlPrintHandleT h, const switchXfpIdT &id)
{
    utlPrint(h, "\r\n");
    utlPrint(h, "   XFP vendor name %r %s\r\n", DOT, 15, id.vendorName);
    utlPrint(h, "   XFP part number %r %s\r\n", DOT, 15, id.partNumber);
    utlPrint(h, "   XFP vendor SN %r %s\r\n", DOT, 17, id.serialNumber);
    utlPrint(h, "   XFP date code %r %s\r\n", DOT, 17, id.dateCode);
}

void registerLines_f(utlPrintHandleT h, const swmxDynT *dyn, const switchPortT &port)
{
    utlPrint(h, "\r\n   PHY Port Information:\r\n");
    swmxPortPhyRegistersShow(h, dyn, &port);
    const auto device = static_cast<uint8_t>(dyn->devNum);
    // Without the device's register table no register can be read.
    const switchKitRegAddrT *db = coreRegAddrGet(device);
    const bool known = db != nullptr && port.portOnDevice < db->ports.size();
    const switchKitPortRegsT regs = known ? db->ports[port.portOnDevice] : switchKitPortRegsT{};
    // A failed read prints the label with "--------" for the value.
    struct macLineT {
        uint32_t address;
        const char *label;
        const char *ending;
    };
    const macLineT lines[] = {{regs.macStatus, "macStatus=", " "},
                              {regs.macCtrl, "       macCtrl=", " \r\n"},
                              {regs.macCounters, "macCounters=", ""},
                              {regs.portControl, "      portControl=", "\r\n"},
                              {regs.brdByteLimit, "brdByteLimit =", ""},
                              {regs.brdByteWindow, "    brdByteWindow =", "\r\n"}};
    for (const macLineT &line : lines) {
        uint32_t value = 0;
        if (known && hwPpReadRegister(device, line.address, &value) == GT_OK)
            utlPrint(h, "%s%x%s", line.label, value, 8, line.ending);
        else
            utlPrint(h, "%s--------%s", line.label, line.ending);
    }
}

}  // namespace

void swmxPortShowPort(switchInstanceT *instance, switchPortT *port, uint32_t handle)
{
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPortShowPort [%u]", instance != nullptr ? instance->index : 0);
    if (instance == nullptr || port == nullptr)
        return;
    const utlPrintHandleT h = handle;
    const switchPortT &p = *port;
    const uint32_t baseBoard = boardTypeCodeGet(0);
    utlPrint(h, " Port %r %P\r\n", DOT, 26, p.displayNum);
    utlPrint(h, "   Description %r ", DOT, 19);
    utlPrint(h, p.description[0] != '\0' ? "%s\r\n" : "-\r\n", p.description);
    utlPrint(h, "   Status %r %s", DOT, 24, p.enabled != 0 ? "ENABLED" : "DISABLED");
    if (p.disabledByThrash != 0)
        utlPrint(h, " (by address thrashing)");
    else if (swmxQspPortIsDisabled(p.absPort) != 0)
        utlPrint(h, " (by QoS Storm Protection)");
    utlPrint(h, "\r\n");
    utlPrint(h, "   Link State %r %s\r\n", DOT, 20, linkUp_f(p) ? "Up" : "Down");
    utlPrint(h, "   UpTime %r ", DOT, 24);
    if (linkUp_f(p) && p.ifEntry != nullptr)
        sysUpTimePrint(h, sysUptimeTicksGet() - p.ifEntry->ifLastChange);
    else
        utlPrint(h, "-\r\n");
    utlPrint(h, "   Port Media Type %r ISO8802-3 CSMACD\r\n", DOT, 15);
    speedLines_f(h, instance, p);
    limitLines_f(h, instance, p);
    thrashLines_f(h, p);
    mirrorLines_f(h, instance, p);
    vlanLines_f(h, p);
    switchTraceLine(SWMX_MAIN_SOURCE, "swmxPortShowPort boardType = %u gbicPort = %u\r\n", baseBoard, p.gbicPort);
    const swmxDynT *dyn = swmxDynGet(instance);
    if (dyn == nullptr)
        return;
    if (hybridBoard_f(baseBoard) && p.gbicPort == 0 && !specialKind_f(p)) {
        uint32_t code = SWMX_CABLE_UNKNOWN;
        if (swmxPortGetCableLength(dyn, &p, &code) != 0)
            switchTraceLine(SWMX_MAIN_SOURCE, "swmxPortShowPort can't get cable length\r\n");
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxPortShowPort length = %u \r\n", code);
        utlPrint(h, "   Cable Length %r ", DOT, 18);
        utlPrint(h, code < 5 ? "%s\r\n" : "-\r\n", text_f(CABLE_TEXT, code));
    }
    if (p.gbicPort != 0 && p.xcvrPresent != 0 && p.xcvrIdentified != 0) {
        if (p.sfpIdPt != nullptr)
            sfpLines_f(h, p.sfpIdPt);
        else if (p.xfpIdPt != nullptr)
            xfpLines_f(h, *p.xfpIdPt);
    }
    const bool transceiver = SwmxXcvrIsTransceiverPort(&p);
    if (transceiver)
        SwmxXcvrShowSerialId(h, &p);
    if (p.noPhyInfo == 0 && (instance->debugFlags & SWITCH_DEBUG_PHY) != 0) {
        if (transceiver)
            SwmxXcvrDisplayDeviceRegisters(h, &p);
        if ((p.capability & SWMX_KIND_10G_PHY) != 0)
            swmxPortXgRegistersShow(h, dyn, &p);
        else
            registerLines_f(h, dyn, p);
    }
}
