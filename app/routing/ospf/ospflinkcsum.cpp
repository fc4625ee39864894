// LSA checksum, recency and content tests, and reads of stored LSAs.
#include "ospflsdb.h"

namespace {

constexpr const char *typeNames_f[OSPF_LSA_TYPES] = {"type0",      "Router",   "Network",  "Summary",
                                                     "AsSummary",  "AsExternal", "notused6", "AsNSSA"};
// The checksum sums run this many bytes before they are reduced, so that
// the 32-bit sums cannot overflow.
constexpr uint32_t CHECKSUM_BLOCK = 4102;

}  // namespace

const char *ospfLsaTypeName(uint32_t type) { return type < OSPF_LSA_TYPES ? typeNames_f[type] : "unknown"; }

uint32_t ospfLsaAgeOf(uint16_t ageField)
{
    uint32_t age = ageField & OSPF_LSA_AGE_MASK;
    return age > OSPF_LSA_MAX_AGE ? OSPF_LSA_MAX_AGE : age;
}

uint16_t ospfLsaChecksum(uint8_t *bytes, uint32_t length, uint32_t position)
{
    if (position != 0) {
        bytes[position - 1] = 0;
        bytes[position] = 0;
    }
    uint32_t c0 = 0;
    uint32_t c1 = 0;
    for (uint32_t done = 0; done < length;) {
        uint32_t end = length - done > CHECKSUM_BLOCK ? done + CHECKSUM_BLOCK : length;
        for (; done < end; done++) {
            c0 += bytes[done];
            c1 += c0;
        }
        c0 %= 255;
        c1 %= 255;
    }
    uint16_t value = static_cast<uint16_t>(c0 + 256 * c1);
    if (position != 0) {
        int32_t x = static_cast<int32_t>(((static_cast<int64_t>(length) - position) * c0 - c1) % 255);
        if (x <= 0) {
            x += 255;
        }
        int32_t y = 510 - static_cast<int32_t>(c0) - x;
        if (y > 255) {
            y -= 255;
        }
        bytes[position - 1] = static_cast<uint8_t>(x);
        bytes[position] = static_cast<uint8_t>(y);
    }
    return value;
}

uint32_t ospfLsaChecksumOk(const uint8_t *lsaBytes, uint32_t length)
{
    if (length < OSPF_LSA_HDR_LEN) {
        return 0;
    }
    // Position 0 only reads the bytes.
    uint8_t *bytes = const_cast<uint8_t *>(lsaBytes) + OSPF_LSA_CHECKSUM_START;
    return ospfLsaChecksum(bytes, length - OSPF_LSA_CHECKSUM_START, 0) == 0 ? 1 : 0;
}

int32_t ospfLsaCompare(const uint8_t *a, const uint8_t *b)
{
    int32_t seqA = static_cast<int32_t>(ipGet32(a + OSPF_LSA_OFF_SEQ));
    int32_t seqB = static_cast<int32_t>(ipGet32(b + OSPF_LSA_OFF_SEQ));
    if (seqA != seqB) {
        return seqB > seqA ? 1 : -1;
    }
    uint16_t sumA = ipGet16(a + OSPF_LSA_OFF_CHECKSUM);
    uint16_t sumB = ipGet16(b + OSPF_LSA_OFF_CHECKSUM);
    if (sumA != sumB) {
        return sumB > sumA ? 1 : -1;
    }
    uint32_t ageA = ospfLsaAgeOf(ipGet16(a + OSPF_LSA_OFF_AGE));
    uint32_t ageB = ospfLsaAgeOf(ipGet16(b + OSPF_LSA_OFF_AGE));
    if ((ageA == OSPF_LSA_MAX_AGE) != (ageB == OSPF_LSA_MAX_AGE)) {
        return ageB == OSPF_LSA_MAX_AGE ? 1 : -1;
    }
    if (ageA > ageB + OSPF_LSA_MAX_AGE_DIFF) {
        return 1;
    }
    if (ageB > ageA + OSPF_LSA_MAX_AGE_DIFF) {
        return -1;
    }
    return 0;
}

uint32_t ospfLsaContentsEqual(const ospfLsaT *newLsa, const ospfLsaT *old)
{
    if (old == nullptr || ospfLsaOptionsGet(newLsa) != ospfLsaOptionsGet(old)) {
        return 0;
    }
    if (ospfLsaAgeOf(ospfLsaAgeGet(newLsa)) == OSPF_LSA_MAX_AGE || ospfLsaAgeOf(ospfLsaAgeGet(old)) == OSPF_LSA_MAX_AGE) {
        return 0;
    }
    return ospfLsaBodiesEqual(newLsa, old);
}

uint32_t ospfLsaBodiesEqual(const ospfLsaT *a, const ospfLsaT *b)
{
    uint16_t length = ospfLsaLengthGet(a);
    if (length != ospfLsaLengthGet(b)) {
        return 0;
    }
    const uint8_t *bodyA = ospfLsaData(a);
    const uint8_t *bodyB = ospfLsaData(b);
    for (uint32_t i = OSPF_LSA_HDR_LEN; i < length; i++) {
        if (bodyA[i] != bodyB[i]) {
            return 0;
        }
    }
    return 1;
}

uint32_t ospfLsaRouterLinkGet(const ospfLsaT *lsa, uint32_t index, ospfRouterLinkT *link)
{
    uint32_t length = ospfLsaLengthGet(lsa);
    if (ospfLsaTypeGet(lsa) != OSPF_LSA_ROUTER || length < OSPF_RTR_OFF_LINKS) {
        return 0;
    }
    const uint8_t *bytes = ospfLsaData(lsa);
    if (index >= ipGet16(bytes + OSPF_RTR_OFF_LINK_COUNT)) {
        return 0;
    }
    uint32_t offset = OSPF_RTR_OFF_LINKS;
    for (uint32_t i = 0;; i++) {
        if (offset + OSPF_RTR_LINK_LEN > length) {
            return 0;
        }
        uint8_t tosCount = bytes[offset + 9];
        if (i == index) {
            link->linkId = ipGet32(bytes + offset);
            link->linkData = ipGet32(bytes + offset + 4);
            link->type = bytes[offset + 8];
            link->tosCount = tosCount;
            link->metric = ipGet16(bytes + offset + 10);
            return 1;
        }
        offset += OSPF_RTR_LINK_LEN + 4u * tosCount;
    }
}
