// Ring port and ring events in the log (type 85): a port down, blocking or
// forwarding (the last two only while its link is up), the ring failed or
// complete, and a Link-Down frame from a transit node.
#include "log.h"
#include "zoltstateint.h"

namespace {

constexpr uint32_t LOG_TYPE_ZOLT = 85;
constexpr uint32_t LOG_SUBTYPE_RING = 1;
constexpr uint32_t LOG_SUBTYPE_PORT = 2;
constexpr uint32_t LOG_SUBTYPE_LINK_DOWN_MSG = 3;
constexpr uint32_t LOG_SEVERITY = 5;
// The port events are the domain code's, the ring events the machines'.
constexpr char PORT_SOURCE[] = "zoltmain";
constexpr char RING_SOURCE[] = "zoltstate";

void log_f(const char *source, uint32_t subtype, const char *format, const zoltDomainT *domain, uint32_t value)
{
    logMessageGenerate(source, __LINE__, ZOLT_MODULE_ID, LOG_TYPE_ZOLT, subtype, LOG_SEVERITY, nullptr, 0, 0, format,
                       domain->name, value);
}

}  // namespace

void zoltPortEventLog(const zoltDomainT *domain, uint32_t portIndex, uint32_t event, const uint8_t *mac)
{
    const uint32_t shown = switchPortGetDisplayNum(domain->ringPort[portIndex]);
    const bool up = domain->link[portIndex] != 0;
    switch (event) {
    case ZOLT_EVENT_DOWN: log_f(PORT_SOURCE, LOG_SUBTYPE_PORT, "ZOLT %s: port %P is down", domain, shown); break;
    case ZOLT_EVENT_BLOCKING:
        if (up)
            log_f(PORT_SOURCE, LOG_SUBTYPE_PORT, "ZOLT %s: port %P is blocking", domain, shown);
        break;
    case ZOLT_EVENT_FORWARDING:
        if (up)
            log_f(PORT_SOURCE, LOG_SUBTYPE_PORT, "ZOLT %s: port %P is forwarding", domain, shown);
        break;
    case ZOLT_EVENT_RING_FAILED: log_f(RING_SOURCE, LOG_SUBTYPE_RING, "ZOLT %s: ring failed", domain, 0); break;
    case ZOLT_EVENT_RING_COMPLETE: log_f(RING_SOURCE, LOG_SUBTYPE_RING, "ZOLT %s: ring complete", domain, 0); break;
    case ZOLT_EVENT_LINK_DOWN_MSG:
        if (mac != nullptr)
            logMessageGenerate(RING_SOURCE, __LINE__, ZOLT_MODULE_ID, LOG_TYPE_ZOLT, LOG_SUBTYPE_LINK_DOWN_MSG,
                               LOG_SEVERITY, nullptr, 0, 0, "ZOLT %s: link down msg from %E", domain->name, mac);
        break;
    default: break;
    }
}
