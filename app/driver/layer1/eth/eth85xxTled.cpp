// The TSEC ports' LED records from the unit information, bound once at ETH
// start, and the LED auxiliary service's replies handed to the override.
// Every count from the service is bounded by its record.
#include "eth85xxT.h"
#include "ethconf.h"
#include "log.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t itemController_f = 21;
constexpr uint32_t itemPort_f = 22;
constexpr uint32_t itemLed_f = 14;
constexpr uint32_t controllerSize_f = 152;
constexpr uint32_t controllerCount_f = 92;
constexpr uint32_t controllerFirst_f = 96;
constexpr uint32_t controllerEntriesMax_f = (controllerSize_f - controllerFirst_f) / 4;
constexpr uint32_t portSize_f = 904;
constexpr uint32_t portCount_f = 92;
constexpr uint32_t portFirst_f = 96;
constexpr uint32_t portStride_f = 68;
constexpr uint32_t ledSize_f = 244;
constexpr uint32_t ledId_f = 20;
constexpr uint32_t ledPositions_f = 80;
constexpr uint32_t ledWord_f = 84;
constexpr uint32_t records_f = 2;
// A reply state the override does not know (it ignores the position).
constexpr uint8_t stateUnknown_f = 0xFF;

constexpr tsecLedServicesT realServices_f = {UisInfoRead, UisInfoGet, LedAuxStatusRequest};
const tsecLedServicesT *services_f = &realServices_f;

// Record j of the unit from the LED with that key: TRUE when filled.
bool recordRead(uint32_t key, ethLedRecordT *record)
{
    uint8_t led[ledSize_f] = {};
    if (services_f->infoGet(itemLed_f, key, led, sizeof led) != UIS_STATUS_SUCCESS)
        return false;
    *record = {UtlWireGetU32(led + ledId_f), led[ledPositions_f], UtlWireGetU32(led + ledWord_f)};
    return true;
}

// The unit's LED records from its port component: TRUE when any was filled.
bool unitRead(uint32_t key, ethInstanceT *eth)
{
    uint8_t port[portSize_f] = {};
    if (services_f->infoGet(itemPort_f, key, port, sizeof port) != UIS_STATUS_SUCCESS)
        return false;
    const uint32_t named = UtlWireGetU32(port + portCount_f);
    eth->ledCount = static_cast<uint8_t>(named < records_f ? named : records_f);
    bool filled = false;
    for (uint32_t j = 0; j < eth->ledCount; ++j)
        filled = recordRead(UtlWireGetU32(port + portFirst_f + j * portStride_f),
                            &eth->ledRecords[j]) ||
                 filled;
    return filled;
}

void statusReplied(void *, const ledDisplayModeT &reply)
{
    uint8_t states[records_f] = {};
    for (uint32_t position = 0; position < records_f; ++position)
        states[position] = reply.modes[position] <= 0xFE ? static_cast<uint8_t>(reply.modes[position])
                                                         : stateUnknown_f;
    tsecLedStatusReply(reply.component, reply.elements, states);
}

}  // namespace

void tsecLedServicesSet(const tsecLedServicesT *services)
{
    services_f = services != nullptr ? services : &realServices_f;
}

void tsecLedStatusBind()
{
    uint8_t controller[controllerSize_f] = {};
    uint32_t iterator = UIS_INSTANCE_NONE;
    uint32_t unit = 0;
    bool filled = false;
    while (unit < ethConfigUnitNext && unit < ETH_UNIT_LIMIT &&
           services_f->infoRead(itemController_f, &iterator, controller, sizeof controller) ==
               UIS_STATUS_SUCCESS) {
        const uint32_t named = UtlWireGetU32(controller + controllerCount_f);
        const uint32_t entries = named < controllerEntriesMax_f ? named : controllerEntriesMax_f;
        // Each entry takes the next unit, whether or not it can be read.
        for (uint32_t n = 0; n < entries && unit < ethConfigUnitNext && unit < ETH_UNIT_LIMIT;
             ++n, ++unit) {
            ethInstanceT *eth = ethInstanceTable[unit];
            if (eth != nullptr)
                filled = unitRead(UtlWireGetU32(controller + controllerFirst_f + 4 * n), eth) ||
                         filled;
        }
    }
    if (!filled)
        return;
    const int32_t status = services_f->statusRequest(nullptr, LED_DRAWER_CPU_PORTS, statusReplied);
    if (status != LED_STATUS_SUCCESS)
        logTextGenerate(1, "ETH: LED status request failed, code %d", status);
}
