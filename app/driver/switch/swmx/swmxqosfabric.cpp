// The SET requests of fabric QoS on the request's device: the fabric
// priority of each traffic class (1402), the crossbar scheduler of one
// fabric priority on one fabric port (1400: strict or SWRR, with the fabric
// adaptor's descriptor limits that go with it) and its SWRR weight (1401).
// The request's port field carries the fabric port and its traffic class
// field the fabric priority. The crossbar keeps the strict flags and
// weights; they are read back from it where one is kept.
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "switchkit_fabricqos.h"

namespace {

constexpr uint32_t TRAFFIC_CLASSES = 8;
constexpr uint32_t STRICT = 1;
constexpr uint32_t SWRR = 0;
// The descriptor limits cover fabric ports 0..3, traffic classes 0..3
// and drop precedences 0..2, all set at once: the larger while every
// priority of a fabric port is strict, the smaller after any SWRR choice.
constexpr uint8_t LIMIT_FABRIC_PORTS = 4;
constexpr uint8_t LIMIT_TRAFFIC_CLASSES = 4;
constexpr uint8_t LIMIT_DROP_PRECEDENCES = 3;
constexpr uint32_t LIMIT_ALL_STRICT = 2048;
constexpr uint32_t LIMIT_SWRR = 512;

struct targetT {
    uint32_t devNum;     // the whole word for the adaptor, its low 8 bits for the crossbar
    uint8_t fabricPort;
    uint8_t priority;
};

uint8_t CrossbarDevice(const targetT &t) { return static_cast<uint8_t>(t.devNum & 0xFF); }

int32_t ArbGet(const targetT &t, uint32_t *strict, uint32_t *weight)
{
    if (const GT_STATUS status = gtXbarGetArbConfigSwrr(CrossbarDevice(t), t.fabricPort, t.priority, strict, weight);
        status != GT_OK)
        return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    gtXbarGetArbConfigSwrr failed, code %u\r\n",
                                __LINE__);
    return SWMX_QOS_DONE;
}

int32_t ArbSet(const targetT &t, uint32_t strict, uint32_t weight)
{
    if (const GT_STATUS status = gtXbarArbConfigSwrr(CrossbarDevice(t), t.fabricPort, t.priority, strict, weight);
        status != GT_OK)
        return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    gtXbarArbConfigSwrr failed, code %u\r\n", __LINE__);
    return SWMX_QOS_DONE;
}

// Every priority of the fabric port strict; a failed read counts as not.
bool AllStrict(const targetT &t)
{
    for (uint8_t p = 0; p < SWITCHKIT_FABRIC_PRIORITIES; ++p) {
        uint32_t strict = 0;
        uint32_t weight = 0;
        gtXbarGetArbConfigSwrr(CrossbarDevice(t), t.fabricPort, p, &strict, &weight);
        if (strict != STRICT)
            return false;
    }
    return true;
}

// The limit on every (fabric port, traffic class, drop precedence); the
// first failure ends it with the earlier ones set.
int32_t DescriptorLimitsSet(uint32_t devNum, uint32_t limit)
{
    for (uint8_t f = 0; f < LIMIT_FABRIC_PORTS; ++f)
        for (uint8_t c = 0; c < LIMIT_TRAFFIC_CLASSES; ++c)
            for (uint8_t d = 0; d < LIMIT_DROP_PRECEDENCES; ++d)
                if (const GT_STATUS status = gtFaVoqFportDpConfigSetMaxDescriptorLimit(devNum, f, c, d, limit);
                    status != GT_OK)
                    return swmxQosKitResult(
                        status,
                        "swmxQosUpdate: (%u)\r\n    gtFaVoqFportDpConfigSetMaxDescriptorLimit failed, code %u\r\n",
                        __LINE__);
    return SWMX_QOS_DONE;
}

// 1400: the priority strict (value 0) with its weight kept, and the larger
// limits once all four priorities of its fabric port are strict; or SWRR
// (any other value) with its weight kept and the smaller limits.
int32_t SchedulerSet(const targetT &t, uint32_t value)
{
    uint32_t strict = 0;
    uint32_t weight = 0;
    if (const int32_t result = ArbGet(t, &strict, &weight); result < 0)
        return result;
    const bool toStrict = value == 0;
    if (const int32_t result = ArbSet(t, toStrict ? STRICT : SWRR, weight); result < 0)
        return result;
    if (!toStrict)
        return DescriptorLimitsSet(t.devNum, LIMIT_SWRR);
    if (!AllStrict(t))
        return SWMX_QOS_DONE;
    return DescriptorLimitsSet(t.devNum, LIMIT_ALL_STRICT);
}

// 1401: the new weight with the priority's strict flag kept.
int32_t WeightSet(const targetT &t, uint32_t weight)
{
    uint32_t strict = 0;
    uint32_t current = 0;
    if (const int32_t result = ArbGet(t, &strict, &current); result < 0)
        return result;
    return ArbSet(t, strict, weight);
}

// 1402: the fabric priority of traffic classes 0..7 in order; the first
// failure ends it with the classes before it set.
int32_t TcMapSet(uint32_t devNum, const uint32_t *words)
{
    for (uint32_t t = 0; t < TRAFFIC_CLASSES; ++t)
        if (const GT_STATUS status = gtFaVoqTc2FprioMapSet(devNum, static_cast<uint8_t>(t), words[t]); status != GT_OK)
            return swmxQosKitResult(status, "swmxQosUpdate: (%u)\r\n    gtFaVoqTc2FprioMapSet failed, code %u\r\n",
                                    __LINE__);
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosFabricSet(swmxQosCtxT *ctx)
{
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    const swmxQosInfoT *infoPt = ctx->infoPt;
    const auto *words = reinterpret_cast<const uint32_t *>(infoPt->value);
    const targetT target{ctx->mxDynPt->devNum, static_cast<uint8_t>(infoPt->port & 0xFF),
                         static_cast<uint8_t>(infoPt->trafficClass & 0xFF)};
    switch (infoPt->parameter) {
    case SWMX_QOS_PID_FABRIC_SCHEDULER: return SchedulerSet(target, words[0]);
    case SWMX_QOS_PID_FABRIC_WEIGHT: return WeightSet(target, words[0]);
    default: return TcMapSet(target.devNum, words);
    }
}
