// The receive path's refusals: counted by cause for the router and for the
// receiving interface, named in the packet dump, and logged. The log texts
// come one per subtype, the first four with the packet's addresses, the
// others with its router ID too. An authentication failure is logged
// whatever the logging setting, since it is how an operator sees an attack
// or a neighbour with the wrong key; the rest only while logging is on. A
// flood must not fill the log: each source's refusals of one cause are
// logged once a minute, and at most LOG_SOURCES_f causes and sources a
// minute in all; the counters keep the rest.
#include <iterator>

#include "ospfint.h"
#include "ospfmain.h"
#include "ospfpkt.h"
#include "ospfpktint.h"
#include "sys.h"

namespace {

const char *const texts_f[] = {
    nullptr,
    "Pkt reject: unknown interface: address: %I -> %I",
    "Pkt reject: too long: address: %I -> %I",
    "Pkt reject: bad OSPF version: address: %I -> %I",
    "Pkt reject: bad OSPF checksum: address: %I -> %I",
    "Pkt reject: networks don't match: router ID: %I, address %I -> %I",
    "Pkt reject: bad area: router ID: %I, address %I -> %I",
    "Pkt reject: unconfigured virtual link: router ID: %I, address: %I -> %I",
    "Pkt reject: cant receive from virtual link: router ID: %I, address: %I -> %I",
    "Pkt reject: authentication type mismatch: router ID: %I, address: %I -> %I",
    "Pkt reject: simple authentication failed: router ID: %I, address %I -> %I",
    "Pkt reject: MD5 authentication failed: router ID: %I, address %I -> %I",
    "Pkt: reject: unknown neighbour: router ID: %I, address: %I -> %I",
};
static_assert(std::size(texts_f) == OSPF_LOG_PKT_UNKNOWN_NBR + 1);

// The causes as display labels (25 characters at most, the label width one
// level in).
const char *const names_f[] = {
    nullptr,
    "Unknown interface",
    "Too long",
    "Bad OSPF version",
    "Bad OSPF checksum",
    "Networks don't match",
    "Bad area",
    "Unconfigured virtual link",
    "Virtual link not usable",
    "Auth type mismatch",
    "Simple auth failed",
    "MD5 auth failed",
    "Unknown neighbour",
    "Bad length",
    "Truncated",
    "Bad packet type",
};
static_assert(std::size(names_f) == OSPF_RX_CAUSES);

constexpr uint32_t LOG_SOURCES_f = 16;
constexpr uint32_t LOG_INTERVAL_TICKS_f = 6000;  // a minute of 10 ms uptime ticks

// A source and cause of refusal logged in the last minute.
struct logSlotT {
    uint32_t source;
    uint32_t cause;
    uint32_t since;  // uptime ticks
    uint32_t used;
};
logSlotT slots_f[LOG_SOURCES_f];

// Whether a refusal of this cause from the source may be logged now.
bool LogDue(uint32_t source, uint32_t cause)
{
    const uint32_t now = sysUptimeTicksGet();
    logSlotT *free = nullptr;
    for (logSlotT &slot : slots_f) {
        if (slot.used != 0 && now - slot.since >= LOG_INTERVAL_TICKS_f)
            slot.used = 0;
        if (slot.used != 0 && slot.source == source && slot.cause == cause)
            return false;
        if (slot.used == 0 && free == nullptr)
            free = &slot;
    }
    if (free == nullptr)
        return false;
    *free = logSlotT{source, cause, now, 1};
    return true;
}

void Log(uint32_t cause, const ospfPktRxT *rx)
{
    if (cause > OSPF_LOG_PKT_UNKNOWN_NBR || ospf_g.cfg.logging == 0)
        return;
    if (!LogDue(rx->source, cause))
        return;
    if (cause <= OSPF_LOG_PKT_BAD_CHECKSUM)
        ospfLogAlways(cause, OSPF_LOG_PKT_SEVERITY, texts_f[cause], rx->source, 0u, rx->destination, 0u);
    else
        ospfLogAlways(cause, OSPF_LOG_PKT_SEVERITY, texts_f[cause], rx->routerId, 0u, rx->source, 0u,
                      rx->destination, 0u);
}

}  // namespace

const char *ospfPktRefusalName(uint32_t cause)
{
    return cause != 0 && cause < OSPF_RX_CAUSES ? names_f[cause] : "???";
}

void ospfPktLogLimitClear()
{
    for (logSlotT &slot : slots_f)
        slot = logSlotT{};
}

uint32_t ospfPktRefuse(uint32_t cause, const ospfPktRxT *rx, ospfIfT *intf)
{
    ++ospfPktCounters_g.refused[cause];
    ++ospfPktCounters_g.refusedTotal;
    if (intf != nullptr) {
        ++intf->refused[cause];
        ++intf->refusedTotal;
        if (ospfDebugOn(OSPF_DEBUG_PACKET))
            ospfDebugPrint("OSPF Rx refused: %s\r\n", ospfPktRefusalName(cause));
    }
    Log(cause, rx);
    return cause;
}
