// The authorisation state of a port and the checks the data path makes of
// it on the way in and on the way out.
#include <cstring>

#include "switchkit_fdb.h"
#include "switchkit_log.h"
#include "switchkit_pathint.h"
#include "switchkit_portauth.h"

namespace {

constexpr uint16_t ETHERTYPE_EAPOL = 0x888E;
constexpr uint8_t PAE_GROUP[6] = {0x01, 0x80, 0xC2, 0x00, 0x00, 0x03};

// Whether the entry of (mac, vid) is an authorised station of this port:
// an entry that sends to it, static unless the port is in the learn state.
bool stationOfPort(const skDeviceT &device, uint8_t port, const uint8_t *mac, uint16_t vid)
{
    const bool anyEntry = device.ports[port].authState.load(std::memory_order_relaxed) == SWITCHKIT_PORT_AUTH_LEARN;
    skMacT key;
    std::memcpy(key.data(), mac, key.size());
    skFdbSlotT slot{};
    if (!skFdbFind(key, vid, &slot)) {
        return false;
    }
    const skFdbEntryT &e = slot.entry;
    return (e.isStatic || anyEntry) && !e.trunk && e.device == device.number && e.portOrTrunk == port;
}

// An EAPOL frame to the PAE group address or to an address the CPU takes.
bool eapolForCpu(const skFrameT &f)
{
    if (f.payloadLength < 2 || (uint16_t(f.payload[0] << 8 | f.payload[1])) != ETHERTYPE_EAPOL) {
        return false;
    }
    if (std::memcmp(f.addresses, PAE_GROUP, sizeof PAE_GROUP) == 0) {
        return true;
    }
    skMacT key;
    std::memcpy(key.data(), f.addresses, key.size());
    skFdbSlotT slot{};
    return skFdbFind(key, f.vid, &slot) && !slot.entry.trunk &&
           (slot.entry.portOrTrunk == SWITCHKIT_CPU_PORT || slot.entry.daCommand == GT_MAC_CMD_CPU ||
            slot.entry.daCommand == GT_MAC_CMD_CONTROL);
}

}  // namespace

GT_STATUS gprtPortAuthStateSet(uint32_t port, uint32_t state)
{
    switchKitCallScope call("gprtPortAuthStateSet", {port, state});
    if (call.faulted()) {
        return call.faultStatus();
    }
    uint8_t number = 0;
    skDeviceT *device = skPortWord(port, &number);
    if (device == nullptr || state > SWITCHKIT_PORT_AUTH_LEARN) {
        return call.answer(GT_BAD_PARAM);
    }
    device->ports[number].authState.store(uint8_t(state));
    return call.answer(GT_OK);
}

GT_STATUS gprtPortAuthStateGet(uint32_t port, uint32_t *state)
{
    uint8_t number = 0;
    skDeviceT *device = skPortWord(port, &number);
    if (device == nullptr || state == nullptr) {
        return GT_BAD_PARAM;
    }
    *state = device->ports[number].authState.load();
    return GT_OK;
}

skAuthInT skAuthIngress(const skDeviceT &device, uint8_t port, const skFrameT &f)
{
    const uint8_t state = device.ports[port].authState.load(std::memory_order_relaxed);
    if (state == SWITCHKIT_PORT_AUTH_OPEN) {
        return skAuthInT::PASS;
    }
    if ((state == SWITCHKIT_PORT_AUTH_STATIONS || state == SWITCHKIT_PORT_AUTH_LEARN) &&
        stationOfPort(device, port, f.addresses + 6, f.vid)) {
        return skAuthInT::PASS;
    }
    return state == SWITCHKIT_PORT_AUTH_LEARN || eapolForCpu(f) ? skAuthInT::TO_CPU : skAuthInT::DROP;
}

bool skAuthEgress(const skDeviceT &device, uint8_t port, const skFrameT &f)
{
    const uint8_t state = device.ports[port].authState.load(std::memory_order_relaxed);
    if (state == SWITCHKIT_PORT_AUTH_OPEN) {
        return true;
    }
    if (state == SWITCHKIT_PORT_AUTH_CLOSED) {
        return false;
    }
    return (f.addresses[0] & 1) != 0 || stationOfPort(device, port, f.addresses, f.vid);
}
