// The post-initialisation of every packet processor, once all switch
// instances exist: the system-wide kit settings, the CPU port, port
// defaults and spanning-tree states, multicast filters and the hash mode,
// QoS defaults, the virtual router and the default next hops, the next-hop
// search lists, the silicon checks and polls, and the PHY settings boards need.
#include "mono.h"
#include "pssVekApp.h"
#include "pssVekAppIntWa.h"
#include "shim_board_info.h"
#include "swmxip4.h"
#include "swmxmain.h"
#include "swmxpcl.h"
#include "swmxshow.h"
#include "switchkit_bridge.h"
#include "switchkit_device.h"
#include "switchkit_fdb.h"
#include "switchkit_ipmc.h"
#include "switchkit_ipv4.h"
#include "switchkit_pce.h"
#include "switchkit_phy.h"
#include "switchkit_portlimits.h"
#include "switchkit_qos.h"
#include "switchkit_vlan.h"
#include "switrace.h"
#include "sys.h"
#include "utlprint.h"

kitSlListT *swmxNhSearchList = nullptr;
kitSlListT *swmxEcmpNhSearchList = nullptr;
uint32_t swmxStpInstanceCount_f = 0;

namespace {

constexpr uint32_t POLL_TICK_QUEUE = 0;
constexpr uint32_t TC_CLASSES = 8;
constexpr uint32_t CPU_TRAP_CLASS = 7;
constexpr uint32_t DEFAULT_PORT_CLASS = 2;
constexpr uint32_t AGEING_SECONDS = 300;
constexpr uint32_t NH_SEARCH_SIZE = 16384;
constexpr uint32_t DEFAULT_NH = 1;
constexpr uint32_t BLACKHOLE_NH = 2;
constexpr uint32_t GIGABIT_LED_PORT_FIRST = 48;
constexpr uint32_t HW_VERSION_MARK = 0x8000;

struct failT {};  // a step that failed: the start-up stops with -200

// A console failure: always printed, then the start-up stops.
template <typename... valuesT>
void consoleCheck_f(GT_STATUS status, const char *format, valuesT... values)
{
    if (status == GT_OK)
        return;
    utlPrintDirect(format, values...);
    throw failT{};
}

bool boardIn_f(uint32_t board, std::initializer_list<uint32_t> codes)
{
    for (uint32_t code : codes) {
        if (board == code)
            return true;
    }
    return false;
}

bool boardRange_f(uint32_t board, uint32_t first, uint32_t last)
{
    return board >= first && board <= last;
}

// Every device of the kit's device list with its record.
template <typename visitorT>
void devicesWalk_f(visitorT visit)
{
    uint8_t device = 0;
    for (GT_STATUS walk = coreDeviceFirstGet(&device); walk == GT_OK; walk = coreDeviceNextGet(device, &device)) {
        swmxDynT *dyn = swmxDevTable[device];
        const switchKitDeviceT *record = SwitchKitDeviceGet(device);
        if (dyn != nullptr && record != nullptr)
            visit(*dyn, *record);
    }
}

uint32_t boardOf_f(const swmxDynT &dyn)
{
    return dyn.cfgPt->chip[SWMX_CFG_BOARD_TYPE];
}

uint32_t hwVersionOf_f(const swmxDynT &dyn)
{
    return dyn.cfgPt->chip[SWMX_CFG_HW_VERSION];
}

void systemSettings_f()
{
    devicesWalk_f([](swmxDynT &dyn, const switchKitDeviceT &) { corePpControlSet(static_cast<uint8_t>(dyn.devNum), 0); });
    // The whole GARP block 01-80-C2-00-00-20..2F goes to the CPU: GVRP is
    // received there, and the rest is flooded by the VLAN layer and GARP in
    // the VLAN, so the chips must not flood a copy of their own as well.
    constexpr uint8_t GARP[] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x20};
    constexpr uint8_t GARP_MASK[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0};
    constexpr uint8_t BRIDGE_GROUP[] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x00};
    constexpr uint8_t BRIDGE_GROUP_MASK[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0};
    GT_STATUS status = gfdbAddMacFilter(GARP, GARP_MASK, GT_MAC_CMD_CPU, 2);
    consoleCheck_f(status, "gfdbAddMacFilter GARP addresses - failed %x", status, 8);
    status = gfdbAddMacFilter(BRIDGE_GROUP, BRIDGE_GROUP_MASK, GT_MAC_CMD_CPU, 2);
    consoleCheck_f(status, "gfdbAddMacFilter bridge group addresses - failed %x", status, 8);
    status = privEdgeVlanSysEnable(1);
    consoleCheck_f(status, "privEdgeVlanSysEnable - failed %x", status, 8);
    status = coreCpuBcFilteringEnable(0);
    consoleCheck_f(status, "coreCpuBcFilteringEnable - failed %u", status);
    status = coreSetUnkUcEgressFilterCmd(3);
    consoleCheck_f(status, "coreSetUnkUcEgressFilterCmd - failed %u", status);
    status = gvlnSetVidRange(static_cast<uint16_t>(SWMX_VID_RANGE));
    consoleCheck_f(status, "gvlnSetVidRange - failed %u", status);
    status = gfdbSetMacVlMode(1);
    consoleCheck_f(status, "gfdbSetMacVlMode - failed %u", status);
    status = gbrgClassPerPortModeEnable(1);
    consoleCheck_f(status, "gbrgClassPerPortModeEnable - failed %u", status);
    status = gfdbSetMaxLookupLen(16);
    consoleCheck_f(status, "gfdbSetMaxLookupLen - failed %u", status);
    status = gvlnSetVlanPorts(1, nullptr, 0, nullptr, swmxDriverSettings_f.vlanCpuMember != 0 ? 1 : 0);
    consoleCheck_f(status, "gvlnSetVlanPorts, create Default Vlan failed %u", status);
}

void portBuffers_f(const swmxDynT &dyn, uint32_t p, uint32_t port)
{
    uint32_t type = 0;
    if (gprtGetPortType(port, &type) != GT_OK)
        return;
    const uint32_t device = dyn.devNum;
    const uint32_t board = boardOf_f(dyn);
    GT_STATUS status = GT_OK;
    if (type == 0 || type == 1) {
        status = gtPortRxBufLimitSet(port, swmxDriverSettings_f.portRxBufLimit);
        consoleCheck_f(status, "gtPortRxBufLimitSet, dev %u, port %u failed %u", device, p, status);
        return;
    }
    if (type != 2 || !(boardRange_f(board, 0xD9, 0xE1) ||
                       boardIn_f(board, {0xFF, 0x109, 0x10A, 0x10B, 0x10E, 0x10F, 0x110, 0x111, 0x112, 0x117, 0x118})))
        return;
    status = gtPortRxBufLimitSet(port, 248);
    consoleCheck_f(status, "gtPortRxBufLimitSet, dev %u, port %u failed %u", device, p, status);
    status = gtPortXoffLimitSet(port, 216);
    consoleCheck_f(status, "gtPortXoffLimitSet, dev %u, port %u failed %u", device, p, status);
    status = gtPortXonLimitSet(port, 184);
    consoleCheck_f(status, "gtPortXonLimitSet, dev %u, port %u failed %u", device, p, status);
}

void portLearning_f(const swmxDynT &dyn, uint32_t port)
{
    GT_STATUS status = GT_OK;
    if (swmxRestrictedDeviceGet(dyn.switchInstPt) != 0) {
        status = gegrPortEgressFilterUnkEnable(port, 1);
        consoleCheck_f(status, "gegrPortEgressFilterUnkEnable failed, %u", status);
        status = gfdbPortLearnEnable(port, 0, 1);
        consoleCheck_f(status, "gfdbPortLearnEnable failed, %u", status);
        return;
    }
    if (gfdbGetControlledLearning() == 0) {
        status = gfdbPortLearnEnable(port, 1, 1);
        consoleCheck_f(status, "gfdbPortLearnEnable - failed %u", status);
    }
    if (!boardIn_f(dyn.boardType, {0x109, 0x110})) {
        status = gprtPortBackPressureEnable(port, 0);
        consoleCheck_f(status, "gprtPortBackPressureEnable port %x - failed %u", port, 8, status);
    }
}

void devicePorts_f(swmxDynT &dyn, const switchKitDeviceT &record)
{
    const uint8_t device = static_cast<uint8_t>(dyn.devNum);
    const uint32_t board = boardOf_f(dyn);
    if (boardRange_f(board, 0xD9, 0xE1) &&
        !((board == 0xD9 || board == 0xDB) && hwVersionOf_f(dyn) == HW_VERSION_MARK))
        monoAppBoardByteWrite(0xFFE200DA, 0);
    if (boardIn_f(board, {0xFF, 0x118, 0x10E, 0x10F}))
        monoAppBoardByteWrite(0xFF0000A7, 0);
    swmxPPResetTCBCounters(device);
    const uint32_t cpu = swmxPortWord(&dyn, SWMX_CPU_PORT);
    GT_STATUS status = gtCpuRxBufLimitSet(cpu, swmxDriverSettings_f.cpuRxBufLimit);
    consoleCheck_f(status, "gtCpuRxBufLimitSet, failed %u", status);
    status = gtTxPortMaxDescNumber(cpu, swmxDriverSettings_f.cpuTxDescLimit);
    consoleCheck_f(status, "gtTxPortMaxDescNumber, set CPU limit failed %u", status);
    for (uint32_t tc = 0; tc < TC_CLASSES; ++tc) {
        status = gtTxPort4TcMaxDescNumber(cpu, tc, swmxDriverSettings_f.cpuTxTcDescLimit[tc]);
        consoleCheck_f(status, "gtTxPort4TcMaxDescNumber, set CPU desc limit failed %u, tc=%u", status, tc);
    }
    for (uint32_t p = 0; p < record.portCount; ++p) {
        const uint32_t port = swmxPortWord(&dyn, p);
        portBuffers_f(dyn, p, port);
        portLearning_f(dyn, port);
        status = gfdbPortMacFltEnable(port, 1);
        consoleCheck_f(status, "gfdbPortMacFltEnable - failed %u", status);
        status = gvlnSetPvid(port, 1);
        consoleCheck_f(status, "gvlnSetPvid - failed %u", status);
        status = gbrgArpBcTrapEnable(port, 0);
        consoleCheck_f(status, "gbrgArpBcTrapEnable - failed %u", status);
        status = gvlnSetPortIngressFiltering(port, 0);
        consoleCheck_f(status, "gvlnSetPortIngressFiltering - failed %u", status);
        if (p >= GIGABIT_LED_PORT_FIRST) {
            status = corePhyRegWrite(device, static_cast<uint8_t>(p), 24, 0x4207);
            consoleCheck_f(status, "Gigabit LED fix - failed %u", status);
        }
    }
}

void systemTrapsAndStp_f()
{
    GT_STATUS status = gbrgSetArpIgmpTrapTc(CPU_TRAP_CLASS);
    consoleCheck_f(status, "gbrgSetArpIgmpTrapTc - failed %u", status);
    status = gbrgSetControlPktTc(CPU_TRAP_CLASS);
    consoleCheck_f(status, "gbrgSetControlPktTc - failed %u", status);
    status = coreVlanEgressFilteringEnable(0);
    consoleCheck_f(status, "coreVlanEgressFilteringEnable - failed %u", status);
    status = gfdbSetAgingTimeout(AGEING_SECONDS);
    consoleCheck_f(status, "gfdbSetAgingTimeout - failed %u", status);
    status = gstpSetMode(1, 256);
    consoleCheck_f(status, "gstpSetMode - failed %u", status);
    swmxStpInstanceCount_f = 0;
}

void deviceStpAndMulticast_f(swmxDynT &dyn, const switchKitDeviceT &record)
{
    const uint8_t device = static_cast<uint8_t>(dyn.devNum);
    GT_STATUS status = GT_OK;
    for (uint32_t p = 0; p < record.portCount; ++p) {
        status = gstpSetPortState(swmxPortWord(&dyn, p), 0, GT_STP_FORWARDING);
        consoleCheck_f(status, "gstpSetPortState - failed %u", status);
    }
    const uint32_t mode = swmxDriverSettings_f.unregMcFilterMode;
    status = coreSetUnregMcEgressFilterCmd(device, mode);
    consoleCheck_f(status, "coreSetUnregMcEgressFilterCmd - failed %u (mode=%u)", status, mode);
    const uint32_t deviceWord = swmxPortWord(&dyn, 0);
    status = coreDropIpMcEnable(deviceWord, 1, 0);
    consoleCheck_f(status, "coreDropIpMcEnable - failed %u", status);
    status = coreDropNonIpMcEnable(deviceWord, 2, 0);
    consoleCheck_f(status, "coreDropNonIpMcEnable - failed %u", status);
    switchInstanceT *instance = dyn.switchInstPt;
    swmxDeviceSetHashMode(instance, instance->hashL3Disabled != 0 ? 1 : 0, SWMX_HASH_L3);
    swmxDeviceSetHashMode(instance, instance->hashL4Disabled != 0 ? 1 : 0, SWMX_HASH_L4);
}

// A failure reported through the switch error report; the start-up stops.
void reportFail_f(uint32_t number, const char *message)
{
    switchTraceError("(%u) %s", number, message);
    throw failT{};
}

void qosDefaults_f()
{
    bool first = true;
    bool dscpDone = false;
    devicesWalk_f([&](swmxDynT &dyn, const switchKitDeviceT &record) {
        if (first) {
            const GT_STATUS status = gtcmSetTcLengthType(0, 1);
            if (status != GT_OK) {
                switchTraceError("(%u) swmxDriverPostDeviceInitialise error calling gtcmSetTcLengthType, %u\r\n", 1,
                                 status);
                throw failT{};
            }
        }
        for (uint32_t p = 0; p < record.portCount; ++p) {
            if (gcosSetPortDefaultTc(swmxPortWord(&dyn, p), DEFAULT_PORT_CLASS) != GT_OK)
                reportFail_f(1, "swmxDriverPostDeviceInitialise error calling gcosSetPortDefaultTc\r\n");
        }
        if (!dscpDone && swmxPortIs10GDevicePort(&dyn) == 0) {
            dscpDone = true;
            const GT_STATUS status = gcosDscpMarkingEnable(0, 1);
            if (status != GT_OK)
                reportFail_f(status, "swmxDriverPostDeviceInitialise could not enable DSCP marking\r\n");
        }
        if (first) {
            GT_STATUS status = gcosDpMarkingEnable(0, 1);
            if (status != GT_OK)
                reportFail_f(status, "swmxDriverPostDeviceInitialise could not enable DP marking\r\n");
            status = gtcmSetTcAlarmLimits(0, {0xFFFFFFFF, 0x1FF, 0x7FFFFFFF, 0x07FFFFFF});
            if (status != GT_OK)
                reportFail_f(1, "swmxDriverPostDeviceInitialise could not set TC alarm limits\r\n");
        }
        first = false;
    });
}

void defaultNextHops_f()
{
    GT_STATUS status = ipv4NhCounterSetSelect(0, 0);
    consoleCheck_f(status, "Select counter set for CPU/Interface Next Hop - failed %u", status);
    kitNextHopEntryT entry{};
    entry.words[0] = 2;
    entry.words[2] = 1536;
    entry.words[11] = 1;
    uint32_t id = 0;
    if (ipv4NextHopCreate(entry, 1, 2, 0, &id) != GT_OK) {
        switchTraceError("(%u) swmxDriverPostDeviceInitialise():\r\n    Failed to create \"default\" default Next Hop\r\n",
                         1);
    } else if (id != DEFAULT_NH) {
        switchTraceError("(%u) swmxDriverPostDeviceInitialise():\r\n    Next Hop created has ID = %u, but should be %u\r\n",
                         1, id, DEFAULT_NH);
    } else {
        status = ipv4PrefixBind(0, 0, 0, DEFAULT_NH, 1);
        if (status != GT_OK) {
            switchTraceLine(SWMX_MAIN_SOURCE,
                            "swmxDriverPostDeviceInitialise():\r\n    Failed to re-bind default IP Prefix (0.0.0.0) to NH "
                            "%u. retVal = %x\r\n",
                            DEFAULT_NH, status, 2);
            throw failT{};
        }
    }
    entry = kitNextHopEntryT{};
    entry.words[0] = 3;
    entry.words[2] = 1536;
    entry.words[11] = 32;
    status = ipv4NextHopCreate(entry, 1, 2, 0, &id);
    if (status != GT_OK)
        switchTraceError(
            "(%u) swmxDriverPostDeviceInitialise():\r\n    Failed to create \"blackhole\" default Next Hop, rc = 0x%y\r\n", 1,
            status);
    else if (id != BLACKHOLE_NH)
        switchTraceError(
            "(%u) swmxDriverPostDeviceInitialise():\r\n    BH Next Hop created has ID = %u, but should be %u\r\n", 1, id,
            BLACKHOLE_NH);
}

kitSlListT *searchList_f(kitSlCompareT compare, const char *message, const char *expression, uint32_t line)
{
    kitSlListT *list = slInit(compare, NH_SEARCH_SIZE);
    if (list == nullptr) {
        utlPrintDirect("PANIC message %s\r\n", message);
        utlPrintDirect("PANIC expression %s, in file %s, at line %u\r\n", expression, SWMX_MAIN_SOURCE, line);
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SWMX_MAIN_SOURCE, line);
    }
    return list;
}

void siliconAndPolls_f()
{
    uint32_t active = 0;
    uint32_t buggy = 0;
    devicesWalk_f([&](swmxDynT &dyn, const switchKitDeviceT &) {
        uint32_t hasD2 = 0;
        const uint32_t result = swmxPpHasD2Silicon(&dyn, &hasD2);
        dyn.ppHasD2Silicon = result == 0 ? hasD2 : 0;
        if (result != 0)
            switchTraceError("(%u) swmxDriverPostDeviceInitialise():\r\n    swmxPpHasD2Silicon() returned %x\r\n", 1,
                             result, 2);
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxDriverPostDeviceInitialise(): [%u]\r\n    ppHasD2Silicon = %s\r\n",
                        dyn.devNum, dyn.ppHasD2Silicon != 0 ? "TRUE" : "FALSE");
    });
    devicesWalk_f([&](swmxDynT &dyn, const switchKitDeviceT &) {
        ++active;
        buggy += swmxPpHasSiliconBug(&dyn);
    });
    switchTraceLine(SWMX_MAIN_SOURCE,
                    "swmxDriverPostDeviceInitialise():\r\n    numberOfActivePps = %u, numberOfPpsWithSiliconBug = %u\r\n",
                    active, buggy);
    if (active >= 2 && buggy >= 1) {
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxDriverPostDeviceInitialise():\r\n    Polling started\r\n");
        swmxPpLockupTimerInit();
        swmxDetectPpLockup(0);
    }
    // Every delete of the kit refills the token of the entry's index.
    SwitchKitFdbDeletedIndexHookSet(pssVekAppFdbDeletedIndex);
    utlTimerInit(&swmxThrashRefillTimer_f, POLL_TICK_QUEUE, swmxThrashTokenRefill, 0);
    utlTimerTimeoutSet(&swmxThrashRefillTimer_f, 10 * swmxDriverSettings_f.thrashRefillFactor);
    swmxThrashTokenRefill(0);
    if (boardIn_f(boardTypeCodeGet(0), {0xFF, 0x118, 0x10E, 0x10F})) {
        utlTimerInit(&swmxForceResetPollTimer_f, POLL_TICK_QUEUE, swmxVornakB47ForceResetPoll, 0);
        switchTraceLine(SWMX_MAIN_SOURCE, "swmxVornakB47ForceResetPoll_Timing: %u starting", sysMicrosecondsGet());
        utlTimerTimeoutSet(&swmxForceResetPollTimer_f, swmxDriverSettings_f.forceResetPollTicks);
        utlTimerStart(&swmxForceResetPollTimer_f);
    }
}

// A PHY register write of the board's PHY settings; its failure report names the step.
void phyWrite_f(uint8_t device, uint32_t p, uint8_t reg, uint16_t value, const char *message)
{
    const GT_STATUS status = corePhyRegWrite(device, static_cast<uint8_t>(p), reg, value);
    if (status != GT_OK) {
        switchTraceError(message, 1, status, 2);
        throw failT{};
    }
}

void phyResultCheck_f(uint32_t status, const char *message)
{
    if (status != GT_OK) {
        switchTraceError(message, 1, status, 2);
        throw failT{};
    }
}

void phyWorkaround_f(const swmxDynT &dyn, uint8_t device, uint32_t p)
{
    phyWrite_f(device, p, 29, 0x001B,
               "(%u) swmxDriverPostDeviceInitialise(): Writing 0x001B to SMI reg 29 failed - retVal = %x\r\n");
    phyWrite_f(device, p, 30, 0x418F,
               "(%u) swmxDriverPostDeviceInitialise(): Writing 0x418F to SMI reg 30 failed - retVal = %x\r\n");
    phyWrite_f(device, p, 29, 0x0016,
               "(%u) swmxDriverPostDeviceInitialise(): Writing 0x0016 to SMI reg 29 failed - retVal = %x\r\n");
    phyWrite_f(device, p, 30, 0xA2DA,
               "(%u) swmxDriverPostDeviceInitialise(): Writing 0xA2DA to SMI reg 30 failed - retVal = %x\r\n");
    phyResultCheck_f(swmxPhySoftReset(&dyn, p),
                     "(%u) swmxDriverPostDeviceInitialise(): Soft reset failed at the end of the workaround - retVal = "
                     "%x\r\n");
    // The port record of the device port's own absolute port.
    const switchPortT *port = switchPortGet(swmxDevicePortAbs(&dyn, p));
    if (port == nullptr)
        return;
    phyResultCheck_f(swmxPhyWriteDataToRegister(&dyn, port, 27, 0, 12, 1),
                     "(%u) swmxDriverPostDeviceInitialise(): Disable serial interface auto-negotiation bypass mode "
                     "failed - retVal = %x\r\n");
    phyResultCheck_f(swmxPhyWriteDataToRegister(&dyn, port, 0, 1, 15, 1),
                     "(%u) swmxDriverPostDeviceInitialise(): Soft reset failed for disable bypass mode - retVal = %x\r\n");
}

void phySettings_f(const swmxDynT &dyn, const switchKitDeviceT &record)
{
    if (swmxRestrictedDeviceGet(dyn.switchInstPt) != 0)
        return;
    const uint8_t device = static_cast<uint8_t>(dyn.devNum);
    const uint32_t board = boardOf_f(dyn);
    const bool marked = hwVersionOf_f(dyn) == HW_VERSION_MARK;
    for (uint32_t p = 0; p < record.portCount; ++p) {
        if (boardRange_f(board, 0xD9, 0xE1) || boardIn_f(board, {0xFF, 0x10B, 0x10E, 0x10F, 0x111, 0x118})) {
            uint16_t level = 0;
            phyResultCheck_f(corePhyRegRead(device, static_cast<uint8_t>(p), 26, &level),
                             "(%u) swmxDriverPostDeviceInitialise(): Reading SFP serial link level from SMI reg 26 "
                             "failed - retVal = %x\r\n");
            phyWrite_f(device, p, 26, static_cast<uint16_t>((level & 0xFFF8) | 4),
                       "(%u) swmxDriverPostDeviceInitialise(): Writing SFP serial link level=4 to SMI reg 26 failed - "
                       "retVal = %x\r\n");
        }
        if (boardIn_f(board, {0xDA, 0xDD, 0xE0, 0x10B, 0x111}))
            phyWorkaround_f(dyn, device, p);
        if ((board == 0xD9 || board == 0xDB) && marked) {
            phyWrite_f(device, p, 24, 0x4111,
                       "(%u) swmxDriverPostDeviceInitialise(): Writing 0x4111 to SMI reg 24 failed - retVal = %x\r\n");
        } else if (boardIn_f(board, {0x10B, 0x10F, 0x111})) {
            phyWrite_f(device, p, 24, 0x4101,
                       "(%u) swmxDriverPostDeviceInitialise(): Writing 0x4101 to SMI reg 24 failed - retVal = %x\r\n");
            phyWrite_f(device, p, 25, 0x0020,
                       "(%u) swmxDriverPostDeviceInitialise(): Writing 0x20 to SMI reg 25 failed - retVal = %x\r\n");
        } else if (boardIn_f(board, {0x117, 0x118}) && marked) {
            phyWrite_f(device, p, 25, 0x0AA2,
                       "(%u) swmxDriverPostDeviceInitialise(): Writing 0x0aa2 to SMI reg 25 failed - retVal = %x\r\n");
        } else if (boardIn_f(board, {0xDC, 0xDE, 0xDF, 0xE1, 0xFF, 0x10A, 0x10E, 0x112, 0x117, 0x118})) {
            phyWrite_f(device, p, 25, 0x0FE3,
                       "(%u) swmxDriverPostDeviceInitialise(): Writing 0x0fe3 to SMI reg 25 failed - retVal = %x\r\n");
        }
    }
}

// The policy rule space of every device with a management instance, for
// the PCL manager's start.
void pclRuleSpaceTotal_f()
{
    swmxGlobals_g.pclRuleTotal = 0;
    devicesWalk_f([](swmxDynT &dyn, const switchKitDeviceT &) {
        const kitPclMemoryConfigT *memory = SwitchKitPclMemoryConfig(static_cast<uint8_t>(dyn.devNum));
        if (dyn.pclMgmtInst < SWMX_PCL_NO_MGMT_INST && memory != nullptr)
            swmxGlobals_g.pclRuleTotal += memory->numBlocks * memory->blockSize;
    });
}

void steps_f()
{
    systemSettings_f();
    devicesWalk_f(devicePorts_f);
    systemTrapsAndStp_f();
    devicesWalk_f(deviceStpAndMulticast_f);
    GT_STATUS status = ipv4SetMcRpfCheckMode(swmxDriverSettings_f.mcRpfCheck != 0 ? 1 : 0);
    consoleCheck_f(status, "ipv4SetMcRpfCheckMode - failed %u", status);
    pclRuleSpaceTotal_f();
    swmxPclManagerInit();
    qosDefaults_f();
    status = ipv4EnableVr(0, 1);
    consoleCheck_f(status, "ipv4EnableVr - failed %u", status);
    StartupActivateSystem();
    devicesWalk_f([](swmxDynT &dyn, const switchKitDeviceT &) {
        const int32_t result = swmxInLifInitialise(&dyn);
        if (result != 0) {
            switchTraceError("(%u) swmxDriverPostDeviceInitialise  could not set up port interfaces, %u\r\n", 1, result);
            throw failT{};
        }
    });
    defaultNextHops_f();
    swmxNhSearchList = searchList_f(swmxIp4NhSearchCompare,
                                    "swmxDriverPostDeviceInitialise - failed to init swmxNhSearchList",
                                    "( swmxNhSearchList )", __LINE__);
    swmxEcmpNhSearchList = searchList_f(swmxIp4EcmpNhSearchCompare,
                                        "swmxDriverPostDeviceInitialise - failed to init swmxEcmpNhSearchList",
                                        "( swmxEcmpNhSearchList )", __LINE__);
    siliconAndPolls_f();
    devicesWalk_f(phySettings_f);
    devicesWalk_f([](swmxDynT &dyn, const switchKitDeviceT &record) {
        if (record.vendorId == SWITCHKIT_VENDOR_ID &&
            (record.deviceId == 0x00E1 || record.deviceId == 0x00D1 || record.deviceId == 0x01D1))
            swmxIpv4MllBaseEntryInit(static_cast<uint8_t>(dyn.devNum));
    });
}

}  // namespace

int32_t swmxDriverPostDeviceInitialise()
{
    if (swmxGlobals_g.hwInitialised == 0)
        return SWITCH_ERR_GENERAL;
    try {
        steps_f();
    } catch (const failT &) {
        return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}
