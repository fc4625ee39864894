// The receive path's diversion to the kit's relay (CPU-port mode 2): the
// packet keeps its buffers, gets the kit's cookie record, its EtherType
// becomes 0xBEEF with the original EtherType and its source appended, and
// the kit sends it on; its transmit end gives the buffers back to the pool.
#include <array>
#include <cstring>

#include "mono.h"
#include "pssVekAppIntWa.h"
#include "swmxport.h"
#include "switchkit_device.h"
#include "switchkit_relay.h"

namespace {

constexpr uint8_t CPU_CODE_ARP = 248;
constexpr uint8_t CPU_CODE_IP_MULTICAST = 154;
constexpr uint8_t CPU_CODE_ASK_KIT = 21;
constexpr uint32_t ETHER_TYPE_AT = 12;
constexpr uint32_t IP_DESTINATION_AT = 36;  // the byte the chip's IPv4 multicast check reads
constexpr uint32_t APPENDED = 6;
constexpr uint8_t NO_HW_DEVICE = 0x7F;

uint8_t *frameOf_f(uint8_t *buffer)
{
    return buffer + SWMX_RX_FRAME_OFFSET;
}

bool wanted_f(const switchKitRxPacketT &packet)
{
    const uint8_t *frame = frameOf_f(packet.buffers[0]);
    const uint32_t length = packet.lengths[0];
    if (packet.cpuCode == CPU_CODE_ASK_KIT)
        return true;
    if (packet.cpuCode == CPU_CODE_ARP)
        return length > ETHER_TYPE_AT + 1 && frame[ETHER_TYPE_AT] == 0x08 && frame[ETHER_TYPE_AT + 1] == 0x06;
    if (packet.cpuCode == CPU_CODE_IP_MULTICAST)
        return length > IP_DESTINATION_AT && (frame[IP_DESTINATION_AT] & 0xF0) == 0xE0;
    return false;
}

uint32_t destinationKind_f(const uint8_t *frame)
{
    static constexpr uint8_t ALL_ONES[6] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    if (std::memcmp(frame, ALL_ONES, sizeof ALL_ONES) == 0)
        return SWITCHKIT_RELAY_BROADCAST;
    return frame[0] == 0x01 ? SWITCHKIT_RELAY_MULTICAST : SWITCHKIT_RELAY_UNICAST;
}

uint8_t hwDeviceOf_f(uint8_t device)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    return record != nullptr ? record->number : NO_HW_DEVICE;
}

void buffersFree_f(uint8_t *const *frames, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        monoAppBufferFree(frames[i] - SWMX_RX_FRAME_OFFSET - SWMX_RX_BUFFER_OFFSET);
}

void relayDone_f(kitRelayCookieT *cookie)
{
    buffersFree_f(cookie->buffers.data(), cookie->count);
}

}  // namespace

bool pssVekAppRxDivert(const switchKitRxPacketT &packet, uint32_t bufferSize, GT_STATUS *result)
{
    if (packet.count == 0 || packet.count > SWITCHKIT_RELAY_BUFFERS || !wanted_f(packet))
        return false;
    const switchKitDeviceT *device = SwitchKitDeviceGet(packet.device);
    uint32_t total = 0;
    for (uint32_t i = 0; i < packet.count; ++i)
        total += packet.lengths[i];
    const uint32_t last = packet.count - 1;
    // The appended bytes go after the last buffer's data, inside that buffer.
    if (device == nullptr || total + APPENDED > device->bufferMode ||
        SWMX_RX_FRAME_OFFSET + packet.lengths[last] + APPENDED > bufferSize)
        return false;
    std::array<uint8_t *, SWITCHKIT_RELAY_BUFFERS> frames{};
    std::array<uint32_t, SWITCHKIT_RELAY_BUFFERS> lengths{};
    for (uint32_t i = 0; i < packet.count; ++i) {
        frames[i] = frameOf_f(packet.buffers[i]);
        lengths[i] = packet.lengths[i];
    }
    kitRelayCookieT *cookie = coreRelayCookieGet();
    if (cookie == nullptr) {
        *result = 1;
        if (coreRelayPoolEmptyOffer(packet.device, frames.data(), lengths.data(), packet.count) != 0)
            return true;
        // Without a cookie record the kit cannot take the packet back at
        // its transmit end: it is dropped rather than sent untracked.
        ++pssVekAppRxDrops_g.noRelayRecord;
        buffersFree_f(frames.data(), packet.count);
        return true;
    }
    cookie->buffers = frames;
    cookie->count = packet.count;
    cookie->sourceDevice = packet.sourceDevice;
    cookie->sourcePort = packet.sourcePort;
    cookie->device = packet.device;
    uint8_t *frame = frames[0];
    const uint8_t etherType[2] = {frame[ETHER_TYPE_AT], frame[ETHER_TYPE_AT + 1]};
    frame[ETHER_TYPE_AT] = 0xBE;
    frame[ETHER_TYPE_AT + 1] = 0xEF;
    uint8_t *tail = frames[last] + lengths[last];
    tail[0] = etherType[0];
    tail[1] = etherType[1];
    tail[2] = packet.sourcePort;
    tail[3] = packet.sourceDevice;
    tail[4] = hwDeviceOf_f(packet.sourceDevice);
    tail[5] = hwDeviceOf_f(packet.device);
    lengths[last] += APPENDED;
    *result = coreRelayPacketSend(cookie, lengths.data(), destinationKind_f(frame));
    if (*result != GT_OK) {
        // The ring had no room: the packet is lost, its record and buffers go back.
        ++pssVekAppRxDrops_g.noRelayRecord;
        relayDone_f(cookie);
        coreRelayCookiePut(cookie);
        *result = GT_OK;
    }
    return true;
}

void pssVekAppRelayHook()
{
    coreRelayDoneCallbackSet(relayDone_f);
}
