// Sessions, path states and reservation states: lookups, the order of the
// lists, what is counted and logged, and that deleting gives every record
// back.
#include "rsvp_fixture.h"

#include <string>

namespace {

constexpr uint32_t GROUP_f = ipgAddr(239, 1, 1, 1);
constexpr uint8_t UDP_f = 17;
constexpr uint8_t TCP_f = 6;

class rsvpModelStateTest : public rsvpTest {};

TEST_F(rsvpModelStateTest, APortOfZeroMatchesAnyPortInLookups)
{
    rsvpSessionT *ported = rsvpSessionCreate(HOST20, UDP_f, 5000);
    rsvpSessionT *portless = rsvpSessionCreate(HOST30, UDP_f, 0);
    ASSERT_NE(ported, nullptr);
    ASSERT_NE(portless, nullptr);
    struct caseT {
        uint32_t address;
        uint8_t protocol;
        uint16_t port;
        rsvpSessionT *found;
    };
    const caseT cases[] = {
        {HOST20, UDP_f, 5000, ported}, {HOST20, UDP_f, 0, ported},   {HOST20, UDP_f, 5001, nullptr},
        {HOST20, TCP_f, 5000, nullptr}, {HOST10, UDP_f, 5000, nullptr}, {HOST30, UDP_f, 0, portless},
        {HOST30, UDP_f, 7, portless},   {HOST30, TCP_f, 0, nullptr},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(rsvpSessionFind(c.address, c.protocol, c.port), c.found) << c.address << " " << c.port;
    EXPECT_EQ(rsvpSessionHash(HOST20, UDP_f, 5000), rsvpSessionHash(HOST20, UDP_f, 0));
    EXPECT_EQ(rsvpCounters_g.sessions, 2u);
}

TEST_F(rsvpModelStateTest, ASessionIsMadeWithItsKeyTimersAndLogLine)
{
    rsvpSessionT *session = rsvpSessionCreate(GROUP_f, UDP_f, 5000);
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(session->multicast, 1u);
    EXPECT_EQ(session->refreshPeriod, RSVP_REFRESH_PERIOD);
    EXPECT_EQ(session->hash, rsvpSessionHash(GROUP_f, UDP_f, 5000));
    EXPECT_FALSE(utlTimerIsRunning(&session->pathRefreshTimer));
    EXPECT_FALSE(utlTimerIsRunning(&session->resvRefreshTimer));
    EXPECT_EQ(session->pathRefreshTimer.queue, &rsvpTimerQueue_g);
    EXPECT_EQ(session->resvRefreshTimer.argument, reinterpret_cast<uintptr_t>(session));
    EXPECT_EQ(rsvpSessionCreate(HOST20, UDP_f, 1)->multicast, 0u);
    std::vector<logRecordedT> logs = Logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].text, "Session 239.1.1.1:5000 UDP has been added");
    EXPECT_EQ(logs[0].source, "rsvpmain");
    EXPECT_EQ(logs[0].line, 462u);
    EXPECT_EQ(logs[0].module, RSVP_MODULE_ID);
    EXPECT_EQ(logs[0].type, RSVP_LOG_TYPE);
    EXPECT_EQ(logs[0].subtype, RSVP_LOG_SESSION_ADDED);
    EXPECT_EQ(logs[0].severity & 0xFF, 3u);
}

TEST_F(rsvpModelStateTest, TheSessionTextNamesTheProtocol)
{
    const std::pair<uint8_t, const char *> cases[] = {
        {1, "198.18.91.2:0 ICMP"},  {6, "198.18.91.2:0 TCP"},   {8, "198.18.91.2:0 EGP"},  {17, "198.18.91.2:0 UDP"},
        {46, "198.18.91.2:0 RSVP"}, {89, "198.18.91.2:0 OSPF"}, {50, "198.18.91.2:0 50"},
    };
    for (const auto &[protocol, text] : cases) {
        rsvpSessionT session{};
        session.destAddress = HOST20;
        session.protocolId = protocol;
        char buffer[RSVP_SESSION_TEXT_SIZE];
        rsvpSessionText(&session, buffer, sizeof buffer);
        EXPECT_STREQ(buffer, text);
    }
    rsvpSessionT widest{};
    widest.destAddress = 0xFFFFFFFF;
    widest.protocolId = 255;
    widest.destPort = 65535;
    char buffer[RSVP_SESSION_TEXT_SIZE];
    rsvpSessionText(&widest, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "255.255.255.255:65535 255");
}

TEST_F(rsvpModelStateTest, TheLastPathStateTakesItsSessionAndEveryStateWithIt)
{
    rsvpSessionT *session = rsvpSessionCreate(HOST20, UDP_f, 5000);
    ASSERT_NE(session, nullptr);
    rsvpPathStateT *first = rsvpPathStateCreate(session, HOST10, 4000, IfCode(VID10), HOST10, 0x10000);
    rsvpPathStateT *second = rsvpPathStateCreate(session, HOST30, 4000, IfCode(VID30), HOST30, 0x30000);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(first->tspec, nullptr);
    EXPECT_EQ(first->refreshPeriod, 0u);
    rsvpAddressListAdd(first->outIfList, IfCode(VID20));
    rsvpResvStateT *resv = rsvpResvStateCreate(session, HOST20, IfCode(VID20), RSVP_STYLE_FF, IfCode(VID20));
    ASSERT_NE(resv, nullptr);
    EXPECT_EQ(resv->flowspec, nullptr);
    resv->flowspec = rsvpFlowspecAlloc();
    rsvpFilterListAdd(resv->filterList, HOST10, 4000);
    rsvpAddressListAdd(resv->scopeList, HOST10);
    EXPECT_EQ(rsvpCounters_g.paths, 2u);
    EXPECT_EQ(rsvpCounters_g.resvStates, 1u);
    Logs();

    rsvpPathStateDelete(first);
    EXPECT_EQ(rsvpSessionFind(HOST20, UDP_f, 5000), session);
    EXPECT_EQ(LogTexts(), "Path deleted from sender 198.18.90.2 on session 198.18.91.2:5000 UDP\n");
    rsvpPathStateDelete(second);
    EXPECT_EQ(rsvpSessionFind(HOST20, UDP_f, 5000), nullptr);
    EXPECT_EQ(LogTexts(), "Path deleted from sender 198.18.92.2 on session 198.18.91.2:5000 UDP\n"
                          "Session 198.18.91.2:5000 UDP has been deleted\n");
    EXPECT_EQ(rsvpCounters_g.sessions + rsvpCounters_g.paths + rsvpCounters_g.resvStates, 0u);
    EXPECT_EQ(RecordsInUse(), 0u);
}

TEST_F(rsvpModelStateTest, AFreshStartGivesBackEverySessionAndState)
{
    for (uint16_t port = 1; port <= 40; ++port) {
        rsvpSessionT *session = rsvpSessionCreate(HOST20 + port, UDP_f, port);
        ASSERT_NE(session, nullptr);
        rsvpPathStateT *path = rsvpPathStateCreate(session, HOST10, port, IfCode(VID10), HOST10, 0);
        ASSERT_NE(path, nullptr);
        utlTimerTimeoutSet(&path->lifetimeTimer, 100);
        utlTimerStart(&path->lifetimeTimer);
        ASSERT_NE(rsvpResvStateCreate(session, HOST20, 0, RSVP_STYLE_WF, IfCode(VID20)), nullptr);
    }
    EXPECT_GT(RecordsInUse(), 120u);
    rsvpInit();
    EXPECT_EQ(RecordsInUse(), 0u);
    EXPECT_EQ(rsvpCounters_g.sessions, 0u);
    // No timer of a freed state is left to run.
    Seconds(11);
}

TEST_F(rsvpModelStateTest, PathStatesMatchBySenderThenHopOrIncomingInterface)
{
    rsvpSessionT *unicast = rsvpSessionCreate(HOST20, UDP_f, 5000);
    rsvpSessionT *group = rsvpSessionCreate(GROUP_f, UDP_f, 5000);
    ASSERT_NE(unicast, nullptr);
    ASSERT_NE(group, nullptr);
    rsvpPathStateT *path = rsvpPathStateCreate(unicast, HOST10, 4000, IfCode(VID10), HOST10, 0);
    rsvpPathStateT *member = rsvpPathStateCreate(group, HOST10, 4000, IfCode(VID10) | 3, HOST10, 0);
    ASSERT_NE(path, nullptr);
    ASSERT_NE(member, nullptr);
    struct caseT {
        rsvpSessionT *session;
        uint32_t sender;
        uint16_t port;
        rsvpIfCodeT inIfCode;
        uint32_t hop;
        rsvpPathStateT *found;
    };
    const caseT cases[] = {
        {unicast, HOST10, 4000, IfCode(VID30), HOST10, path},         // unicast: the hop counts
        {unicast, HOST10, 0, IfCode(VID10), HOST10, path},            // a port of 0 matches
        {unicast, HOST10, 4001, IfCode(VID10), HOST10, nullptr},
        {unicast, HOST10, 4000, IfCode(VID10), HOST30, nullptr},
        {unicast, HOST30, 4000, IfCode(VID10), HOST10, nullptr},
        {unicast, HOST10, 4000, RSVP_IF_CODE_LOCAL, 0, path},         // a local sender's key takes any
        {group, HOST10, 4000, IfCode(VID10) | 5, HOST30, member},      // multicast: the interface, not the hop
        {group, HOST10, 4000, IfCode(VID20) | 3, HOST10, nullptr},
        {group, HOST10, 4000, IfCode(VID10) | 0x0100 | 3, HOST10, nullptr},  // another logical interface
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(rsvpPathStateFind(c.session, c.sender, c.port, c.inIfCode, c.hop), c.found)
            << c.sender << " " << c.port << " " << std::hex << c.inIfCode << " " << c.hop;
    }
}

TEST_F(rsvpModelStateTest, StateListsAreOrderedByHopAddressThenStyle)
{
    rsvpSessionT *session = rsvpSessionCreate(HOST20, UDP_f, 5000);
    ASSERT_NE(session, nullptr);
    for (uint32_t hop : {HOST30, HOST10, OWN20, HOST20})
        ASSERT_NE(rsvpPathStateCreate(session, hop, 1, IfCode(VID10), hop, 0), nullptr);
    std::vector<uint32_t> hops;
    utlListIterT it{};
    utlListIterInit(&it, session->pathList);
    while (utlListIterValid(&it))
        hops.push_back(reinterpret_cast<rsvpPathStateT *>(utlListIterGet(&it))->prevHopAddress);
    EXPECT_EQ(hops, (std::vector<uint32_t>{HOST10, OWN20, HOST20, HOST30}));

    const std::pair<uint32_t, uint8_t> made[] = {
        {HOST30, RSVP_STYLE_WF}, {HOST20, RSVP_STYLE_SE}, {HOST20, RSVP_STYLE_FF}, {HOST10, RSVP_STYLE_WF}};
    for (const auto &[hop, style] : made)
        ASSERT_NE(rsvpResvStateCreate(session, hop, 0, style, IfCode(VID20)), nullptr);
    std::vector<std::pair<uint32_t, uint8_t>> order;
    utlListIterInit(&it, session->resvList);
    while (utlListIterValid(&it)) {
        const auto *resv = reinterpret_cast<rsvpResvStateT *>(utlListIterGet(&it));
        order.emplace_back(resv->nextHopAddress, resv->style);
    }
    EXPECT_EQ(order, (std::vector<std::pair<uint32_t, uint8_t>>{
                         {HOST10, RSVP_STYLE_WF}, {HOST20, RSVP_STYLE_FF}, {HOST20, RSVP_STYLE_SE}, {HOST30, RSVP_STYLE_WF}}));
}

TEST_F(rsvpModelStateTest, ReservationStatesMatchOnHopStyleAndForFfAndSeTheirFilters)
{
    rsvpSessionT *session = rsvpSessionCreate(HOST20, UDP_f, 5000);
    ASSERT_NE(session, nullptr);
    rsvpResvStateT *ff = rsvpResvStateCreate(session, HOST20, 0, RSVP_STYLE_FF, IfCode(VID20));
    rsvpResvStateT *wf = rsvpResvStateCreate(session, HOST30, 0, RSVP_STYLE_WF, IfCode(VID30));
    ASSERT_NE(ff, nullptr);
    ASSERT_NE(wf, nullptr);
    rsvpFilterListAdd(ff->filterList, HOST10, 4000);
    rsvpFilterListAdd(ff->filterList, OWN10, 4000);
    utlListT same = rsvpFilterListCreate();
    utlListT other = rsvpFilterListCreate();
    rsvpFilterListAdd(same, OWN10, 4000);   // the same set in another order
    rsvpFilterListAdd(same, HOST10, 4000);
    rsvpFilterListAdd(other, HOST10, 4000);
    EXPECT_EQ(rsvpResvStateFind(session, HOST20, RSVP_STYLE_FF, same), ff);
    EXPECT_EQ(rsvpResvStateFind(session, HOST20, RSVP_STYLE_FF, other), nullptr);
    EXPECT_EQ(rsvpResvStateFind(session, HOST20, RSVP_STYLE_SE, same), nullptr);
    EXPECT_EQ(rsvpResvStateFind(session, HOST30, RSVP_STYLE_WF, other), wf);
    EXPECT_EQ(rsvpResvStateFind(session, HOST20, RSVP_STYLE_WF, nullptr), nullptr);
    rsvpFilterListDestroy(same);
    rsvpFilterListDestroy(other);
}

TEST_F(rsvpModelStateTest, FilterAndAddressListsHoldNoDuplicates)
{
    utlListT filters = rsvpFilterListCreate();
    rsvpFilterT *first = rsvpFilterListAdd(filters, HOST10, 4000);
    EXPECT_EQ(rsvpFilterListAdd(filters, HOST10, 4000), first);
    rsvpFilterListAdd(filters, HOST10, 0);
    rsvpFilterListAdd(filters, HOST30, 4000);
    EXPECT_EQ(utlListCountGet(filters), 3u);
    EXPECT_EQ(rsvpFilterListHas(filters, HOST10, 0), 1u);  // filters compare ports exactly
    EXPECT_EQ(rsvpFilterListHas(filters, HOST30, 0), 0u);
    utlListT copy = rsvpFilterListCreate();
    rsvpFilterListAdd(copy, HOST30, 4000);
    EXPECT_EQ(rsvpFilterListCopy(copy, filters), 0u);
    EXPECT_EQ(rsvpFilterListEqual(copy, filters), 1u);
    rsvpFilterListRemove(copy, HOST10, 0);
    EXPECT_EQ(rsvpFilterListEqual(copy, filters), 0u);
    // In the order added.
    EXPECT_EQ(reinterpret_cast<rsvpFilterT *>(utlListGetFirst(filters)), first);
    rsvpFilterListDestroy(filters);
    rsvpFilterListDestroy(copy);

    utlListT codes = rsvpAddressListCreate();
    for (uint32_t value : {IfCode(VID10), 0u, IfCode(VID10), IfCode(VID20)})
        rsvpAddressListAdd(codes, value);
    EXPECT_EQ(utlListCountGet(codes), 3u);
    EXPECT_EQ(rsvpOutIfListHas(codes, 0), 1u);
    rsvpAddressListRemove(codes, 0);
    EXPECT_EQ(rsvpOutIfListHas(codes, 0), 0u);
    EXPECT_EQ(utlListCountGet(codes), 2u);
    utlListT replaced = rsvpAddressListCreate();
    rsvpAddressListAdd(replaced, IfCode(VID30));
    rsvpAddressListCopy(replaced, codes);
    EXPECT_EQ(rsvpAddressListEqual(replaced, codes), 1u);
    EXPECT_EQ(rsvpOutIfListHas(replaced, IfCode(VID30)), 0u);
    rsvpAddressListDestroy(codes);
    rsvpAddressListDestroy(replaced);
    EXPECT_EQ(RecordsInUse(), 0u);
}

}  // namespace
