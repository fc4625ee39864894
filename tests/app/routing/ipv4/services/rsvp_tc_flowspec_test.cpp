// Flowspec and TSPEC arithmetic of traffic control: which of two
// flowspecs covers the other, the least upper and greatest lower bounds,
// the sum of senders' TSPECs, and r x 8 in bits per second with its
// 32-bit limit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ipgbytes.h"
#include "rsvpint.h"

namespace {

struct bucketT {
    float r, b, p;
    uint32_t m, maxSize;
};

rsvpFlowspecT ControlledLoad(const bucketT &v)
{
    rsvpFlowspecT f{};
    const rsvpTokenBucketT bucket{v.r, v.b, v.p, v.m, v.maxSize};
    rsvpFlowspecBuild(&f, &bucket);
    return f;
}

rsvpTspecT Tspec(const bucketT &v)
{
    rsvpTspecT t{};
    const rsvpTokenBucketT bucket{v.r, v.b, v.p, v.m, v.maxSize};
    rsvpTspecBuild(&t, &bucket);
    return t;
}

void PutFloat(uint8_t *p, float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    ipPut32(p, bits);
}

// A Guaranteed-service body: the token bucket, then R and S.
rsvpFlowspecT Guaranteed(const bucketT &v)
{
    rsvpFlowspecT f{};
    f.length = RSVP_FLOWSPEC_WORDS * 4;
    uint8_t *b = f.body;
    ipPut16(b + 2, 10);
    b[4] = RSVP_SERVICE_GUARANTEED;
    ipPut16(b + 6, 9);
    b[8] = 127;
    ipPut16(b + 10, 5);
    PutFloat(b + 12, v.r);
    PutFloat(b + 16, v.b);
    PutFloat(b + 20, v.p);
    ipPut32(b + 24, v.m);
    ipPut32(b + 28, v.maxSize);
    b[32] = 130;
    ipPut16(b + 34, 2);
    PutFloat(b + 36, v.r);
    ipPut32(b + 40, 0);
    return f;
}

rsvpTokenBucketT BucketOf(const uint8_t *body, uint32_t length)
{
    rsvpTokenBucketT bucket{};
    EXPECT_EQ(rsvpTokenBucketGet(body, length, &bucket), 1u);
    return bucket;
}

void ExpectBucket(const rsvpTokenBucketT &got, const bucketT &want)
{
    EXPECT_EQ(got.r, want.r);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.p, want.p);
    EXPECT_EQ(got.m, want.m);
    EXPECT_EQ(got.maxSize, want.maxSize);
}

constexpr bucketT BASE{1000, 2000, 3000, 64, 1500};

TEST(rsvpTcFlowspecTest, CompareResultsByCase)
{
    const rsvpFlowspecT base = ControlledLoad(BASE);
    rsvpFlowspecT broken = base;
    broken.body[8] = 128;  // not the token bucket parameter
    const rsvpFlowspecT empty{};
    struct caseT {
        const char *name;
        const rsvpFlowspecT *a;
        const rsvpFlowspecT *b;
        uint32_t result;
    };
    const rsvpFlowspecT bigger = ControlledLoad({2000, 2000, 3000, 64, 1500});
    const rsvpFlowspecT smallerUnit = ControlledLoad({1000, 2000, 3000, 32, 1500});  // a smaller m is larger
    const rsvpFlowspecT crossed = ControlledLoad({2000, 2000, 3000, 128, 1500});
    const rsvpFlowspecT guaranteed = Guaranteed(BASE);
    const caseT cases[] = {
        {"equal", &base, &base, RSVP_FLOW_EQUAL},
        {"larger rate", &bigger, &base, RSVP_FLOW_A_COVERS},
        {"smaller rate", &base, &bigger, RSVP_FLOW_B_COVERS},
        {"smaller policed unit", &smallerUnit, &base, RSVP_FLOW_A_COVERS},
        {"larger rate, larger policed unit", &crossed, &base, RSVP_FLOW_NEITHER},
        {"a absent", nullptr, &base, RSVP_FLOW_B_COVERS},
        {"a empty", &empty, &base, RSVP_FLOW_B_COVERS},
        {"b absent", &base, nullptr, RSVP_FLOW_A_COVERS},
        {"both absent", nullptr, &empty, RSVP_FLOW_EQUAL},
        {"other service", &guaranteed, &base, RSVP_FLOW_OTHER_SERVICE},
        {"both guaranteed", &guaranteed, &guaranteed, RSVP_FLOW_A_INVALID},
        {"a invalid", &broken, &base, RSVP_FLOW_A_INVALID},
        {"b invalid", &base, &broken, RSVP_FLOW_B_INVALID},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(rsvpFlowspecCompare(c.a, c.b), c.result) << c.name;
}

TEST(rsvpTcFlowspecTest, BoundsTakeEachParameterItsOwnWay)
{
    const bucketT other{2000, 1000, 4000, 32, 1000};
    rsvpFlowspecT lub = ControlledLoad(BASE);
    rsvpFlowspecT glb = ControlledLoad(BASE);
    const rsvpFlowspecT theirs = ControlledLoad(other);
    rsvpFlowspecMergeMax(&lub, &theirs);
    rsvpFlowspecMergeMin(&glb, &theirs);
    ExpectBucket(BucketOf(lub.body, lub.length), {2000, 2000, 4000, 32, 1500});
    ExpectBucket(BucketOf(glb.body, glb.length), {1000, 1000, 3000, 64, 1000});
    EXPECT_EQ(rsvpFlowspecValid(lub.body, lub.length), 1u);
}

TEST(rsvpTcFlowspecTest, MergeStartsFromACopyAndNeverTakesAnInvalidBody)
{
    const rsvpFlowspecT base = ControlledLoad(BASE);
    const rsvpFlowspecT guaranteed = Guaranteed({9000, 9000, 9000, 1, 9000});
    rsvpFlowspecT into{};
    rsvpFlowspecMergeMax(&into, &base);
    EXPECT_EQ(rsvpFlowspecCompare(&into, &base), RSVP_FLOW_EQUAL);
    rsvpFlowspecMergeMax(&into, &guaranteed);
    rsvpFlowspecMergeMax(&into, nullptr);
    EXPECT_EQ(rsvpFlowspecCompare(&into, &base), RSVP_FLOW_EQUAL);
    // A Controlled-Load request replaces a body that cannot be merged.
    rsvpFlowspecT held = guaranteed;
    rsvpFlowspecMergeMax(&held, &base);
    EXPECT_EQ(rsvpFlowspecCompare(&held, &base), RSVP_FLOW_EQUAL);
}

TEST(rsvpTcFlowspecTest, TspecsAddRatesAndKeepTheWidestPacketLimits)
{
    rsvpTspecT sum{};
    const rsvpTspecT first = Tspec(BASE);
    const rsvpTspecT second = Tspec({500, 100, std::numeric_limits<float>::infinity(), 32, 9000});
    rsvpTspecAdd(&sum, &first);
    EXPECT_EQ(rsvpTspecCompare(&sum, &first), 0u);
    rsvpTspecAdd(&sum, &second);
    const rsvpTokenBucketT got = BucketOf(sum.body, sum.length);
    EXPECT_EQ(got.r, 1500.0f);
    EXPECT_EQ(got.b, 2100.0f);
    EXPECT_TRUE(std::isinf(got.p));
    EXPECT_EQ(got.m, 32u);
    EXPECT_EQ(got.maxSize, 9000u);
    EXPECT_NE(rsvpTspecCompare(&sum, &first), 0u);
    EXPECT_NE(rsvpTspecCompare(&sum, nullptr), 0u);
    EXPECT_EQ(rsvpTspecCompare(nullptr, nullptr), 0u);
}

// r is truncated before it is multiplied; a product that does not fit 32
// bits is reported and saturates instead of wrapping.
TEST(rsvpTcFlowspecTest, RateInBitsPerSecondSaturatesAt32Bits)
{
    struct caseT {
        float r;
        uint32_t bps;
        uint32_t overflow;
    };
    const caseT cases[] = {
        {9375000.0f, 75000000, 0},
        {125000.75f, 1000000, 0},
        {536870880.0f, 4294967040u, 0},  // the largest float rate that fits
        {536870912.0f, 0xFFFFFFFF, 1},   // 2^32 / 8
        {1e12f, 0xFFFFFFFF, 1},
        {std::numeric_limits<float>::infinity(), 0xFFFFFFFF, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0xFFFFFFFF, 1},
        {-5.0f, 0, 0},
    };
    for (const caseT &c : cases) {
        const rsvpFlowspecT f = ControlledLoad({c.r, 1000, 1000, 64, 1500});
        uint32_t overflow = 7;
        EXPECT_EQ(rsvpFlowspecRateBps(&f, &overflow), c.bps) << c.r;
        EXPECT_EQ(overflow, c.overflow) << c.r;
    }
    const rsvpFlowspecT guaranteed = Guaranteed(BASE);
    EXPECT_EQ(rsvpFlowspecRateBps(&guaranteed, nullptr), 0u);
    EXPECT_EQ(rsvpFlowspecRateBps(nullptr, nullptr), 0u);
}

}  // namespace
