// A classified, valid BPDU copied into the records: the received header,
// the CIST message priority vector and times, for a BPDU from inside the
// region the MSTI messages of the MSTIs this bridge has, and the
// topology-change flags. MSTI messages are read only as far as the
// frame's view holds them.
#include <algorithm>
#include <cstring>

#include "mstpbpduint.h"

namespace {

constexpr uint16_t PORT_NUMBER_MASK = 0x0FFF;
constexpr uint8_t PRIORITY_MASK = 0xF0;
constexpr uint32_t HEADER_PROTOCOL = 0;
constexpr uint32_t HEADER_VERSION = 2;
constexpr uint32_t HEADER_TYPE = 3;
constexpr uint32_t HEADER_FLAGS = 4;

bool isMst_f(const mstpBpduViewT &view)
{
    return view.bpdu[MSTP_BPDU_TYPE_AT] == MSTP_TYPE_MST && view.length >= MSTP_BPDU_MST_BASE_SIZE;
}

// The MSTI messages of an MST BPDU that its view holds whole.
uint32_t messageCount_f(const mstpBpduViewT &view)
{
    const uint32_t v3Length = mstpGet16(view.bpdu + MSTP_BPDU_V3_LENGTH_AT);
    if (v3Length < MSTP_V3_LENGTH_BASE)
        return 0;
    const uint32_t announced = (v3Length - MSTP_V3_LENGTH_BASE) / MSTP_MSTI_MSG_SIZE;
    return std::min({announced, MSTP_MSTI_MSG_MAX, (view.length - MSTP_BPDU_MST_BASE_SIZE) / MSTP_MSTI_MSG_SIZE});
}

const uint8_t *message_f(const mstpBpduViewT &view, uint32_t index)
{
    return view.bpdu + MSTP_BPDU_MSTI_AT + MSTP_MSTI_MSG_SIZE * index;
}

// The MSTI port a message is for, or nullptr when the bridge has no such MSTI.
mstpTreePortT *messagePort_f(const uint8_t *msg, absPortNumT port)
{
    const uint32_t mstiId = mstpGet16(msg + MSTP_MSG_ROOT_AT) & MSTP_MSG_MSTI_ID_MASK;
    return mstiId == MSTP_CIST_ID ? nullptr : mstpMstiPortGet(mstiId, port);
}

void cistVector_f(mstpTreePortT *cist, const mstpBpduViewT &view)
{
    const uint8_t *bpdu = view.bpdu;
    mstpPriorityVectorT &v = cist->messagePriority;
    std::memset(&v, 0, sizeof(v));
    std::memcpy(&v.rootId, bpdu + MSTP_BPDU_ROOT_AT, MSTP_BPDU_ID_SIZE);
    std::memcpy(v.externalRootPathCost, bpdu + MSTP_BPDU_EXT_COST_AT, sizeof(v.externalRootPathCost));
    std::memcpy(&v.regionalRootId, bpdu + MSTP_BPDU_BRIDGE_AT, MSTP_BPDU_ID_SIZE);
    const uint32_t designatedAt = isMst_f(view) ? MSTP_BPDU_CIST_BRIDGE_AT : MSTP_BPDU_BRIDGE_AT;
    std::memcpy(&v.designatedBridgeId, bpdu + designatedAt, MSTP_BPDU_ID_SIZE);
    std::memcpy(v.designatedPortId, bpdu + MSTP_BPDU_PORT_AT, sizeof(v.designatedPortId));
    mstpTimesT &t = cist->messageTimes;
    t.messageAge = bpdu[MSTP_BPDU_MESSAGE_AGE_AT];
    t.maxAge = bpdu[MSTP_BPDU_MAX_AGE_AT];
    t.forwardDelay = bpdu[MSTP_BPDU_FORWARD_DELAY_AT];
    t.helloTime = bpdu[MSTP_BPDU_HELLO_AT];
    if (isMst_f(view)) {
        std::memcpy(v.internalRootPathCost, bpdu + MSTP_BPDU_INT_COST_AT, sizeof(v.internalRootPathCost));
        t.remainingHops = bpdu[MSTP_BPDU_HOPS_AT];
    }
}

void mstiMessage_f(mstpTreePortT *msti, const uint8_t *msg, const uint8_t *bpdu)
{
    msti->vars.rcvdMsg = 1;
    msti->rcvdHeader[0] = msg[MSTP_MSG_FLAGS_AT];
    mstpPriorityVectorT &v = msti->messagePriority;
    std::memset(&v, 0, sizeof(v));
    std::memcpy(&v.regionalRootId, msg + MSTP_MSG_ROOT_AT, MSTP_BPDU_ID_SIZE);
    v.regionalRootId.priority[0] &= PRIORITY_MASK;
    v.regionalRootId.priority[1] = 0;
    std::memcpy(v.internalRootPathCost, msg + MSTP_MSG_COST_AT, sizeof(v.internalRootPathCost));
    std::memcpy(&v.designatedBridgeId, bpdu + MSTP_BPDU_CIST_BRIDGE_AT, MSTP_BPDU_ID_SIZE);
    v.designatedBridgeId.priority[0] = msg[MSTP_MSG_BRIDGE_PRIORITY_AT] & PRIORITY_MASK;
    v.designatedBridgeId.priority[1] = 0;
    const uint32_t portNumber = mstpGet16(bpdu + MSTP_BPDU_PORT_AT) & PORT_NUMBER_MASK;
    mstpPut16(v.designatedPortId, (static_cast<uint32_t>(msg[MSTP_MSG_PORT_PRIORITY_AT] & PRIORITY_MASK) << 8) | portNumber);
    std::memcpy(v.receivingPortId, msti->portPriorityVector.receivingPortId, sizeof(v.receivingPortId));
    msti->messageTimes.remainingHops = msg[MSTP_MSG_HOPS_AT];
}

// rcvdTc on the port in every MSTI.
void mstiTcAll_f(absPortNumT port)
{
    utlListIterT it{};
    utlListIterInit(&it, mstpMstiList_g);
    while (utlListIterValid(&it)) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        if (mstpTreePortT *treePort = mstpBpduMstiPort(msti, port); treePort != nullptr)
            treePort->vars.rcvdTc = 1;
    }
}

}  // namespace

uint32_t mstpBpduDecode(absPortNumT port, const switchPktT *packet)
{
    mstpTreePortT *cist = mstpCistPortGet(port);
    const mstpPortT *record = mstpPortGet(port);
    mstpBpduViewT view{};
    mstpBpduViewGet(packet, &view);
    if (cist == nullptr || record == nullptr || view.length < MSTP_BPDU_TCN_SIZE)
        return 0;
    const uint8_t *bpdu = view.bpdu;
    std::memcpy(cist->rcvdHeader + HEADER_PROTOCOL, bpdu + MSTP_BPDU_PROTOCOL_AT, 2);
    cist->rcvdHeader[HEADER_VERSION] = bpdu[MSTP_BPDU_VERSION_AT];
    cist->rcvdHeader[HEADER_TYPE] = bpdu[MSTP_BPDU_TYPE_AT];
    // Every valid BPDU is a message for the CIST, a TCN BPDU too.
    cist->vars.rcvdMsg = 1;
    if (bpdu[MSTP_BPDU_TYPE_AT] == MSTP_TYPE_TCN || view.length < MSTP_BPDU_CONFIG_SIZE)
        return 1;
    cist->rcvdHeader[HEADER_FLAGS] = bpdu[MSTP_BPDU_FLAGS_AT];
    cistVector_f(cist, view);
    if (!isMst_f(view) || record->rcvdInternal == 0)
        return 1;
    const uint32_t count = messageCount_f(view);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *msg = message_f(view, i);
        if (mstpTreePortT *msti = messagePort_f(msg, port); msti != nullptr)
            mstiMessage_f(msti, msg, bpdu);
    }
    return 1;
}

uint32_t mstpBpduFlagsRecord(absPortNumT port, const switchPktT *packet)
{
    mstpPortT *record = mstpPortGet(port);
    mstpTreePortT *cist = mstpCistPortGet(port);
    mstpBpduViewT view{};
    mstpBpduViewGet(packet, &view);
    if (record == nullptr || cist == nullptr || view.length < MSTP_BPDU_TCN_SIZE)
        return 0;
    const uint8_t *bpdu = view.bpdu;
    if (bpdu[MSTP_BPDU_TYPE_AT] == MSTP_TYPE_TCN) {
        record->rcvdTcn = 1;
        mstiTcAll_f(port);
        return 1;
    }
    if (view.length < MSTP_BPDU_CONFIG_SIZE)
        return 1;
    const uint8_t flags = bpdu[MSTP_BPDU_FLAGS_AT];
    if ((flags & MSTP_FLAG_TC_ACK) != 0)
        record->rcvdTcAck = 1;
    if (record->rcvdInternal == 0 || !isMst_f(view)) {
        if ((flags & MSTP_FLAG_TC) != 0) {
            cist->vars.rcvdTc = 1;
            mstiTcAll_f(port);
        }
        return 1;
    }
    if ((flags & MSTP_FLAG_TC) != 0)
        cist->vars.rcvdTc = 1;
    const uint32_t count = messageCount_f(view);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t *msg = message_f(view, i);
        mstpTreePortT *msti = messagePort_f(msg, port);
        if (msti != nullptr && (msg[MSTP_MSG_FLAGS_AT] & MSTP_FLAG_TC) != 0)
            msti->vars.rcvdTc = 1;
    }
    return 1;
}
