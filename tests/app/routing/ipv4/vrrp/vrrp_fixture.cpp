// The VRRP fixture: the interfaces, eth0's recording driver, the virtual
// clock, the captured frames and logs, and the advertisements and ARP
// packets received.
#include "vrrp_fixture.h"

#include <algorithm>
#include <cstring>

#include "ethconf.h"
#include "ethint.h"
#include "ipgarp.h"
#include "ipgbytes.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"
#include "ipgrx.h"
#include "mono.h"
#include "snmp_mib.h"
#include "sys.h"
#include "utlhmac.h"
#include "utltimerint.h"
#include "vlanint.h"

std::vector<vrrpFrameT> vrrpTest::ethSent_;

namespace {

constexpr uint8_t ETH0_MAC_f[6] = {0x02, 0x00, 0x00, 0x00, 0x90, 0x01};
constexpr uint32_t ETH_UNIT_f = 0;

// ---------------------------------------------------------------- eth0's driver

// Sent packets wait here until ETH reclaims them, as a controller's ring does.
std::vector<switchPktT *> ethDone_f;

uint32_t ethTransmit_f(ethInstanceT *, switchPktT *packet)
{
    vrrpFrameT frame;
    frame.eth0 = true;
    for (const switchPktT *segment = packet; segment != nullptr; segment = segment->nextBuffer)
        frame.bytes.insert(frame.bytes.end(), segment->data, segment->data + segment->length);
    vrrpTest::ethSent_.push_back(std::move(frame));
    ethDone_f.push_back(packet);
    return 0;
}
switchPktT *ethReclaim_f(ethInstanceT *)
{
    if (ethDone_f.empty())
        return nullptr;
    switchPktT *packet = ethDone_f.back();
    ethDone_f.pop_back();
    return packet;
}
void ethNothing_f(ethInstanceT *) {}
void ethOnOff_f(ethInstanceT *, uint32_t) {}
uint32_t ethZero_f(ethInstanceT *) { return 0; }
switchPktT *ethNoFrame_f(ethInstanceT *, uint32_t *more)
{
    *more = 0;
    return nullptr;
}
void ethControl_f(ethInstanceT *, uint32_t) {}
uint32_t ethAddress_f(ethInstanceT *, const uint8_t *) { return 0; }
uint32_t ethMode_f(ethInstanceT *, uint32_t mode) { return mode; }
uint32_t ethPhyWrite_f(ethInstanceT *, uint32_t, uint32_t, uint32_t) { return 0; }
void ethLed_f(ethInstanceT *, uint32_t, uint32_t, uint32_t, uint32_t) {}

const ethDriverOpsT ETH_OPS_f = {
    ethNothing_f,   // init
    nullptr,        // stop
    ethTransmit_f,  // transmit
    ethNothing_f,   // txStallNotify
    ethReclaim_f,   // txReclaim
    ethOnOff_f,     // rxEnable
    ethZero_f,      // rxFrameWaiting
    ethNoFrame_f,   // rxGet
    ethControl_f,   // control
    ethNothing_f,   // resetHalt
    nullptr,        // resetResume
    ethAddress_f,   // addressAdded
    ethAddress_f,   // addressRemoved
    ethNothing_f,   // rxFilterReload
    ethMode_f,      // setTestMode
    ethMode_f,      // setPromiscuous
    nullptr,        // setSpeed
    ethNothing_f,   // poll
    ethNothing_f,   // txTimeout
    nullptr,        // addrTimeout
    ethNothing_f,   // driverEvent
    nullptr,        // statsRefresh
    nullptr,        // countersReset
    ethPhyWrite_f,  // phyRegisterWrite
    nullptr,        // phyRegisterRead
    ethLed_f,       // ledTest
    nullptr,
    nullptr,
};

ethConfigT ethConfig_f{};

// eth0 over the recording driver, up.
void ethUnitMake_f()
{
    ethConfig_f = ethConfigT{};
    ethConfig_f.unit = ETH_UNIT_f;
    ethConfig_f.controllerType = ETH_CTRL_M85XXT;
    ethConfig_f.linkTestFlag = 0;
    ethConfig_f.linkSource = ETH_LINK_SOURCE_DRIVER;
    std::memcpy(ethConfig_f.macAddress, ETH0_MAC_f, 6);
    ethConfig_f.ifRecord = ifCreate();
    ethConfig_f.driverOps = &ETH_OPS_f;
    ethconfClear();
    ethConfigTable[ETH_UNIT_f] = &ethConfig_f;
    ethConfigUnitNext = ETH_UNIT_f + 1;
    ethconfCountUnits();
    // The module registers its MIB objects afresh, and starts the unit.
    snmpMibTreeCreate();
    ethModuleInit();
    ethInstanceT *eth = ethInstanceGet(ETH_UNIT_f);
    eth->operState = IF_STATUS_UP;
    eth->ifRecord->ifOperStatus = IF_STATUS_UP;
}

void ethUnitDrop_f()
{
    for (utlTimerQueueT *queue : {&ethModule_g.addrTimers, &ethModule_g.txWatchdogs, &ethModule_g.ledTimers,
                                  &ethModule_g.linkTimers})
        utlTimerQueueStopAll(queue);
    utlTimerStop(&ethModule_g.linkMonitorTimer);
    if (ethInstanceT *eth = ethInstanceGet(ETH_UNIT_f); eth != nullptr) {
        ethTxReclaim(eth);
        utlQueueFreeAll(&eth->rxQueue);
        utlQueueFreeAll(&eth->txQueue);
        monoAppBufferFreeAny(eth);
    }
    for (switchPktT *packet : ethDone_f)
        monoAppBufferChainFree(packet);
    ethDone_f.clear();
    ethInstanceTable[ETH_UNIT_f] = nullptr;
    if (ethConfig_f.ifRecord != nullptr)
        ifDestroy(ethConfig_f.ifRecord);
    ethConfig_f = ethConfigT{};
    ethconfClear();
}

// ---------------------------------------------------------------- interfaces

uint32_t ipInterfaceMake_f(interfaceIdT ifId, uint32_t address)
{
    ipIntConfigT config = ipIntConfigDefault(ifId, 0);
    config.address = address;
    config.mask = vrrpTest::MASK24;
    config.gratuitousArp = 0;
    ipLogIntT *logInt = nullptr;
    ipLogIntAdd(&config, IP_INT_ORIGIN_CONFIG, &logInt);
    if (logInt == nullptr)
        return 0;
    ipIntT *ipInt = logInt->ipInt;
    if (ipInt->attached == 0)
        ipIntAttach(ipInt);
    return ipInt->attached != 0 ? ipInt->index : 0;
}

vrrpMacT macOf_f(const uint8_t *bytes)
{
    vrrpMacT mac{};
    std::memcpy(mac.data(), bytes, 6);
    return mac;
}

// The switch's transmit queues as frames: the copies of one frame flooded
// to the ports of a VLAN, which leave one after the other, are one entry.
struct portFrameT {
    uint32_t display;
    std::vector<uint8_t> frame;
};
std::vector<vrrpFrameT> switchFrames_f(const std::vector<portFrameT> &sent)
{
    std::vector<vrrpFrameT> frames;
    for (const portFrameT &s : sent) {
        if (!frames.empty()) {
            vrrpFrameT &last = frames.back();
            const bool samePorts = std::find(last.displays.begin(), last.displays.end(), s.display) != last.displays.end();
            if (!samePorts && last.bytes == s.frame) {
                last.displays.push_back(s.display);
                continue;
            }
        }
        vrrpFrameT frame;
        frame.displays.push_back(s.display);
        frame.bytes = s.frame;
        frame.vid = s.frame.size() >= 16 ? ipGet16(s.frame.data() + 14) & 0x0FFF : 0;
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace

// ---------------------------------------------------------------- a sent frame

vrrpMacT vrrpFrameT::Destination() const
{
    return bytes.size() >= 6 ? macOf_f(bytes.data()) : vrrpMacT{};
}

vrrpMacT vrrpFrameT::Source() const
{
    return bytes.size() >= 12 ? macOf_f(bytes.data() + 6) : vrrpMacT{};
}

uint16_t vrrpFrameT::Type() const
{
    const uint32_t at = HeaderLength() - 2;
    return bytes.size() >= at + 2 ? ipGet16(bytes.data() + at) : 0;
}

std::vector<uint8_t> vrrpFrameT::Payload() const
{
    return bytes.size() > HeaderLength() ? std::vector<uint8_t>(bytes.begin() + HeaderLength(), bytes.end())
                                         : std::vector<uint8_t>{};
}

uint32_t vrrpFrameT::IpProtocol() const
{
    const std::vector<uint8_t> ip = Payload();
    return Type() == 0x0800 && ip.size() >= 20 ? ip[9] : 0;
}

uint32_t vrrpFrameT::IpTtl() const
{
    const std::vector<uint8_t> ip = Payload();
    return ip.size() >= 20 ? ip[8] : 0;
}

uint32_t vrrpFrameT::IpTotalLength() const
{
    const std::vector<uint8_t> ip = Payload();
    return ip.size() >= 20 ? ipGet16(ip.data() + 2) : 0;
}

uint32_t vrrpFrameT::IpSource() const
{
    const std::vector<uint8_t> ip = Payload();
    return ip.size() >= 20 ? ipGet32(ip.data() + 12) : 0;
}

uint32_t vrrpFrameT::IpDestination() const
{
    const std::vector<uint8_t> ip = Payload();
    return ip.size() >= 20 ? ipGet32(ip.data() + 16) : 0;
}

std::vector<uint8_t> vrrpFrameT::IpData() const
{
    const std::vector<uint8_t> ip = Payload();
    const size_t end = std::min<size_t>(ip.size(), IpTotalLength());
    return end > 20 ? std::vector<uint8_t>(ip.begin() + 20, ip.begin() + static_cast<std::ptrdiff_t>(end))
                    : std::vector<uint8_t>{};
}

arpPacketT vrrpFrameT::Arp() const
{
    const std::vector<uint8_t> arp = Payload();
    return arp.size() >= IP_ARP_PACKET_SIZE ? arpDecode(arp.data()) : arpPacketT{};
}

// ---------------------------------------------------------------- an advertisement

std::vector<uint8_t> vrrpAdvertT::Message() const
{
    const uint32_t n = static_cast<uint32_t>(addresses.size());
    std::vector<uint8_t> m(16 + 4 * n, 0);
    m[0] = versionType;
    m[1] = static_cast<uint8_t>(vrid);
    m[2] = static_cast<uint8_t>(priority);
    m[3] = static_cast<uint8_t>(count >= 0 ? count : static_cast<int32_t>(n));
    m[4] = static_cast<uint8_t>(authType);
    m[5] = static_cast<uint8_t>(interval);
    for (uint32_t i = 0; i < n; ++i)
        ipPut32(m.data() + 8 + 4 * i, addresses[i]);
    if (authType == VRRP_AUTH_PLAINTEXT)
        std::memcpy(m.data() + 8 + 4 * n, password.data(), std::min<size_t>(password.size(), 8));
    uint8_t digest[UTL_MD5_DIGEST_SIZE] = {};
    uint8_t keyBytes[VRRP_PASSWORD_MAX] = {};
    std::memcpy(keyBytes, key.data(), std::min<size_t>(key.size(), VRRP_PASSWORD_MAX));
    if (authType == VRRP_AUTH_HMAC && !digestOverChecksum)
        utlHmacMd5(m.data(), static_cast<uint32_t>(m.size()), digest, keyBytes, VRRP_PASSWORD_MAX);
    const uint16_t sum = ipChecksum(m.data(), static_cast<uint32_t>(m.size()));
    ipPut16(m.data() + 6, checksum >= 0 ? static_cast<uint16_t>(checksum) : sum);
    if (authType == VRRP_AUTH_HMAC) {
        if (digestOverChecksum)
            utlHmacMd5(m.data(), static_cast<uint32_t>(m.size()), digest, keyBytes, VRRP_PASSWORD_MAX);
        m.insert(m.end(), digest, digest + UTL_MD5_DIGEST_SIZE);
    }
    if (messageLength >= 0)
        m.resize(static_cast<size_t>(messageLength), 0);
    return m;
}

std::vector<uint8_t> vrrpAdvertT::Datagram() const
{
    const std::vector<uint8_t> m = Message();
    std::vector<uint8_t> datagram(20 + m.size(), 0);
    ipHeaderBuild(datagram.data(), static_cast<uint32_t>(datagram.size()), VRRP_PROTOCOL, source, destination, 0,
                  ttl);
    std::copy(m.begin(), m.end(), datagram.begin() + 20);
    return datagram;
}

// ---------------------------------------------------------------- the fixture

void vrrpTest::SetUp()
{
    switchFixture::SetUp();
    ethSent_.clear();
    utlPrintCaptureSet(true);
    ipgipInit();
    ipArpInit();
    ipgRxInit();
    // vlan10 on front ports 1..4, vlan20 on 5..8, untagged, both up.
    for (auto [vid, name, first] : {std::tuple{VID10, "v10", 1u}, std::tuple{VID20, "v20", 5u}}) {
        vlanRecordT *vlan = MakeVlan(vid, name, {first, first + 1, first + 2, first + 3});
        ASSERT_NE(vlan, nullptr);
        vlanInterfaceStateSet(vlan, IF_STATUS_UP);
    }
    ethUnitMake_f();
    vlan10_ = ipInterfaceMake_f(ipIfIdVlan(VID10), OWN10);
    vlan20_ = ipInterfaceMake_f(ipIfIdVlan(VID20), OWN20);
    eth0_ = ipInterfaceMake_f(ipIfIdEth(ETH_UNIT_f), OWN_ETH);
    ASSERT_NE(vlan10_, 0u);
    ASSERT_NE(vlan20_, 0u);
    ASSERT_NE(eth0_, 0u);
    vrrpInit();
    Frames();
    Debug();
    logRecordedTake();
    cmdDriverCollect();
}

void vrrpTest::TearDown()
{
    vrrpModuleDisable();
    vrrpVrFree(-1);
    vrrpInit();
    for (uint32_t index : {vlan10_, vlan20_, eth0_}) {
        if (ipIntT *ipInt = ipIntGet(index); ipInt != nullptr)
            ipIntDetach(ipInt);
    }
    ipArpReset();
    ipArpPendingFlushAll();
    ipArpWaitFlushAll();
    ipgipInit();
    ethUnitDrop_f();
    Frames();
    ethSent_.clear();
    utlPrintCaptureTake(DEBUG_HANDLE);
    switchFixture::TearDown();
}

vrrpConfigT vrrpTest::Config(uint32_t vrid, uint32_t address, uint32_t ifType, uint32_t ifNumber)
{
    vrrpConfigT config{};
    config.vrid = vrid;
    config.ifNumber = ifNumber;
    config.ifType = ifType;
    config.address = address;
    config.adInterval = 1;
    config.authType = VRRP_AUTH_NONE;
    config.password = nullptr;
    config.preempt = 1;
    config.delay = 0;
    config.priority = VRRP_PRIORITY_DEFAULT;
    config.portMonitoring = 0;
    config.stepValue = VRRP_STEP_PROPORTIONAL;
    config.fixedStep = 0;
    config.adopt = 0;
    config.advertisements = 1;
    return config;
}

vrrpVrT *vrrpTest::Create(const vrrpConfigT &config)
{
    if (vrrpVrAlloc(config.vrid) != VRRP_ALLOC_DONE) {
        ADD_FAILURE() << "router " << config.vrid << " exists";
        return nullptr;
    }
    if (vrrpVrConfigure(&config) == 0) {
        ADD_FAILURE() << "router " << config.vrid << " not configured";
        vrrpVrFree(static_cast<int32_t>(config.vrid));
        return nullptr;
    }
    vrrpVrT *vr = vrrpVrGet(config.vrid);
    const ipIntT *ipInt = vrrpIpIntGet(vr);
    vr->interfaceDown = ipInt != nullptr && ipIntIsUp(ipInt->index) != 0 ? 0 : 1;
    const bool run = vrrp_g.enabled != 0 && vrrpVrIsRunnable(vr) != 0;
    vrrpStateMachine(run ? VRRP_EVENT_CREATE : VRRP_EVENT_SHUTDOWN, config.vrid, 0, 0);
    return vr;
}

vrrpVrT *vrrpTest::Running(const vrrpConfigT &config)
{
    vrrpModuleEnable();
    return Create(config);
}

void vrrpTest::Destroy(uint32_t vrid)
{
    vrrpWaitListRemove(vrid);
    vrrpStateMachine(VRRP_EVENT_DESTROY, vrid, 0, 0);
    vrrpVrFree(static_cast<int32_t>(vrid));
}

void vrrpTest::Receive(vrrpAdvertT advert, const ipIntT *ipInt)
{
    if (advert.source == 0)
        advert.source = PEER10;
    const std::vector<uint8_t> datagram = advert.Datagram();
    switchPktT *packet = ipPktFromData(datagram.data(), static_cast<uint32_t>(datagram.size()));
    ASSERT_NE(packet, nullptr);
    ipPktInfo(packet)->rxIpIndex = ipInt->index;
    ipPktInfo(packet)->rxPort = 1;
    ipPktInfo(packet)->flags = 0;
    vrrpReceive(packet, ipInt->index);
}

void vrrpTest::ArpReceive(const ipIntT *ipInt, uint16_t op, const vrrpMacT &sha, uint32_t spa, uint32_t tpa,
                          uint32_t display, const vrrpMacT &tha)
{
    arpPacketT arp{};
    arp.hardwareType = IP_ARP_HTYPE_ETHERNET;
    arp.protocolType = IP_ARP_PTYPE_IPV4;
    arp.hardwareLength = IP_ARP_HLEN;
    arp.protocolLength = IP_ARP_PLEN;
    arp.operation = op;
    std::memcpy(arp.sha, sha.data(), 6);
    arp.spa = spa;
    std::memcpy(arp.tha, tha.data(), 6);
    arp.tpa = tpa;
    uint8_t bytes[64] = {};
    arpEncode(arp, bytes);
    switchPktT *packet = ipPktFromData(bytes, IP_ARP_PACKET_SIZE);
    ASSERT_NE(packet, nullptr);
    const absPortNumT port = display == 0 ? SWITCH_PORT_NONE : Port(display);
    ipPktInfo(packet)->rxPort = port;
    ipArpReceive(packet, ipInt->index, port);
}

void vrrpTest::VlanState(uint32_t vid, bool up)
{
    vlanRecordT *vlan = vlanGetVlanPt(vid);
    ASSERT_NE(vlan, nullptr);
    vlanInterfaceStateSet(vlan, up ? IF_STATUS_UP : IF_STATUS_DOWN);
}

void vrrpTest::Eth0State(bool up)
{
    ethInstanceT *eth = ethInstanceGet(ETH_UNIT_f);
    ASSERT_NE(eth, nullptr);
    eth->operState = static_cast<uint8_t>(up ? IF_STATUS_UP : IF_STATUS_DOWN);
    ethLinkStateUpdate(eth);
}

void vrrpTest::Tenths(uint32_t tenths)
{
    for (uint32_t t = 0; t < tenths; ++t) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
        if (utlTimerTickQueues_g[UTL_TIMER_TICK_100MS].tickCount % 10 == 0)
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

uint32_t vrrpTest::TenthsUntil(const vrrpVrT *vr, uint32_t state, uint32_t limit)
{
    for (uint32_t t = 1; t <= limit; ++t) {
        Tenths(1);
        if (vr->state == state)
            return t;
    }
    return 0;
}

std::vector<vrrpFrameT> vrrpTest::Frames()
{
    std::vector<portFrameT> sent;
    for (sentT &s : switchFixture::Sent())
        sent.push_back({s.display, std::move(s.frame)});
    std::vector<vrrpFrameT> frames = switchFrames_f(sent);
    frames.insert(frames.end(), ethSent_.begin(), ethSent_.end());
    ethSent_.clear();
    return frames;
}

std::vector<vrrpFrameT> vrrpTest::FramesWhere(bool (vrrpFrameT::*keep)() const)
{
    std::vector<vrrpFrameT> kept;
    for (vrrpFrameT &frame : Frames()) {
        if ((frame.*keep)())
            kept.push_back(std::move(frame));
    }
    return kept;
}

std::string vrrpTest::LogTexts()
{
    std::string texts;
    for (const logRecordedT &record : logRecordedTake())
        texts += record.text + "\n";
    return texts;
}

std::vector<logRecordedT> vrrpTest::Logs()
{
    return logRecordedTake();
}
