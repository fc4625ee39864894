// The bootstrap router: the election of candidate and non-candidate
// routers, the RP set from bootstrap messages (fragments, empty prefixes,
// holdtimes), C-RP-Advertisements on the elected BSR and from a candidate
// RP, the hash choice of a group's RP and the candidate BSR's address
// going away or its interface going down.
#include <algorithm>
#include <map>
#include <set>

#include "ipgroute.h"
#include "pim4bsr.h"
#include "pim4sm.h"
#include "pim_fixture.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t Ip(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return a << 24 | b << 16 | c << 8 | d;
}

constexpr uint32_t kAllGroups = Ip(224, 0, 0, 0);
constexpr uint32_t kAllGroupsMask = Ip(240, 0, 0, 0);
constexpr uint32_t k239Mask = Ip(255, 0, 0, 0);

struct bsmRpT {
    uint32_t rp;
    uint32_t holdtime = 150;
    uint32_t priority = 192;
};
struct bsmPrefixT {
    uint32_t group;
    uint32_t maskLength;
    std::vector<bsmRpT> rps;
    int32_t rpCount = -1;  // the RP count announced; -1: the RPs given
};

class PimBsrTest : public pimTest {
protected:
    static pim4BsrT &Bsr() { return pim4Bsr_g; }

    // A PIM interface of the mode on vlan<vid>, the VLAN interface made
    // once per test; PIM enabled.
    pim4InterfaceT *PimOn(uint32_t vid, uint32_t mode = PIM4_MODE_SPARSE)
    {
        const ipIntT *&ipInt = ipInts_[vid];
        if (ipInt == nullptr)
            ipInt = IgmpVlan(vid);
        pim4Enable();
        return pim4InterfaceAdd(ipInt->index, 0, 0, mode);
    }
    // PIM started afresh (no interfaces, the BSR record at its defaults)
    // for the next case of a table.
    static void PimAfresh()
    {
        pim4Disable();
        while (pim4InterfaceList_g != nullptr)
            pim4InterfaceDelete(pim4InterfaceList_g);
        pim4Init();
        Sent();
        Logs();
    }
    // The PIM interface's IP interface goes down or comes up.
    static void Link(const pim4InterfaceT *pimInt, bool up)
    {
        ipIntStateChange(ipIntGet(pimInt->ifIndex), up ? IP_INT_EVENT_UP : IP_INT_EVENT_DOWN, 0);
    }
    // The candidate BSR is configured but not started, as SHOW tells.
    static bool ConfiguredOnly()
    {
        return Run("show pim bsrcandidate").find("Illegal state for Candidate BSR") != std::string::npos;
    }
    // The BSR addresses the bootstrap messages sent since the last take name.
    static std::set<uint32_t> BsrsNamed()
    {
        std::set<uint32_t> named;
        for (const pimSentT &sent : SentOfType(PIM4_TYPE_BOOTSTRAP)) {
            pim4BsmHeaderT header{};
            Entries(sent, &header);
            named.insert(header.bsr);
        }
        return named;
    }
    // Neighbours that outlive the long waits of these tests.
    static constexpr pimHelloT kForever{.holdtime = 0xFFFF};

    std::map<uint32_t, const ipIntT *> ipInts_;

    // A whole Bootstrap message from the BSR with the prefixes.
    static std::vector<uint8_t> Bsm(uint32_t bsr, uint32_t priority, const std::vector<bsmPrefixT> &prefixes,
                                    uint32_t tag = 7, uint32_t hashMaskLength = 30)
    {
        std::vector<uint8_t> buffer(PIM4_MSG_BUFFER);
        pim4WriterT writer{};
        pim4WriterInit(&writer, buffer.data(), static_cast<uint32_t>(buffer.size()));
        const pim4BsmHeaderT header{tag, hashMaskLength, priority, bsr};
        pim4BsmHeaderBuild(&writer, &header);
        for (const bsmPrefixT &p : prefixes) {
            const auto count = static_cast<uint32_t>(p.rps.size());
            pim4BsmGroupAdd(&writer, p.group, p.maskLength, p.rpCount < 0 ? count : p.rpCount, count);
            for (const bsmRpT &rp : p.rps)
                pim4BsmRpAdd(&writer, rp.rp, rp.holdtime, rp.priority);
        }
        uint32_t length = 0;
        EXPECT_EQ(pim4MsgFinish(&writer, PIM4_TYPE_BOOTSTRAP, &length), PIM4_MSG_OK);
        buffer.resize(length);
        return buffer;
    }

    // The router becomes candidate BSR with the address, as the command does.
    static void CandidateBsr(uint32_t address, uint32_t preference)
    {
        Bsr().candBsrAddress = address;
        pim4EnableC_BSR(preference);
    }

    // Seconds until the state is reached, at most `limit` (limit + 1: never).
    static uint32_t SecondsUntil(uint32_t state, uint32_t limit)
    {
        for (uint32_t s = 0; s <= limit; ++s) {
            if (Bsr().state == state)
                return s;
            Seconds(1);
        }
        return limit + 1;
    }

    // The RPs of an RP-set prefix, in order; empty when the prefix is absent.
    static std::vector<uint32_t> RpSetRps(uint32_t group, uint32_t mask)
    {
        std::vector<uint32_t> rps;
        pim4RPSetGroupT *entry = pim4RPSetGroupFind(group, mask, 1);
        if (entry == nullptr)
            return rps;
        for (utlQueueT *at = entry->rpList.next; at != &entry->rpList; at = at->next)
            rps.push_back(reinterpret_cast<pim4RPSetRPT *>(at)->rpAddress);
        return rps;
    }

    // Every group entry of a bootstrap message, with its RP counts.
    struct bsmEntryT {
        uint32_t group;
        uint32_t rpCount;
        uint32_t fragmentRpCount;
        uint32_t rps;
    };
    static std::vector<bsmEntryT> Entries(const pimSentT &sent, pim4BsmHeaderT *header)
    {
        std::vector<bsmEntryT> entries;
        const pim4BsmWalkT walk{&entries,
                                [](void *c, const pim4BsmGroupT *g) -> uint32_t {
                                    static_cast<std::vector<bsmEntryT> *>(c)->push_back(
                                        {g->group.group, g->rpCount, g->fragmentRpCount, 0});
                                    return 0;
                                },
                                [](void *c, const pim4BsmGroupT *, const pim4BsmRpT *) -> uint32_t {
                                    ++static_cast<std::vector<bsmEntryT> *>(c)->back().rps;
                                    return 0;
                                }};
        EXPECT_EQ(pim4BootstrapParse(sent.Body(), sent.BodyLength(), header, &walk), PIM4_MSG_OK);
        return entries;
    }
};

// Becoming candidate BSR under a known BSR: a better or equal one keeps this
// router Candidate; one it beats (by priority, or by the higher address at
// equal priority) is logged as replaced and this router is Elected after 1
// to 5 seconds, sending its own bootstrap message.
TEST_F(PimBsrTest, BecomingCandidateUnderAKnownBsr)
{
    struct caseT {
        const char *name;
        uint32_t knownPriority;
        uint32_t ownVid;  // the candidate address is this VLAN's interface address
        uint32_t ownPreference;
        bool wins;
        uint32_t loweredTo;  // the known BSR's next message has this priority (0: none)
    };
    const caseT cases[] = {
        {"known BSR has the higher priority", 10, 10, 1, false, 0},
        {"equal priority, known BSR has the higher address", 1, 10, 1, false, 0},
        {"own priority higher", 10, 10, 20, true, 0},
        {"equal priority, own address higher", 1, 20, 1, true, 0},
        {"the known BSR lowers its priority below the own", 10, 10, 5, true, 2},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4InterfaceT *pimInt = PimOn(10);
        pim4InterfaceT *other = PimOn(20);
        const uint32_t known = Peer(pimInt, 2);
        ASSERT_NE(Neighbour(pimInt, known), nullptr);
        LogAll();
        Receive(pimInt, known, PIM4_ALL_PIM_ROUTERS, Bsm(known, c.knownPriority, {}));
        ASSERT_EQ(Bsr().bsrAddress, known);
        Logs();
        Sent();
        const uint32_t own = c.ownVid == 10 ? pimInt->address : other->address;
        CandidateBsr(own, c.ownPreference);
        if (c.loweredTo != 0) {
            EXPECT_EQ(Bsr().state, PIM4_BSR_CANDIDATE);
            Seconds(10);
            Sent();
            Receive(pimInt, known, PIM4_ALL_PIM_ROUTERS, Bsm(known, c.loweredTo, {}));
        }
        if (!c.wins) {
            EXPECT_EQ(Bsr().state, PIM4_BSR_CANDIDATE);
            Seconds(20);
            EXPECT_EQ(Bsr().state, PIM4_BSR_CANDIDATE);
            EXPECT_EQ(Bsr().bsrAddress, known);
            EXPECT_TRUE(Logs().empty());
        } else {
            EXPECT_EQ(Bsr().state, PIM4_BSR_PENDING);
            char expected[64];
            utlSprint(expected, "PIM BSR changed from %I to %I", known, 0u, own, 0u);
            EXPECT_EQ(Logs(), std::vector<std::string>{expected});
            const uint32_t seconds = SecondsUntil(PIM4_BSR_ELECTED, 6);
            EXPECT_GE(seconds, 1u);
            EXPECT_LE(seconds, 5u);
            EXPECT_EQ(Bsr().bsrAddress, own);
            // One fragment on each sparse interface (besides the unicast one
            // a neighbour gets 3 s after its first Hello).
            std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_BOOTSTRAP);
            std::erase_if(sent, [](const pimSentT &s) { return s.destination != PIM4_ALL_PIM_ROUTERS; });
            ASSERT_EQ(sent.size(), 2u);
            pim4BsmHeaderT header{};
            Entries(sent[0], &header);
            EXPECT_EQ(header.bsr, own);
            EXPECT_EQ(header.priority, c.ownPreference);
        }
        PimAfresh();
    }
}

// A non-candidate router in Accept preferred ignores a worse BSR, clears the
// BSR after 130 s of silence and then takes any bootstrap message.
TEST_F(PimBsrTest, SilenceInAcceptPreferredMovesToAcceptAny)
{
    pim4InterfaceT *pimInt = PimOn(10);
    const uint32_t better = Peer(pimInt, 2);
    const uint32_t worse = Peer(pimInt, 3);
    ASSERT_NE(Neighbour(pimInt, better, kForever), nullptr);
    ASSERT_NE(Neighbour(pimInt, worse, kForever), nullptr);
    Receive(pimInt, better, PIM4_ALL_PIM_ROUTERS, Bsm(better, 5, {}));
    EXPECT_EQ(Bsr().state, PIM4_BSR_ACCEPT_PREFERRED);
    Seconds(60);
    Receive(pimInt, worse, PIM4_ALL_PIM_ROUTERS, Bsm(worse, 1, {}));
    EXPECT_EQ(Bsr().bsrAddress, better);
    Seconds(68);
    EXPECT_EQ(Bsr().state, PIM4_BSR_ACCEPT_PREFERRED);
    Seconds(4);
    EXPECT_EQ(Bsr().state, PIM4_BSR_ACCEPT_ANY);
    EXPECT_EQ(Bsr().bsrAddress, 0u);
    Receive(pimInt, worse, PIM4_ALL_PIM_ROUTERS, Bsm(worse, 1, {}));
    EXPECT_EQ(Bsr().state, PIM4_BSR_ACCEPT_PREFERRED);
    EXPECT_EQ(Bsr().bsrAddress, worse);
}

// A prefix a complete bootstrap message lists without RPs leaves the RP set,
// except on the elected BSR; an RP no message refreshes leaves at the end of
// its holdtime.
TEST_F(PimBsrTest, EmptyPrefixAndHoldtimeRemoveFromTheRpSet)
{
    pim4InterfaceT *pimInt = PimOn(10);
    const uint32_t bsr = Peer(pimInt, 2);
    const uint32_t rpA = Ip(198, 18, 30, 1);
    const uint32_t rpB = Ip(198, 18, 30, 2);
    ASSERT_NE(Neighbour(pimInt, bsr), nullptr);
    Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS,
            Bsm(bsr, 5, {{Ip(239, 0, 0, 0), 8, {{rpA}}}, {kAllGroups, 4, {{rpB, 25}}}}, 1));
    EXPECT_EQ(RpSetRps(Ip(239, 0, 0, 0), k239Mask), std::vector<uint32_t>{rpA});
    EXPECT_EQ(RpSetRps(kAllGroups, kAllGroupsMask), std::vector<uint32_t>{rpB});
    Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS, Bsm(bsr, 5, {{Ip(239, 0, 0, 0), 8, {}}}, 2));
    EXPECT_TRUE(RpSetRps(Ip(239, 0, 0, 0), k239Mask).empty());
    EXPECT_EQ(RpSetRps(kAllGroups, kAllGroupsMask), std::vector<uint32_t>{rpB});
    Seconds(31);
    EXPECT_EQ(Bsr().rpSetGroupCount, 0u);

    // The same empty prefix applied while this router is the elected BSR.
    struct caseT {
        uint32_t state;
        bool kept;
    };
    for (const caseT &c : {caseT{PIM4_BSR_ELECTED, true}, caseT{PIM4_BSR_CANDIDATE, false}}) {
        SCOPED_TRACE(c.state);
        pim4RPSetGroupT *entry = pim4RPSetGroupAdd(&Bsr(), Ip(239, 0, 0, 0), k239Mask);
        ASSERT_NE(entry, nullptr);
        ASSERT_NE(pim4RPSetRPAdd(&entry->rpList, entry, rpA), nullptr);
        entry->rpCount = 1;
        ASSERT_NE(pim4NewRPSetGroupAdd(&Bsr(), Ip(239, 0, 0, 0), k239Mask, 0), nullptr);
        Bsr().state = c.state;
        pim4RPSetUpdate(&Bsr(), 0, 0);
        EXPECT_EQ(RpSetRps(Ip(239, 0, 0, 0), k239Mask).size(), c.kept ? 1u : 0u);
        EXPECT_EQ(Bsr().newSetGroupCount, 0u);
        if (pim4RPSetGroupT *left = pim4RPSetGroupFind(Ip(239, 0, 0, 0), k239Mask, 1))
            pim4RPSetGroupDelete(left);
    }
}

// Hash mask length 30 with two RPs of one priority: groups that differ only
// in their last two bits map to the same RP, and both RPs get groups; a lower
// priority value wins over any hash.
TEST_F(PimBsrTest, HashMapsGroupsByTheirMaskedAddress)
{
    const uint32_t rpA = Ip(198, 18, 10, 2);
    const uint32_t rpB = Ip(198, 18, 10, 3);
    Bsr().bsrHashMaskLen = 30;
    pim4RPSetGroupT *entry = pim4RPSetGroupAdd(&Bsr(), kAllGroups, kAllGroupsMask);
    ASSERT_NE(entry, nullptr);
    pim4RPSetRPT *a = pim4RPSetRPAdd(&entry->rpList, entry, rpA);
    pim4RPSetRPT *b = pim4RPSetRPAdd(&entry->rpList, entry, rpB);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    entry->rpCount = 2;
    a->priority = b->priority = 192;
    // The PIM-SM hash of 239.1.1.1 and 239.1.1.2 over the RPs, and of the
    // prefix address (the group-independent form).
    EXPECT_EQ(pim4RPHash(Ip(239, 1, 1, 1), rpA), 602639960u);
    EXPECT_EQ(pim4RPHash(Ip(239, 1, 1, 2), rpB), 1646608363u);
    EXPECT_EQ(pim4RPHash(kAllGroups, rpA), 1210250584u);
    std::set<uint32_t> chosen;
    for (uint32_t block = 0; block < 64; block += 4) {
        uint32_t first = 0;
        ASSERT_EQ(pim4RPSelectByHash(Ip(239, 1, 1, block), &first, entry), 0u);
        chosen.insert(first);
        for (uint32_t low = 1; low < 4; ++low) {
            uint32_t rp = 0;
            ASSERT_EQ(pim4RPSelectByHash(Ip(239, 1, 1, block + low), &rp, entry), 0u);
            EXPECT_EQ(rp, first) << "group 239.1.1." << block + low;
        }
    }
    EXPECT_EQ(chosen, (std::set<uint32_t>{rpA, rpB}));
    b->priority = 1;
    for (uint32_t group = 0; group < 16; ++group) {
        uint32_t rp = 0;
        ASSERT_EQ(pim4RPSelectByHash(Ip(239, 1, 1, group), &rp, entry), 0u);
        EXPECT_EQ(rp, rpB);
    }
}

// C-RP-Advertisements enter the incoming set only on the elected BSR:
// prefix count 0 stands for 224.0.0.0/4, a unicast prefix is skipped; the
// next bootstrap message carries them.
TEST_F(PimBsrTest, CandidateRpAdvertisementsOnTheElectedBsr)
{
    struct caseT {
        const char *name;
        std::vector<std::pair<uint32_t, uint32_t>> prefixes;  // group, mask length
        std::vector<std::pair<uint32_t, uint32_t>> expected;  // group, mask
    };
    const caseT cases[] = {
        {"prefix count 0", {}, {{kAllGroups, kAllGroupsMask}}},
        {"two prefixes and a unicast one",
         {{Ip(239, 1, 0, 0), 16}, {Ip(10, 0, 0, 0), 8}, {Ip(232, 0, 0, 0), 8}},
         {{Ip(232, 0, 0, 0), k239Mask}, {Ip(239, 1, 0, 0), Ip(255, 255, 0, 0)}}},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4InterfaceT *pimInt = PimOn(10);
        const uint32_t rp = Peer(pimInt, 2);
        auto advertise = [&] {
            std::vector<uint8_t> body(PIM4_MSG_BUFFER);
            pim4WriterT writer{};
            pim4WriterInit(&writer, body.data(), static_cast<uint32_t>(body.size()));
            const pim4CRPAdvT adv{0, 5, 150, rp};
            pim4CRPAdvBuild(&writer, &adv);
            for (const auto &[group, length] : c.prefixes)
                pim4CRPAdvPrefixAdd(&writer, group, length);
            uint32_t length = 0;
            EXPECT_EQ(pim4MsgFinish(&writer, PIM4_TYPE_C_RP_ADV, &length), PIM4_MSG_OK);
            body.resize(length);
            Receive(pimInt, rp, pimInt->address, body);
        };
        // Not the BSR: counted, not taken.
        advertise();
        EXPECT_EQ(Count(pimInt, PIM4_CNT_IN, 9), 1u);
        EXPECT_EQ(Bsr().newSetGroupCount, 0u);
        CandidateBsr(pimInt->address, 1);
        ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
        Sent();
        advertise();
        EXPECT_EQ(Bsr().newSetGroupCount, c.expected.size());
        Seconds(61);
        std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_BOOTSTRAP);
        ASSERT_EQ(sent.size(), 1u);
        pim4BsmHeaderT header{};
        const std::vector<bsmEntryT> entries = Entries(sent[0], &header);
        ASSERT_EQ(entries.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(entries[i].group, c.expected[i].first);
            EXPECT_EQ(RpSetRps(c.expected[i].first, c.expected[i].second), std::vector<uint32_t>{rp});
        }
        PimAfresh();
    }
}

// An RP set too large for one packet leaves in fragments with one tag, each
// body at most 1456 bytes; the prefix split between two fragments is in both
// with the same RP count. A router given the fragments stores the prefix only
// once the last one has come.
TEST_F(PimBsrTest, LargeRpSetLeavesInFragments)
{
    pim4InterfaceT *pimInt = PimOn(10);
    CandidateBsr(pimInt->address, 1);
    ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
    constexpr uint32_t kRps = 200;
    for (uint32_t n = 0; n < kRps; ++n)
        ASSERT_EQ(pim4NewRPSetCandidateEnter(&Bsr(), kAllGroups, kAllGroupsMask, Ip(198, 19, n / 250, 1 + n % 250),
                                             192, 150),
                  0u);
    Sent();
    Seconds(61);
    const std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_BOOTSTRAP);
    ASSERT_GE(sent.size(), 2u);
    uint32_t tag = 0;
    uint32_t total = 0;
    for (size_t i = 0; i < sent.size(); ++i) {
        EXPECT_LE(sent[i].BodyLength(), PIM4_BSM_BODY_MAX);
        pim4BsmHeaderT header{};
        const std::vector<bsmEntryT> entries = Entries(sent[i], &header);
        if (i == 0)
            tag = header.fragmentTag;
        EXPECT_EQ(header.fragmentTag, tag);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].group, kAllGroups);
        EXPECT_EQ(entries[0].rpCount, kRps);
        EXPECT_EQ(entries[0].fragmentRpCount, entries[0].rps);
        total += entries[0].rps;
    }
    EXPECT_EQ(total, kRps);

    // The fragments received by a router that is not candidate.
    PimAfresh();
    pim4InterfaceT *receiver = PimOn(10);
    const uint32_t bsr = Peer(receiver, 2);
    ASSERT_NE(Neighbour(receiver, bsr), nullptr);
    for (size_t i = 0; i < sent.size(); ++i) {
        std::vector<uint8_t> message = sent[i].pim;
        // The fragments name the peer as BSR (its RPF check passes).
        message[PIM4_HDR_LEN + 6] = static_cast<uint8_t>(bsr >> 24);
        message[PIM4_HDR_LEN + 7] = static_cast<uint8_t>(bsr >> 16);
        message[PIM4_HDR_LEN + 8] = static_cast<uint8_t>(bsr >> 8);
        message[PIM4_HDR_LEN + 9] = static_cast<uint8_t>(bsr);
        std::vector<uint8_t> body(message.begin() + PIM4_HDR_LEN, message.end());
        Receive(receiver, bsr, PIM4_ALL_PIM_ROUTERS, Message(PIM4_TYPE_BOOTSTRAP, body));
        EXPECT_EQ(RpSetRps(kAllGroups, kAllGroupsMask).size(), i + 1 == sent.size() ? kRps : 0u);
    }
}

// The receive checks of a Bootstrap: each bad one counted bad, or wrong mode
// on a dense interface, and the RP set left alone.
TEST_F(PimBsrTest, BootstrapReceiveChecks)
{
    struct caseT {
        const char *name;
        uint32_t mode;
        uint32_t bsr;          // the BSR address the message names
        bool unicast;          // sent to this router's address
        bool acceptedBefore;   // a bootstrap message was accepted first
        int32_t rpCount;       // RP count announced for 239/8 (-1: the one RP)
        uint32_t badCount;
        uint32_t wrongCount;
        bool stored;
    };
    const uint32_t sender = Ip(198, 18, 10, 2);
    const caseT cases[] = {
        {"accepted", PIM4_MODE_SPARSE, sender, false, false, -1, 0, 0, true},
        {"BSR on the sender's subnet", PIM4_MODE_SPARSE, Ip(198, 18, 10, 3), false, false, -1, 0, 0, true},
        {"unicast before any was accepted", PIM4_MODE_SPARSE, sender, true, false, -1, 0, 0, true},
        {"unicast after one was accepted", PIM4_MODE_SPARSE, sender, true, true, -1, 1, 0, false},
        {"no route to the BSR", PIM4_MODE_SPARSE, Ip(198, 18, 99, 1), false, false, -1, 1, 0, false},
        {"multicast BSR", PIM4_MODE_SPARSE, Ip(239, 9, 9, 9), false, false, -1, 1, 0, false},
        {"dense interface", PIM4_MODE_DENSE, sender, false, false, -1, 0, 1, false},
        {"RP count changed between fragments", PIM4_MODE_SPARSE, sender, false, true, 3, 1, 0, false},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4InterfaceT *pimInt = PimOn(10, c.mode);
        ASSERT_EQ(Peer(pimInt, 2), sender);
        ASSERT_NE(Neighbour(pimInt, sender), nullptr);
        const uint32_t bsr = c.bsr;
        const uint32_t rp = Ip(198, 18, 30, 1);
        if (c.acceptedBefore) {
            // Fragment 1 of 2 RPs for 239/8 with tag 9.
            Receive(pimInt, sender, PIM4_ALL_PIM_ROUTERS,
                    Bsm(sender, 5, {{Ip(239, 0, 0, 0), 8, {{Ip(198, 18, 31, 1)}}, 2}}, 9));
            ASSERT_EQ(Count(pimInt, PIM4_CNT_BAD, 4), 0u);
        }
        const int32_t rpCount = c.rpCount < 0 && c.acceptedBefore ? 2 : c.rpCount;
        const uint32_t destination = c.unicast ? pimInt->address : PIM4_ALL_PIM_ROUTERS;
        Receive(pimInt, sender, destination, Bsm(bsr, 5, {{Ip(239, 0, 0, 0), 8, {{rp}}, rpCount}}, 9));
        EXPECT_EQ(Count(pimInt, PIM4_CNT_BAD, 4), c.badCount);
        EXPECT_EQ(Count(pimInt, PIM4_CNT_WRONG, 4), c.wrongCount);
        const std::vector<uint32_t> rps = RpSetRps(Ip(239, 0, 0, 0), k239Mask);
        EXPECT_EQ(std::find(rps.begin(), rps.end(), rp) != rps.end(), c.stored);
        PimAfresh();
    }
}

// An accepted bootstrap message goes on every sparse interface but the one
// it came on, and not on the other interfaces of equal-cost paths toward
// the BSR.
TEST_F(PimBsrTest, BootstrapNotForwardedOnEqualCostPathsTowardTheBsr)
{
    struct caseT {
        const char *name;
        uint32_t bsrNetwork;  // 198.18.<n>.0/24, the BSR at .1
        bool equalCost;
        std::vector<uint32_t> forwardedOn;  // VLANs
    };
    const caseT cases[] = {
        {"one path", 98, false, {20, 30}},
        {"two equal-cost paths", 99, true, {30}},
    };
    for (const caseT &c : cases) {
        const uint32_t network = Ip(198, 18, c.bsrNetwork, 0);
        const uint32_t bsr = network | 1;
        SCOPED_TRACE(c.name);
        pim4InterfaceT *a = PimOn(10);
        pim4InterfaceT *b = PimOn(20);
        pim4InterfaceT *other = PimOn(30);
        for (const pim4InterfaceT *pimInt : {a, b, other})
            ASSERT_NE(Neighbour(pimInt, Peer(pimInt, 2), kForever), nullptr);
        const uint32_t mask = Ip(255, 255, 255, 0);
        ASSERT_NE(Route(network, mask, Peer(a, 2), ipLogIntGet(a->ifIndex, 0), IP_PROTO_STATIC), nullptr);
        if (c.equalCost) {
            ASSERT_NE(Route(network, mask, Peer(b, 2), ipLogIntGet(b->ifIndex, 0), IP_PROTO_STATIC), nullptr);
        }
        pim4InterfaceT *rpfInt = nullptr;
        const ipRouteT *route = nullptr;
        uint32_t code = 0;
        const pim4NbrT *rpfNbr = pim4GetRPFNeighbor(bsr, &rpfInt, &route, &code);
        ASSERT_NE(rpfNbr, nullptr);
        ASSERT_EQ(rpfInt, a);
        Sent();
        Receive(a, rpfNbr->address, PIM4_ALL_PIM_ROUTERS, Bsm(bsr, 5, {}));
        EXPECT_EQ(Bsr().bsrAddress, bsr);
        std::vector<uint32_t> vlans;
        for (const pimSentT &sent : SentOfType(PIM4_TYPE_BOOTSTRAP))
            vlans.push_back(ipIntGetVid(sent.ifIndex));
        EXPECT_EQ(vlans, c.forwardedOn);
        PimAfresh();
    }
}

// A candidate RP that is not the BSR advertises its prefixes unicast to the
// BSR from its own address, in messages of at most 1456 body bytes before
// the last prefix.
TEST_F(PimBsrTest, CandidateRpAdvertisesToTheBsr)
{
    pim4InterfaceT *pimInt = PimOn(10);
    const uint32_t bsr = Peer(pimInt, 2);
    ASSERT_NE(Neighbour(pimInt, bsr), nullptr);
    Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS, Bsm(bsr, 5, {}));
    ASSERT_EQ(Bsr().bsrAddress, bsr);
    constexpr uint32_t kPrefixes = 200;
    for (uint32_t n = 0; n < kPrefixes; ++n)
        ASSERT_NE(pim4ConfigC_RPGroupListAdd(Ip(239, n, 0, 0), Ip(255, 255, 0, 0)), nullptr);
    Bsr().candRPAddress = pimInt->address;
    Bsr().candRPActive = 1;
    Bsr().candRPHoldtime = 150;
    Sent();
    pim4CRPAdvTimerExpiry(reinterpret_cast<uintptr_t>(&Bsr()));
    const std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_C_RP_ADV);
    ASSERT_EQ(sent.size(), 2u);
    uint32_t total = 0;
    for (const pimSentT &s : sent) {
        EXPECT_EQ(s.destination, bsr);
        EXPECT_EQ(s.source, pimInt->address);
        EXPECT_LE(s.BodyLength(), PIM4_BSM_BODY_MAX + 8);
        pim4CRPAdvT adv{};
        uint32_t prefixes = 0;
        EXPECT_EQ(pim4CRPAdvParse(s.Body(), s.BodyLength(), &adv, &prefixes,
                                  [](void *c, const pim4EncGroupT *) -> uint32_t {
                                      ++*static_cast<uint32_t *>(c);
                                      return 0;
                                  }),
                  PIM4_MSG_OK);
        EXPECT_EQ(adv.prefixCount, prefixes);
        EXPECT_EQ(adv.rp, pimInt->address);
        EXPECT_EQ(adv.priority, PIM4_DEFAULT_C_RP_PRIORITY);
        EXPECT_EQ(adv.holdtime, 150u);
        total += prefixes;
    }
    EXPECT_EQ(total, kPrefixes);
    EXPECT_TRUE(utlTimerIsRunning(&Bsr().candRPAdvTimer));

    // The interface toward the BSR deleted: nothing goes out through the
    // record it left behind.
    pim4InterfaceDelete(pimInt);
    pim4CRPAdvTimerExpiry(reinterpret_cast<uintptr_t>(&Bsr()));
    EXPECT_TRUE(SentOfType(PIM4_TYPE_C_RP_ADV).empty());
}

// The RP of a (*,G): a static RP prefix wins over the RP set for its
// groups; deleting it lets the RP set choose again (logged), and the static
// RP's entry goes. A new hash mask length chooses every (*,G)'s RP again.
TEST_F(PimBsrTest, StaticRpOverridesTheRpSetAndTheHashMaskLengthRechooses)
{
    pim4InterfaceT *pimInt = PimOn(10);
    const uint32_t bsr = Peer(pimInt, 2);
    const uint32_t rpX = Peer(pimInt, 2);
    const uint32_t rpY = Peer(pimInt, 4);
    const uint32_t staticRp = Peer(pimInt, 3);
    // Every RP is a neighbour: an RP entry needs its RPF neighbour.
    for (uint32_t router : {rpX, rpY, staticRp})
        ASSERT_NE(Neighbour(pimInt, router, kForever), nullptr);
    LogAll();
    Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS, Bsm(bsr, 5, {{kAllGroups, 4, {{rpX}}}}, 1));
    pim4StaticRPT *rp = pim4StaticRPListAdd(staticRp);
    ASSERT_NE(rp, nullptr);
    ASSERT_NE(pim4StaticRPGroupAdd(rp, Ip(239, 1, 0, 0), Ip(255, 255, 0, 0)), nullptr);
    pim4RPSetUpdate(&Bsr(), 0, 1);
    pim4StarGT *inStatic = pim4StarGListAdd(Ip(239, 1, 1, 1), 0xFFFFFFFF);
    pim4StarGT *outside = pim4StarGListAdd(Ip(239, 2, 2, 2), 0xFFFFFFFF);
    ASSERT_TRUE(inStatic != nullptr && outside != nullptr);
    EXPECT_EQ(inStatic->rpEntry->rpAddress, staticRp);
    EXPECT_EQ(outside->rpEntry->rpAddress, rpX);
    Logs();

    pim4StaticRPListDelete(rp);
    pim4RPSetUpdate(&Bsr(), 0, 1);
    EXPECT_EQ(inStatic->rpEntry->rpAddress, rpX);
    EXPECT_EQ(pim4RPListFind(staticRp), nullptr);
    char expected[80];
    utlSprint(expected, "PIM RP changed from %I to %I for group %I", staticRp, 0u, rpX, 0u, Ip(239, 1, 1, 1), 0u);
    EXPECT_EQ(Logs(), std::vector<std::string>{expected});

    // Two RPs with hash mask length 30: groups of different /30 blocks that
    // hash to different RPs share one once the mask length is 0.
    Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS, Bsm(bsr, 5, {{kAllGroups, 4, {{rpX}, {rpY}}}}, 2, 30));
    std::vector<pim4StarGT *> groups;
    for (uint32_t block = 0; block < 64 && groups.size() < 2; block += 4) {
        pim4StarGT *starG = pim4StarGListAdd(Ip(239, 3, 3, block), 0xFFFFFFFF);
        ASSERT_NE(starG, nullptr);
        if (groups.empty() || groups[0]->rpEntry != starG->rpEntry)
            groups.push_back(starG);
    }
    ASSERT_EQ(groups.size(), 2u);
    Receive(pimInt, bsr, PIM4_ALL_PIM_ROUTERS, Bsm(bsr, 5, {{kAllGroups, 4, {{rpX}, {rpY}}}}, 3, 0));
    EXPECT_EQ(Bsr().bsrHashMaskLen, 0u);
    EXPECT_EQ(groups[0]->rpEntry, groups[1]->rpEntry);
}

// The IPv4 core's questions: the candidate BSR's and the candidate RP's
// addresses are in use, and a local interface either is bound to.
TEST_F(PimBsrTest, AddressesInUse)
{
    const uint32_t candBsr = Ip(198, 18, 40, 1);
    const uint32_t candRP = Ip(198, 18, 40, 2);
    CandidateBsr(candBsr, 1);
    Bsr().candRPAddress = candRP;
    ASSERT_NE(pim4ConfigC_RPGroupListAdd(kAllGroups, kAllGroupsMask), nullptr);
    Bsr().candRPInterfaceSet = 1;
    Bsr().candRPIfIndex = IP_INT_LOCAL_INDEX;
    Bsr().candRPLogInt = 3;
    struct caseT {
        uint32_t address;
        uint32_t inUse;
    };
    for (const caseT &c : {caseT{candBsr, 1}, caseT{candRP, 1}, caseT{Ip(198, 18, 40, 3), 0}, caseT{0, 0}})
        EXPECT_EQ(pim4AddressInUse(c.address), c.inUse) << c.address;
    EXPECT_EQ(pim4CandidateIntAddress(IP_INT_LOCAL_INDEX, 3), 1u);
    EXPECT_EQ(pim4CandidateIntAddress(IP_INT_LOCAL_INDEX, 4), 0u);
    EXPECT_EQ(pim4CandidateIntAddress(3, 3), 0u);
}

// Candidates configured while no interface had an address take the first
// address that comes: the candidate BSR starts as pending, the candidate RP
// advertises 3 s later.
TEST_F(PimBsrTest, CandidatesWithoutAddressTakeTheFirstOneAdded)
{
    pim4Enable();
    Bsr().candBsrEnabled = 1;  // configured, waiting for an address
    ASSERT_NE(pim4ConfigC_RPGroupListAdd(kAllGroups, kAllGroupsMask), nullptr);
    pim4InterfaceT *pimInt = PimOn(10);
    pim4InterfaceAddressBeingAdded(pimInt->ifIndex, pimInt->logIntNumber);
    EXPECT_EQ(Bsr().candBsrAddress, pimInt->address);
    EXPECT_EQ(Bsr().state, PIM4_BSR_PENDING);
    EXPECT_EQ(Bsr().candRPAddress, pimInt->address);
    EXPECT_EQ(Bsr().candRPActive, 1u);
    EXPECT_EQ(utlTimerRemainingGet(&Bsr().candRPAdvTimer), PIM4_C_RP_FIRST_TIMEOUT);
    EXPECT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
}

// Deleting the address the candidate BSR uses while it is the elected BSR
// clears the elected BSR and starts the candidacy again with another address.
TEST_F(PimBsrTest, CandidateBsrAddressDeleted)
{
    pim4InterfaceT *pimInt = PimOn(10);
    pim4InterfaceT *other = PimOn(20);
    CandidateBsr(pimInt->address, 1);
    ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
    ASSERT_EQ(Bsr().bsrAddress, pimInt->address);
    pim4InterfaceAddressBeingDeleted(pimInt->ifIndex, pimInt->logIntNumber);
    EXPECT_EQ(Bsr().candBsrAddress, other->address);
    EXPECT_EQ(Bsr().state, PIM4_BSR_PENDING);
    EXPECT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
    EXPECT_EQ(Bsr().bsrAddress, other->address);
}

}  // namespace

namespace {

// A candidate BSR added for a down interface (as at boot, the script
// running before the links come up) is kept configured only, whatever
// happens meanwhile, and starts as pending when that interface comes up;
// another interface going down and up leaves it alone.
TEST_F(PimBsrTest, CandidateBsrAddedForADownInterfaceStartsWhenItComesUp)
{
    struct caseT {
        const char *name;
        bool addedAndDeletedBefore;  // while the interface was up
        bool bsmHeard;               // another BSR's message on another link
        bool pimRestarted;           // DISABLE and ENABLE PIM while down
    };
    const caseT cases[] = {
        {"added while down", false, false, false},
        {"another BSR heard meanwhile", false, true, false},
        {"added, deleted and added again", true, false, false},
        {"PIM disabled and enabled meanwhile", false, true, true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        pim4InterfaceT *pimInt = PimOn(10);
        pim4InterfaceT *other = PimOn(20);
        if (c.addedAndDeletedBefore) {
            Run("add pim bsrcandidate interface=vlan10");
            ASSERT_EQ(Bsr().state, PIM4_BSR_PENDING);
            Run("delete pim bsrcandidate");
            Sent();
        }
        Link(pimInt, false);
        const std::string added = Run("add pim bsrcandidate interface=vlan10 preference=9");
        EXPECT_TRUE(ConfiguredOnly()) << added;
        if (c.bsmHeard) {
            const uint32_t known = Peer(other, 2);
            ASSERT_NE(Neighbour(other, known, kForever), nullptr);
            Receive(other, known, PIM4_ALL_PIM_ROUTERS, Bsm(known, 1, {}));
            ASSERT_EQ(Bsr().bsrAddress, known);
        }
        if (c.pimRestarted) {
            Run("disable pim");
            Run("enable pim");
        }
        Link(other, false);
        Link(other, true);
        Seconds(13);
        EXPECT_TRUE(ConfiguredOnly());
        EXPECT_EQ(BsrsNamed().count(pimInt->address), 0u);
        Link(pimInt, true);
        EXPECT_EQ(Bsr().state, PIM4_BSR_PENDING);
        EXPECT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
        EXPECT_EQ(Bsr().bsrAddress, pimInt->address);
        PimAfresh();
    }
}

// A running candidate BSR whose interface goes down stops and is kept
// configured only: pending, it is never elected under the down interface's
// address; elected, it sends one last bootstrap message with priority 0.
// Either way it starts again when the interface comes back up.
TEST_F(PimBsrTest, CandidateBsrWhoseInterfaceGoesDownStartsAgainOnTheNextUp)
{
    for (const bool elected : {false, true}) {
        SCOPED_TRACE(elected ? "elected" : "pending");
        pim4InterfaceT *pimInt = PimOn(10);
        PimOn(20);
        Run("add pim bsrcandidate interface=vlan10");
        ASSERT_EQ(Bsr().state, PIM4_BSR_PENDING);
        if (elected) {
            ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
        }
        Sent();
        Link(pimInt, false);
        const std::vector<pimSentT> last = SentOfType(PIM4_TYPE_BOOTSTRAP);
        EXPECT_EQ(last.empty(), !elected);
        for (const pimSentT &sent : last) {
            pim4BsmHeaderT header{};
            Entries(sent, &header);
            EXPECT_EQ(header.bsr, pimInt->address);
            EXPECT_EQ(header.priority, 0u);
        }
        EXPECT_TRUE(ConfiguredOnly());
        Seconds(13);
        EXPECT_TRUE(ConfiguredOnly());
        EXPECT_TRUE(SentOfType(PIM4_TYPE_BOOTSTRAP).empty());
        Link(pimInt, true);
        EXPECT_EQ(Bsr().state, PIM4_BSR_PENDING);
        EXPECT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
        EXPECT_EQ(Bsr().bsrAddress, pimInt->address);
        PimAfresh();
    }
}

// SET PIM BSRCANDIDATE while pending changes the BSR the router holds
// itself as, so it is elected with the preference and hash mask length
// configured, as when ADD had given them.
TEST_F(PimBsrTest, SetWhilePendingIsElectedWithTheNewPreference)
{
    pim4InterfaceT *pimInt = PimOn(10);
    const std::string added = Run("add pim bsrcandidate interface=vlan10");
    ASSERT_EQ(Bsr().state, PIM4_BSR_PENDING) << added;
    const std::string set = Run("set pim bsrcandidate preference=9 hashmasklength=26");
    EXPECT_EQ(Bsr().bsrPriority, 9u) << set;
    EXPECT_EQ(Bsr().bsrHashMaskLen, 26u);
    ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
    EXPECT_EQ(Bsr().bsrAddress, pimInt->address);
    EXPECT_EQ(Bsr().bsrPriority, 9u);
    EXPECT_EQ(Bsr().bsrHashMaskLen, 26u);
}


// SET PIM BSRCANDIDATE INTERFACE= moves the candidate: pending, it is
// elected under the new address; moved to a down interface it stops (its
// last bootstrap message under the address it was elected with) and starts
// when that interface comes up.
TEST_F(PimBsrTest, SetInterfaceMovesTheCandidateBsr)
{
    PimOn(10);
    pim4InterfaceT *other = PimOn(20);
    pim4InterfaceT *third = PimOn(30);
    Run("add pim bsrcandidate interface=vlan10");
    ASSERT_EQ(Bsr().state, PIM4_BSR_PENDING);
    const std::string set = Run("set pim bsrcandidate interface=vlan20");
    ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u) << set;
    EXPECT_EQ(Bsr().bsrAddress, other->address);
    pim4BsmHeaderT header{};
    const std::vector<pimSentT> sent = SentOfType(PIM4_TYPE_BOOTSTRAP);
    ASSERT_FALSE(sent.empty());
    Entries(sent.back(), &header);
    EXPECT_EQ(header.bsr, other->address);

    Link(third, false);
    Run("set pim bsrcandidate interface=vlan30");
    EXPECT_TRUE(ConfiguredOnly());
    for (const pimSentT &last : SentOfType(PIM4_TYPE_BOOTSTRAP)) {
        Entries(last, &header);
        EXPECT_EQ(header.bsr, other->address);
        EXPECT_EQ(header.priority, 0u);
    }
    Link(third, true);
    EXPECT_LE(SecondsUntil(PIM4_BSR_ELECTED, 13), 13u);
    EXPECT_EQ(Bsr().bsrAddress, third->address);
}

// A hash mask length set while pending chooses the RPs of the (*,G)
// entries again, as one set while elected does: groups of two /30 blocks
// that hash to different RPs share one once the length is 0.
TEST_F(PimBsrTest, HashMaskLengthSetWhilePendingRechoosesTheRps)
{
    pim4InterfaceT *pimInt = PimOn(10);
    const uint32_t known = Peer(pimInt, 2);
    const uint32_t rpY = Peer(pimInt, 4);
    for (uint32_t router : {known, rpY})
        ASSERT_NE(Neighbour(pimInt, router, kForever), nullptr);
    // The second, unchanged message leaves the prefix unchanged: only the
    // hash mask length can make its groups choose again.
    for (uint32_t tag : {1, 2})
        Receive(pimInt, known, PIM4_ALL_PIM_ROUTERS, Bsm(known, 1, {{kAllGroups, 4, {{known}, {rpY}}}}, tag, 30));
    std::vector<pim4StarGT *> groups;
    for (uint32_t block = 0; block < 64 && groups.size() < 2; block += 4) {
        pim4StarGT *starG = pim4StarGListAdd(Ip(239, 3, 3, block), 0xFFFFFFFF);
        ASSERT_NE(starG, nullptr);
        if (groups.empty() || groups[0]->rpEntry != starG->rpEntry)
            groups.push_back(starG);
    }
    ASSERT_EQ(groups.size(), 2u);
    Run("add pim bsrcandidate interface=vlan10 preference=9 hashmasklength=30");
    ASSERT_EQ(Bsr().state, PIM4_BSR_PENDING);
    Run("set pim bsrcandidate hashmasklength=0");
    ASSERT_LE(SecondsUntil(PIM4_BSR_ELECTED, 6), 6u);
    EXPECT_EQ(Bsr().bsrHashMaskLen, 0u);
    EXPECT_EQ(groups[0]->rpEntry, groups[1]->rpEntry);
}

}  // namespace
