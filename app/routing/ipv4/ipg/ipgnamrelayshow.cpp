// The DNS relay's block of SHOW IP DNS: the queries waiting for their
// answers, the share of them one host may hold, and the queries not
// passed on, counted by why.
#include <cstring>

#include "ipgnamint.h"
#include "utlprint.h"

namespace {

// The values stand in the column of the cache block's above them.
constexpr uint32_t VALUE_COLUMN_f = 37;

void line_f(utlPrintHandleT out, const char *label, uint32_t value)
{
    const auto used = static_cast<uint32_t>(std::strlen(label)) + 1;
    utlPrint(out, "%s %r %u\r\n", label, '.', used < VALUE_COLUMN_f ? VALUE_COLUMN_f - used : 1, value);
}

uint32_t waiting_f() { return ipgDnsRelay_g.on != 0 ? ipgDnsRelay_g.count : 0; }

}  // namespace

void ipgDnsRelayShow(uint32_t handle)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const ipgDnsRelayCountersT &counters = ipgDnsRelay_g.counters;
    utlPrint(out, "\r\nRelay:\r\n");
    line_f(out, "  Queries waiting", waiting_f());
    line_f(out, "  Waiting per host at most", IP_DNS_RELAY_SOURCE_MAX);
    line_f(out, "  Dropped, not relayable", counters.notRelayable);
    line_f(out, "  Dropped, over host share", counters.overShare);
    line_f(out, "  Dropped, list full", counters.listFull);
    line_f(out, "  Dropped, no buffer", counters.noBuffer);
    line_f(out, "  Refused by resolver", counters.refused);
}
