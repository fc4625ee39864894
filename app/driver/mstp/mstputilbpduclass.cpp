// Validation and classification of a received BPDU, and the view that
// bounds every read of it: the lesser of what its 802.3 length field claims
// and what the frame holds, so a short frame or a short length field is
// never read past.
#include <algorithm>
#include <cstring>

#include "mstpbpduint.h"
#include "mstpint.h"

namespace {

// A version 3, type 2 BPDU that carries a sound MST part: long enough for
// its fixed part and for every MSTI message its version 3 length announces.
bool wellFormedMst_f(const mstpBpduViewT *view)
{
    if (view->length < MSTP_BPDU_MST_BASE_SIZE)
        return false;
    const uint8_t *bpdu = view->bpdu;
    const uint32_t v3Length = mstpGet16(bpdu + MSTP_BPDU_V3_LENGTH_AT);
    if (bpdu[MSTP_BPDU_V1_LENGTH_AT] != 0 || v3Length < MSTP_V3_LENGTH_BASE ||
        (v3Length - MSTP_V3_LENGTH_BASE) % MSTP_MSTI_MSG_SIZE != 0)
        return false;
    const uint32_t messages = (v3Length - MSTP_V3_LENGTH_BASE) / MSTP_MSTI_MSG_SIZE;
    return messages <= MSTP_MSTI_MSG_MAX && view->length >= MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE * messages;
}

}  // namespace

uint32_t mstpBpduViewMake(const uint8_t *frame, uint32_t received, mstpBpduViewT *view)
{
    *view = {frame, received, 0, frame, 0, 0};
    if (received < MSTP_FRAME_TAG_AT + 2)
        return 0;
    const uint32_t header =
        mstpGet16(frame + MSTP_FRAME_TAG_AT) == MSTP_ETHERTYPE_TAG ? MSTP_FRAME_HEADER_SIZE : MSTP_FRAME_UNTAGGED_HEADER_SIZE;
    if (received < header)
        return 0;
    view->headerSize = header;
    view->bpdu = frame + header;
    view->lengthField = mstpGet16(frame + header - MSTP_LLC_SIZE - 2);
    const uint32_t claimed = view->lengthField < MSTP_LLC_SIZE ? 0 : view->lengthField - MSTP_LLC_SIZE;
    view->length = std::min(claimed, received - header);
    return 1;
}

uint32_t mstpBpduViewGet(const switchPktT *packet, mstpBpduViewT *view)
{
    const uint32_t received = packet->length > MSTP_RX_CRC_SIZE ? packet->length - MSTP_RX_CRC_SIZE : 0;
    return mstpBpduViewMake(packet->data, received, view);
}

uint32_t mstpBpduClassifyView(const mstpBpduViewT *view, uint32_t forceVersion)
{
    const uint32_t n = view->length;
    if (n < MSTP_BPDU_TCN_SIZE)
        return MSTP_BPDU_SHORT;
    const uint8_t *bpdu = view->bpdu;
    const uint8_t v = bpdu[MSTP_BPDU_VERSION_AT];
    const uint8_t t = bpdu[MSTP_BPDU_TYPE_AT];
    if (mstpGet16(bpdu + MSTP_BPDU_PROTOCOL_AT) != 0 || v == 1 || v > MSTP_VERSION_MSTP)
        return MSTP_BPDU_INVALID;
    if (t != MSTP_TYPE_CONFIG && t != MSTP_TYPE_RST && t != MSTP_TYPE_TCN)
        return MSTP_BPDU_IGNORED;
    if ((t == MSTP_TYPE_CONFIG && n < MSTP_BPDU_CONFIG_SIZE) ||
        (t == MSTP_TYPE_RST && v >= MSTP_VERSION_RSTP && n < MSTP_BPDU_RST_SIZE))
        return MSTP_BPDU_SHORT;
    if (t == MSTP_TYPE_TCN)
        return MSTP_BPDU_IS_TCN;
    if (t == MSTP_TYPE_CONFIG)
        return MSTP_BPDU_IS_CONFIG;
    if (v == MSTP_VERSION_STP)
        return MSTP_BPDU_IGNORED;
    // A well-formed MST BPDU is an RST BPDU to a bridge in force version
    // 2: ignoring it would leave both ends designated and forwarding.
    if (v == MSTP_VERSION_MSTP && forceVersion >= MSTP_VERSION_MSTP && wellFormedMst_f(view))
        return MSTP_BPDU_IS_MST;
    return forceVersion >= MSTP_VERSION_RSTP ? MSTP_BPDU_IS_RST : MSTP_BPDU_IGNORED;
}

uint32_t mstpBpduClassify(absPortNumT, const switchPktT *packet)
{
    mstpBpduViewT view{};
    mstpBpduViewGet(packet, &view);
    return mstpBpduClassifyView(&view, mstpBridge_g.forceVersion);
}

uint32_t mstpBpduRejectCounter(uint32_t classification)
{
    switch (classification) {
    case MSTP_BPDU_INVALID:
        return MSTP_CNT_BAD_PROTOCOL;
    case MSTP_BPDU_IGNORED:
        return MSTP_CNT_BAD_TYPE;
    case MSTP_BPDU_SHORT:
        return MSTP_CNT_TOO_SHORT;
    default:
        return MSTP_BPDU_NO_COUNTER;
    }
}

uint32_t mstpBpduRegionTest(absPortNumT port, const switchPktT *packet)
{
    const mstpPortT *record = mstpPortGet(port);
    if (record == nullptr || record->rcvdRSTP == 0)
        return 0;
    mstpBpduViewT view{};
    mstpBpduViewGet(packet, &view);
    if (view.length < MSTP_BPDU_MST_BASE_SIZE)
        return 0;
    // Once classified an MST BPDU carries type 4; one not yet classified
    // must be an MST BPDU under the force version in use.
    const bool classified = view.bpdu[MSTP_BPDU_TYPE_AT] == MSTP_TYPE_MST &&
                            view.bpdu[MSTP_BPDU_VERSION_AT] == MSTP_VERSION_MSTP && wellFormedMst_f(&view);
    if (!classified && mstpBpduClassifyView(&view, mstpBridge_g.forceVersion) != MSTP_BPDU_IS_MST)
        return 0;
    const auto *own = reinterpret_cast<const uint8_t *>(&mstpBridge_g.configId);
    return std::memcmp(own, view.bpdu + MSTP_BPDU_CONFIG_ID_AT, MSTP_BPDU_CONFIG_ID_SIZE) == 0 ? 1 : 0;
}
