// The BPDUs a port sends: Configuration and TCN BPDUs to an 802.1D
// neighbour, RST BPDUs under force version 2, MST BPDUs with one message
// per MSTI in ascending MSTI id order otherwise; each framed, counted,
// shown to the BPDU debug output and handed to the switch to leave the
// port untagged.
#include <cstring>

#include "mono.h"
#include "mstpbpduint.h"
#include "mstpmachint.h"
#include "swiidle.h"
#include "vlan.h"

namespace {

constexpr uint32_t DEFAULT_VID = 1;
constexpr uint16_t VID_MASK = 0x0FFF;
constexpr uint32_t UNTAGGED = 1;
constexpr uint8_t PRIORITY_MASK = 0xF0;

// The port's VLANs, read on the main-loop thread only.
uint32_t portVids_f[MSTP_VLAN_MAP_SIZE];

uint8_t roleFlags_f(uint32_t role)
{
    switch (role) {
    case MSTP_ROLE_ROOT:
        return MSTP_FLAG_ROLE_ROOT;
    case MSTP_ROLE_DESIGNATED:
        return MSTP_FLAG_ROLE_DESIGNATED;
    case MSTP_ROLE_ALTERNATE:
    case MSTP_ROLE_BACKUP:
        return MSTP_FLAG_ROLE_ALT_BACKUP;
    default:
        return MSTP_FLAG_ROLE_MASTER;
    }
}

// The role, agreement, proposal, topology-change, learning and forwarding
// flags of a tree port.
uint8_t treeFlags_f(const mstpTreePortVarsT &v)
{
    uint8_t flags = roleFlags_f(v.role);
    if (v.agree != 0)
        flags |= MSTP_FLAG_AGREEMENT;
    if (v.proposing != 0 && v.pstState != MSTP_PST_FORWARDING)
        flags |= MSTP_FLAG_PROPOSAL;
    if (v.tcWhile != 0)
        flags |= MSTP_FLAG_TC;
    if (v.learning != 0)
        flags |= MSTP_FLAG_LEARNING;
    if (v.forwarding != 0)
        flags |= MSTP_FLAG_FORWARDING;
    return flags;
}

// The common part: CIST root and external root path cost, the bridge
// identifier field, the designated port and the times in 1/256 second.
void common_f(uint8_t *bpdu, const mstpTreePortT *cist, uint8_t type, const mstpBridgeIdT &bridgeField)
{
    const mstpPriorityVectorT &v = cist->portPriorityVector;
    const mstpTimesT &t = cist->portTimes;
    bpdu[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_STP;
    bpdu[MSTP_BPDU_TYPE_AT] = type;
    std::memcpy(bpdu + MSTP_BPDU_ROOT_AT, &v.rootId, MSTP_BPDU_ID_SIZE);
    std::memcpy(bpdu + MSTP_BPDU_EXT_COST_AT, v.externalRootPathCost, sizeof(v.externalRootPathCost));
    std::memcpy(bpdu + MSTP_BPDU_BRIDGE_AT, &bridgeField, MSTP_BPDU_ID_SIZE);
    std::memcpy(bpdu + MSTP_BPDU_PORT_AT, v.designatedPortId, sizeof(v.designatedPortId));
    mstpPut16(bpdu + MSTP_BPDU_MESSAGE_AGE_AT, static_cast<uint32_t>(t.messageAge) << 8);
    mstpPut16(bpdu + MSTP_BPDU_MAX_AGE_AT, static_cast<uint32_t>(t.maxAge) << 8);
    mstpPut16(bpdu + MSTP_BPDU_HELLO_AT, static_cast<uint32_t>(t.helloTime) << 8);
    mstpPut16(bpdu + MSTP_BPDU_FORWARD_DELAY_AT, static_cast<uint32_t>(t.forwardDelay) << 8);
}

// An MSTI has the port enabled but has not selected its role yet.
bool mstiRolePending_f(absPortNumT port)
{
    utlListIterT it{};
    utlListIterInit(&it, mstpMstiList_g);
    while (utlListIterValid(&it)) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        const mstpTreePortT *treePort = mstpBpduMstiPort(msti, port);
        if (treePort != nullptr && treePort->vars.portEnabled != 0 && treePort->vars.role == MSTP_ROLE_DISABLED)
            return true;
    }
    return false;
}

void mstiMessage_f(uint8_t *msg, const mstpTreeT *msti, const mstpTreePortT *treePort)
{
    const mstpPriorityVectorT &v = treePort->portPriorityVector;
    msg[MSTP_MSG_FLAGS_AT] = static_cast<uint8_t>(treeFlags_f(treePort->vars) | (treePort->master != 0 ? MSTP_FLAG_MASTER : 0));
    std::memcpy(msg + MSTP_MSG_ROOT_AT, &v.regionalRootId, MSTP_BPDU_ID_SIZE);
    mstpPut16(msg + MSTP_MSG_ROOT_AT, mstpGet16(msg + MSTP_MSG_ROOT_AT) | (msti->mstiId & MSTP_MSG_MSTI_ID_MASK));
    std::memcpy(msg + MSTP_MSG_COST_AT, v.internalRootPathCost, sizeof(v.internalRootPathCost));
    msg[MSTP_MSG_BRIDGE_PRIORITY_AT] = msti->bridgeId.priority[0] & PRIORITY_MASK;
    msg[MSTP_MSG_PORT_PRIORITY_AT] = treePort->portPriority;
    msg[MSTP_MSG_HOPS_AT] = static_cast<uint8_t>(treePort->portTimes.remainingHops);
}

// The MST part: configuration identifier, CIST internal root path cost,
// CIST bridge identifier and remaining hops, then the MSTI messages.
uint32_t mstPart_f(uint8_t *bpdu, absPortNumT port, const mstpTreePortT *cist)
{
    bpdu[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_MSTP;
    bpdu[MSTP_BPDU_V1_LENGTH_AT] = 0;
    std::memcpy(bpdu + MSTP_BPDU_CONFIG_ID_AT, &mstpBridge_g.configId, MSTP_BPDU_CONFIG_ID_SIZE);
    std::memcpy(bpdu + MSTP_BPDU_INT_COST_AT, cist->portPriorityVector.internalRootPathCost, 4);
    std::memcpy(bpdu + MSTP_BPDU_CIST_BRIDGE_AT, &mstpBridge_g.cist.bridgeId, MSTP_BPDU_ID_SIZE);
    bpdu[MSTP_BPDU_HOPS_AT] = static_cast<uint8_t>(cist->portTimes.remainingHops);
    uint32_t messages = 0;
    utlListIterT it{};
    utlListIterInit(&it, mstpMstiList_g);
    while (utlListIterValid(&it) && messages < MSTP_MSTI_MSG_MAX) {
        const auto *msti = reinterpret_cast<const mstpTreeT *>(utlListIterGet(&it));
        const mstpTreePortT *treePort = mstpBpduMstiPort(msti, port);
        if (treePort == nullptr)
            continue;
        mstiMessage_f(bpdu + MSTP_BPDU_MSTI_AT + MSTP_MSTI_MSG_SIZE * messages, msti, treePort);
        ++messages;
    }
    mstpPut16(bpdu + MSTP_BPDU_V3_LENGTH_AT, MSTP_V3_LENGTH_BASE + MSTP_MSTI_MSG_SIZE * messages);
    return MSTP_BPDU_MST_BASE_SIZE + MSTP_MSTI_MSG_SIZE * messages;
}

void frameHeader_f(uint8_t *frame, absPortNumT port, uint32_t length)
{
    std::memcpy(frame, MSTP_BPDU_DA, sizeof(MSTP_BPDU_DA));
    std::memcpy(frame + MSTP_FRAME_SOURCE_AT, switchGetMacAddress(), 6);
    mstpPut16(frame + MSTP_FRAME_TAG_AT, MSTP_ETHERTYPE_TAG);
    mstpPut16(frame + MSTP_FRAME_VID_AT, mstpBpduVidGet(port) & VID_MASK);
    mstpPut16(frame + MSTP_FRAME_LENGTH_AT, length + MSTP_LLC_SIZE);
    frame[MSTP_FRAME_LLC_AT] = MSTP_LLC_SAP;
    frame[MSTP_FRAME_LLC_AT + 1] = MSTP_LLC_SAP;
    frame[MSTP_FRAME_LLC_AT + 2] = MSTP_LLC_UI;
}

// Frames the BPDU in a cleared pool buffer and sends it: 1, or 0 with
// nothing sent when the link is down or the pool is empty.
uint32_t send_f(absPortNumT port, const uint8_t *bpdu, uint32_t length)
{
    if (switchPortIsLinkUp(port) == 0)
        return 0;
    auto *packet = static_cast<switchPktT *>(monoAppBufferTryGet());
    if (packet == nullptr)
        return 0;
    std::memset(packet, 0, MONO_APP_BUFFER_USER_SIZE);
    packet->data = reinterpret_cast<uint8_t *>(packet) + MSTP_TX_FRAME_OFFSET;
    packet->length = static_cast<uint16_t>(MSTP_FRAME_HEADER_SIZE + length);
    packet->totalLength = packet->length;
    packet->txClass = MSTP_TX_PRIORITY;
    switchPktInfo(packet)->flags = MSTP_TX_FLAGS;
    frameHeader_f(packet->data, port, length);
    std::memcpy(packet->data + MSTP_FRAME_HEADER_SIZE, bpdu, length);
    mstpBpduDebug(port, packet->data, packet->length, MSTP_BPDU_OUT);
    switchTxPktToPort(packet, port, UNTAGGED);
    return 1;
}

uint32_t sendCounted_f(absPortNumT port, const uint8_t *bpdu, uint32_t length, uint32_t counter)
{
    if (length == 0 || send_f(port, bpdu, length) == 0)
        return 0;
    mstpPortCounterIncrement(port, counter);
    mstpPortCounterIncrement(port, MSTP_CNT_TX_ANY);
    return 1;
}

}  // namespace

uint32_t mstpBpduVidGet(absPortNumT port)
{
    uint32_t vid = 0;
    if (vlanGetPortUntaggedVid(port, &vid) != 0 && vid != 0)
        return vid;
    if (vlanGetVidsOfPort(port, portVids_f) != 0 && portVids_f[0] != 0)
        return portVids_f[0];
    return DEFAULT_VID;
}

uint32_t mstpBpduConfigBuild(absPortNumT port, uint8_t *bpdu)
{
    const mstpTreePortT *cist = mstpCistPortGet(port);
    const mstpPortT *record = mstpPortGet(port);
    std::memset(bpdu, 0, MSTP_BPDU_MAX_SIZE);
    if (cist == nullptr || record == nullptr)
        return 0;
    common_f(bpdu, cist, MSTP_TYPE_CONFIG, mstpBridge_g.cist.bridgeId);
    bpdu[MSTP_BPDU_FLAGS_AT] =
        static_cast<uint8_t>((cist->vars.tcWhile != 0 ? MSTP_FLAG_TC : 0) | (record->tcAck != 0 ? MSTP_FLAG_TC_ACK : 0));
    return MSTP_BPDU_CONFIG_SIZE;
}

uint32_t mstpBpduTcnBuild(absPortNumT port, uint8_t *bpdu)
{
    std::memset(bpdu, 0, MSTP_BPDU_MAX_SIZE);
    if (mstpPortGet(port) == nullptr)
        return 0;
    bpdu[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_STP;
    bpdu[MSTP_BPDU_TYPE_AT] = MSTP_TYPE_TCN;
    return MSTP_BPDU_TCN_SIZE;
}

uint32_t mstpBpduMstpBuild(absPortNumT port, uint8_t *bpdu)
{
    const mstpTreePortT *cist = mstpCistPortGet(port);
    std::memset(bpdu, 0, MSTP_BPDU_MAX_SIZE);
    if (cist == nullptr || mstpPortGet(port) == nullptr || mstiRolePending_f(port))
        return 0;
    common_f(bpdu, cist, MSTP_TYPE_RST, cist->portPriorityVector.regionalRootId);
    bpdu[MSTP_BPDU_FLAGS_AT] = treeFlags_f(cist->vars);
    if (mstpBridge_g.forceVersion < MSTP_FORCE_MSTP) {
        bpdu[MSTP_BPDU_VERSION_AT] = MSTP_VERSION_RSTP;
        return MSTP_BPDU_RST_SENT_SIZE;
    }
    return mstPart_f(bpdu, port, cist);
}

uint32_t mstpTxConfig(absPortNumT port)
{
    uint8_t bpdu[MSTP_BPDU_MAX_SIZE];
    return sendCounted_f(port, bpdu, mstpBpduConfigBuild(port, bpdu), MSTP_CNT_TX_CONFIG);
}

uint32_t mstpTxTcn(absPortNumT port)
{
    uint8_t bpdu[MSTP_BPDU_MAX_SIZE];
    return sendCounted_f(port, bpdu, mstpBpduTcnBuild(port, bpdu), MSTP_CNT_TX_CONFIG);
}

uint32_t mstpTxMstp(absPortNumT port)
{
    uint8_t bpdu[MSTP_BPDU_MAX_SIZE];
    const uint32_t counter = mstpBridge_g.forceVersion < MSTP_FORCE_MSTP ? MSTP_CNT_TX_RST : MSTP_CNT_TX_MST;
    return sendCounted_f(port, bpdu, mstpBpduMstpBuild(port, bpdu), counter);
}
