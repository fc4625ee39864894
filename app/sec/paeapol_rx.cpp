// Receive of EAPOL frames from the switch ports and the CPU's Ethernet
// interfaces: a frame for the PAE group address or the unit's own address
// is copied once, from its EAPOL header on, into a new packet with its
// addresses and tag priority kept, and the copy goes to the dispatcher.
#include <cstring>

#include "eth.h"
#include "mono.h"
#include "paeapol.h"
#include "swi.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t FRAME_OFFSET = 424;  // data after the packet record and its switch words
constexpr uint32_t COPY_MAX = USER_EAPOL_HEADER_SIZE + USER_EAP_LENGTH_MAX;
static_assert(FRAME_OFFSET + COPY_MAX <= MONO_APP_BUFFER_USER_SIZE);
constexpr uint16_t ETHERTYPE_TAG = 0x8100;
constexpr uint32_t ADDRESSES = 12;
constexpr uint32_t TAG_SIZE = 4;
constexpr uint32_t TYPE_SIZE = 2;
constexpr uint32_t CRC_SIZE = 4;  // counted in a switch port frame's length

bool addressedHere_f(const uint8_t *destination, const uint8_t *own)
{
    return std::memcmp(destination, PA_PAE_GROUP_ADDRESS, 6) == 0 ||
           (own != nullptr && std::memcmp(destination, own, 6) == 0);
}

// A new packet for the copy, its data empty; null when the pool is dry.
switchPktT *copyStart_f(const uint8_t *destination, const uint8_t *source, uint32_t priority)
{
    auto *copy = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (copy == nullptr) {
        ++userEapolDropCounts_g.noBuffer;
        return nullptr;
    }
    std::memset(copy, 0, sizeof(*copy) + sizeof(switchPktInfoT));
    copy->data = reinterpret_cast<uint8_t *>(copy) + FRAME_OFFSET;
    std::memcpy(copy->dstMac, destination, 6);
    std::memcpy(copy->srcMac, source, 6);
    copy->txClass = static_cast<uint16_t>(priority);
    return copy;
}

void copyAppend_f(switchPktT *copy, const uint8_t *bytes, uint32_t length)
{
    const uint32_t room = COPY_MAX - copy->length;
    const uint32_t taken = length < room ? length : room;
    std::memcpy(copy->data + copy->length, bytes, taken);
    copy->length = static_cast<uint16_t>(copy->length + taken);
    copy->totalLength = copy->length;
}

void dispatchCopy_f(uint32_t ifIndex, switchPktT *copy)
{
    userEapolFrameDispatch(ifIndex, copy, copy->data);
    monoAppBufferFree(copy);
}

void switchFrame_f(switchPktT *packet, absPortNumT port)
{
    const uint8_t *frame = packet->data;
    uint32_t length = packet->length;
    if (frame == nullptr || length < ADDRESSES + TYPE_SIZE + CRC_SIZE)
        return;
    length -= CRC_SIZE;
    if (!addressedHere_f(frame, switchGetMacAddress()))
        return;
    uint32_t at = ADDRESSES;
    uint32_t priority = 0;
    if (UtlWireGetU16(frame + at) == ETHERTYPE_TAG) {
        if (length < ADDRESSES + TAG_SIZE + TYPE_SIZE)
            return;
        priority = frame[at + 2] >> 5;
        at += TAG_SIZE;
    }
    // The switch layer also hands over LLC frames sent to the PAE address.
    if (UtlWireGetU16(frame + at) != PA_ETHERTYPE_EAPOL)
        return;
    at += TYPE_SIZE;
    uint32_t ifIndex = 0;
    if (switchPortGetIfIndex(port, &ifIndex) == 0 || ifIndex == 0)
        return;
    switchPktT *copy = copyStart_f(frame, frame + 6, priority);
    if (copy == nullptr)
        return;
    copyAppend_f(copy, frame + at, length - at);
    dispatchCopy_f(ifIndex, copy);
}

void ethFrame_f(switchPktT *packet)
{
    const ethPktInfoT *info = ethPktInfo(packet);
    uint32_t ifIndex = 0;
    if (info->unit >= ETH_UNIT_LIMIT || ethGetIfIndex(info->unit, &ifIndex) == 0 || ifIndex == 0)
        return;
    if (!addressedHere_f(info->destination, ethGetMacAddress(info->unit)))
        return;
    const uint32_t priority = info->tagWord != 0 ? (info->tagWord >> 13) & 7 : 0;
    switchPktT *copy = copyStart_f(info->destination, info->source, priority);
    if (copy == nullptr)
        return;
    for (const switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer)
        if (segment->data != nullptr)
            copyAppend_f(copy, segment->data, segment->length);
    dispatchCopy_f(ifIndex, copy);
}

}  // namespace

void userEapolSwitchPortProcess(switchPktT *packet, absPortNumT port)
{
    if (packet == nullptr)
        return;
    switchFrame_f(packet, port);
    monoAppBufferChainFree(packet);
}

void userEapolEthProcess(switchPktT *packet)
{
    if (packet == nullptr)
        return;
    ethFrame_f(packet);
    monoAppBufferChainFree(packet);
}
