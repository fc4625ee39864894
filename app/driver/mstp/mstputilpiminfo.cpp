// What a tree port makes of a received message: rcvInfo's verdict on the
// message vector against the port's information, and the record procedures
// that take proposals, agreements and master flags and set how long the
// received information lives.
#include <cstring>

#include "mstpbpduint.h"
#include "mstptreeint.h"

namespace {

constexpr uint32_t HELLO_LIMIT = 3;        // received information lives this many hello times
constexpr uint32_t ID_SIZE = sizeof(mstpBridgeIdT);
constexpr uint32_t PORT_ID_SIZE = 2;
constexpr uint32_t CIST_ROOTS_SIZE = 20;   // root identifier, external cost, regional root
constexpr uint32_t AGE_DIVISOR = 16;
constexpr uint32_t AGE_ROUND_UP = 8;

// The received BPDU's type as the CIST port recorded it.
uint8_t bpduType_f(absPortNumT port)
{
    const mstpTreePortT *cist = mstpCistPortGet(port);
    return cist != nullptr ? cist->rcvdHeader[MSTP_BPDU_TYPE_AT] : MSTP_TYPE_TCN;
}

// The flags of the tree port's last message: the BPDU's for the CIST, the
// MSTI message's for an MSTI.
uint8_t flags_f(uint32_t treeId, const mstpTreePortT *treePort)
{
    return treeId == MSTP_CIST_ID ? treePort->rcvdHeader[MSTP_BPDU_FLAGS_AT] : treePort->rcvdHeader[0];
}

uint8_t role_f(uint32_t treeId, const mstpTreePortT *treePort)
{
    return flags_f(treeId, treePort) & MSTP_FLAG_ROLE_MASK;
}

// The message vector against the port's, over the octets the message's role asks for.
uint32_t messageCompare_f(uint32_t treeId, const mstpTreePortT *treePort)
{
    const uint32_t length =
        role_f(treeId, treePort) == MSTP_FLAG_ROLE_ROOT ? MSTP_VECTOR_LEN_ROOT_MSG : MSTP_VECTOR_LEN_DESIGNATED;
    return mstpVectorCompare(&treePort->messagePriority, &treePort->portPriorityVector, length);
}

bool timesDiffer_f(const mstpTreePortT *treePort)
{
    return mstpVectorCompare(&treePort->messageTimes, &treePort->portTimes, MSTP_TIMES_LEN) != 0;
}

bool sameDesignated_f(const mstpTreePortT *treePort)
{
    const mstpPriorityVectorT &m = treePort->messagePriority;
    const mstpPriorityVectorT &p = treePort->portPriorityVector;
    return mstpVectorCompare(&m.designatedBridgeId, &p.designatedBridgeId, ID_SIZE) == 0 &&
           mstpVectorCompare(m.designatedPortId, p.designatedPortId, PORT_ID_SIZE) == 0;
}

// An agreement counts from a Root port whose vector is the same or worse,
// or from a Designated port whose vector is the same or better.
bool agreementRole_f(uint8_t role, uint32_t order)
{
    return (role == MSTP_FLAG_ROLE_ROOT && order != 1) || (role == MSTP_FLAG_ROLE_DESIGNATED && order != 2);
}

// The verdict on a message with the Designated role: superior when better,
// or the same with other times, or worse from the same designated port;
// repeated when the same; else none yet (0).
uint32_t designatedVerdict_f(uint32_t order, const mstpTreePortT *tp)
{
    if (order == 1 || (order == 0 && timesDiffer_f(tp)) || (order == 2 && sameDesignated_f(tp)))
        return MSTP_RCVD_SUPERIOR_DESIGNATED;
    return order == 0 ? MSTP_RCVD_REPEATED_DESIGNATED : 0;
}

// A message from a root port (the same or worse than ours) is its
// agreement; anything else is other information.
uint32_t rootVerdict_f(uint8_t role, uint32_t order)
{
    return role == MSTP_FLAG_ROLE_ROOT && order != 1 ? MSTP_RCVD_ROOT : MSTP_RCVD_OTHER;
}

uint32_t cistRcvInfo_f(const mstpTreePortCtxT &c, absPortNumT port)
{
    const uint8_t type = bpduType_f(port);
    if (type == MSTP_TYPE_TCN)
        return MSTP_RCVD_OTHER;
    const mstpTreePortT *tp = c.treePort;
    const uint32_t order = messageCompare_f(MSTP_CIST_ID, tp);
    const uint8_t role = role_f(MSTP_CIST_ID, tp);
    if (role != MSTP_FLAG_ROLE_DESIGNATED && type != MSTP_TYPE_CONFIG)
        return rootVerdict_f(role, order);
    const uint32_t verdict = designatedVerdict_f(order, tp);
    if (verdict == MSTP_RCVD_SUPERIOR_DESIGNATED)
        return verdict;
    // A regional root other than the tree's from inside the region, or the
    // same one from outside, means the region's boundary moved.
    const bool sameRegionalRoot = std::memcmp(tp->messagePriority.regionalRootId.mac,
                                              c.tree->rootPriority.regionalRootId.mac,
                                              sizeof(tp->messagePriority.regionalRootId.mac)) == 0;
    if (c.record->rcvdInternal != 0 ? !sameRegionalRoot : sameRegionalRoot)
        return MSTP_RCVD_SUPERIOR_DESIGNATED;
    return verdict != 0 ? verdict : MSTP_RCVD_OTHER;
}

uint32_t mstiRcvInfo_f(uint32_t treeId, const mstpTreePortT *tp)
{
    const uint32_t order = messageCompare_f(treeId, tp);
    const uint8_t role = role_f(treeId, tp);
    if (role != MSTP_FLAG_ROLE_DESIGNATED)
        return rootVerdict_f(role, order);
    const uint32_t verdict = designatedVerdict_f(order, tp);
    return verdict != 0 ? verdict : MSTP_RCVD_OTHER;
}

// Sets one variable of the port in every MSTI.
void mstiAllSet_f(absPortNumT port, uint32_t mstpTreePortVarsT::*var, uint32_t value)
{
    uint32_t ids[MSTP_MSTI_MAX];
    const uint32_t count = mstpMstiIdsGet(ids);
    for (uint32_t n = 0; n < count; ++n) {
        if (mstpTreePortT *tp = mstpMstiPortGet(ids[n], port); tp != nullptr)
            tp->vars.*var = value;
    }
}

}  // namespace

uint16_t mstpMessageAgeIncrement(uint16_t maxAge)
{
    const uint32_t rounded = maxAge / AGE_DIVISOR + (maxAge % AGE_DIVISOR >= AGE_ROUND_UP ? 1 : 0);
    return static_cast<uint16_t>(rounded > 0 ? rounded : 1);
}

uint32_t mstpRcvInfo(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr)
        return MSTP_RCVD_OTHER;
    return treeId == MSTP_CIST_ID ? cistRcvInfo_f(c, port) : mstiRcvInfo_f(treeId, c.treePort);
}

void mstpRecordProposal(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr)
        return;
    const uint32_t p2p = c.record->operPointToPointMAC;
    if (treeId != MSTP_CIST_ID) {
        if (c.record->rcvdInternal != 0)
            c.treePort->vars.proposed = p2p != 0 && (c.treePort->rcvdHeader[0] & MSTP_FLAG_PROPOSAL) != 0 ? 1 : 0;
        return;
    }
    const bool flag = (c.treePort->rcvdHeader[MSTP_BPDU_FLAGS_AT] & MSTP_FLAG_PROPOSAL) != 0;
    const uint32_t proposed = bpduType_f(port) != MSTP_TYPE_TCN && p2p != 0 && flag ? 1 : 0;
    c.treePort->vars.proposed = proposed;
    if (c.record->rcvdInternal == 0)
        mstiAllSet_f(port, &mstpTreePortVarsT::proposed, proposed);
}

void mstpRecordAgreement(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr)
        return;
    mstpTreePortT *tp = c.treePort;
    const bool p2p = c.record->operPointToPointMAC != 0;
    const uint32_t order = messageCompare_f(treeId, tp);
    const uint8_t flags = flags_f(treeId, tp);
    const bool agreement = (flags & MSTP_FLAG_AGREEMENT) != 0 && agreementRole_f(flags & MSTP_FLAG_ROLE_MASK, order);
    if (treeId != MSTP_CIST_ID) {
        if (c.record->rcvdInternal == 0)
            return;
        // The MSTI agrees only under the CIST information the port holds.
        const mstpTreePortT *cist = mstpCistPortGet(port);
        const bool sameCist = cist != nullptr && mstpVectorCompare(&cist->messagePriority, &cist->portPriorityVector,
                                                                   CIST_ROOTS_SIZE) == 0;
        tp->vars.agreed = p2p && sameCist && agreement ? 1 : 0;
        return;
    }
    const uint32_t agreed = bpduType_f(port) != MSTP_TYPE_TCN && p2p && agreement ? 1 : 0;
    tp->vars.agreed = agreed;
    if (c.record->rcvdInternal == 0)
        mstiAllSet_f(port, &mstpTreePortVarsT::agreed, agreed);
}

void mstpRecordMastered(absPortNumT port)
{
    const mstpPortT *record = mstpPortGet(port);
    if (record == nullptr)
        return;
    uint32_t ids[MSTP_MSTI_MAX];
    const uint32_t count = mstpMstiIdsGet(ids);
    for (uint32_t n = 0; n < count; ++n) {
        mstpTreePortT *tp = mstpMstiPortGet(ids[n], port);
        if (tp == nullptr)
            continue;
        tp->mastered = record->rcvdInternal != 0 && record->operPointToPointMAC != 0 &&
                               (tp->rcvdHeader[0] & MSTP_FLAG_MASTER) != 0
                           ? 1
                           : 0;
    }
}

uint32_t mstpBetterOrSameInfo(uint32_t treeId, absPortNumT port, uint32_t kind)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr || c.treePort->vars.infoIs != kind)
        return 0;
    const mstpTreePortT *tp = c.treePort;
    const mstpPriorityVectorT &offered = kind == MSTP_INFO_RECEIVED ? tp->messagePriority : tp->designatedPriority;
    return mstpVectorCompare(&offered, &tp->portPriorityVector, MSTP_VECTOR_LEN_DESIGNATED) != 2 ? 1 : 0;
}

void mstpUpdtRcvdInfoWhile(uint32_t treeId, absPortNumT port)
{
    const mstpTreePortCtxT c = mstpTreePortCtxGet(treeId, port);
    if (c.tree == nullptr)
        return;
    mstpTreePortT *tp = c.treePort;
    if (treeId != MSTP_CIST_ID) {
        const mstpTreePortT *cist = mstpCistPortGet(port);
        const uint32_t hello = cist != nullptr ? cist->portTimes.helloTime : 0;
        tp->vars.rcvdInfoWhile = tp->messageTimes.remainingHops < 2 ? 0 : HELLO_LIMIT * hello;
        return;
    }
    mstpTimesT &t = tp->portTimes;
    if (c.record->infoInternal != 0) {
        t.messageAge = tp->messageTimes.messageAge;
        tp->vars.rcvdInfoWhile = t.messageAge <= t.maxAge && t.remainingHops > 1 ? HELLO_LIMIT * t.helloTime : 0;
        return;
    }
    const uint32_t age = static_cast<uint32_t>(t.messageAge) + mstpMessageAgeIncrement(t.maxAge);
    if (age > t.maxAge) {
        tp->vars.rcvdInfoWhile = 0;
        return;
    }
    const uint32_t left = t.maxAge - age;
    const uint32_t limit = HELLO_LIMIT * t.helloTime;
    tp->vars.rcvdInfoWhile = left < limit ? left : limit;
}
