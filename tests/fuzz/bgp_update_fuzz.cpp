// BGP UPDATE reception: each input is one UPDATE body from an Established
// peer (the unit AS 65001, router ID 198.18.0.1, on vlan1 198.18.1.1/24),
// handed to the dispatcher and taken by the processes UDPATE_MESSAGE,
// RIB_IN_WITHDRAWN and RIB_IN_REACHABLES into the RIB, then selected.
//
// The first byte sets the scene: bits 0-1 the peer (0 internal 198.18.1.3,
// 1 and 3 external 198.18.1.2 AS 65002, 2 a confederation member 198.18.1.4
// AS 65010), bit 2 the inbound AS-path list 4 (paths holding 65010), bit 3
// the inbound prefix list p52 (denying 198.18.52.0/24), bit 4 the inbound
// route map lp (local preference 300) or with bit 5 pl (per prefix: p52
// excluded, local preference 77 for the rest), bit 6 a maximum of 3
// prefixes, bit 7 its action TERMINATE (else WARNING). The rest is the body.
//
// Checked on every input:
// - the framing (W, A and N against the Length) and the withdrawn routes
//   (a length above 32, octets past the field, a zero address with a
//   non-zero length), worked out here independently, give the UPDATE
//   Message Error they call for (3/1 or 3/10), and a body without them and
//   without path attributes gives none;
// - any other error is an UPDATE Message Error of a defined subcode, or the
//   Cease of the maximum-prefix limit or of a record the store cannot give;
// - an Attribute Flags, Attribute Length or Invalid ORIGIN error carries
//   its attribute as data, an Invalid NEXT_HOP one may, no other does, and
//   what it carries is the attribute as it stands in the body;
// - the processes finish, the hand-off is empty, and the peer's received
//   prefixes never pass its maximum;
// - once the RIB is emptied, every record, list node and buffer is back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bgp_unit.h"
#include "bgprib.h"
#include "sys.h"
#include "bgpupdt.h"
#include "bgpupdtin.h"
#include "cmd_driver.h"
#include "ipg.h"
#include "ipgrmaplist.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t UNIT_f = ipgAddr(198, 18, 1, 1);
constexpr uint32_t SLICES_MAX_f = 20000;
constexpr uint32_t BODY_MAX_f = BGP_MSG_MAX - BGP_HEADER_SIZE;
constexpr uint8_t SCENE_PATH_f = 0x04;
constexpr uint8_t SCENE_PREFIX_f = 0x08;
constexpr uint8_t SCENE_MAP_f = 0x10;
constexpr uint8_t SCENE_MAP_PER_PREFIX_f = 0x20;
constexpr uint8_t SCENE_MAX_f = 0x40;
constexpr uint8_t SCENE_TERMINATE_f = 0x80;
constexpr uint32_t MAX_PREFIXES_f = 3;

void check_f(bool holds)
{
    if (!holds)
        std::abort();
}

uint32_t get16_f(const uint8_t *at) { return static_cast<uint32_t>(at[0]) << 8 | at[1]; }

// What the framing and the withdrawn routes alone say: an error, or none
// (then the attributes and NLRI may still give one when A is not 0).
struct verdictT {
    bool error;
    uint8_t subcode;
    bool attributes;  // A > 0
};

verdictT verdict_f(const uint8_t *body, uint32_t size)
{
    if (size < 4)
        return {true, 1, false};
    const uint32_t w = get16_f(body);
    if (w > size - 4)
        return {true, 1, false};
    const uint32_t a = get16_f(body + 2 + w);
    if (a > size - 4 - w)
        return {true, 1, false};
    if (a == 0 && size != 4 + w)
        return {true, 1, false};
    for (uint32_t at = 0; at < w;) {
        const uint32_t bits = body[2 + at];
        ++at;
        if (bits > 32)
            return {true, 1, false};
        const uint32_t octets = (bits + 7) / 8;
        if (octets > w - at)
            return {true, 1, false};
        uint32_t address = 0;
        for (uint32_t i = 0; i < octets; ++i)
            address |= uint32_t{body[2 + at + i]} << (24 - 8 * i);
        at += octets;
        if (bits != 0 && (address & (0xFFFFFFFFu << (32 - bits))) == 0)
            return {true, 10, false};
    }
    return {false, 0, a != 0};
}

bool updateSubcode_f(uint8_t subcode)
{
    return (subcode >= 1 && subcode <= 6) || (subcode >= 8 && subcode <= 11);
}

// An UPDATE MSG ERR event's error and the attribute it carries.
struct errorT {
    uint8_t code;
    uint8_t subcode;
    std::vector<uint8_t> attribute;
};

// The attribute data fits the error and is the attribute as received.
void attributeCheck_f(const errorT &error, const uint8_t *body, uint32_t size)
{
    const uint8_t s = error.subcode;
    const bool carries = error.code == BGP_ERR_UPDATE && (s == 4 || s == 5 || s == 6);
    if (error.code != BGP_ERR_UPDATE || (s != 4 && s != 5 && s != 6 && s != 8)) {
        check_f(error.attribute.empty());
        return;
    }
    check_f(!carries || !error.attribute.empty());
    check_f(error.attribute.size() <= BGP_NOTIFICATION_ATTRIB_MAX);
    if (!error.attribute.empty())
        check_f(std::search(body, body + size, error.attribute.begin(), error.attribute.end()) != body + size);
}

class UnitT : public bgpTest {
public:
    void TestBody() override {}

    void Boot()
    {
        SetUpTestSuite();
        SetUp();
        VlanNetwork(1, UNIT_f, 0xFFFFFF00);
        bgpGlobal_g.routerId = ipgAddr(198, 18, 0, 1);
        const struct {
            uint32_t address;
            uint32_t as;
            uint8_t type;
        } peers[] = {{ipgAddr(198, 18, 1, 3), 65001, BGP_PEER_TYPE_INTERNAL},
                     {ipgAddr(198, 18, 1, 2), 65002, BGP_PEER_TYPE_EXTERNAL},
                     {ipgAddr(198, 18, 1, 4), 65010, BGP_PEER_TYPE_CONFED}};
        for (const auto &p : peers) {
            bgpPeerT *peer = Peer(p.address, p.as);
            check_f(peer != nullptr);
            peer->peerType = p.type;
            peer->localAddress = UNIT_f;
            peer->remoteBgpId = ipgAddr(198, 18, 0, 2);
            peer->config.debugOutput = UTL_PRINT_HANDLE_DISCARD;
            peer->config.debugOptions = BGP_DEBUG_UPDATE | BGP_DEBUG_UPDATE_ALL;
            peers_.push_back(peer);
        }
        check_f(ipAsPathListEntryAdd(4, 0, 0, "65010") == IP_RMAP_LIST_OK);
        for (const char *line : {
                 "add ip prefixlist=p52 entry=1 action=match prefix=198.18.52.0 masklength=24",
                 "add ip routemap=lp entry=1 set localpref=300",
                 "add ip routemap=pl entry=1 action=exclude match prefixlist=p52",
                 "add ip routemap=pl entry=2 set localpref=77",
             }) {
            cmdDriverLineT how;
            how.handle = UTL_PRINT_HANDLE_DISCARD;
            cmdDriverRun(line, how);
        }
        bgpProcessMetricSet(0);
        bgpTraceOn(UTL_PRINT_HANDLE_DISCARD);
    }

    // The peer of the scene, Established, with the scene's inbound policy.
    bgpPeerT *Begin(uint8_t scene)
    {
        const uint32_t choice = scene & 3;
        bgpPeerT *peer = peers_[choice == 3 ? 1 : choice];
        bgpPeerPolicyT *policy = peer->config.policy;
        bgpPeerPolicyDefaults(policy);
        if ((scene & SCENE_PATH_f) != 0)
            policy->inPathFilter = 4;
        if ((scene & SCENE_PREFIX_f) != 0) {
            policy->inFilterType = BGP_FILTER_PREFIX_LIST;
            std::strcpy(policy->inFilterName, "p52");
        }
        if ((scene & SCENE_MAP_f) != 0)
            std::strcpy(policy->inRouteMap, (scene & SCENE_MAP_PER_PREFIX_f) != 0 ? "pl" : "lp");
        if ((scene & SCENE_MAX_f) != 0) {
            policy->maxPrefix = MAX_PREFIXES_f;
            policy->maxPrefixAction = (scene & SCENE_TERMINATE_f) != 0 ? 1 : 0;
        }
        peer->state = BGP_STATE_ESTABLISHED;
        peer->passive.state = BGP_STATE_ESTABLISHED;
        peer->connInUse = &peer->passive;
        peer->receivedPrefixes = 0;
        peer->errorCode = 0;
        peer->errorSubcode = 0;
        return peer;
    }

    // The body through the dispatcher and the processes; the errors of the
    // UPDATE MSG ERR events queued.
    std::vector<errorT> Run(bgpPeerT *peer, const uint8_t *body, uint32_t size)
    {
        auto *record = static_cast<bgpRxMsgT *>(utlFreeListGetZeroed(&bgpRxMsgFree_g));
        std::memset(record->header, 0xFF, BGP_MARKER_SIZE);
        const uint32_t length = BGP_HEADER_SIZE + size;
        record->header[BGP_MARKER_SIZE] = static_cast<uint8_t>(length >> 8);
        record->header[BGP_MARKER_SIZE + 1] = static_cast<uint8_t>(length);
        record->header[BGP_MARKER_SIZE + 2] = BGP_MSG_UPDATE;
        record->conn = peer->connInUse;
        record->body = utlDtmsgCreate();
        utlDtmsgBytesPut(record->body, body, size);
        bgpMsgProcess(record);
        for (uint32_t slice = 0;
             slice < SLICES_MAX_f && (bgpProcessRunnable_g != 0 || bgpScheduler_g.currentKey != 0); ++slice)
            bgpProcessService(sysMicrosecondsGet());
        constexpr uint32_t ours = 1u << BGP_PROC_UPDATE_MESSAGE | 1u << BGP_PROC_RIB_IN_WITHDRAWN |
                                  1u << BGP_PROC_RIB_IN_REACHABLES;
        check_f((bgpProcessRunnable_g & ours) == 0);
        std::vector<errorT> errors;
        while (bgpFsmEventT *event = bgpFsmEventDequeue()) {
            if (event->event == BGP_EV_UPDATE_MSG_ERR) {
                errorT error{event->errorCode, event->errorSubcode, {}};
                if (event->notificationAttrib != nullptr)
                    error.attribute.assign(event->notificationAttrib,
                                           event->notificationAttrib + event->notificationAttribLength);
                errors.push_back(error);
            }
            bgpFsmEventFree(event);
        }
        return errors;
    }

    void End(bgpPeerT *peer)
    {
        check_f(bgpRibInWork_g.withdrawnList == nullptr && bgpRibInWork_g.reachableList == nullptr &&
                bgpRibInWork_g.attrib == nullptr);
        check_f(bgpUpdateQueue_g.next == &bgpUpdateQueue_g);
        const bgpPeerPolicyT *policy = peer->config.policy;
        check_f(policy->maxPrefix == 0 || peer->receivedPrefixes <= policy->maxPrefix);
        bgpRibInit();
        bgpProcessRunnable_g = 0;
        bgpWork_g = 0;
        cmdDriverCollect();
    }

private:
    std::vector<bgpPeerT *> peers_;
};

UnitT *unit_f = nullptr;

// A first input that grows the record lists, counted before every input
// and not against it.
void warmUp_f()
{
    const uint8_t body[] = {0, 4, 24, 198, 18, 50, 0, 27, 0x40, 1, 1, 0, 0x40, 2, 6, 2, 2, 0xFD, 0xEA, 0xFD, 0xF2,
                            0x40, 3, 4, 198, 18, 1, 2, 0xC0, 8, 4, 0xFD, 0xEA, 0, 10, 24, 198, 18, 51, 24, 198, 18, 52};
    for (const uint8_t scene : {uint8_t{1}, uint8_t{0x3D}}) {
        bgpPeerT *peer = unit_f->Begin(scene);
        unit_f->Run(peer, body, sizeof body);
        unit_f->End(peer);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    if (unit_f == nullptr) {
        unit_f = new UnitT;
        unit_f->Boot();
        warmUp_f();
    }
    const uint32_t poolBefore = monoAppBufferFreeCountGet();
    const std::vector<uint32_t> usageBefore = bgpDbUsage();
    const uint8_t scene = data[0];
    const uint8_t *body = data + 1;
    const uint32_t length = static_cast<uint32_t>(std::min<size_t>(size - 1, BODY_MAX_f));
    bgpPeerT *peer = unit_f->Begin(scene);
    const verdictT verdict = verdict_f(body, length);
    const std::vector<errorT> errors = unit_f->Run(peer, body, length);
    if (verdict.error) {
        check_f(errors.size() == 1 && errors[0].code == BGP_ERR_UPDATE && errors[0].subcode == verdict.subcode);
    } else if (!verdict.attributes) {
        check_f(errors.empty());
    } else {
        // One error at most: of the UPDATE, or the Cease of the limit.
        check_f(errors.size() <= 1);
        for (const errorT &error : errors)
            check_f((error.code == BGP_ERR_UPDATE && updateSubcode_f(error.subcode)) ||
                    (error.code == BGP_ERR_CEASE && error.subcode == BGP_SUB_UNSPECIFIC));
    }
    for (const errorT &error : errors)
        attributeCheck_f(error, body, length);
    unit_f->End(peer);
    check_f(utlFreeListInUseGet(&bgpRxMsgFree_g) == 0);
    check_f(bgpDbUsage() == usageBefore);
    check_f(monoAppBufferFreeCountGet() == poolBefore);
    return 0;
}
