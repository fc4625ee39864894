// Link State Updates as the neighbour code sends them: LSAs copied into the
// packet code's send buffer, a packet closed before an LSA that would take
// it past 556 bytes, the age each copy carries and the interface's metric
// boost.
#include <cstring>

#include "ipgbytes.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfnbr.h"
#include "ospfnbrint.h"
#include "ospfpkt.h"

namespace {

constexpr uint32_t LSU_EMPTY_LENGTH = OSPF_PKT_HEADER_SIZE + OSPF_LSU_FIXED_SIZE;
constexpr uint32_t ROUTER_LINK_METRIC_OFFSET = 10;  // within a 12-byte link
constexpr uint32_t METRIC_24_MASK = 0x00FFFFFF;

void Send(ospfLsuBuildT *build)
{
    ipPut32(build->buffer + OSPF_PKT_HEADER_SIZE, build->count);
    if (ospfPktSend(build->buffer, build->ifc, build->to, build->length, OSPF_PKT_LSU) != 0) {
        ++build->sent;
    }
    build->length = LSU_EMPTY_LENGTH;
    build->count = 0;
}

uint32_t Capped(uint32_t value, uint32_t cap)
{
    return value > cap ? cap : value;
}

// The metric boost raises every metric the LSA announces; the checksum is
// made again over the changed copy.
void MetricBoost(uint8_t *lsa, uint32_t length, uint32_t boost)
{
    if (boost == 0) {
        return;
    }
    uint8_t type = lsa[OSPF_LSA_OFF_TYPE];
    if (type == OSPF_LSA_ROUTER) {
        for (uint32_t at = OSPF_RTR_OFF_LINKS; at + OSPF_RTR_LINK_LEN <= length;) {
            uint8_t *metric = lsa + at + ROUTER_LINK_METRIC_OFFSET;
            ipPut16(metric, Capped(ipGet16(metric) + boost, 0xFFFF));
            at += OSPF_RTR_LINK_LEN + 4u * lsa[at + 9];
        }
    } else if (type == OSPF_LSA_SUMMARY || type == OSPF_LSA_AS_SUMMARY || type == OSPF_LSA_AS_EXTERNAL ||
               type == OSPF_LSA_NSSA) {
        if (length < OSPF_SUM_OFF_METRIC + 4) {
            return;
        }
        uint8_t *word = lsa + OSPF_SUM_OFF_METRIC;
        uint32_t value = ipGet32(word);
        uint32_t metric = Capped((value & METRIC_24_MASK) + boost, OSPF_LS_INFINITY);
        ipPut32(word, (value & ~METRIC_24_MASK) | metric);
    } else {
        return;
    }
    ospfLsaChecksum(lsa + OSPF_LSA_CHECKSUM_START, length - OSPF_LSA_CHECKSUM_START, OSPF_LSA_CHECKSUM_POSITION);
}

}  // namespace

uint16_t ospfLsaAgeOut(uint16_t ageField, uint32_t add, bool doNotAge)
{
    uint16_t keep = ageField & OSPF_LSA_DO_NOT_AGE;
    uint32_t age = Capped(ospfLsaAgeOf(ageField) + add, OSPF_LSA_MAX_AGE);
    if (doNotAge && age < OSPF_LSA_MAX_AGE) {
        keep = OSPF_LSA_DO_NOT_AGE;
    }
    return static_cast<uint16_t>(age | keep);
}

void ospfLsuBuildBegin(ospfLsuBuildT *build, ospfIfT *ifc, ospfNbrT *to)
{
    build->ifc = ifc;
    build->to = to;
    build->buffer = ospfPktBufferGet(OSPF_PKT_LSU);
    build->length = LSU_EMPTY_LENGTH;
    build->count = 0;
    build->sent = 0;
}

uint32_t ospfLsuBuildAdd(ospfLsuBuildT *build, const ospfLsaT *lsa, uint16_t ageField)
{
    uint32_t length = ospfLsaLengthGet(lsa);
    if (length < OSPF_LSA_HDR_LEN || LSU_EMPTY_LENGTH + length > OSPF_PKT_SEND_MAX) {
        return 0;
    }
    if (build->count != 0 && build->length + length > OSPF_LSU_PACKET_MAX) {
        Send(build);
    }
    uint8_t *copy = build->buffer + build->length;
    std::memcpy(copy, ospfLsaData(lsa), length);
    ipPut16(copy + OSPF_LSA_OFF_AGE, ageField);
    MetricBoost(copy, length, build->ifc->cfg.metricBoost);
    build->length += length;
    ++build->count;
    return 1;
}

uint32_t ospfLsuBuildEnd(ospfLsuBuildT *build)
{
    if (build->count != 0) {
        Send(build);
    }
    return build->sent;
}
