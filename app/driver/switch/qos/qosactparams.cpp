// An object's parameters sent to the one port it is being added on, from a
// snapshot of its parameter record: the single words in their order, the
// action, storm protection and meter.
#include <cstring>

#include "qosactint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_VALUE_TOO_HIGH = 264;

// Storm protection that was never given: status 2, action 3, the rest -3.
bool stormGiven_f(const qosStormT &storm)
{
    return !(storm.status == 2 && storm.action == 3 && storm.rate == QOS_NOT_SET && storm.timeout == QOS_NOT_SET &&
             storm.window == QOS_NOT_SET);
}

bool meterEmpty_f(const qosMeterT &meter)
{
    return meter.dropBwClass3 == QOS_NOT_SET && meter.ignoreBwClass == QOS_NOT_SET &&
           meter.maxBandwidth == QOS_NOT_SET && meter.minBandwidth == QOS_NOT_SET &&
           meter.maxBurstSize == QOS_NOT_SET && meter.minBurstSize == QOS_NOT_SET && meter.remarking == QOS_NOT_SET;
}

// A bandwidth that limits nothing: none (-1) or never given (-3).
bool unbounded_f(uint32_t bandwidth)
{
    return bandwidth == QOS_NONE || bandwidth == QOS_NOT_SET;
}

}  // namespace

int32_t qosActParamsSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key,
                         const void *record, std::span<const qosActParamT> table)
{
    const auto *bytes = static_cast<const unsigned char *>(record);
    for (const qosActParamT &param : table) {
        uint32_t word = 0;
        std::memcpy(&word, bytes + param.offset, sizeof(word));
        if (word == QOS_NOT_SET || (param.skipNone && word == QOS_NONE))
            continue;
        if (const int32_t sent = update(ctx, port, key, param.parameter, reinterpret_cast<uintptr_t>(&word));
            sent != 0)
            return sent;
    }
    return 0;
}

int32_t qosActActionSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key,
                         uint32_t parameter, const qosActionT &action)
{
    if ((action.flags & QOS_ACTION_GIVEN_MASK) == 0)
        return 0;
    return update(ctx, port, key, parameter, reinterpret_cast<uintptr_t>(&action));
}

int32_t qosActStormSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key,
                        uint32_t parameter, const qosStormT &storm)
{
    if (!stormGiven_f(storm))
        return 0;
    return update(ctx, port, key, parameter, reinterpret_cast<uintptr_t>(&storm));
}

// The minimum and maximum are compared only when both bound the rate: a
// class given a maximum alone is metered, not refused.
int32_t qosActMeterSend(qosActPortUpdateFnT update, uint32_t ctx, uint32_t port, uint32_t key, uint32_t parameter,
                        const qosMeterT &meter)
{
    if (meterEmpty_f(meter))
        return 0;
    if (!unbounded_f(meter.minBandwidth) && !unbounded_f(meter.maxBandwidth) &&
        meter.maxBandwidth < meter.minBandwidth)
        return QOS_ACT_METER_REFUSED;
    return update(ctx, port, key, parameter, reinterpret_cast<uintptr_t>(&meter));
}

int32_t qosActMeterRefusal(uint32_t ctx, const qosMeterT &meter)
{
    utlMsgPrint(ctx, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, QOS_MODULE_ID, MSG_VALUE_TOO_HIGH), "minBandwidth",
                meter.maxBandwidth);
    return QOS_HW_FULL;
}
