// Port Transmit and the contents of the BPDUs a rapid instance sends:
// configuration and TCN BPDUs to an 802.1D neighbour, RST BPDUs otherwise,
// at most STPR_TX_HOLD_COUNT in each second.
#include <cstring>

#include "stpint.h"
#include "stprint.h"

namespace {

constexpr const char STEM[] = "stprpsttx";

// The priority vector and times of the port's information, times as whole
// seconds in the high byte.
void vectorPut_f(uint8_t *body, const stpRapidPortT &v)
{
    std::memcpy(body + STPR_BPDU_ROOT_ID, v.portPriority.rootId, STP_ID_SIZE);
    stpPut32(body + STPR_BPDU_ROOT_PATH_COST, v.portPriority.rootPathCost);
    std::memcpy(body + STPR_BPDU_BRIDGE_ID, v.portPriority.designatedBridgeId, STP_ID_SIZE);
    stpPut16(body + STPR_BPDU_PORT_ID, v.portPriority.designatedPortId);
    stpPut16(body + STPR_BPDU_MESSAGE_AGE, static_cast<uint32_t>(v.portTimes.messageAge) << 8);
    stpPut16(body + STPR_BPDU_MAX_AGE, static_cast<uint32_t>(v.portTimes.maxAge) << 8);
    stpPut16(body + STPR_BPDU_HELLO_TIME, static_cast<uint32_t>(v.portTimes.helloTime) << 8);
    stpPut16(body + STPR_BPDU_FORWARD_DELAY, static_cast<uint32_t>(v.portTimes.forwardDelay) << 8);
}

uint8_t roleFlags_f(uint32_t role)
{
    switch (role) {
    case STPR_ROLE_ROOT:
        return STPR_FLAG_ROLE_ROOT;
    case STPR_ROLE_DESIGNATED:
        return STPR_FLAG_ROLE_DESIGNATED;
    default:
        return 0;
    }
}

uint32_t send_f(stpInstanceT *instance, stpPortT *record, const uint8_t *body, uint32_t length)
{
    if ((body[STPR_BPDU_FLAGS] & STPR_FLAG_TC) != 0)
        ++instance->counters.txTcFlag;
    ++record->rapidVars.txCount;
    return stpBpduSend(instance, record->port, body, length);
}

}  // namespace

uint32_t stprRstBpduBuild(const stpInstanceT *, const stpPortT *record, uint8_t *body)
{
    const stpRapidPortT &v = record->rapidVars;
    std::memset(body, 0, STP_RST_BPDU_SIZE);
    body[STPR_BPDU_VERSION] = STPR_VERSION_RSTP;
    body[STPR_BPDU_TYPE] = STPR_TYPE_RST;
    uint8_t flags = roleFlags_f(v.role);
    if (v.tcWhile != 0)
        flags |= STPR_FLAG_TC;
    if (v.proposing != 0 && v.pstState != STPR_PST_FORWARDING)
        flags |= STPR_FLAG_PROPOSAL;
    if (v.synced != 0 && v.role == STPR_ROLE_ROOT)
        flags |= STPR_FLAG_AGREEMENT;
    if (v.learning != 0)
        flags |= STPR_FLAG_LEARNING;
    if (v.forwarding != 0)
        flags |= STPR_FLAG_FORWARDING;
    body[STPR_BPDU_FLAGS] = flags;
    vectorPut_f(body, v);
    body[STPR_BPDU_VERSION1_LENGTH] = 0;
    return STP_RST_BPDU_SIZE;
}

void stprTxConfig(stpInstanceT *instance, stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    uint8_t *body = record->configBpdu;
    std::memset(body, 0, STP_CONFIG_BUFFER_SIZE);
    body[STPR_BPDU_TYPE] = STPR_TYPE_CONFIG;
    body[STPR_BPDU_FLAGS] = static_cast<uint8_t>((v.tcWhile != 0 ? STPR_FLAG_TC : 0) | (v.tcAck != 0 ? STPR_FLAG_TC_ACK : 0));
    vectorPut_f(body, v);
    if (send_f(instance, record, body, STP_CONFIG_BPDU_SIZE) != 0)
        ++instance->counters.txConfig;
}

void stprTxTcn(stpInstanceT *instance, stpPortT *record)
{
    uint8_t *body = record->tcnBpdu;
    std::memset(body, 0, STP_TCN_BPDU_SIZE);
    body[STPR_BPDU_TYPE] = STPR_TYPE_TCN;
    ++record->rapidVars.txCount;
    if (stpBpduSend(instance, record->port, body, STP_TCN_BPDU_SIZE) != 0)
        ++instance->counters.txTcn;
}

void stprTxRstp(stpInstanceT *instance, stpPortT *record)
{
    uint8_t body[STP_RST_BPDU_SIZE];
    const uint32_t length = stprRstBpduBuild(instance, record, body);
    if (send_f(instance, record, body, length) != 0)
        ++instance->counters.txRst;
}

uint32_t stprPtxEnter(stpInstanceT *instance, stpPortT *record, uint32_t state)
{
    stpRapidPortT &v = record->rapidVars;
    v.ptxState = state;
    switch (state) {
    case STPR_PTX_INIT:
        v.newInfo = 0;
        v.helloWhen = 0;
        v.txCount = 0;
        return 0;
    case STPR_PTX_PERIODIC:
        v.newInfo = v.newInfo != 0 || v.role == STPR_ROLE_DESIGNATED || (v.role == STPR_ROLE_ROOT && v.tcWhile != 0)
                        ? 1
                        : 0;
        v.helloWhen = instance->rapid.rootTimes.helloTime;
        return 0;
    case STPR_PTX_CONFIG:
        v.newInfo = 0;
        stprTxConfig(instance, record);
        v.tcAck = 0;
        return 0;
    case STPR_PTX_TCN:
        v.newInfo = 0;
        stprTxTcn(instance, record);
        return 0;
    case STPR_PTX_RSTP:
        v.newInfo = 0;
        stprTxRstp(instance, record);
        v.tcAck = 0;
        return 0;
    case STPR_PTX_IDLE:
        return 0;
    default:
        stpAssertFail(STEM, __LINE__);
    }
}

uint32_t stprPtxNext(const stpInstanceT *, const stpPortT *record)
{
    const stpRapidPortT &v = record->rapidVars;
    if (v.ptxState < STPR_PTX_INIT || v.ptxState > STPR_PTX_IDLE)
        stpAssertFail(STEM, __LINE__);
    if (v.ptxState != STPR_PTX_IDLE)
        return STPR_PTX_IDLE;
    if (v.helloWhen == 0)
        return STPR_PTX_PERIODIC;
    if (v.newInfo == 0 || v.txCount >= STPR_TX_HOLD_COUNT)
        return STPR_STATE_NONE;
    if (v.sendRSTP == 0 && v.role == STPR_ROLE_DESIGNATED)
        return STPR_PTX_CONFIG;
    if (v.sendRSTP == 0 && v.role == STPR_ROLE_ROOT)
        return STPR_PTX_TCN;
    if (v.sendRSTP != 0 && (v.role == STPR_ROLE_ROOT || v.role == STPR_ROLE_DESIGNATED))
        return STPR_PTX_RSTP;
    return STPR_STATE_NONE;
}

const stprMachineT PTX_MACHINE = {STPR_PTX, STPR_PTX_INIT, stprPtxEnter, stprPtxNext};

uint32_t stprPtxRun(stpInstanceT *instance, stpPortT *record)
{
    if (instance->rapid.begin == 0 && (record->rapidVars.selected == 0 || record->rapidVars.updtInfo != 0))
        return 0;
    return stprMachineStep(instance, record, PTX_MACHINE);
}
