// ARP receive on any packets: the input is a sequence of packets, each a
// length byte and that many bytes (the last one takes what is left), given
// in turn to ARP's receive routine for the IP interface 198.18.255.1/24 on
// eth0, with ARP debugging on. Every check must stay inside the packet;
// no entry may hold a broadcast, group or zero hardware address; and every
// buffer taken (the packet, any reply) is back in the pool afterwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cmd.h"
#include "ipgarp.h"
#include "ipgarppkt.h"
#include "ipgip.h"
#include "ipgipint.h"
#include "ipgpkt.h"
#include "ipgrx.h"
#include "mono.h"
#include "sys.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OWN = 198u << 24 | 18u << 16 | 255u << 8 | 1;
constexpr uint32_t DEBUG_HANDLE = 0x1F00;
constexpr size_t PACKETS_MAX = 64;

// The IP core as ARP sees it: forwarding on, no routes.
uint32_t One() { return 1; }
uint32_t Zero() { return 0; }
void Defer(uint32_t, uint32_t, const char *) {}
ipRouteT *Lookup(uint32_t) { return nullptr; }
uint32_t View(const ipRouteT *, ipArpRouteViewT *) { return 0; }
void RouteDone(ipRouteT *) {}
constexpr ipArpCoreOpsT CORE{One, One, One, Zero, Defer, Lookup, View, RouteDone, RouteDone, RouteDone};

uint32_t Start()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        std::abort();
    sysUtilitiesInitialise();
    utlPrintCaptureSet(true);
    ipArpCoreOpsSet(&CORE);
    ipgipInit();
    ipArpInit();
    ipgRxInit();
    // The interface made as its add leaves it, without the ETH module
    // underneath: what ARP sends goes nowhere (its buffers are freed).
    const interfaceIdT ifId = ipIfIdEth(0);
    auto *ipInt = new ipIntT{};
    ipInt->index = ipIntIndexFind(ifId);
    ipInt->ifId = ifId;
    ipInt->origin = IP_INT_ORIGIN_CONFIG;
    ipInt->linkUp = 1;
    ipInt->attached = 1;
    ipInt->logIntMax = IP_LOG_INT_MAX;
    ipInt->gratuitousArp = 1;
    ipgIp_g.table[ipInt->index] = ipInt;
    ipgIntListAppend(ipInt);
    ++ipgIp_g.count;
    auto *logInt = new ipLogIntT{};
    logInt->ipInt = ipInt;
    logInt->enabled = 1;
    logInt->origin = IP_INT_ORIGIN_CONFIG;
    logInt->address = OWN;
    logInt->mask = 0xFFFFFF00;
    logInt->broadcastOnes = 1;
    ipInt->logInts[0] = logInt;
    ++ipInt->logIntCount;
    ipgLogListAppend(logInt);
    ipLogIntBroadcastRecompute(logInt);
    ipLogIntAddressTablesEnter(logInt);
    ipLogIntPrimaryUpdate(ipInt->index);
    ipArpDebugOutputSet(DEBUG_HANDLE);
    return ipInt->index;
}

bool IllegalHardwareAddress(const uint8_t *mac)
{
    static constexpr uint8_t ZERO[6] = {};
    return (mac[0] & 1) != 0 || std::memcmp(mac, ZERO, 6) == 0;
}

// Every entry and waiting packet gone, and the debug text (whose print
// buffer is given back once taken; the handle's response text is kept
// until cleared).
void Forget()
{
    ipArpPendingFlushAll();
    ipArpWaitFlushAll();
    ipArpReset();
    utlPrintCaptureTake(DEBUG_HANDLE);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const uint32_t ifIndex = Start();
    const uint32_t free = monoAppBufferFreeCountGet();
    size_t at = 0;
    for (size_t n = 0; n < PACKETS_MAX && at < size; ++n) {
        size_t length = data[at++];
        if (length > size - at || n + 1 == PACKETS_MAX)
            length = size - at;
        switchPktT *packet = ipPktNew(0);
        if (packet == nullptr)
            std::abort();
        length = std::min<size_t>(length, IP_ARP_PACKET_SIZE * 4);
        std::memcpy(packet->data, data + at, length);
        packet->length = static_cast<uint16_t>(length);
        packet->totalLength = static_cast<uint32_t>(length);
        at += length;
        uint32_t sender = 0;
        if (length >= IP_ARP_PACKET_SIZE)
            sender = arpDecode(packet->data).spa;
        ipArpReceive(packet, ifIndex, 0);
        const ipArpEntryT *entry = sender != 0 ? ipArpFind(sender, nullptr) : nullptr;
        if (entry != nullptr && IllegalHardwareAddress(entry->hwAddress))
            std::abort();
    }
    Forget();
    if (monoAppBufferFreeCountGet() != free)
        std::abort();
    return 0;
}
