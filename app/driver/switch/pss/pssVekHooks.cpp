// The kit's direct calls into the adaptation: metering, IP tables, rates.
#include "pssVekHooks.h"

#include "pssVekApp.h"
#include "switchkit_device.h"
#include "switchkit_iptables.h"
#include "switchkit_qos.h"
#include "switchkit_reg.h"
#include "swmxtrfc.h"

namespace {

constexpr uint32_t METERING_BIT_LOW = 3;
constexpr uint32_t METERING_BIT_HIGH = 5;
// Counter events handed on in one read; later ones wait for the next.
constexpr uint32_t COUNTER_EVENTS_PER_READ = 4096;

void MeteringBit(uint8_t device, uint32_t address, uint32_t bit, uint32_t value)
{
    hwPpSetRegField(device, address, bit, 1, value);
}

uint32_t CoreClockOf(uint8_t device)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    return record != nullptr ? record->coreClock : 0;
}

}  // namespace

void pssVekMeteringEnable(uint8_t device, uint32_t enable)
{
    const switchKitRegAddrT *registers = coreRegAddrGet(device);
    if (SwitchKitDeviceGet(device) == nullptr || registers == nullptr)
        return;
    const uint32_t address = registers->meteringCtrl;
    if (enable != 0) {
        MeteringBit(device, address, METERING_BIT_HIGH, 1);
        MeteringBit(device, address, METERING_BIT_LOW, 1);
    } else {
        MeteringBit(device, address, METERING_BIT_LOW, 0);
        MeteringBit(device, address, METERING_BIT_HIGH, 0);
    }
}

GT_STATUS pssVekIpTablesInit()
{
    uint8_t device = 0;
    for (GT_STATUS walk = coreDeviceFirstGet(&device); walk == GT_OK; walk = coreDeviceNextGet(device, &device))
        if (GT_STATUS status = coreIpTablesDevInit(device, SwitchKitIpTablesConfigGet(device)); status != GT_OK)
            return status;
    coreIpTablesBind();
    return GT_OK;
}

void pssVekTcCountersRead(uint8_t device)
{
    uint32_t counterIndex = 0;
    uint32_t value = 0;
    for (uint32_t n = 0; n < COUNTER_EVENTS_PER_READ && coreTrafficMeterEventGet(device, &counterIndex, &value) == GT_OK;
         ++n)
        vekAppTcCounterInvoke(0, device, counterIndex, value);
}

void pssVekTcRateCalc(uint8_t device, uint32_t unit, uint32_t kind, uint32_t *rate, uint16_t *divisor,
                      uint32_t *base, uint32_t)
{
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    coreTcRateLimitsGet(&minimum, &maximum);
    swmxlbICalculInMode(static_cast<uint8_t>(unit), static_cast<uint8_t>(kind), rate, divisor, base, minimum, maximum,
                        CoreClockOf(device));
}

GT_STATUS pssVekTcCombinedRateCalc(uint8_t device, uint32_t *rate, uint8_t *unit, uint8_t *kind, uint16_t *divisor,
                                   uint32_t *base)
{
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    coreTcRateLimitsGet(&minimum, &maximum);
    swmxlbI0Calcul(rate, unit, kind, divisor, base, minimum, maximum, CoreClockOf(device));
    return GT_OK;
}
