// Flowspecs and TSPECs as traffic control sees them: which of two
// Controlled-Load flowspecs covers the other, their least upper and
// greatest lower bounds, the sum of senders' TSPECs, and the reserved rate
// in bits per second.
#include <algorithm>

#include "rsvpint.h"

namespace {

constexpr uint32_t SERVICE_OFFSET_f = 4;             // the service header's first byte
constexpr float RATE_BITS_LIMIT_f = 536870912.0f;    // 2^32 / 8: r x 8 no longer fits 32 bits

bool Absent(const rsvpFlowspecT *flowspec)
{
    return flowspec == nullptr || flowspec->length == 0;
}

// The service number of a body long enough to carry one, else 0.
uint32_t Service(const rsvpFlowspecT *flowspec)
{
    return flowspec->length > SERVICE_OFFSET_f ? flowspec->body[SERVICE_OFFSET_f] : 0;
}

bool Bucket(const rsvpFlowspecT *flowspec, rsvpTokenBucketT *bucket)
{
    return !Absent(flowspec) && rsvpFlowspecValid(flowspec->body, flowspec->length) != 0 &&
           rsvpTokenBucketGet(flowspec->body, flowspec->length, bucket) != 0;
}

bool TspecBucket(const rsvpTspecT *tspec, rsvpTokenBucketT *bucket)
{
    return tspec != nullptr && tspec->length != 0 && rsvpTspecValid(tspec->body, tspec->length) != 0 &&
           rsvpTokenBucketGet(tspec->body, tspec->length, bucket) != 0;
}

// a >= b in every dimension (a smaller m is larger).
bool Covers(const rsvpTokenBucketT &a, const rsvpTokenBucketT &b)
{
    return a.r >= b.r && a.b >= b.b && a.p >= b.p && a.m <= b.m && a.maxSize >= b.maxSize;
}

bool Equal(const rsvpTokenBucketT &a, const rsvpTokenBucketT &b)
{
    return a.r == b.r && a.b == b.b && a.p == b.p && a.m == b.m && a.maxSize == b.maxSize;
}

// An `into` without a usable body takes a copy of a valid `other`; two
// valid bodies are combined by `combine`; an invalid `other` changes nothing.
template <typename T, typename Fn>
void Merge(T *into, const T *other, bool (*bucketOf)(const T *, rsvpTokenBucketT *),
           void (*build)(T *, const rsvpTokenBucketT *), Fn combine)
{
    rsvpTokenBucketT theirs{};
    if (other == nullptr || !bucketOf(other, &theirs))
        return;
    rsvpTokenBucketT ours{};
    if (!bucketOf(into, &ours)) {
        *into = *other;
        return;
    }
    combine(ours, theirs);
    build(into, &ours);
}

}  // namespace

uint32_t rsvpFlowspecCompare(const rsvpFlowspecT *a, const rsvpFlowspecT *b)
{
    if (Absent(a))
        return Absent(b) ? RSVP_FLOW_EQUAL : RSVP_FLOW_B_COVERS;
    if (Absent(b))
        return RSVP_FLOW_A_COVERS;
    if (Service(a) != Service(b))
        return RSVP_FLOW_OTHER_SERVICE;
    rsvpTokenBucketT x{};
    rsvpTokenBucketT y{};
    if (!Bucket(a, &x))
        return RSVP_FLOW_A_INVALID;
    if (!Bucket(b, &y))
        return RSVP_FLOW_B_INVALID;
    if (Equal(x, y))
        return RSVP_FLOW_EQUAL;
    if (Covers(x, y))
        return RSVP_FLOW_A_COVERS;
    if (Covers(y, x))
        return RSVP_FLOW_B_COVERS;
    return RSVP_FLOW_NEITHER;
}

void rsvpFlowspecMergeMax(rsvpFlowspecT *into, const rsvpFlowspecT *other)
{
    Merge<rsvpFlowspecT>(into, other, Bucket, rsvpFlowspecBuild, [](rsvpTokenBucketT &x, const rsvpTokenBucketT &y) {
        x.r = std::max(x.r, y.r);
        x.b = std::max(x.b, y.b);
        x.p = std::max(x.p, y.p);
        x.m = std::min(x.m, y.m);
        x.maxSize = std::max(x.maxSize, y.maxSize);
    });
}

void rsvpFlowspecMergeMin(rsvpFlowspecT *into, const rsvpFlowspecT *other)
{
    Merge<rsvpFlowspecT>(into, other, Bucket, rsvpFlowspecBuild, [](rsvpTokenBucketT &x, const rsvpTokenBucketT &y) {
        x.r = std::min(x.r, y.r);
        x.b = std::min(x.b, y.b);
        x.p = std::min(x.p, y.p);
        x.m = std::max(x.m, y.m);
        x.maxSize = std::min(x.maxSize, y.maxSize);
    });
}

uint32_t rsvpTspecCompare(const rsvpTspecT *a, const rsvpTspecT *b)
{
    const bool aAbsent = a == nullptr || a->length == 0;
    const bool bAbsent = b == nullptr || b->length == 0;
    if (aAbsent || bAbsent)
        return aAbsent == bAbsent ? 0 : 1;
    rsvpTokenBucketT x{};
    rsvpTokenBucketT y{};
    if (TspecBucket(a, &x) && TspecBucket(b, &y))
        return Equal(x, y) ? 0 : 1;
    // Bodies that are not Integrated Services TSPECs compare as bytes.
    return a->length == b->length && std::equal(a->body, a->body + a->length, b->body) ? 0 : 1;
}

void rsvpTspecAdd(rsvpTspecT *into, const rsvpTspecT *other)
{
    Merge<rsvpTspecT>(into, other, TspecBucket, rsvpTspecBuild, [](rsvpTokenBucketT &x, const rsvpTokenBucketT &y) {
        x.r += y.r;
        x.b += y.b;
        x.p += y.p;
        x.m = std::min(x.m, y.m);
        x.maxSize = std::max(x.maxSize, y.maxSize);
    });
}

uint32_t rsvpFlowspecRateBps(const rsvpFlowspecT *flowspec, uint32_t *overflow)
{
    rsvpTokenBucketT bucket{};
    uint32_t bits = 0;
    uint32_t over = 0;
    if (Bucket(flowspec, &bucket) && flowspec->body[SERVICE_OFFSET_f] == RSVP_SERVICE_CONTROLLED_LOAD) {
        // A rate that is not a number counts as too large, a negative one as 0.
        if (!(bucket.r < RATE_BITS_LIMIT_f)) {
            bits = 0xFFFFFFFF;
            over = 1;
        } else if (bucket.r > 0) {
            bits = static_cast<uint32_t>(bucket.r) * 8;
        }
    }
    if (overflow != nullptr)
        *overflow = over;
    return bits;
}
