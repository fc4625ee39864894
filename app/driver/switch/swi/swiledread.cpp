// The switch ports' LED entries from the unit information: device table n
// belongs to the n-th device configuration, its k-th port component to the
// configuration's k-th port, and the component's first LEDs fill the
// port's entries. Every count from the service is bounded by its record.
#include "swiint.h"
#include "swiled.h"
#include "switrace.h"
#include "utl_memory.h"
#include "utl_wire.h"

namespace {

constexpr switchLedServicesT realServices_f = {UisInfoRead, UisInfoGet, LedAuxStatusRequest};
const switchLedServicesT *services_f = &realServices_f;

constexpr uint32_t deviceEntriesMax_f =
    (SWITCH_LED_DEVICE_SIZE - SWITCH_LED_DEVICE_FIRST) / SWITCH_LED_ENTRY_STRIDE;

// LED j of a port component into entry j of the port: TRUE when stored.
bool ledRead(uint32_t key, switchPortLedT *entry)
{
    uint8_t led[SWITCH_LED_LED_SIZE] = {};
    if (services_f->infoGet(SWITCH_LED_ITEM_LED, key, led, sizeof led) != UIS_STATUS_SUCCESS)
        return false;
    entry->id = UtlWireGetU32(led + SWITCH_LED_LED_ID);
    entry->kind = led[SWITCH_LED_LED_KIND];
    entry->word = UtlWireGetU32(led + SWITCH_LED_LED_WORD);
    return true;
}

// The port's LED entries from its component: TRUE when any was stored.
bool portRead(uint32_t key, switchPortT *port)
{
    uint8_t component[SWITCH_LED_PORT_SIZE] = {};
    if (services_f->infoGet(SWITCH_LED_ITEM_PORT, key, component, sizeof component) !=
            UIS_STATUS_SUCCESS ||
        UtlWireGetU32(component + SWITCH_LED_PORT_KIND) != SWITCH_LED_PORT_KIND_SWITCH)
        return false;
    const uint32_t named = UtlWireGetU32(component + SWITCH_LED_PORT_COUNT);
    port->ledCount = static_cast<uint8_t>(named < SWITCH_PORT_LEDS ? named : SWITCH_PORT_LEDS);
    bool stored = false;
    for (uint32_t j = 0; j < port->ledCount; ++j) {
        const uint8_t *entry = component + SWITCH_LED_PORT_FIRST + j * SWITCH_LED_ENTRY_STRIDE;
        stored = ledRead(UtlWireGetU32(entry), &port->led[j]) || stored;
    }
    return stored;
}

// The ports of a device configuration from its device table: TRUE when
// any LED entry was stored.
bool deviceRead(const uint8_t *table, const switchDevConfigT *dev)
{
    const uint32_t named = UtlWireGetU32(table + SWITCH_LED_DEVICE_COUNT);
    const uint32_t components = named < deviceEntriesMax_f ? named : deviceEntriesMax_f;
    bool stored = false;
    uint32_t slot = 0;
    for (uint32_t k = 0; k < components; ++k) {
        while (slot < dev->portSlotCount && slot < SWITCH_DEV_PORT_MAX && dev->ports[slot] == nullptr)
            ++slot;
        if (slot >= dev->portSlotCount || slot >= SWITCH_DEV_PORT_MAX)
            break;
        const uint8_t *entry = table + SWITCH_LED_DEVICE_FIRST + k * SWITCH_LED_ENTRY_STRIDE;
        stored = portRead(UtlWireGetU32(entry), dev->ports[slot]) || stored;
        ++slot;
    }
    return stored;
}

// The next device configuration from *index on; nullptr when none is left.
const switchDevConfigT *deviceNext(uint32_t *index)
{
    for (; *index < SWITCH_INST_MAX; ++*index)
        if (switchDevConfig_g[*index] != nullptr)
            return switchDevConfig_g[(*index)++];
    return nullptr;
}

}  // namespace

void switchLedServicesSet(const switchLedServicesT *services)
{
    services_f = services != nullptr ? services : &realServices_f;
}

void switchLedInfoRead()
{
    auto *table = static_cast<uint8_t *>(UtlMalloc(SWITCH_LED_DEVICE_SIZE));
    uint32_t iterator = UIS_INSTANCE_NONE;
    uint32_t index = 0;
    bool stored = false;
    // Items beyond the last device configuration are only read.
    while (services_f->infoRead(SWITCH_LED_ITEM_DEVICE, &iterator, table, SWITCH_LED_DEVICE_SIZE) ==
           UIS_STATUS_SUCCESS) {
        const switchDevConfigT *dev = deviceNext(&index);
        if (dev != nullptr)
            stored = deviceRead(table, dev) || stored;
    }
    UtlFree(table);
    if (!stored)
        return;
    const int32_t status =
        services_f->statusRequest(nullptr, LED_DRAWER_SWITCH_PORTS, switchLedStatusReply);
    if (status != LED_STATUS_SUCCESS)
        switchTraceError("switchLedInfoRead: LED status request failed, code %d\r\n", status);
}
