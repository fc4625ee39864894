// A received State Refresh: its checks, the (S,G) it names found or made,
// the reverse-path check against RPF'(S,G), the State Refresh event of the
// dense-mode machines and, for a message from RPF'(S,G), its forwarding
// with the TTL lowered. Failures are traced and counted only.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"

namespace {

constexpr uint32_t TYPE_f = PIM4_TYPE_STATE_REFRESH;
// Where the encoded source and originator lie in the body.
constexpr uint32_t SOURCE_AT_f = PIM4_ENC_GROUP_LEN;
constexpr uint32_t ORIGINATOR_AT_f = SOURCE_AT_f + PIM4_ENC_UNICAST_LEN;

void drop_f(pim4InterfaceT *pimInt, const char *text, uint32_t address = 0)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, text, address, 0u);
    pim4CountBad(pimInt, TYPE_f);
}

bool native_f(const uint8_t *body, uint32_t at)
{
    return body[at] == PIM4_ADDR_FAMILY_IPV4 && body[at + 1] == PIM4_ADDR_ENCODING_NATIVE;
}

// The drop text of a body whose encoded group, source or originator is not
// IPv4 native (the body holds all three).
const char *encodingText_f(const uint8_t *body)
{
    if (!native_f(body, 0))
        return "\r\nPIM4 drop State Refresh Bad Group address encoding\r\n";
    if (!native_f(body, SOURCE_AT_f))
        return "\r\nPIM4 drop State Refresh Bad Source address encoding\r\n";
    return "\r\nPIM4 drop State Refresh Bad Originator address encoding\r\n";
}

// The checks before the records; false when the message was dropped.
bool checks_f(pim4InterfaceT *pimInt, const uint8_t *body, uint32_t length, uint32_t destination,
              pim4StateRefreshT *refresh)
{
    if (destination != PIM4_ALL_PIM_ROUTERS) {
        drop_f(pimInt, "\r\nPIM4 drop State Refresh dest to %I\r\n", destination);
        return false;
    }
    if (length < pim4MsgMinBody(TYPE_f)) {
        drop_f(pimInt, "\r\nPIM4 no enough data length (pim4RxStateRefresh 1)\r\n");
        return false;
    }
    if (pimInt->mode != PIM4_MODE_DENSE) {
        pim4RxDropWrongMode(pimInt, TYPE_f, "\r\nPIM4 drop State Refresh on Sparse mode interface\r\n");
        return false;
    }
    const pim4MsgStatusT status = pim4StateRefreshParse(body, length, refresh);
    if (pimInt->stateRefreshCapable == 0) {
        // The (S,G) is still learnt, to be ready once data flows.
        drop_f(pimInt, "\r\nPIM4 rx State Refresh on Int not state refresh capable\r\n");
        if (status == PIM4_MSG_OK)
            pim4dmSGFindOrCreate(refresh->source, refresh->group.group);
        return false;
    }
    if (status != PIM4_MSG_OK) {
        drop_f(pimInt, encodingText_f(body));
        return false;
    }
    return true;
}

// A message from RPF'(S,G) goes on downstream unless one went on less than
// half a refresh interval ago (the holdoff the message found still ran) or
// its TTL runs out: a neighbour sending State Refreshes faster than their
// interval cannot make this router repeat each one on every interface.
void forward_f(pim4dmSGT *sg, const pim4StateRefreshT *received, const pim4InterfaceT *arrival, bool heldOff)
{
    if (heldOff) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 SRM not forwarded due to State Refresh rate limit\r\n");
        return;
    }
    if (received->ttl <= 1) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 SRM not forwarded due to TTL(SRM) expiring\r\n");
        return;
    }
    pim4StateRefreshT refresh = *received;
    --refresh.ttl;
    pim4FwdStateRefresh(sg, &refresh, arrival);
}

}  // namespace

void pim4RxStateRefresh(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination)
{
    pim4InterfaceT *pimInt = nbr->pimInterface;
    pim4CountIn(pimInt, TYPE_f);
    pim4Trace(PIM4_DEBUG_STATE_REFRESH, "\r\nPIM4 Rx State Refresh from %I\r\n", nbr->address, 0u);
    pim4StateRefreshT refresh{};
    if (!checks_f(pimInt, body, length, destination, &refresh))
        return;
    pim4dmSGT *sg = pim4dmSGFindOrCreate(refresh.source, refresh.group.group);
    if (sg == nullptr)
        return;
    const bool onRpfInterface = sg->upstream != nullptr && sg->upstream->pimInterface == pimInt;
    const bool fromRpfPrime = onRpfInterface && pim4dmRPFPrimeGet(sg) == nbr;
    if (onRpfInterface && !fromRpfPrime) {
        drop_f(pimInt, "\r\nPIM4 drop State Refresh on RPF int to Src BUT not from RPF nbr to Src\r\n");
        return;
    }
    if (!onRpfInterface)
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 Rx State Refresh not on RPF int to Src\r\n");
    if (refresh.ttl == 0) {
        drop_f(pimInt, "\r\nPIM4 drop State Refresh TTL(SRM) == 0\r\n");
        return;
    }
    const bool heldOff = sg->refreshHoldoff > 0;
    pim4dmRxSGStateRefresh(sg, nbr, fromRpfPrime ? 1 : 0, refresh.preference, refresh.metric,
                           (refresh.flags & PIM4_SR_FLAG_P) != 0 ? 1 : 0, refresh.interval);
    if (fromRpfPrime)
        forward_f(sg, &refresh, pimInt, heldOff);
}
