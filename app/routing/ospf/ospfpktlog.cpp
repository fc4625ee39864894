// The receive path's log messages: one text per subtype, the first four with
// the packet's addresses, the others with its router ID too.
#include <iterator>

#include "ospfmain.h"
#include "ospfpkt.h"
#include "ospfpktint.h"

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

}  // namespace

void ospfPktReject(uint32_t subtype, const ospfPktRxT *rx)
{
    if (subtype == 0 || subtype > OSPF_LOG_PKT_UNKNOWN_NBR)
        return;
    ++ospfPktCounters_g.rejected[subtype];
    if (subtype <= OSPF_LOG_PKT_BAD_CHECKSUM)
        ospfLog(subtype, OSPF_LOG_PKT_SEVERITY, texts_f[subtype], rx->source, 0u, rx->destination, 0u);
    else
        ospfLog(subtype, OSPF_LOG_PKT_SEVERITY, texts_f[subtype], rx->routerId, 0u, rx->source, 0u,
                rx->destination, 0u);
}
