// Receiving a ring frame: the checks it passes in order before the domain's
// machine sees it. Every refusal is counted as invalid and, with INFO
// debugging, printed; the buffer always goes back to the pool.
#include <cstring>

#include "mono.h"
#include "switrunk.h"
#include "zoltint.h"

namespace {

constexpr uint16_t TPID = 0x8100;
constexpr uint32_t VID_OFFSET_END = ZOLT_OFF_TCI + 2;

bool macIsGroup_f(const uint8_t *mac) { return (mac[0] & 0x01) != 0; }

// The checks after the VID's domain is known: the ring port index, or -1
// after the refusal was printed and counted.
int32_t check_f(zoltDomainT *domain, const switchPktT *packet, absPortNumT *port, uint32_t vid)
{
    const auto refuse = [domain](const char *format, auto... arguments) {
        zoltDebugPrint(domain, ZOLT_DEBUG_INFO, format, arguments...);
        ++domain->counter[ZOLT_RX_INVALID];
        return -1;
    };
    if (switchPortGetTrunk(*port) != nullptr) {
        absPortNumT first = SWITCH_PORT_NONE;
        if (switchPortGetTrunkFirstPort(*port, &first) == 0)
            return refuse("\r\nzoltApiRxPktPort: ZOLT message rcvd from trunk port %P but cannot find the lowest "
                          "portnum in this trunk",
                          switchPortGetDisplayNum(*port));
        *port = first;
    }
    const uint32_t display = switchPortGetDisplayNum(*port);
    if (packet->length != ZOLT_FRAME_RX_SIZE)
        return refuse("\r\nzoltApiRxPktPort: Rcvd an ZOLT message (port %P) with incorrect size: %u", display,
                      static_cast<uint32_t>(packet->length));
    // From here the frame holds all 110 bytes of the layout.
    const uint8_t *frame = packet->data;
    if (macIsGroup_f(frame + ZOLT_OFF_SA))
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT frame (port %P) with non-unicast SA MAC value: %E", display,
                      frame + ZOLT_OFF_SA);
    if (zoltGet16(frame, ZOLT_OFF_TPID) != TPID)
        return refuse("\r\nzoltApiRxPktPort: ZOLT frame (port %P) not vlan tagged: %x", display,
                      static_cast<uint32_t>(zoltGet16(frame, ZOLT_OFF_TPID)), 4u);
    if (zoltGet16(frame, ZOLT_OFF_LENGTH) != ZOLT_LENGTH_8023)
        return refuse("\r\nzoltApiRxPktPort: Invalid frame (port %P) length: %u", display,
                      static_cast<uint32_t>(zoltGet16(frame, ZOLT_OFF_LENGTH)));
    if (frame[ZOLT_OFF_LLC] != 0xAA || frame[ZOLT_OFF_LLC + 1] != 0xAA || frame[ZOLT_OFF_LLC + 2] != 0x03)
        return refuse("\r\nzoltApiRxPktPort: Rcvd a non-snap ZOLT packet (port %P)", display);
    if (frame[ZOLT_OFF_EEP] != 1 || frame[ZOLT_OFF_EEP_RESERVED] != 0 ||
        zoltGet16(frame, ZOLT_OFF_EEP_LENGTH) != ZOLT_EEP_LENGTH || zoltGet16(frame, ZOLT_OFF_EEP_RESERVED3) != 0)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet (port %P) with errors in EEP header", display);
    const uint8_t type = frame[ZOLT_OFF_TYPE];
    const uint8_t state = frame[ZOLT_OFF_STATE];
    const bool relayed = type == ZOLT_MSG_RING_UP && state == ZOLT_STATE_FAILED;
    if (!relayed && std::memcmp(frame + ZOLT_OFF_EEP_MAC, frame + ZOLT_OFF_SYSTEM_MAC, 6) != 0)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet (port %P) with MAC errors in EEP header", display);
    if (zoltGet16(frame, ZOLT_OFF_PID) != ZOLT_SNAP_PID || zoltGet16(frame, ZOLT_OFF_FIXED) != ZOLT_FIXED_VALUE)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet (port %P) with error(s) in fields with fixed values",
                      display);
    const uint32_t dataLength = zoltGet16(frame, ZOLT_OFF_DATA_LENGTH);
    if (dataLength != ZOLT_DATA_LENGTH || type < ZOLT_MSG_HEALTH || type > ZOLT_MSG_LINK_DOWN ||
        state >= ZOLT_STATE_COUNT)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet (port %P) with zoltlen %u / zoltver %u / zolttype %u / "
                      "zoltstate %u errors",
                      display, dataLength, static_cast<uint32_t>(frame[ZOLT_OFF_VERSION]), static_cast<uint32_t>(type),
                      static_cast<uint32_t>(state));
    const uint32_t field = zoltGet16(frame, ZOLT_OFF_CTRL_VLAN);
    if (field != vid)
        return refuse("\r\nzoltApiRxPktPort: The vid %u in frame header (port %P) does not match the ctrl vid %u in "
                      "the ZOLT data",
                      vid, display, field);
    if (frame[ZOLT_OFF_TLV] != ZOLT_TLV_NULL || frame[ZOLT_OFF_TLV + 1] != 0 ||
        zoltGet16(frame, ZOLT_OFF_TLV + 2) != ZOLT_TLV_LENGTH)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet (port %P) with errors in EEP NULL TLV header", display);
    zoltPktDebugDump(domain, packet, *port, ZOLT_DIR_RX);
    zoltPktDebugDecode(domain, packet, *port, ZOLT_DIR_RX);
    if (domain->enabled == 0)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet (port %P, vid %u) for a domain that is not enabled",
                      display, vid);
    const int32_t index = domain->ringPort[0] == *port ? 0 : domain->ringPort[1] == *port ? 1 : -1;
    if (index < 0)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet for vid %u from port %P which is not a ring port", vid,
                      display);
    if (domain->link[index] == 0)
        return refuse("\r\nzoltApiRxPktPort: Rcvd ZOLT packet from port %P when it is down", display);
    return index;
}

}  // namespace

void zoltApiRxPktPort(switchPktT *packet, absPortNumT port)
{
    // A frame too short to hold its tag names no domain.
    zoltDomainT *domain = nullptr;
    uint32_t vid = 0;
    if (packet != nullptr && packet->data != nullptr && packet->length >= VID_OFFSET_END) {
        vid = zoltGet16(packet->data, ZOLT_OFF_TCI) & 0x0FFF;
        domain = zoltDomainByControlVid(vid);
    }
    if (domain != nullptr) {
        const int32_t index = check_f(domain, packet, &port, vid);
        if (index >= 0) {
            if (domain->mode == ZOLT_MODE_MASTER)
                zoltMasterProcessMsg(domain, static_cast<uint32_t>(index), packet->data);
            else
                zoltTransitProcessMsg(domain, static_cast<uint32_t>(index), packet->data);
        }
    }
    if (packet != nullptr)
        monoAppBufferChainFree(packet);
}
