// The PCI device registry: devices registered in slots wait there until an
// activation of their slot finds them on a host and probes them. A slot
// may hold a pending registration besides, which an activation can take
// over (a device announced before it may be looked for).
#include <array>

#include "adpt_pciconfig.h"

namespace {

struct slotT {
    bool registered;
    bool probed;
    bool pending;
    pciRegistrationT registration;
    pciRegistrationT pendingRegistration;
};

std::array<slotT, PCI_REGISTRY_SLOTS> slots_f{};
uint32_t registrations_f = 0;

bool registrationValid_f(uint32_t slot, const pciRegistrationT *registration)
{
    return slot < PCI_REGISTRY_SLOTS && registration != nullptr && registration->probe != nullptr;
}

void hostsAccess_f(BOOL on)
{
    for (uint32_t index = 0; index < PCI_HOST_COUNT; ++index) {
        const pciHostT *host = pciHostGet(index);
        if (host != nullptr && host->desc.access != nullptr)
            host->desc.access(host, on);
    }
}

void pendingTake_f(slotT &slot)
{
    if (!slot.pending)
        return;
    slot.registration = slot.pendingRegistration;
    slot.registered = true;
    slot.probed = false;
    slot.pending = false;
    ++registrations_f;
}

}  // namespace

void pciRegistryClear()
{
    slots_f = {};
    registrations_f = 0;
}

BOOL pciRegistrationAdd(uint32_t slot, const pciRegistrationT *registration)
{
    if (!registrationValid_f(slot, registration) || slots_f[slot].probed)
        return FALSE;
    slots_f[slot].registration = *registration;
    slots_f[slot].registered = true;
    ++registrations_f;
    return TRUE;
}

BOOL pciRegistrationPendingAdd(uint32_t slot, const pciRegistrationT *registration)
{
    if (!registrationValid_f(slot, registration))
        return FALSE;
    slots_f[slot].pendingRegistration = *registration;
    slots_f[slot].pending = true;
    return TRUE;
}

BOOL pciSlotActivate(uint32_t slot, BOOL takePending)
{
    if (slot >= PCI_REGISTRY_SLOTS)
        return FALSE;
    slotT &entry = slots_f[slot];
    if (takePending)
        pendingTake_f(entry);
    if (!entry.registered)
        return FALSE;
    if (entry.probed)
        return TRUE;
    const pciRegistrationT &registration = entry.registration;
    pciLocationT location{};
    hostsAccess_f(TRUE);
    const BOOL found = pciDeviceFind(registration.vendor, registration.device,
                                     registration.instance, &location);
    hostsAccess_f(FALSE);
    if (!found)
        return FALSE;
    registration.probe(registration.context, &location);
    entry.probed = true;
    return TRUE;
}

void pciDeviceSweep()
{
    for (uint32_t slot = 0; slot < PCI_REGISTRY_SLOTS; ++slot) {
        if (slots_f[slot].registered)
            pciSlotActivate(slot, FALSE);
    }
}

uint32_t pciRegistrationCountGet()
{
    return registrations_f;
}

BOOL pciSlotProbed(uint32_t slot)
{
    return slot < PCI_REGISTRY_SLOTS && slots_f[slot].probed ? TRUE : FALSE;
}
