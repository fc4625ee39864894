// A port's speed, duplex, master/slave and MDI requests, flow control,
// largest frame, loopback, egress queues, link forcing, bandwidth limit
// and rate conversion, each through the port's instance's driver slot.
#include <iterator>

#include "if_table.h"
#include "mono.h"
#include "qos.h"
#include "swiint.h"
#include "swiip4.h"
#include "swiportop.h"
#include "swiprimflush.h"
#include "stp.h"
#include "switch.h"
#include "switrace.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swi/swiport";

// Mode word bits.
constexpr uint32_t MODE_AUTONEG = 0x1;
constexpr uint32_t MODE_PAUSE = 0x8;
constexpr uint32_t MODE_AUTO_AT_SPEED = 0x80;
constexpr uint32_t MODE_MASTER = 0x100;
constexpr uint32_t MODE_SLAVE = 0x200;
constexpr uint32_t MODE_MASTER_SLAVE = MODE_MASTER | MODE_SLAVE;
constexpr uint32_t MODE_JAMMING = 0x400;
constexpr uint32_t MODE_AUTO_MDI = 0x800;
constexpr uint32_t MODE_CODE = 0xF000;
constexpr uint32_t MODE_MDIX = 0x10000;
constexpr uint32_t CODE_SHIFT = 12;
constexpr uint32_t CODE_AUTO_GIG = 0x5001;
constexpr uint32_t CODE_AUTO_FAST = 0x3001;
constexpr uint32_t CODE_10_ANY = 8;
constexpr uint32_t CODE_100_ANY = 9;
constexpr uint32_t STATUS_LINK_UP = 0x40;
constexpr uint32_t STATUS_MODE_APPLIED = 0x80000000;
// Capability bits.
constexpr uint32_t CAP_AUTONEG = 0x800;
constexpr uint32_t CAP_MASTER = 0x80000;
constexpr uint32_t CAP_SLAVE = 0x100000;
constexpr uint32_t CAP_AUTO_MDI = 0x1000000;
constexpr uint32_t CAP_MDI = 0x2000000;
constexpr uint32_t CHIP_KIND_STORE_ONLY = 5;
constexpr uint32_t DUPLEX_HALF = 1;
constexpr uint32_t WARN_TICKS = 400;
constexpr uint32_t POLARITY_MDIX = 2;
constexpr uint32_t FLOW_JAMMING = 1;
constexpr uint32_t FLOW_PAUSE = 2;

constexpr uint32_t MSG_FAILED = 288;
constexpr uint32_t MSG_ALREADY_ENABLED = 286;
constexpr uint32_t MSG_ALREADY_DISABLED = 287;
constexpr uint32_t MSG_SPEED = 299;
constexpr uint32_t MSG_MASTER_SLAVE = 318;
constexpr uint32_t MSG_TRUNK_BANDWIDTH = 322;
constexpr uint32_t MSG_BELOW_MAX = 350;
constexpr uint32_t MSG_MDI = 391;
constexpr uint32_t MSG_MDI_FORCED = 394;
constexpr uint32_t COMMON_MSG_UNAVAILABLE = 79;
constexpr int32_t NO_BANDWIDTH = -197;

constexpr uint32_t SLOT_FLOW_CONTROL = 3;
constexpr uint32_t SLOT_MAX_FRAME = 34;
constexpr uint32_t SLOT_37 = 37;
constexpr uint32_t SLOT_LOOPBACK = 40;
constexpr uint32_t SLOT_BANDWIDTH = 44;
constexpr uint32_t SLOT_EGRESS_QUEUE = 48;
constexpr uint32_t SLOT_HW_UPDATE = 50;
constexpr uint32_t SLOT_RATE_CONVERT = 146;

using portValueFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t value);

template <typename FnT>
FnT slot_f(switchInstanceT *instance, uint32_t n)
{
    return instance != nullptr ? reinterpret_cast<FnT>(switchDriverSlotGet(instance, n)) : nullptr;
}

// Capability bits of a speed class: the first for duplex 1, the second for the other.
bool speedCapable_f(uint32_t capability, uint32_t speed, uint32_t duplex)
{
    if (speed < SWITCH_SPEED_10 || speed > SWITCH_SPEED_10000)
        return false;
    const uint32_t shift = 2 * (speed - 1);
    const uint32_t bit = (duplex == DUPLEX_HALF ? 0x1U : 0x2U) << shift;
    return (capability & bit) != 0;
}

uint32_t speedClassOfCode_f(uint32_t code)
{
    switch (code) {
    case 2:
    case 3:
        return SWITCH_SPEED_100;
    case 4:
    case 5:
        return SWITCH_SPEED_1000;
    case 6:
    case 7:
        return SWITCH_SPEED_10000;
    default:
        return SWITCH_SPEED_10;
    }
}

// Applies a new mode word through slot 33; the reset with `resetFlag` when the port holds one.
void modeApply_f(switchPortT *record, uint32_t mode, uint32_t resetFlag)
{
    switchInstanceT *instance = record->switchInstPt;
    if (instance->rtn.portSetMode != nullptr)
        instance->rtn.portSetMode(instance, record, mode);
    record->siModeReq = mode;
    if (record->resetHold != 0 && instance->rtn.portReset != nullptr)
        instance->rtn.portReset(instance, record, resetFlag);
}

switchPortT *portOf_f(absPortNumT port)
{
    switchPortT *record = switchPortGet(port);
    return record != nullptr && record->switchInstPt != nullptr ? record : nullptr;
}

}  // namespace

uint32_t switchPortCheckSpeedModeRequest(absPortNumT port, uint32_t handle, uint32_t autoneg, uint32_t speed,
                                         uint32_t duplex, uint32_t masterSlave, uint32_t autoAtSpeed, uint32_t mdi)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_FAILED);
        return 0;
    }
    const uint32_t display = switchPortGetDisplayNum(port);
    bool speedOk = true;
    if (autoneg != 0) {
        speedOk = (record->capability & CAP_AUTONEG) != 0;
        if (speedOk && autoAtSpeed != 0)
            speedOk = speedCapable_f(record->capability, speed, duplex);
    } else if (speed != 0) {
        speedOk = speedCapable_f(record->capability, speed, duplex);
    }
    if (!speedOk) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_SPEED, display);
        return 0;
    }
    const uint32_t need = masterSlave == 1 ? CAP_MASTER : masterSlave == 2 ? CAP_SLAVE
                          : masterSlave == 3 ? CAP_MASTER | CAP_SLAVE
                                             : 0;
    if ((record->capability & need) != need) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_MASTER_SLAVE, display);
        return 0;
    }
    if (mdi != 0 && (record->capability & CAP_MDI) == 0) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_MDI);
        return 0;
    }
    return 1;
}

uint32_t switchPortIsCapableOfConfigSpeedDuplex(const switchPortT *record)
{
    if (record == nullptr)
        return 0;
    switchTraceLine(SOURCE, "switchPortIsCapableOfConfigSpeedDuplex Port: %u\r\n", record->displayNum);
    if (record->cfgSpeed == 0)
        return 1;
    if (record->cfgSpeed > SWITCH_SPEED_1000 || (record->cfgDuplex != 1 && record->cfgDuplex != 2)) {
        switchTraceLine(SOURCE, "switchPortIsCapableOfConfigSpeedDuplex Unknown speed/duplex \r\n");
        return 0;
    }
    return speedCapable_f(record->capability, record->cfgSpeed, record->cfgDuplex) ? 1 : 0;
}

void switchPortSetSpeedMode(absPortNumT port, uint32_t autoneg, uint32_t speed, uint32_t duplex, uint32_t autoAtSpeed)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return;
    uint32_t code = 0;
    if (autoneg != 0 && autoAtSpeed == 0) {
        code = record->gigCapable != 0 ? CODE_AUTO_GIG : CODE_AUTO_FAST;
    } else {
        uint32_t value = 0;
        if (duplex != 0) {
            value = speed == SWITCH_SPEED_100 ? 2 : speed == SWITCH_SPEED_1000 ? 4 : speed == SWITCH_SPEED_10000 ? 6 : 0;
            if (duplex != DUPLEX_HALF)
                ++value;
        } else {
            value = speed == SWITCH_SPEED_100 ? CODE_100_ANY : CODE_10_ANY;
        }
        code = value << CODE_SHIFT;
        if (autoAtSpeed != 0)
            code |= MODE_AUTO_AT_SPEED | MODE_AUTONEG;
    }
    const uint32_t mode = (record->siModeReq & ~(MODE_AUTONEG | MODE_AUTO_AT_SPEED | MODE_CODE)) | code;
    switchInstanceT *instance = record->switchInstPt;
    if (mode == record->siModeReq || instance->index >= SWITCH_INST_MAX)
        return;
    if (instance->chipKind == CHIP_KIND_STORE_ONLY) {
        record->siModeReq = mode;
    } else {
        if (instance->rtn.portSetMode != nullptr)
            instance->rtn.portSetMode(instance, record, mode);
        record->siModeReq = mode;
    }
    if (record->resetHold != 0 && instance->rtn.portReset != nullptr)
        instance->rtn.portReset(instance, record, 1);
    uint32_t policy = 0;
    if (speed != record->maxSpeedClass && qosPortPolicyGet(port, &policy) != 0) {
        switchMsg(SWITCH_CONSOLE, UTL_MSG_SEVERITY_WARNING, MSG_BELOW_MAX, switchPortGetDisplayNum(port), policy);
        record->timeStamp = sysUptimeTicksGet();
    }
    switchWorkSet(SWITCH_WORK_PORT_RESET);
    record->resetHold = 0;
}

uint32_t switchPortSetAutoMdi(absPortNumT port, uint32_t enable, uint32_t check)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return 0;
    if (check != 0) {
        const uint32_t handle = record->debugHandle;
        if ((record->capability & CAP_AUTO_MDI) == 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_MDI);
            return 0;
        }
        if (((record->siModeReq & MODE_AUTO_MDI) != 0) == (enable != 0)) {
            switchMsg(handle, UTL_MSG_SEVERITY_INFO, enable != 0 ? MSG_ALREADY_ENABLED : MSG_ALREADY_DISABLED,
                      "Auto MDI/MDI-X");
            return 0;
        }
        if (enable != 0 && (record->siModeReq & (MODE_AUTONEG | MODE_AUTO_AT_SPEED)) == 0) {
            switchMsg(handle, UTL_MSG_SEVERITY_INFO, MSG_MDI_FORCED);
            return 0;
        }
    }
    const uint32_t mode = enable != 0 ? record->siModeReq | MODE_AUTO_MDI : record->siModeReq & ~MODE_AUTO_MDI;
    modeApply_f(record, mode, 0);
    record->siModeAct |= STATUS_MODE_APPLIED;
    return 1;
}

uint32_t switchPortIsAutoMdiOff(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    const uint32_t word = (record->siModeAct & STATUS_LINK_UP) != 0 ? record->siModeAct : record->siModeReq;
    return (word & MODE_AUTO_MDI) == 0 ? 1 : 0;
}

uint32_t switchPortSetMdiPolarity(absPortNumT port, uint32_t polarity)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr || polarity == 0 || (record->capability & CAP_MDI) == 0)
        return 0;
    const uint32_t mode = polarity == POLARITY_MDIX ? record->siModeReq | MODE_MDIX : record->siModeReq & ~MODE_MDIX;
    modeApply_f(record, mode, 0);
    record->siModeAct |= STATUS_MODE_APPLIED;
    return 1;
}

void switchPortSetFlowControl(absPortNumT port, uint32_t on, uint32_t kind)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr || (kind != FLOW_JAMMING && kind != FLOW_PAUSE))
        return;
    const uint32_t bit = kind == FLOW_JAMMING ? MODE_JAMMING : MODE_PAUSE;
    modeApply_f(record, on != 0 ? record->siModeReq | bit : record->siModeReq & ~bit, 1);
}

uint32_t switchPortSetMasterSlave(absPortNumT port, uint32_t mode)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return 0;
    const uint32_t bits = mode == 1 ? MODE_MASTER : mode == 2 ? MODE_SLAVE : 0;
    modeApply_f(record, (record->siModeReq & ~MODE_MASTER_SLAVE) | bits, 1);
    return 1;
}

void switchPortAutonegRestart(absPortNumT) {}

void switchPortSetFlowControlValue(absPortNumT port, uint32_t value)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return;
    record->flowControlValue = value;
    switchInstanceT *instance = record->switchInstPt;
    using flowFnT = int32_t (*)(switchInstanceT *instance, uint32_t on);
    if (auto f = slot_f<flowFnT>(instance, SLOT_FLOW_CONTROL); f != nullptr && instance->flowControl == 1)
        f(instance, 1);
}

int32_t switchPortSetMaxFrameSize(absPortNumT port, uint32_t size)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return SWITCH_ERR_PARAMETER;
    auto f = slot_f<portValueFnT>(record->switchInstPt, SLOT_MAX_FRAME);
    return f != nullptr ? f(record->switchInstPt, record, size) : SWITCH_OK;
}

void switchJumboSetAll(uint32_t value)
{
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        switchInstanceT *instance = switchInstActiveGet(index);
        if (instance != nullptr && instance->rtn.jumboSet != nullptr)
            instance->rtn.jumboSet(instance, value);
    }
}

int32_t switchPortSetLoopback(absPortNumT port, uint32_t mode)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return SWITCH_ERR_PARAMETER;
    switchTraceLine(SOURCE, "switchDevIndepSetPortPolarity Port: %u, mode: %u\r\n", record->displayNum, mode);
    auto f = slot_f<portValueFnT>(record->switchInstPt, SLOT_LOOPBACK);
    return f != nullptr ? f(record->switchInstPt, record, mode) : SWITCH_OK;
}

uint32_t switchPortEnableEgressQueue(absPortNumT port, uint32_t queue, uint32_t enable)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr || queue >= std::size(record->egressQueueEnable))
        return 0;
    using queueFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t queue, uint32_t enable);
    if (auto f = slot_f<queueFnT>(record->switchInstPt, SLOT_EGRESS_QUEUE);
        f != nullptr && f(record->switchInstPt, record, queue, enable) < 0)
        return 0;
    record->egressQueueEnable[queue] = static_cast<uint8_t>(enable);
    return 1;
}

void switchPortLinkForce(absPortNumT port, uint32_t value)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return;
    if (auto f = slot_f<portValueFnT>(record->switchInstPt, SLOT_HW_UPDATE); f != nullptr)
        f(record->switchInstPt, record, value);
}

uint32_t switchPortSlot37(absPortNumT port, uint32_t value)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return 0;
    if (auto f = slot_f<portValueFnT>(record->switchInstPt, SLOT_37); f != nullptr)
        f(record->switchInstPt, record, value);
    return 1;
}

int32_t switchPortSetMaxBandwidth(absPortNumT port, uint32_t handle, uint32_t value, uint32_t extra)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return SWITCH_ERR_NO_PORT;
    if (record->trunkMember != 0) {
        switchMsg(handle, UTL_MSG_SEVERITY_ERROR, MSG_TRUNK_BANDWIDTH, switchPortGetDisplayNum(port));
        return SWITCH_ERR_GENERAL;
    }
    using bandwidthFnT = int32_t (*)(switchInstanceT *instance, switchPortT *port, uint32_t handle, uint32_t value,
                                     uint32_t extra);
    auto f = slot_f<bandwidthFnT>(record->switchInstPt, SLOT_BANDWIDTH);
    if (f == nullptr) {
        utlMsgPrint(static_cast<utlPrintHandleT>(handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, COMMON_MSG_UNAVAILABLE),
                    "Port Bandwidth Limiting");
        return NO_BANDWIDTH;
    }
    const int32_t result = f(record->switchInstPt, record, handle, value, extra);
    uint32_t policy = 0;
    if (result < 0 && qosPortPolicyGet(port, &policy) != 0 && switchPortSpeedBelowMax(port) != 0)
        switchMsg(handle, UTL_MSG_SEVERITY_WARNING, MSG_BELOW_MAX, switchPortGetDisplayNum(port), policy);
    return result;
}

uint32_t switchPortSpeedBelowMax(absPortNumT port)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr)
        return 0;
    const uint32_t current = (record->siModeAct & STATUS_LINK_UP) != 0
                                 ? switchPortGetSpeedClass(port)
                                 : speedClassOfCode_f((record->siModeReq & MODE_CODE) >> CODE_SHIFT);
    return record->bandwidth[1] != 0 || current != record->maxSpeedClass ? 1 : 0;
}

void switchPrintUnitValue(uint32_t handle, uint32_t value, uint32_t rate)
{
    const auto h = static_cast<utlPrintHandleT>(handle);
    if (value == 0)
        utlPrint(h, "-\r\n");
    else
        utlPrint(h, "%u%s\r\n", value, rate != 0 ? "fps" : " ");
}

void switchPortSetStpState(absPortNumT port, uint32_t stpIndex, uint32_t state)
{
    switchPortT *record = portOf_f(port);
    if (record == nullptr || record->enabled == 0)
        return;
    switchInstanceT *instance = record->switchInstPt;
    if (instance->rtn.portSetStpState != nullptr)
        instance->rtn.portSetStpState(instance, record, stpIndex, state == STP_PORT_STATE_STP_DISABLED ? STP_PORT_STATE_FORWARDING : state);
    if (state == STP_PORT_STATE_DISABLED || state == STP_PORT_STATE_BLOCKING)
        switchStpDeleteFDBPerPort(port);
}

void switchPortSetMauDefaultType(switchPortT *record)
{
    constexpr uint32_t JACK_OTHER = 1;
    constexpr uint32_t JACK_RJ45 = 2;
    constexpr uint32_t COPPER[3][2] = {{10, 11}, {15, 16}, {29, 30}};
    constexpr uint32_t FIBRE[3][2] = {{12, 13}, {17, 18}, {25, 26}};
    if (record == nullptr || record->ifEntry == nullptr || record->ifEntry->mau.present == 0)
        return;
    ifMauT &mau = record->ifEntry->mau;
    mau.defaultType = 0;
    if (mau.jackType == JACK_OTHER || record->autoneg != 0 || record->cfgSpeed < SWITCH_SPEED_10 ||
        record->cfgSpeed > SWITCH_SPEED_1000 || (record->cfgDuplex != 1 && record->cfgDuplex != 2))
        return;
    const auto &table = mau.jackType == JACK_RJ45 ? COPPER : FIBRE;
    mau.defaultType = table[record->cfgSpeed - 1][record->cfgDuplex - 1];
}

int32_t switchPortRateConvert(absPortNumT port, uint32_t rate, uint32_t *result)
{
    const switchPortT *record = portOf_f(port);
    if (record == nullptr)
        return SWITCH_ERR_GENERAL;
    using rateFnT = int32_t (*)(const switchPortT *port, uint32_t rate, uint32_t *result);
    auto f = slot_f<rateFnT>(record->switchInstPt, SLOT_RATE_CONVERT);
    return f != nullptr ? f(record, rate, result) : SWITCH_ERR_GENERAL;
}
