// IP filters on arbitrary datagrams: the first input byte takes bits 0-5 as
// the number of bytes to cut from the end of the buffer (so `available`
// falls short of the total length, the header or the protocol's header)
// and bit 6 as a flow half already evaluated per packet; the rest is the
// datagram. It goes through a traffic, a policy and a priority filter of
// mixed entries (ports, sessions, ICMP type and code, sizes, options,
// logging with dumps), in a buffer of exactly `available` bytes so that a
// read past it is caught. The fields must stay inside the buffer and the
// total length, and a datagram without a readable protocol header must
// carry no ports, type, code or session.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ipg_fixture.h"
#include "ipgfilt.h"
#include "ipgflow.h"

namespace {

constexpr uint32_t TRAFFIC = 150;
constexpr uint32_t POLICY = 151;
constexpr uint32_t PRIORITY = 152;

ipFilterEntryT Any(uint8_t action)
{
    ipFilterEntryT e = ipgFilterEntryAny();
    e.action = action;
    return e;
}

ipFilterEntryT Protocol(uint16_t protocol, uint8_t action)
{
    ipFilterEntryT e = Any(action);
    e.protocolAny = 0;
    e.protocol = protocol;
    return e;
}

void Add(ipFilterEntryT e, uint32_t filter, uint32_t type)
{
    if (ipFilterPatternsCheck(&e, 0) == 0)
        std::abort();
    ipFilterTypeSet(filter, type);
    if (ipFilterEntryAdd(&e, filter, IP_FILTER_ENTRY_APPEND) == 0)
        std::abort();
}

// The same mix of entries in each filter, with the filter's own values.
void Populate(uint32_t filter, uint32_t type, uint8_t base)
{
    ipFilterEntryT telnet = Protocol(6, IP_FILTER_ACTION_EXCLUDE);
    telnet.source = {ipgAddr(198, 18, 1, 10), 0xFFFFFFFF, 1024, 65535, 0, 0};
    telnet.destination = {ipgAddr(198, 18, 1, 1), 0xFFFFFFFF, 23, 23, 0, 0};
    telnet.session = IP_FILTER_SESSION_START;
    telnet.logging = IP_FILTER_LOG_DUMP;
    Add(telnet, filter, type);
    ipFilterEntryT established = Protocol(6, base);
    established.destination = {0, 0, 20, 80, 0, 0};
    established.session = IP_FILTER_SESSION_ESTABLISHED;
    Add(established, filter, type);
    ipFilterEntryT udp = Protocol(17, static_cast<uint8_t>(base + 1));
    udp.source = {ipgAddr(198, 18, 0, 0), 0xFFFE0000, 1, 1023, 0, 0};
    udp.logging = 40;
    Add(udp, filter, type);
    ipFilterEntryT unreachable = Protocol(1, IP_FILTER_ACTION_EXCLUDE);
    unreachable.icmpType = 3;
    unreachable.icmpCode = 3;
    unreachable.logging = IP_FILTER_LOG_HEAD;
    Add(unreachable, filter, type);
    ipFilterEntryT big = Any(static_cast<uint8_t>(base + 2));
    big.size = 1000;
    big.options = 1;
    big.logging = 255;
    Add(big, filter, type);
    ipFilterEntryT ospf = Protocol(89, base);
    ospf.logging = IP_FILTER_LOG_DUMP;
    Add(ospf, filter, type);
    ipFilterEntryT rest = Any(IP_FILTER_ACTION_INCLUDE);
    rest.destination = {ipgAddr(198, 18, 2, 0), 0xFFFFFF00, 0, 0, 0, 1};
    rest.logging = 3;
    Add(rest, filter, type);
}

class FiltersT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
        Populate(TRAFFIC, IP_FILTER_TYPE_TRAFFIC, IP_FILTER_ACTION_INCLUDE);
        Populate(POLICY, IP_FILTER_TYPE_POLICY, 3);
        Populate(PRIORITY, IP_FILTER_TYPE_PRIORITY, 5);
    }
};

FiltersT *filters_f = nullptr;

// false when not even the IP header is readable.
bool FieldsCheck(const uint8_t *ip, uint32_t available)
{
    ipFilterFieldsT f{};
    if (ipPacketFieldsGet(ip, available, &f) == 0)
        return false;
    const uint8_t *end = ip + (f.totalLength < available ? f.totalLength : available);
    if (f.headerLength < 20 || f.headerLength > available || f.dataLength > available)
        std::abort();
    if (f.data < ip || f.data > ip + available || (f.dataLength != 0 && f.data + f.dataLength > end))
        std::abort();
    if (f.l4Known == 0 && (f.sourcePort | f.destinationPort | f.icmpType | f.icmpCode | f.session) != 0)
        std::abort();
    if (f.l4Known != 0 && (f.fragment & 0x1FFF) != 0)
        std::abort();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (filters_f == nullptr) {
        filters_f = new FiltersT;
        filters_f->Start();
    }
    if (size < 1 || size > 70000)
        return 0;
    const uint32_t cut = data[0] & 0x3F;
    const uint32_t length = static_cast<uint32_t>(size - 1);
    const uint32_t available = length > cut ? length - cut : 0;
    // Exactly `available` bytes on the heap: a read past them is caught.
    std::vector<uint8_t> buffer(data + 1, data + 1 + available);
    const uint8_t *ip = buffer.empty() ? nullptr : buffer.data();
    const bool readable = FieldsCheck(ip, available);
    ipFlowHalfT half{};
    if ((data[0] & 0x40) != 0)
        half.sessionFilter = IP_FLOW_SESSION_FILTER;
    const uint32_t pass = ipFilterCheck(ip, available, TRAFFIC, &half);
    if (pass > 1 || (pass == 0 && readable && half.decision != IP_FLOW_DECISION_FILTER_FAIL &&
                     half.decision != IP_FLOW_DECISION_FILTER_AGAIN))
        std::abort();
    if (ipFilterCheck(ip, available, POLICY, &half) > 15)
        std::abort();
    if (ipFilterCheck(ip, available, PRIORITY, &half) > 7)
        std::abort();
    return 0;
}
