// The TSEC driver's PHY side: MII management access through TSEC1, the
// PHYs' reset and set-up, the link update that programs the MAC's speed
// and duplex, loopback, the PHY register operations and the link and
// duplex LEDs with the LED service's overrides.
#include <cstring>

#include "eth85xxT.h"
#include "ethmodel.h"
#include "log.h"
#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t MIIMIND_BUSY = 0x1;
constexpr uint32_t MIIMIND_BUSY_NOT_VALID = 0x5;
constexpr uint32_t MII_POLLS = 1000;
constexpr uint32_t PHY_RESET_PULSE_MS = 15;

// PHY registers.
constexpr uint32_t PHY_CONTROL = 0;
constexpr uint32_t PHY_STATUS = 1;
constexpr uint32_t PHY_PARTNER = 5;
constexpr uint32_t PHY_EXPANSION = 6;
constexpr uint32_t PHY_1000_CONTROL = 9;
constexpr uint32_t PHY_LINK_STATUS = 17;
constexpr uint32_t PHY_INT_ENABLE = 18;
constexpr uint32_t PHY_INT_STATUS = 19;
constexpr uint32_t PHY_SETUP = 20;
constexpr uint32_t PHY_PAGE = 22;
constexpr uint32_t PHY_LED_CONTROL = 24;
constexpr uint32_t PHY_LED_OVERRIDE = 25;
constexpr uint32_t PHY_EXT_ADDRESS = 29;
constexpr uint32_t PHY_EXT_DATA = 30;

constexpr uint32_t PHY_INT_ENABLE_VALUE = 0x6400;
constexpr uint32_t LINK_UP = 0x0400;
constexpr uint32_t LINK_RESOLVED = 0x0800;
constexpr uint32_t LINK_FULL = 0x2000;

constexpr uint32_t PHY_CONTROL_BY_MODE[] = {0x1140, 0x0000, 0x0100, 0x2000, 0x2100, 0x0140};
constexpr uint32_t MACCFG2_MODE_MASK = 0x300;
constexpr uint32_t MACCFG2_FULL = 0x1;
constexpr uint32_t ECNTRL_R100M = 0x8;
constexpr uint32_t MACCFG1_LOOPBACK = 0x100;
constexpr uint32_t IF_SPEED_BY_SPEED[] = {0, 10000000, 100000000, 1000000000};

bool tsecPhyResetDone_f = false;

uint32_t miiRead_f(const tsecDeviceT *device, uint32_t offset) { return EthModelRead32(device->miiRegs + offset); }
void miiWrite_f(const tsecDeviceT *device, uint32_t offset, uint32_t value)
{
    EthModelWrite32(device->miiRegs + offset, value);
    __atomic_thread_fence(__ATOMIC_SEQ_CST);
}

bool miiWait_f(const tsecDeviceT *device, uint32_t bits, uint32_t polls)
{
    for (uint32_t poll = 0; poll < polls; ++poll) {
        if ((miiRead_f(device, TSEC_MIIMIND) & bits) == 0)
            return true;
        sysDelayMicroseconds(1);
    }
    return (miiRead_f(device, TSEC_MIIMIND) & bits) == 0;
}

void ledField_f(const tsecDeviceT *device, uint32_t reg, uint32_t value, uint32_t shift, uint32_t width)
{
    tsecPhyFieldWrite(device, reg, value, shift, width);
}

bool ledRecordFree_f(const tsecDeviceT *device, uint32_t record)
{
    return device->led[record][0].active == 0 && device->led[record][1].active == 0;
}

void tsecPhyLedUpdate_f(ethInstanceT *eth, uint8_t speed, uint8_t link, uint8_t duplex)
{
    const tsecDeviceT *device = tsecDevice(eth);
    const bool up = link != IF_STATUS_DOWN;
    if (ledRecordFree_f(device, 0)) {
        if (!up) {
            ledField_f(device, PHY_LED_OVERRIDE, 3, 8, 2);
            ledField_f(device, PHY_LED_OVERRIDE, 3, 0, 2);
        } else {
            ledField_f(device, PHY_LED_OVERRIDE, speed == 3 ? 2 : 3, 8, 2);
            ledField_f(device, PHY_LED_OVERRIDE, 0, 0, 2);
            ledField_f(device, PHY_LED_CONTROL, speed == 3 ? 0 : 1, 6, 1);
            ledField_f(device, PHY_LED_CONTROL, 1, 0, 1);
        }
    }
    if (ledRecordFree_f(device, 1)) {
        if (!up) {
            ledField_f(device, PHY_LED_OVERRIDE, 3, 6, 2);
            ledField_f(device, PHY_LED_OVERRIDE, 3, 10, 2);
        } else {
            ledField_f(device, PHY_LED_OVERRIDE, duplex == 2 ? 2 : 3, 6, 2);
            ledField_f(device, PHY_LED_OVERRIDE, 0, 10, 2);
            ledField_f(device, PHY_LED_CONTROL, 0, 7, 1);
            ledField_f(device, PHY_LED_CONTROL, 0, 2, 1);
        }
    }
}

void partnerUnknown_f(tsecDeviceT *device) { std::memset(device->partner, TSEC_ABILITY_UNKNOWN, sizeof device->partner); }

void phyLoopback_f(ethInstanceT *eth, uint32_t mode)
{
    const tsecDeviceT *device = tsecDevice(eth);
    const uint32_t control = tsecMiiRead(device, PHY_CONTROL);
    tsecMiiWrite(device, PHY_CONTROL, mode == 2 ? control | 0x4000 : control & 0x3FFF);
}

void externalLoopback_f(ethInstanceT *eth, bool on)
{
    struct stepT {
        uint32_t reg, onValue, offValue, mask;
    };
    static constexpr stepT STEPS[] = {
        {18, 0, 0, 0xFFFF},        {9, 0x1800, 0x0800, 0x1800}, {0, 0x8000, 0x8000, 0x8000},
        {29, 7, 7, 0x1F},          {30, 8, 0, 8},               {29, 0x10, 0x10, 0x1F},
        {30, 2, 0, 2},             {29, 0x12, 0x12, 0x1F},      {30, 1, 0, 1},
        {18, 0x6400, 0x6400, 0xFFFF},
    };
    for (const stepT &step : STEPS)
        tsecPhyRegisterWrite(eth, step.reg, on ? step.onValue : step.offValue, step.mask);
}

}  // namespace

uint32_t tsecMiiRead(const tsecDeviceT *device, uint32_t reg)
{
    miiWrite_f(device, TSEC_MIIMADD, device->phyAddress << 8 | reg);
    miiWrite_f(device, TSEC_MIIMCOM, 0);
    miiWrite_f(device, TSEC_MIIMCOM, 1);
    if (!miiWait_f(device, MIIMIND_BUSY_NOT_VALID, MII_POLLS))
        return 0;
    return miiRead_f(device, TSEC_MIIMSTAT) & 0xFFFF;
}

void tsecMiiWrite(const tsecDeviceT *device, uint32_t reg, uint32_t value)
{
    miiWait_f(device, MIIMIND_BUSY, MII_POLLS);
    miiWrite_f(device, TSEC_MIIMADD, (device->phyAddress << 8) + reg);
    miiWrite_f(device, TSEC_MIIMCON, value & 0xFFFF);
    miiWait_f(device, MIIMIND_BUSY, MII_POLLS);
}

void tsecPhyFieldWrite(const tsecDeviceT *device, uint32_t reg, uint32_t value, uint32_t shift, uint32_t width)
{
    const uint32_t mask = ((1u << width) - 1) << shift;
    const uint32_t current = tsecMiiRead(device, reg);
    tsecMiiWrite(device, reg, (current & ~mask) | ((value << shift) & mask));
}

void tsecPhyResetForget() { tsecPhyResetDone_f = false; }

void tsecPhyConfigure(ethInstanceT *eth)
{
    const tsecDeviceT *device = tsecDevice(eth);
    const ethTsecConfigT &config = eth->config->tsec;
    if (device->tsecNumber == 0 && !tsecPhyResetDone_f) {
        tsecPhyResetDone_f = true;
        tsecBoardRegisterWrite(config.phyResetRegister, static_cast<uint8_t>(config.phyResetValue));
        for (uint32_t ms = 0; ms < PHY_RESET_PULSE_MS; ++ms)
            sysDelayMicroseconds(1000);
        tsecBoardRegisterWrite(config.phyResetRegister, static_cast<uint8_t>(~config.phyResetValue));
        sysDelayMicroseconds(1000);
    }
    miiWrite_f(device, TSEC_MIIMCFG, 0x80000000);
    miiWrite_f(device, TSEC_MIIMCFG, 4);
    miiWait_f(device, MIIMIND_BUSY, MII_POLLS + 1);
    const uint32_t mode = eth->speedMode <= ETH_SPEED_1000_FULL ? eth->speedMode : ETH_SPEED_AUTO;
    const uint32_t control = PHY_CONTROL_BY_MODE[mode];
    tsecMiiWrite(device, PHY_CONTROL, control);
    tsecMiiWrite(device, PHY_SETUP, 0x0CEA);
    tsecMiiWrite(device, PHY_EXT_ADDRESS, 6);
    const uint32_t value = (tsecMiiRead(device, PHY_EXT_DATA) & 0x3FFF) | 0x4000;
    tsecMiiWrite(device, PHY_EXT_DATA, value);
    tsecMiiWrite(device, PHY_EXT_ADDRESS, 10);
    tsecMiiWrite(device, PHY_EXT_DATA, value & 0xFFDF);
    tsecMiiWrite(device, PHY_CONTROL, control | 0x8000);
}

void tsecPhyInterruptEnable(ethInstanceT *eth)
{
    const tsecDeviceT *device = tsecDevice(eth);
    tsecMiiRead(device, PHY_STATUS);
    tsecMiiRead(device, PHY_STATUS);
    tsecMiiRead(device, PHY_INT_STATUS);
    tsecMiiWrite(device, PHY_INT_ENABLE, PHY_INT_ENABLE_VALUE);
    tsecMiiRead(device, PHY_INT_ENABLE);
}

void tsecPhyLinkUpdate(ethInstanceT *eth)
{
    tsecDeviceT *device = tsecDevice(eth);
    tsecMiiRead(device, PHY_INT_STATUS);
    tsecMiiRead(device, PHY_CONTROL);
    const uint32_t status = tsecMiiRead(device, PHY_LINK_STATUS);
    device->link = (status & LINK_UP) != 0 ? IF_STATUS_UP : IF_STATUS_DOWN;
    if (device->link == IF_STATUS_UP && (status & LINK_RESOLVED) != 0) {
        static constexpr uint8_t SPEEDS[] = {1, 2, 3, 0};
        const uint32_t field = (status >> 14) & 3;
        device->speed = SPEEDS[field];
        uint32_t maccfg2 = tsecRead(device, TSEC_MACCFG2) & ~(MACCFG2_MODE_MASK | MACCFG2_FULL);
        maccfg2 |= field <= 1 ? 0x100 : 0x200;
        uint32_t ecntrl = tsecRead(device, TSEC_ECNTRL) & ~ECNTRL_R100M;
        if (field == 1)
            ecntrl |= ECNTRL_R100M;
        const bool full = (status & LINK_FULL) != 0;
        device->duplex = full ? 2 : 1;
        if (full)
            maccfg2 |= MACCFG2_FULL;
        tsecWrite(device, TSEC_MACCFG2, maccfg2);
        tsecWrite(device, TSEC_ECNTRL, ecntrl);
        if (eth->speedMode == ETH_SPEED_AUTO) {
            const uint32_t p = tsecMiiRead(device, PHY_PARTNER);
            tsecMiiWrite(device, PHY_PAGE, 1);
            const uint32_t q = tsecMiiRead(device, PHY_PARTNER);
            tsecMiiWrite(device, PHY_PAGE, 0);
            const uint32_t e = tsecMiiRead(device, PHY_EXPANSION);
            const auto bit = [](uint32_t word, uint32_t n) { return static_cast<uint8_t>((word >> n) & 1); };
            device->partner[TSEC_PARTNER_1000_FULL] = bit(q, 5);
            device->partner[TSEC_PARTNER_1000_HALF] = bit(q, 6);
            device->partner[TSEC_PARTNER_100_FULL] = bit(p, 8);
            device->partner[TSEC_PARTNER_100_HALF] = bit(p, 7);
            device->partner[TSEC_PARTNER_10_FULL] = bit(p, 6);
            device->partner[TSEC_PARTNER_10_HALF] = bit(p, 5);
            device->partner[TSEC_PARTNER_AUTONEG] = bit(e, 0);
            if (device->autonegState != 1)
                ++eth->device[TSEC_DEV_AUTONEG_DONE];
            device->autonegState = 1;
            if ((e & 0x10) != 0)
                ++eth->device[TSEC_DEV_PARALLEL_FAULT];
        } else {
            device->autonegState = 0;
            partnerUnknown_f(device);
        }
    } else {
        device->speed = 0;
        device->duplex = 0;
        device->autonegState = 0;
        partnerUnknown_f(device);
    }
    if (device->speed != 0)
        eth->ifRecord->ifSpeed = IF_SPEED_BY_SPEED[device->speed];
    if (device->link != device->lastLink) {
        eth->operState = device->link;
        eth->linkTimerRestart = 1;
        ethWork_g = static_cast<uint16_t>(ethWork_g | ETH_WORK_LINK_TIMER);
        ++eth->device[TSEC_DEV_LINK_CHANGES];
        device->lastLink = device->link;
    }
    tsecPhyLedUpdate_f(eth, device->speed, device->link, device->duplex);
}

void tsecPhyIrqService(uint32_t tsecNumber)
{
    ethInstanceT *eth = tsecInstanceOf(tsecNumber);
    if (eth == nullptr) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "eth85xxT", __LINE__);
        return;
    }
    tsecPhyLinkUpdate(eth);
}

void tsecPhyIrq0() { tsecPhyIrqService(0); }
void tsecPhyIrq1() { tsecPhyIrqService(1); }

uint32_t tsecSetLoopback(ethInstanceT *eth, uint32_t mode)
{
    const tsecDeviceT *device = tsecDevice(eth);
    tsecWrite(device, TSEC_MACCFG1, tsecRead(device, TSEC_MACCFG1) & ~MACCFG1_LOOPBACK);
    phyLoopback_f(eth, 0);
    switch (mode) {
    case 1:
        tsecWrite(device, TSEC_MACCFG1, tsecRead(device, TSEC_MACCFG1) | MACCFG1_LOOPBACK);
        return 1;
    case 2:
        phyLoopback_f(eth, 2);
        return 2;
    case 3:
        // The wire itself: nothing looped inside the unit, a plug on the
        // far end sends the frames back.
        externalLoopback_f(eth, false);
        return 3;
    case 4:
        externalLoopback_f(eth, true);
        return 4;
    default:
        externalLoopback_f(eth, false);
        return 0;
    }
}

uint32_t tsecPhyRegisterWrite(ethInstanceT *eth, uint32_t reg, uint32_t value, uint32_t mask)
{
    const tsecDeviceT *device = tsecDevice(eth);
    if (mask == 0xFFFF) {
        tsecMiiWrite(device, reg, value);
        return 1;
    }
    monoAppIntLock();
    const uint32_t current = tsecMiiRead(device, reg);
    tsecMiiWrite(device, reg, (current & ~mask) | (value & mask));
    monoAppIntUnlock();
    return 1;
}

uint32_t tsecPhyRegisterRead(ethInstanceT *eth, uint32_t reg, uint32_t *value)
{
    *value = tsecMiiRead(tsecDevice(eth), reg);
    return 1;
}

void tsecLedOverride(ethInstanceT *eth, uint32_t record, uint32_t position, uint32_t on, uint32_t value)
{
    tsecDeviceT *device = tsecDevice(eth);
    if (on == 0) {
        std::memset(device->led, 0, sizeof device->led);
        tsecPhyLedUpdate_f(eth, device->speed, device->link, device->duplex);
        return;
    }
    for (auto &positions : device->led)
        for (tsecLedPositionT &entry : positions)
            entry.active = 1;
    struct fieldT {
        uint32_t reg, value, shift, width;
    };
    static constexpr fieldT RECORD0_ON[2][4] = {
        {{25, 2, 8, 2}, {25, 3, 0, 2}, {24, 0, 6, 1}, {24, 1, 0, 1}},
        {{25, 3, 8, 2}, {25, 2, 0, 2}, {24, 1, 6, 1}, {24, 1, 0, 1}},
    };
    static constexpr fieldT RECORD1_ON[2][4] = {
        {{25, 2, 6, 2}, {25, 3, 10, 2}, {24, 0, 7, 1}, {24, 0, 2, 1}},
        {{25, 3, 6, 2}, {25, 2, 10, 2}, {24, 0, 7, 1}, {24, 0, 2, 1}},
    };
    static constexpr fieldT OFF[2][2] = {{{25, 3, 8, 2}, {25, 3, 0, 2}}, {{25, 3, 6, 2}, {25, 3, 10, 2}}};
    if (record > 1)
        return;
    if (value == 0) {
        for (const fieldT &field : OFF[record])
            ledField_f(device, field.reg, field.value, field.shift, field.width);
        return;
    }
    if (position > 1)
        return;
    for (const fieldT &field : (record == 0 ? RECORD0_ON : RECORD1_ON)[position])
        ledField_f(device, field.reg, field.value, field.shift, field.width);
}

void tsecLedStatusReply(uint32_t ledId, uint32_t count, const uint8_t *states)
{
    for (uint32_t unit = 0; unit < ethInstanceCount && unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceT *eth = ethInstanceTable[unit];
        if (eth == nullptr || eth->config->controllerType != ETH_CTRL_M85XXT)
            continue;
        for (uint32_t record = 0; record < eth->ledCount && record < 2; ++record) {
            const ethLedRecordT &led = eth->ledRecords[record];
            if (led.ledId != ledId)
                continue;
            tsecDeviceT *device = tsecDevice(eth);
            for (uint32_t position = 0; position < led.positions && position < count && position < 2; ++position) {
                tsecLedPositionT &entry = device->led[record][position];
                switch (states[position]) {
                case 0:
                case 1: {
                    const uint8_t on = states[position];
                    if (entry.active == 0 || entry.on != on) {
                        eth->ops.ledTest(eth, record, position, 1, on);
                        entry.active = 1;
                        entry.on = on;
                    }
                    break;
                }
                case 2:
                    if (entry.active != 0) {
                        eth->ops.ledTest(eth, record, position, 0, 0);
                        entry.active = 0;
                    }
                    break;
                default:
                    // A bad message from the LED service stops nothing: the
                    // position keeps its state.
                    logTextGenerate(1, "ETH: LED %u position %u: bad state %u ignored", ledId, position,
                                    states[position]);
                    break;
                }
            }
            return;
        }
    }
}
