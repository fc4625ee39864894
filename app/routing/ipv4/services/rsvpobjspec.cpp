// The Integrated Services bodies: the layout tests of SENDER_TSPEC and
// Controlled-Load FLOWSPEC bodies, their token bucket read and written as
// the wire carries it (single floats and integers), and the per-hop update
// of a forwarded ADSPEC.
#include <bit>
#include <cstring>

#include "ipgbytes.h"
#include "rsvpint.h"

namespace {

// Word offsets of an 8-word token bucket body.
constexpr uint32_t BUCKET_BODY_f = 32;
constexpr uint32_t OVERALL_WORDS_f = 7;
constexpr uint32_t SERVICE_WORDS_f = 6;
constexpr uint8_t PARAM_TOKEN_BUCKET_f = 127;
constexpr uint32_t PARAM_WORDS_f = 5;
constexpr uint32_t OFFSET_R_f = 12;
constexpr uint32_t OFFSET_B_f = 16;
constexpr uint32_t OFFSET_P_f = 20;
constexpr uint32_t OFFSET_SMALL_M_f = 24;
constexpr uint32_t OFFSET_BIG_M_f = 28;

// ADSPEC parameters of the default general parameters fragment.
constexpr uint8_t PARAM_HOP_COUNT_f = 4;
constexpr uint8_t PARAM_PATH_BANDWIDTH_f = 6;
constexpr uint8_t PARAM_PATH_MTU_f = 10;
constexpr uint8_t BREAK_BIT_f = 0x80;
constexpr uint32_t PATH_MTU_MAX_f = 1500;
constexpr uint32_t BITS_PER_BYTE_f = 8;
// The message header, a fragment header and a parameter header: one word each.
constexpr uint32_t HEADER_WORD_f = 4;

float floatGet_f(const uint8_t *p)
{
    return std::bit_cast<float>(ipGet32(p));
}

void floatPut_f(uint8_t *p, float value)
{
    ipPut32(p, std::bit_cast<uint32_t>(value));
}

// The layout shared by both bodies, for the given service; the service
// flags byte is tested only where `flagsByte` asks for it.
bool bucketLayout_f(const uint8_t *body, uint32_t length, uint8_t service, bool serviceFlags)
{
    if (body == nullptr || length < BUCKET_BODY_f)
        return false;
    return ipGet16(body + 2) == OVERALL_WORDS_f && body[4] == service && (!serviceFlags || body[5] == 0) &&
           ipGet16(body + 6) == SERVICE_WORDS_f && body[8] == PARAM_TOKEN_BUCKET_f && body[9] == 0 &&
           ipGet16(body + 10) == PARAM_WORDS_f;
}

void bucketBuild_f(uint8_t *body, uint8_t service, const rsvpTokenBucketT *bucket)
{
    std::memset(body, 0, BUCKET_BODY_f);
    ipPut16(body + 2, OVERALL_WORDS_f);
    body[4] = service;
    ipPut16(body + 6, SERVICE_WORDS_f);
    body[8] = PARAM_TOKEN_BUCKET_f;
    ipPut16(body + 10, PARAM_WORDS_f);
    floatPut_f(body + OFFSET_R_f, bucket->r);
    floatPut_f(body + OFFSET_B_f, bucket->b);
    floatPut_f(body + OFFSET_P_f, bucket->p);
    ipPut32(body + OFFSET_SMALL_M_f, bucket->m);
    ipPut32(body + OFFSET_BIG_M_f, bucket->maxSize);
}

// The element (fragment or parameter) at *offset of an ADSPEC part of
// `length` bytes: a header word (id, flags, length in words of what
// follows) and its words. nullptr at the end, or when the element runs
// past the part: the walk ends there. *offset moves past it.
uint8_t *elementNext_f(uint8_t *part, uint32_t length, uint32_t *offset, uint32_t *words)
{
    if (*offset + HEADER_WORD_f > length)
        return nullptr;
    uint8_t *element = part + *offset;
    *words = ipGet16(element + 2);
    if (*words > (length - *offset - HEADER_WORD_f) / 4)
        return nullptr;
    *offset += HEADER_WORD_f + *words * 4;
    return element;
}

void parameterUpdate_f(uint8_t *parameter, rsvpIfCodeT outIfCode)
{
    uint8_t *value = parameter + HEADER_WORD_f;
    switch (parameter[0]) {
    case PARAM_HOP_COUNT_f:
        ipPut32(value, ipGet32(value) + 1);
        break;
    case PARAM_PATH_BANDWIDTH_f:
        if (const rsvpInterfaceT *intf = rsvpInterfaceGet(outIfCode); intf != nullptr) {
            rsvpInterfaceBandwidthUpdate(outIfCode);
            const float available = static_cast<float>(intf->availableBps / BITS_PER_BYTE_f);
            if (available < floatGet_f(value))
                floatPut_f(value, available);
        }
        break;
    case PARAM_PATH_MTU_f:
        if (ipGet32(value) > PATH_MTU_MAX_f)
            ipPut32(value, PATH_MTU_MAX_f);
        break;
    default:
        break;
    }
}

// The general parameters fragment: break bit, hop count, path bandwidth
// against what the interface still has, path MTU.
void generalFragmentUpdate_f(uint8_t *fragment, uint32_t length, const rsvpPathStateT *path,
                             rsvpIfCodeT outIfCode)
{
    if (path->nonRsvpHop != 0)
        fragment[1] |= BREAK_BIT_f;
    uint32_t offset = HEADER_WORD_f;
    uint32_t words = 0;
    while (uint8_t *parameter = elementNext_f(fragment, length, &offset, &words)) {
        if (words >= 1)
            parameterUpdate_f(parameter, outIfCode);
    }
}

}  // namespace

uint32_t rsvpTspecValid(const uint8_t *body, uint32_t length)
{
    return bucketLayout_f(body, length, RSVP_SERVICE_GENERAL, true) ? 1 : 0;
}

uint32_t rsvpFlowspecValid(const uint8_t *body, uint32_t length)
{
    return bucketLayout_f(body, length, RSVP_SERVICE_CONTROLLED_LOAD, false) ? 1 : 0;
}

uint32_t rsvpTokenBucketGet(const uint8_t *body, uint32_t length, rsvpTokenBucketT *bucket)
{
    if (rsvpTspecValid(body, length) == 0 && rsvpFlowspecValid(body, length) == 0)
        return 0;
    bucket->r = floatGet_f(body + OFFSET_R_f);
    bucket->b = floatGet_f(body + OFFSET_B_f);
    bucket->p = floatGet_f(body + OFFSET_P_f);
    bucket->m = ipGet32(body + OFFSET_SMALL_M_f);
    bucket->maxSize = ipGet32(body + OFFSET_BIG_M_f);
    return 1;
}

void rsvpTspecBuild(rsvpTspecT *tspec, const rsvpTokenBucketT *bucket)
{
    bucketBuild_f(tspec->body, RSVP_SERVICE_GENERAL, bucket);
    tspec->length = BUCKET_BODY_f;
}

void rsvpFlowspecBuild(rsvpFlowspecT *flowspec, const rsvpTokenBucketT *bucket)
{
    bucketBuild_f(flowspec->body, RSVP_SERVICE_CONTROLLED_LOAD, bucket);
    flowspec->length = BUCKET_BODY_f;
}

void rsvpAdspecUpdate(uint8_t *body, uint32_t length, const rsvpPathStateT *path, rsvpIfCodeT outIfCode)
{
    // The message header word, then the fragments, each a service's.
    uint32_t offset = HEADER_WORD_f;
    uint32_t words = 0;
    while (uint8_t *fragment = elementNext_f(body, length, &offset, &words)) {
        if (fragment[0] == RSVP_SERVICE_GENERAL)
            generalFragmentUpdate_f(fragment, HEADER_WORD_f + words * 4, path, outIfCode);
        else if (fragment[0] == RSVP_SERVICE_GUARANTEED)
            fragment[1] |= BREAK_BIT_f;
    }
}
