// The Port Information machine: records, ages and compares the priority
// information received on a port, and the helpers that read the BPDU being
// processed (received-information check, proposal, version and topology
// change flags, information lifetime).
#include <cstring>

#include "stpint.h"
#include "stprint.h"

namespace {

constexpr const char SOURCE[] = "stprpim";
constexpr uint16_t MAX_AGE_MIN = 6;
constexpr uint16_t MAX_AGE_MAX = 40;
constexpr uint16_t FORWARD_DELAY_MIN = 4;
constexpr uint16_t FORWARD_DELAY_MAX = 30;
constexpr uint16_t HELLO_TIME_MAX = 10;
constexpr uint32_t HELLO_LIMIT = 3;  // received information lives at most this many hello times

// The vector comparison of the received-information check.
enum class compareT { better, same, sameDesignatedWorse, worse };

// The BPDU being processed; the receive path sets it before PIM runs.
const uint8_t *bpdu_f(const stpPortT *record)
{
    if (record->rapidVars.rcvdBpdu == nullptr)
        stpAssertFail(SOURCE, __LINE__);
    return record->rapidVars.rcvdBpdu;
}

uint8_t type_f(const stpPortT *record)
{
    return bpdu_f(record)[STPR_BPDU_TYPE];
}

uint8_t roleFlags_f(const stpPortT *record)
{
    return bpdu_f(record)[STPR_BPDU_FLAGS] & STPR_FLAG_ROLE_MASK;
}

bool isRst_f(const stpPortT *record)
{
    return type_f(record) == STPR_TYPE_RST;
}

uint16_t seconds_f(const uint8_t *field)
{
    return field[0];
}

compareT compare_f(const stpRapidPortT &v)
{
    const int32_t order = stprVectorCompare(v.msgPriority, v.portPriority);
    if (order == 0)
        return compareT::same;
    if (order < 0)
        return compareT::better;
    const bool sameDesignated =
        std::memcmp(v.msgPriority.designatedBridgeId, v.portPriority.designatedBridgeId, STP_ID_SIZE) == 0 &&
        v.msgPriority.designatedPortId == v.portPriority.designatedPortId;
    return sameDesignated ? compareT::sameDesignatedWorse : compareT::worse;
}

bool timesInLimits_f(const stprTimesT &t)
{
    return t.maxAge >= MAX_AGE_MIN && t.maxAge <= MAX_AGE_MAX && t.forwardDelay >= FORWARD_DELAY_MIN &&
           t.forwardDelay <= FORWARD_DELAY_MAX && t.helloTime <= HELLO_TIME_MAX;
}

bool timesEqual_f(const stprTimesT &a, const stprTimesT &b)
{
    return a.messageAge == b.messageAge && a.maxAge == b.maxAge && a.forwardDelay == b.forwardDelay &&
           a.helloTime == b.helloTime;
}

int32_t idCompare_f(const uint8_t *a, const uint8_t *b)
{
    return stpBridgeIdCompare(a, b);
}

int32_t numberCompare_f(uint32_t a, uint32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

uint32_t next_f(const stpInstanceT *, const stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    if (v.portEnabled == 0 && v.infoIs != STPR_INFO_DISABLED)
        return STPR_PIM_DISABLED;
    switch (v.pimState) {
    case STPR_PIM_DISABLED:
        if (v.portEnabled != 0)
            return STPR_PIM_AGED;
        if (v.updtInfo != 0 || v.rcvdBPDU != 0)
            return STPR_PIM_DISABLED;
        return STPR_STATE_NONE;
    case STPR_PIM_AGED:
        return v.selected != 0 && v.updtInfo != 0 ? STPR_PIM_UPDATE : STPR_STATE_NONE;
    case STPR_PIM_UPDATE:
    case STPR_PIM_SUPERIOR:
    case STPR_PIM_REPEAT:
    case STPR_PIM_AGREEMENT:
        return STPR_PIM_CURRENT;
    case STPR_PIM_CURRENT:
        if (v.infoIs == STPR_INFO_RECEIVED && v.rcvdInfoWhile == 0 && v.updtInfo == 0 && v.rcvdBPDU == 0)
            return STPR_PIM_AGED;
        if (v.selected != 0 && v.updtInfo != 0)
            return STPR_PIM_UPDATE;
        if (v.rcvdBPDU != 0 && v.updtInfo == 0)
            return STPR_PIM_RECEIVE;
        return STPR_STATE_NONE;
    case STPR_PIM_RECEIVE:
        switch (v.rcvdMsg) {
        case STPR_MSG_SUPERIOR_DESIGNATED:
            return STPR_PIM_SUPERIOR;
        case STPR_MSG_REPEATED_DESIGNATED:
            return STPR_PIM_REPEAT;
        case STPR_MSG_ROOT_AGREEMENT:
            return STPR_PIM_AGREEMENT;
        default:
            return STPR_PIM_CURRENT;
        }
    default:
        stpAssertFail(SOURCE, __LINE__);
    }
}

constexpr stprMachineT PIM = {STPR_PIM, STPR_PIM_DISABLED, stprPimEnter, next_f};

}  // namespace

// ---------------------------------------------------------------- the machine

uint32_t stprPimEnter(stpInstanceT *instance, stpPortT *record, uint32_t state)
{
    stpRapidPortT &v = record->rapidVars;
    v.pimState = state;
    switch (state) {
    case STPR_PIM_DISABLED:
        v.rcvdBPDU = v.rcvdRSTP = v.rcvdSTP = 0;
        v.portPriority = v.designatedPriority;
        v.portTimes = v.designatedTimes;
        v.updtInfo = v.proposing = v.agreed = v.proposed = 0;
        v.rcvdInfoWhile = 0;
        v.infoIs = STPR_INFO_DISABLED;
        v.reselect = 1;
        v.selected = 0;
        return STPR_BIT_PRS | STPR_BIT_PRT | STPR_BIT_PPM | STPR_BIT_PTX;
    case STPR_PIM_AGED:
        v.infoIs = STPR_INFO_AGED;
        v.reselect = 1;
        v.selected = 0;
        return STPR_BIT_PRS | STPR_BIT_PRT | STPR_BIT_PTX;
    case STPR_PIM_UPDATE:
        v.portPriority = v.designatedPriority;
        v.portTimes = v.designatedTimes;
        v.updtInfo = v.agreed = v.synced = v.proposed = v.proposing = 0;
        v.infoIs = STPR_INFO_MINE;
        v.newInfo = 1;
        return STPR_BIT_PRT | STPR_BIT_PTX;
    case STPR_PIM_CURRENT:
        return 0;
    case STPR_PIM_SUPERIOR:
        v.portPriority = v.msgPriority;
        v.portTimes = v.msgTimes;
        stprUpdtRcvdInfoWhile(record);
        v.agreed = v.proposing = v.synced = 0;
        v.proposed = stprRecordProposed(record);
        v.infoIs = STPR_INFO_RECEIVED;
        v.reselect = 1;
        v.selected = 0;
        return STPR_BIT_PRS | STPR_BIT_PRT;
    case STPR_PIM_REPEAT:
        v.proposed = stprRecordProposed(record);
        stprUpdtRcvdInfoWhile(record);
        return STPR_BIT_PRT;
    case STPR_PIM_AGREEMENT:
        v.agreed = 1;
        v.proposing = 0;
        return STPR_BIT_PRT;
    case STPR_PIM_RECEIVE:
        v.rcvdMsg = stprRcvInfo(record);
        stprUpdtBpduVersion(instance, record);
        stprUpdtRcvdTcFlags(record);
        v.rcvdBPDU = 0;
        return STPR_BIT_TCM | STPR_BIT_PPM;
    default:
        stpAssertFail(SOURCE, __LINE__);
    }
}

uint32_t stprPimNext(const stpInstanceT *instance, const stpPortT *record)
{
    return next_f(instance, record);
}

uint32_t stprPimRun(stpInstanceT *instance, stpPortT *record)
{
    const uint32_t bits = stprMachineStep(instance, record, PIM);
    if (record->rapidVars.pimState == STPR_STATE_NONE)
        stpAssertFail(SOURCE, __LINE__);
    return bits;
}

// ---------------------------------------------------------------- helpers

int32_t stprVectorCompare(const stprVectorT &a, const stprVectorT &b)
{
    if (const int32_t c = idCompare_f(a.rootId, b.rootId); c != 0)
        return c;
    if (const int32_t c = numberCompare_f(a.rootPathCost, b.rootPathCost); c != 0)
        return c;
    if (const int32_t c = idCompare_f(a.designatedBridgeId, b.designatedBridgeId); c != 0)
        return c;
    return numberCompare_f(a.designatedPortId, b.designatedPortId);
}

int32_t stprVectorCompareFull(const stprVectorT &a, const stprVectorT &b)
{
    if (const int32_t c = stprVectorCompare(a, b); c != 0)
        return c;
    return numberCompare_f(a.bridgePortId, b.bridgePortId);
}

uint32_t stprMsgTimesEqual(const stpPortT *record)
{
    return timesEqual_f(record->rapidVars.msgTimes, record->rapidVars.portTimes) ? 1 : 0;
}

uint32_t stprRcvInfo(stpPortT *record)
{
    stpRapidPortT &v = record->rapidVars;
    const uint8_t *body = bpdu_f(record);
    const uint8_t type = body[STPR_BPDU_TYPE];
    if (type != STPR_TYPE_CONFIG && type != STPR_TYPE_RST)
        return STPR_MSG_OTHER;
    std::memcpy(v.msgPriority.rootId, body + STPR_BPDU_ROOT_ID, STP_ID_SIZE);
    v.msgPriority.rootPathCost = stpGet32(body + STPR_BPDU_ROOT_PATH_COST);
    std::memcpy(v.msgPriority.designatedBridgeId, body + STPR_BPDU_BRIDGE_ID, STP_ID_SIZE);
    v.msgPriority.designatedPortId = stpGet16(body + STPR_BPDU_PORT_ID);
    v.msgPriority.bridgePortId = record->rapid.portId;
    v.msgTimes = {seconds_f(body + STPR_BPDU_MESSAGE_AGE), seconds_f(body + STPR_BPDU_MAX_AGE),
                  seconds_f(body + STPR_BPDU_FORWARD_DELAY), seconds_f(body + STPR_BPDU_HELLO_TIME)};
    const compareT order = compare_f(v);
    const bool timesEqual = stprMsgTimesEqual(record) != 0;
    if (!timesInLimits_f(v.msgTimes))
        return STPR_MSG_OTHER;
    if (v.loopbackSeen != 0 && order == compareT::same && timesEqual)
        return STPR_MSG_SUPERIOR_DESIGNATED;
    if (type == STPR_TYPE_RST && roleFlags_f(record) != STPR_FLAG_ROLE_DESIGNATED) {
        // The agreement of a port that is not designated: a bridge that
        // echoes our vector sends it equal, one that sends its own
        // designated vector (root path cost and bridge of its own) sends it
        // worse; either agrees. Information better than ours is not an
        // answer to our proposal.
        const bool agreement = (body[STPR_BPDU_FLAGS] & STPR_FLAG_AGREEMENT) != 0;
        const bool notDesignated = roleFlags_f(record) == STPR_FLAG_ROLE_ROOT ||
                                   roleFlags_f(record) == STPR_FLAG_ROLE_ALTERNATE;
        return notDesignated && order != compareT::better && agreement && v.operPointToPointMAC == 1
                   ? STPR_MSG_ROOT_AGREEMENT
                   : STPR_MSG_OTHER;
    }
    switch (order) {
    case compareT::better:
    case compareT::sameDesignatedWorse:
        return STPR_MSG_SUPERIOR_DESIGNATED;
    case compareT::same:
        return timesEqual ? STPR_MSG_REPEATED_DESIGNATED : STPR_MSG_SUPERIOR_DESIGNATED;
    default:
        return STPR_MSG_OTHER;
    }
}

uint32_t stprRecordProposed(const stpPortT *record)
{
    const uint8_t flags = bpdu_f(record)[STPR_BPDU_FLAGS];
    return isRst_f(record) && (flags & STPR_FLAG_PROPOSAL) != 0 &&
                   (flags & STPR_FLAG_ROLE_MASK) == STPR_FLAG_ROLE_DESIGNATED &&
                   record->rapidVars.operPointToPointMAC == 1
               ? 1
               : 0;
}

void stprUpdtBpduVersion(const stpInstanceT *instance, stpPortT *record)
{
    const uint8_t *body = bpdu_f(record);
    const uint8_t version = body[STPR_BPDU_VERSION];
    const uint8_t type = body[STPR_BPDU_TYPE];
    if (version < STPR_VERSION_RSTP && (type == STPR_TYPE_CONFIG || type == STPR_TYPE_TCN))
        record->rapidVars.rcvdSTP = 1;
    if (version >= STPR_VERSION_RSTP && type == STPR_TYPE_RST && instance->rstpType > 1)
        record->rapidVars.rcvdRSTP = 1;
}

void stprUpdtRcvdTcFlags(stpPortT *record)
{
    const uint8_t *body = bpdu_f(record);
    const uint8_t type = body[STPR_BPDU_TYPE];
    if (type == STPR_TYPE_TCN) {
        record->rapidVars.rcvdTcn = 1;
        return;
    }
    if (type != STPR_TYPE_CONFIG && type != STPR_TYPE_RST)
        return;
    if ((body[STPR_BPDU_FLAGS] & STPR_FLAG_TC) != 0)
        record->rapidVars.rcvdTc = 1;
    if ((body[STPR_BPDU_FLAGS] & STPR_FLAG_TC_ACK) != 0)
        record->rapidVars.rcvdTcAck = 1;
}

uint16_t stprMessageAgeIncrement(uint16_t maxAge)
{
    const uint16_t rounded = static_cast<uint16_t>(maxAge / 16 + (maxAge % 16 >= 8 ? 1 : 0));
    return rounded > 0 ? rounded : 1;
}

void stprUpdtRcvdInfoWhile(stpPortT *record)
{
    stpRapidPortT &v = record->rapidVars;
    const stprTimesT &t = v.portTimes;
    const uint32_t effectiveAge = t.messageAge + stprMessageAgeIncrement(t.maxAge);
    if (effectiveAge > t.maxAge) {
        v.rcvdInfoWhile = 0;
        return;
    }
    const uint32_t left = t.maxAge - effectiveAge;
    const uint32_t limit = HELLO_LIMIT * t.helloTime;
    v.rcvdInfoWhile = left < limit ? left : limit;
}
