// The interop registry of the multicast routing protocols, driven by three
// recording protocols: procOtherUp and procOtherDown as registrations come
// and go, dispatch to every other protocol, to the first upstream one in
// registration order or to all, the tunnel offer's combined answer, and the
// registrations it refuses.
#include <string>
#include <vector>

#include "ipg_fixture.h"
#include "ipgmroutinterop.h"

namespace {

constexpr uint32_t SOURCE_f = ipgAddr(198, 18, 1, 10);
constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);
constexpr ipMcastInteropIdT SM_f = IP_MCAST_INTEROP_PIMSM;
constexpr ipMcastInteropIdT DM_f = IP_MCAST_INTEROP_PIMDM;
constexpr ipMcastInteropIdT DV_f = IP_MCAST_INTEROP_DVMRP;

// What the protocols heard, one "id:call" a callback, and how they answer.
std::vector<std::string> heard_f;
uint32_t upstream_f[IP_MCAST_INTEROP_IDS];
uint32_t takes_f[IP_MCAST_INTEROP_IDS];
const uint8_t *frameSeen_f;

void hear_f(ipMcastInteropIdT id, const std::string &call)
{
    heard_f.push_back(std::to_string(id) + ":" + call);
}

// The (S,G) a callback was given must be the caller's own addresses.
std::string sg_f(const uint32_t *source, const uint32_t *group)
{
    return *source == SOURCE_f && *group == GROUP_f ? "SG" : "wrong SG";
}

template <ipMcastInteropIdT Id>
struct recorderT {
    static void up() { hear_f(Id, "Up"); }
    static void down() { hear_f(Id, "Down"); }
    static uint32_t isUpstream(const uint32_t *source, const uint32_t *group)
    {
        hear_f(Id, "IsUpstream " + sg_f(source, group));
        return upstream_f[Id];
    }
    static void starStarJoin(ipMcastInteropIdT from) { hear_f(Id, "**Join " + std::to_string(from)); }
    static void starStarPrune(ipMcastInteropIdT from) { hear_f(Id, "**Prune " + std::to_string(from)); }
    static void starGJoin(const uint32_t *group, ipMcastInteropIdT from)
    {
        hear_f(Id, std::string(*group == GROUP_f ? "*GJoin " : "wrong G ") + std::to_string(from));
    }
    static void starGPrune(const uint32_t *group, ipMcastInteropIdT from)
    {
        hear_f(Id, std::string(*group == GROUP_f ? "*GPrune " : "wrong G ") + std::to_string(from));
    }
    static void sgJoin(const uint32_t *s, const uint32_t *g, ipMcastInteropIdT from)
    {
        hear_f(Id, "Join " + sg_f(s, g) + " " + std::to_string(from));
    }
    static void sgPrune(const uint32_t *s, const uint32_t *g, ipMcastInteropIdT from)
    {
        hear_f(Id, "Prune " + sg_f(s, g) + " " + std::to_string(from));
    }
    static void sgCreate(const uint32_t *s, const uint32_t *g) { hear_f(Id, "Create " + sg_f(s, g)); }
    static void sgDelete(const uint32_t *s, const uint32_t *g) { hear_f(Id, "Delete " + sg_f(s, g)); }
    static void dataStart(const uint32_t *s, const uint32_t *g, ipMcastInteropIdT from)
    {
        hear_f(Id, "Start " + sg_f(s, g) + " " + std::to_string(from));
    }
    static void dataStop(const uint32_t *s, const uint32_t *g, ipMcastInteropIdT from)
    {
        hear_f(Id, "Stop " + sg_f(s, g) + " " + std::to_string(from));
    }
    static void rxData(const uint32_t *s, const uint32_t *g, uint8_t *frame, uint32_t length)
    {
        frameSeen_f = frame;
        hear_f(Id, "Data " + sg_f(s, g) + " " + std::to_string(length));
    }
    static uint32_t rxTunnel(const uint32_t *s, const uint32_t *g, uint8_t *frame, uint32_t length)
    {
        frameSeen_f = frame;
        hear_f(Id, "Tunnel " + sg_f(s, g) + " " + std::to_string(length));
        return takes_f[Id];
    }
};

// Registers the id's recorder with the optional slots its protocol fills:
// PIM sparse mode the data slot, the others the tunnel slot.
template <ipMcastInteropIdT Id>
uint32_t registerRecorder(ipMcastInteropAllFnT starStarJoin = recorderT<Id>::starStarJoin)
{
    using R = recorderT<Id>;
    const bool sparse = Id == IP_MCAST_INTEROP_PIMSM;
    return ipMcastInteropRegister(Id, R::up, R::down, R::isUpstream, starStarJoin, R::starStarPrune,
                                  R::starGJoin, R::starGPrune, R::sgJoin, R::sgPrune, R::sgCreate, R::sgDelete,
                                  R::dataStart, R::dataStop, sparse ? R::rxData : nullptr,
                                  sparse ? nullptr : R::rxTunnel, nullptr);
}

uint32_t register_f(ipMcastInteropIdT id)
{
    switch (id) {
    case SM_f:
        return registerRecorder<SM_f>();
    case DM_f:
        return registerRecorder<DM_f>();
    default:
        return registerRecorder<DV_f>();
    }
}

uint8_t frame_f[64];

// Every dispatch once, from the caller `id`.
uint32_t dispatchAll_f(ipMcastInteropIdT id)
{
    ipMcastInteropStarStarJoin(id);
    ipMcastInteropStarStarPrune(id);
    ipMcastInteropStarGJoin(&GROUP_f, id);
    ipMcastInteropStarGPrune(&GROUP_f, id);
    ipMcastInteropSGJoin(&SOURCE_f, &GROUP_f, id);
    ipMcastInteropSGPrune(&SOURCE_f, &GROUP_f, id);
    ipMcastInteropSGRxDataStart(&SOURCE_f, &GROUP_f, id);
    ipMcastInteropSGRxDataStop(&SOURCE_f, &GROUP_f, id);
    ipMcastInteropSGCreate(&SOURCE_f, &GROUP_f, id);
    ipMcastInteropSGDelete(&SOURCE_f, &GROUP_f);
    ipMcastInteropRxSGData(&SOURCE_f, &GROUP_f, frame_f, sizeof frame_f, id);
    return ipMcastInteropRxSGDataOnTunnel(&SOURCE_f, &GROUP_f, frame_f, sizeof frame_f, id);
}

using heardT = std::vector<std::string>;

class ipgMRouteInteropTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        ipMcastInteropInit();
        heard_f.clear();
        for (uint32_t id = 0; id < IP_MCAST_INTEROP_IDS; ++id)
            upstream_f[id] = takes_f[id] = 0;
        frameSeen_f = nullptr;
    }
    void TearDown() override
    {
        ipMcastInteropInit();
        ipgTest::TearDown();
    }
    // Registers the ids in order and forgets what that made them hear.
    static void RegisterQuietly(const std::vector<ipMcastInteropIdT> &ids)
    {
        for (ipMcastInteropIdT id : ids)
            ASSERT_EQ(register_f(id), 1u);
        heard_f.clear();
    }
    static heardT Take()
    {
        heardT taken;
        taken.swap(heard_f);
        return taken;
    }
};

TEST_F(ipgMRouteInteropTest, WithOneProtocolRegisteredNoDispatchCallsAnything)
{
    ASSERT_EQ(register_f(DV_f), 1u);
    upstream_f[DV_f] = takes_f[DV_f] = 1;
    EXPECT_EQ(Take(), heardT{});  // a lone protocol hears no procOtherUp
    // Neither from another id nor from its own.
    EXPECT_EQ(dispatchAll_f(SM_f), 0u);
    EXPECT_EQ(dispatchAll_f(DV_f), 0u);
    EXPECT_EQ(Take(), heardT{});
}

TEST_F(ipgMRouteInteropTest, EachRegistrationFromTheSecondCallsProcOtherUpOnAllInOrder)
{
    ASSERT_EQ(register_f(DM_f), 1u);
    EXPECT_EQ(Take(), heardT{});
    ASSERT_EQ(register_f(SM_f), 1u);
    EXPECT_EQ(Take(), (heardT{"1:Up", "0:Up"}));
    ASSERT_EQ(register_f(DV_f), 1u);
    EXPECT_EQ(Take(), (heardT{"1:Up", "0:Up", "2:Up"}));
}

// An (S,G) join, prune or data start/stop goes to the first protocol in
// registration order, the caller aside, whose predicate says it is upstream.
TEST_F(ipgMRouteInteropTest, SGCallsReachOnlyTheFirstOtherUpstreamProtocol)
{
    struct caseT {
        const char *name;
        std::vector<ipMcastInteropIdT> order;
        std::vector<ipMcastInteropIdT> upstream;
        ipMcastInteropIdT caller;
        heardT heard;
    };
    const caseT cases[] = {
        {"both PIMs upstream: dense mode registered first", {DM_f, SM_f, DV_f}, {DM_f, SM_f}, DV_f,
         {"1:IsUpstream SG", "1:Join SG 2"}},
        {"both PIMs upstream: sparse mode registered first", {SM_f, DV_f, DM_f}, {DM_f, SM_f}, DV_f,
         {"0:IsUpstream SG", "0:Join SG 2"}},
        {"only the later one upstream", {DM_f, SM_f, DV_f}, {SM_f}, DV_f,
         {"1:IsUpstream SG", "0:IsUpstream SG", "0:Join SG 2"}},
        {"none upstream", {DM_f, SM_f, DV_f}, {}, DV_f, {"1:IsUpstream SG", "0:IsUpstream SG"}},
        {"the caller is not asked", {DV_f, SM_f}, {DV_f, SM_f}, DV_f, {"0:IsUpstream SG", "0:Join SG 2"}},
        {"from sparse mode", {DV_f, SM_f, DM_f}, {DM_f, SM_f}, SM_f,
         {"2:IsUpstream SG", "1:IsUpstream SG", "1:Join SG 0"}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ipMcastInteropInit();
        RegisterQuietly(c.order);
        for (uint32_t id = 0; id < IP_MCAST_INTEROP_IDS; ++id)
            upstream_f[id] = 0;
        for (ipMcastInteropIdT id : c.upstream)
            upstream_f[id] = 1;
        ipMcastInteropSGJoin(&SOURCE_f, &GROUP_f, c.caller);
        EXPECT_EQ(Take(), c.heard);
    }
    // The other three (S,G) calls choose their receiver the same way.
    ipMcastInteropSGPrune(&SOURCE_f, &GROUP_f, SM_f);
    ipMcastInteropSGRxDataStart(&SOURCE_f, &GROUP_f, SM_f);
    ipMcastInteropSGRxDataStop(&SOURCE_f, &GROUP_f, SM_f);
    EXPECT_EQ(Take(), (heardT{"2:IsUpstream SG", "1:IsUpstream SG", "1:Prune SG 0", "2:IsUpstream SG",
                              "1:IsUpstream SG", "1:Start SG 0", "2:IsUpstream SG", "1:IsUpstream SG",
                              "1:Stop SG 0"}));
}

// Joins and prunes of all groups or a group, creation and data go to every
// protocol but the caller, in registration order, skipping empty optional
// slots; a deletion goes to the caller too.
TEST_F(ipgMRouteInteropTest, BroadcastCallsReachEveryOtherProtocolAndDeletionAll)
{
    RegisterQuietly({DV_f, SM_f, DM_f});
    ipMcastInteropStarStarJoin(SM_f);
    ipMcastInteropStarStarPrune(DM_f);
    ipMcastInteropStarGJoin(&GROUP_f, DV_f);
    ipMcastInteropStarGPrune(&GROUP_f, SM_f);
    ipMcastInteropSGCreate(&SOURCE_f, &GROUP_f, DM_f);
    EXPECT_EQ(Take(), (heardT{"2:**Join 0", "1:**Join 0", "2:**Prune 1", "0:**Prune 1", "0:*GJoin 2",
                              "1:*GJoin 2", "2:*GPrune 0", "1:*GPrune 0", "2:Create SG", "0:Create SG"}));

    ipMcastInteropSGDelete(&SOURCE_f, &GROUP_f);
    EXPECT_EQ(Take(), (heardT{"2:Delete SG", "0:Delete SG", "1:Delete SG"}));

    // Only sparse mode fills the data slot; it gets the frame as it was given.
    ipMcastInteropRxSGData(&SOURCE_f, &GROUP_f, frame_f, 20, DV_f);
    EXPECT_EQ(Take(), heardT{"0:Data SG 20"});
    EXPECT_EQ(frameSeen_f, frame_f);
    ipMcastInteropRxSGData(&SOURCE_f, &GROUP_f, frame_f, 20, SM_f);
    EXPECT_EQ(Take(), heardT{});
}

TEST_F(ipgMRouteInteropTest, TunnelDataIsOfferedToAllAndTakenWhenAnyTookIt)
{
    RegisterQuietly({DM_f, SM_f, DV_f});
    struct caseT {
        uint32_t dmTakes;
        uint32_t dvTakes;
        uint32_t result;
    };
    for (const caseT &c : {caseT{0, 0, 0}, caseT{1, 0, 1}, caseT{0, 1, 1}, caseT{1, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << "dense takes " << c.dmTakes << ", DVMRP takes " << c.dvTakes);
        takes_f[DM_f] = c.dmTakes;
        takes_f[DV_f] = c.dvTakes;
        frameSeen_f = nullptr;
        EXPECT_EQ(ipMcastInteropRxSGDataOnTunnel(&SOURCE_f, &GROUP_f, frame_f, 48, SM_f), c.result);
        // Sparse mode fills no tunnel slot; both others are offered it, taken or not.
        EXPECT_EQ(Take(), (heardT{"1:Tunnel SG 48", "2:Tunnel SG 48"}));
        EXPECT_EQ(frameSeen_f, frame_f);
    }
    // The caller is not offered its own packet.
    takes_f[DM_f] = 1;
    takes_f[DV_f] = 0;
    EXPECT_EQ(ipMcastInteropRxSGDataOnTunnel(&SOURCE_f, &GROUP_f, frame_f, 48, DM_f), 0u);
    EXPECT_EQ(Take(), heardT{"2:Tunnel SG 48"});
}

TEST_F(ipgMRouteInteropTest, UnregisteringDownToOneCallsProcOtherDownOnTheLastAndTheLeaving)
{
    RegisterQuietly({SM_f, DM_f, DV_f});
    EXPECT_EQ(ipMcastInteropUnregister(DM_f), 1u);
    EXPECT_EQ(Take(), heardT{});  // two are left: still active
    ipMcastInteropStarStarJoin(SM_f);
    EXPECT_EQ(Take(), heardT{"2:**Join 0"});

    EXPECT_EQ(ipMcastInteropUnregister(SM_f), 1u);
    EXPECT_EQ(Take(), (heardT{"0:Down", "2:Down"}));
    EXPECT_EQ(ipMcastInteropUnregister(SM_f), 0u);
    EXPECT_EQ(ipMcastInteropUnregister(DM_f), 0u);
    EXPECT_EQ(dispatchAll_f(DM_f), 0u);
    EXPECT_EQ(Take(), heardT{});

    // The last one leaves without a word; the registry is empty and takes
    // the ids again, in the new order.
    EXPECT_EQ(ipMcastInteropUnregister(DV_f), 1u);
    EXPECT_EQ(Take(), heardT{});
    ASSERT_EQ(register_f(DM_f), 1u);
    ASSERT_EQ(register_f(SM_f), 1u);
    EXPECT_EQ(Take(), (heardT{"1:Up", "0:Up"}));
}

TEST_F(ipgMRouteInteropTest, ARegistrationOfAKnownIdUnknownIdOrMissingCallbackIsRefused)
{
    RegisterQuietly({SM_f, DV_f});
    // A second registration of an id keeps the first one's callbacks.
    const auto other = [](ipMcastInteropIdT) { hear_f(9, "**Join"); };
    EXPECT_EQ(registerRecorder<DV_f>(other), 0u);
    // A compulsory slot empty: the third id stays unregistered.
    using R = recorderT<DM_f>;
    EXPECT_EQ(registerRecorder<DM_f>(nullptr), 0u);
    EXPECT_EQ(ipMcastInteropRegister(DM_f, nullptr, R::down, R::isUpstream, R::starStarJoin, R::starStarPrune,
                                     R::starGJoin, R::starGPrune, R::sgJoin, R::sgPrune, R::sgCreate, nullptr,
                                     R::dataStart, R::dataStop, nullptr, nullptr, nullptr),
              0u);
    EXPECT_EQ(ipMcastInteropRegister(DM_f, R::up, R::down, nullptr, R::starStarJoin, R::starStarPrune,
                                     R::starGJoin, R::starGPrune, R::sgJoin, R::sgPrune, R::sgCreate, nullptr,
                                     R::dataStart, R::dataStop, nullptr, nullptr, nullptr),
              0u);
    EXPECT_EQ(ipMcastInteropRegister(DM_f, R::up, R::down, R::isUpstream, R::starStarJoin, R::starStarPrune,
                                     R::starGJoin, R::starGPrune, R::sgJoin, R::sgPrune, R::sgCreate, nullptr,
                                     R::dataStart, nullptr, nullptr, nullptr, nullptr),
              0u);
    // Not one of the three protocols.
    using X = recorderT<0>;
    EXPECT_EQ(ipMcastInteropRegister(IP_MCAST_INTEROP_IDS, X::up, X::down, X::isUpstream, X::starStarJoin,
                                     X::starStarPrune, X::starGJoin, X::starGPrune, X::sgJoin, X::sgPrune,
                                     X::sgCreate, nullptr, X::dataStart, X::dataStop, nullptr, nullptr, nullptr),
              0u);
    EXPECT_EQ(Take(), heardT{});  // no procOtherUp for a refusal

    ipMcastInteropStarStarJoin(SM_f);
    EXPECT_EQ(Take(), heardT{"2:**Join 0"});
    // With only the optional slots empty the same set is taken.
    EXPECT_EQ(ipMcastInteropRegister(DM_f, R::up, R::down, R::isUpstream, R::starStarJoin, R::starStarPrune,
                                     R::starGJoin, R::starGPrune, R::sgJoin, R::sgPrune, R::sgCreate, nullptr,
                                     R::dataStart, R::dataStop, nullptr, nullptr, nullptr),
              1u);
    EXPECT_EQ(Take(), (heardT{"0:Up", "2:Up", "1:Up"}));
    ipMcastInteropSGDelete(&SOURCE_f, &GROUP_f);
    EXPECT_EQ(Take(), (heardT{"0:Delete SG", "2:Delete SG"}));
}

} // namespace
