// The selection of queues or DSCP values a QoS display shows.
#include "qoscmdobjint.h"
#include "qoscmdshowint.h"
#include "qosmsg.h"
#include "utlmsg.h"

bool qosCmdSelectionBuild(const cmdContextT *context, const qosCmdListT &list, bool given,
                          std::span<uint32_t> slots, const char *keyword, const char *trace)
{
    const uint32_t highest = static_cast<uint32_t>(slots.size()) - 1;
    for (uint32_t slot = 0; slot <= highest; ++slot)
        slots[slot] = given ? QOS_NOT_SET : slot;
    if (!given)
        return true;
    uint32_t cursor = 0;
    uint32_t value = 0;
    while (qosCmdListNext(list, &cursor, &value) != 0) {
        if (value > highest) {
            qosCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, QOS_CMD_MSG_TOO_HIGH, keyword, highest);
            return false;
        }
        slots[value] = value;
        if (trace != nullptr)
            qosTrace(QOS_DEBUG_COMMAND, trace, value, value);
    }
    return true;
}
