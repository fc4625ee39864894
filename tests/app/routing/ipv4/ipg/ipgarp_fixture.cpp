// The ARP fixture: IP interface, attach, frames and the recording slots.
#include "ipgarp_fixture.h"

#include "ipgarppkt.h"
#include "ipgrx.h"

namespace {

macT MacOf(const uint8_t *p)
{
    macT mac{};
    if (p != nullptr)
        std::memcpy(mac.data(), p, 6);
    return mac;
}

int32_t RouteAdd_f(switchInstanceT *instance, uint32_t address, uint32_t mask, uint32_t, const uint8_t *mac, uint8_t,
                   uint32_t hwInterface, absPortNumT port, uint32_t, const void *)
{
    if (instance->index == 0)
        arpChip_g.push_back({"add", address, mask, MacOf(mac), hwInterface, port});
    return 0;
}

int32_t RouteDelete_f(switchInstanceT *instance, uint32_t address, const uint8_t *mac, uint32_t number,
                      absPortNumT port)
{
    if (instance->index == 0)
        arpChip_g.push_back({"delete", address, 0xFFFFFFFF, MacOf(mac), number, port});
    return 0;
}

int32_t DefRouteDelete_f(switchInstanceT *instance, uint32_t destination, uint32_t mask, uint32_t)
{
    if (instance->index == 0)
        arpChip_g.push_back({"defdelete", destination, mask, macT{}, 0, 0});
    return 0;
}

int32_t HitCheck_f(switchInstanceT *, uint32_t address)
{
    return address == arpHitAddress_g ? SWITCH_IP4_ROUTE_HIT : 1;
}

void RouteSlotSet(uint32_t slot, void *function)
{
    reinterpret_cast<void **>(&swmxDriverFuncs_g)[slot] = function;
    for (switchInstanceT *instance : switchInstTable_g) {
        if (instance != nullptr)
            reinterpret_cast<void **>(&instance->rtn)[slot] = function;
    }
}

constexpr uint32_t ROUTE_SLOTS[] = {SWITCH_SLOT_IP4_ROUTE_ADD, SWITCH_SLOT_IP4_ROUTE_DELETE,
                                    SWITCH_SLOT_IP4_DEF_ROUTE_DELETE, SWITCH_SLOT_IP4_ROUTE_HIT_FLAG_CHECK};

// The test's route table as the IP core's operations.
uint32_t Forwarding_f() { return arpCore_g.forwarding; }
uint32_t WaitTimeout_f() { return arpCore_g.waitTimeout; }
uint32_t Refresh_f() { return arpCore_g.refresh; }
uint32_t Filters_f() { return arpCore_g.filters; }
void Defer_f(uint32_t address, uint32_t, const char *) { arpCore_g.deferred.push_back(address); }
ipRouteT *Lookup_f(uint32_t address)
{
    for (arpTestRouteT *route : arpCore_g.routes) {
        if (route->valid && (address & route->view.mask) == route->view.destination)
            return reinterpret_cast<ipRouteT *>(route);
    }
    return nullptr;
}
uint32_t View_f(const ipRouteT *route, ipArpRouteViewT *view)
{
    const auto *test = reinterpret_cast<const arpTestRouteT *>(route);
    if (!test->valid)
        return 0;
    *view = test->view;
    return 1;
}
void InstalledClear_f(ipRouteT *route) { reinterpret_cast<arpTestRouteT *>(route)->view.installed = 0; }
void BestToSwitch_f(ipRouteT *route) { reinterpret_cast<arpTestRouteT *>(route)->pushed = true; }
void Delete_f(ipRouteT *route) { reinterpret_cast<arpTestRouteT *>(route)->deleted = true; }
constexpr ipArpCoreOpsT TEST_CORE{Forwarding_f, WaitTimeout_f, Refresh_f,        Filters_f,      Defer_f,
                                  Lookup_f,     View_f,        InstalledClear_f, BestToSwitch_f, Delete_f};

}  // namespace

void arpFixture::SetUp()
{
    switchFixture::SetUp();
    for (uint32_t slot : ROUTE_SLOTS)
        RouteSlotSet(slot, nullptr);
    RouteSlotSet(SWITCH_SLOT_IP4_ROUTE_ADD, reinterpret_cast<void *>(&RouteAdd_f));
    RouteSlotSet(SWITCH_SLOT_IP4_ROUTE_DELETE, reinterpret_cast<void *>(&RouteDelete_f));
    RouteSlotSet(SWITCH_SLOT_IP4_DEF_ROUTE_DELETE, reinterpret_cast<void *>(&DefRouteDelete_f));
    RouteSlotSet(SWITCH_SLOT_IP4_ROUTE_HIT_FLAG_CHECK, reinterpret_cast<void *>(&HitCheck_f));
    arpChip_g.clear();
    arpHitAddress_g = 0;
    arpCore_g = arpTestCoreT{};
    ipArpCoreOpsSet(&TEST_CORE);
    utlPrintCaptureSet(true);

    ipgipInit();
    ipArpInit();
    // IP's receive entries, ARP's among them, as the module start installs them.
    ipgRxInit();
    ipIntConfigT config = ipIntConfigDefault(ipIfIdVlan(1), 0);
    config.address = OWN;
    config.mask = MASK24;
    config.gratuitousArp = 0;
    ipLogIntT *logInt = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    ASSERT_NE(logInt, nullptr);
    ifIndex_ = logInt->ipInt->index;
    // The attach of the IP module: ARP's receive callback on the VLAN.
    vlanProtocolAttachT request{};
    request.moduleId = IP_ARP_MODULE_ID;
    request.userData = ifIndex_;
    request.vid = 1;
    request.encapsulation = VLAN_ENCAP_ETHII;
    const uint16_t type = IP_ARP_ETHERTYPE;
    request.typeValue = &type;
    request.buildHeader = 1;
    request.receive = ipArpVlanReceive;
    vlanProtocolAttach(&request);
    ASSERT_EQ(request.result, VLAN_ATTACH_DONE);
    logInt->ipInt->vlanArpHandle = static_cast<uint16_t>(request.slot);
    logInt->ipInt->attached = 1;
    ipArpDebugOutputSet(DEBUG_HANDLE);
    Sent();
    Debug();
    Chip();
}

void arpFixture::TearDown()
{
    ipArpDebugOutputSet(0);
    ipArpReset();
    ipArpPendingFlushAll();
    ipArpWaitFlushAll();
    ipIcmpErrorSendTake();
    ipArpIpgInstall();
    for (uint32_t slot : ROUTE_SLOTS)
        RouteSlotSet(slot, nullptr);
    ipgipInit();
    Sent();
    switchFixture::TearDown();
}

void arpFixture::AddLogInt(uint32_t number, uint32_t address, uint32_t mask)
{
    ipIntConfigT config = ipIntConfigDefault(ipIfIdVlan(1), number);
    config.address = address;
    config.mask = mask;
    ipLogIntT *logInt = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    ASSERT_NE(logInt, nullptr);
}

std::vector<uint8_t> arpFixture::Arp(uint16_t op, const macT &sha, uint32_t spa, const macT &tha, uint32_t tpa,
                                     uint16_t hwType, uint16_t protocol)
{
    arpPacketT arp{};
    arp.hardwareType = hwType;
    arp.protocolType = protocol;
    arp.hardwareLength = 6;
    arp.protocolLength = 4;
    arp.operation = op;
    std::memcpy(arp.sha, sha.data(), 6);
    arp.spa = spa;
    std::memcpy(arp.tha, tha.data(), 6);
    arp.tpa = tpa;
    std::vector<uint8_t> bytes(IP_ARP_PACKET_SIZE);
    arpEncode(arp, bytes.data());
    return bytes;
}

void arpFixture::Receive(uint32_t display, const std::vector<uint8_t> &arp, const macT &source)
{
    std::vector<uint8_t> afterTag = {0x08, 0x06};
    afterTag.insert(afterTag.end(), arp.begin(), arp.end());
    switchPktT *packet = RxFrame(1, display, IP_ARP_BROADCAST_MAC, afterTag);
    std::memcpy(packet->data + 6, source.data(), 6);
    vlanRxPkt(0, packet);
}

std::vector<arpFixture::arpSentT> arpFixture::ArpSent()
{
    std::vector<arpSentT> arps;
    for (const sentT &sent : Sent()) {
        const std::vector<uint8_t> &f = sent.frame;
        if (f.size() < 18 + IP_ARP_PACKET_SIZE || f[16] != 0x08 || f[17] != 0x06)
            continue;
        const arpPacketT arp = arpDecode(f.data() + 18);
        arps.push_back({sent.display, sent.untagged, MacOf(f.data()), MacOf(f.data() + 6), arp.operation,
                        MacOf(arp.sha), arp.spa, MacOf(arp.tha), arp.tpa});
    }
    return arps;
}

macT arpFixture::SwitchMac()
{
    return MacOf(switchGetMacAddress());
}

ipArpEntryT *arpFixture::Learn(uint32_t address, const macT &mac, uint32_t display)
{
    return ipArpAdd(mac.data(), address, ifIndex_, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_DYNAMIC, Port(display), 0);
}

ipArpEntryT *arpFixture::AddStatic(uint32_t address, const macT &mac, uint32_t display)
{
    return ipArpAdd(mac.data(), address, ifIndex_, 0, IP_ARP_HW_SWITCH_PORT, IP_ARP_TYPE_STATIC, Port(display), 0);
}
