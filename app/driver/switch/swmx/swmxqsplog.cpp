// Storm protection's log events (a port disabled or re-enabled, as a whole
// or for one VLAN, logged under the switch module as "SWI"/"QOSSP" events)
// and the text of a count in its trace lines.
#include <array>
#include <charconv>

#include "log.h"
#include "swmxqosint.h"
#include "swmxqspint.h"

namespace {

constexpr uint32_t LOG_TYPE_SWITCH = 66;
constexpr uint32_t LOG_SUBTYPE_QOSSP = 8;
constexpr uint32_t LOG_SEVERITY_QOSSP = 6;

// By event number; each takes the port and the VID, the whole-port texts
// do not print the VID.
constexpr std::array<const char *, 4> EVENT_TEXT{
    "QoS Storm Protection has disabled port %P",
    "QoS Storm Protection has disabled port %P from VLAN %u",
    "QoS Storm Protection has re-enabled port %P",
    "QoS Storm Protection has re-enabled port %P for VLAN %u",
};

}  // namespace

void swmxQspLogEvent(absPortNumT port, uint32_t vid, uint32_t event)
{
    if (event >= EVENT_TEXT.size()) {
        swmxQosError(1, "swmxQspLogEvent: (%u)\r\n  Invalid event %u\r\n", __LINE__, event);
        return;
    }
    logMessageGenerate(SWMX_QSP_LOG_SOURCE, __LINE__, SWITCH_MODULE_ID, LOG_TYPE_SWITCH, LOG_SUBTYPE_QOSSP,
                       LOG_SEVERITY_QOSSP, nullptr, 0, 0, EVENT_TEXT[event], switchPortGetDisplayNum(port), vid);
}

swmxQspCountTextT swmxQspCountText(uint64_t count)
{
    swmxQspCountTextT out{};
    std::to_chars(out.digits.data(), out.digits.data() + out.digits.size() - 1, count);
    return out;
}
