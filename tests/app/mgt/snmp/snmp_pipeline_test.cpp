// The agent's receive side and pipeline without a wire: datagrams handed
// to the receive callback as the IP module would, the admission limits
// (queue fill, one source's burst, datagram length) with the memory
// message, one stage per service pass up to the answer, the drops and what
// each counts, the queue emptied at disable; and the traps held until the
// release, in order, at most 100 with the oldest dropped, each sent to the
// port it was held for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include "ip.h"
#include "mib_ii.h"
#include "log.h"
#include "mono.h"
#include "mono_app_main.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_community.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_mib_tables.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_send.h"
#include "snmp_stats.h"
#include "snmp_trap.h"
#include "snmp_trap_queue.h"
#include "snmp_trap_v1.h"
#include "sys.h"
#include "sys_product.h"

namespace {

constexpr uint32_t MANAGER = 0xC6120002;  // 198.18.0.2
constexpr uint32_t AGENT = 0xC6120001;    // 198.18.0.1

// The nodes down to MIB-II, so that the snmp group can hang there.
snmpMibObjectT node(std::initializer_list<uint32_t> oid)
{
    snmpMibObjectT descriptor{};
    for (uint32_t subId : oid)
        descriptor.oid[descriptor.oidLength++] = subId;
    return descriptor;
}
const snmpMibObjectT NODES[] = {node({1}),          node({1, 3}),          node({1, 3, 6}),
                                node({1, 3, 6, 1}), node({1, 3, 6, 1, 2}), node({1, 3, 6, 1, 2, 1}),
                                {}};

std::vector<std::vector<uint8_t>> answers_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    answers_f.emplace_back(data, data + length);
}

// A datagram as the IP module hands it over: IPv4 header, UDP header, data.
std::vector<uint8_t> datagram(const std::vector<uint8_t> &message, uint32_t source = MANAGER)
{
    return snmpTestDatagram(message, source, AGENT);
}

std::vector<uint8_t> get(uint32_t version, const std::string &community, uint8_t pduType = SNMP_BER_GET_REQUEST)
{
    return snmpTestMessage({version, community, pduType, 9, 0, 0}, {{{1, 3, 6, 1, 2, 1, 11, 1, 0}, snmpTestNull(), {}}});
}

// A request of community public for snmpInPkts.0 (a getnext: of snmpInPkts)
// with its own request-id.
std::vector<uint8_t> request(uint32_t version, int32_t requestId, uint8_t pduType = SNMP_BER_GET_REQUEST)
{
    const std::vector<uint32_t> name = pduType == SNMP_BER_GETNEXT_REQUEST
                                           ? std::vector<uint32_t>{1, 3, 6, 1, 2, 1, 11, 1}
                                           : std::vector<uint32_t>{1, 3, 6, 1, 2, 1, 11, 1, 0};
    return snmpTestMessage({version, "public", pduType, requestId, 0, 0}, {{name, snmpTestNull(), {}}});
}

// A scalar whose handler keeps the processor for SLOW_US, so that a few
// requests fill the row's budget.
constexpr uint32_t SLOW_US = 600;
static_assert(SLOW_US * 2 < MONO_APP_ROW_BUDGET_US && SLOW_US * 3 > MONO_APP_ROW_BUDGET_US);
uint32_t slowWord_f = 7;
uint32_t slowHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                     snmpValueT *value)
{
    const uint32_t start = sysMicrosecondsGet();
    while (sysMicrosecondsGet() - start < SLOW_US) {
    }
    return snmpScalarHandler(descriptor, binding, pduType, mode, value);
}
snmpMibObjectT slowObject(std::initializer_list<uint32_t> oid)
{
    snmpMibObjectT descriptor = node(oid);
    if (descriptor.oidLength == 9) {
        descriptor.type = SNMP_TYPE_INTEGER;
        descriptor.access = SNMP_ACCESS_READ;
        descriptor.data = &slowWord_f;
        descriptor.handler = slowHandler;
    }
    return descriptor;
}
const snmpMibObjectT SLOW_OBJECTS[] = {slowObject({1, 3, 6, 1, 2, 1, 99}), slowObject({1, 3, 6, 1, 2, 1, 99, 1}),
                                       slowObject({1, 3, 6, 1, 2, 1, 99, 1, 0}), {}};
constexpr uint32_t MANAGER_FLOOD = MANAGER + 1;

std::vector<uint8_t> slowGet(int32_t requestId)
{
    return snmpTestMessage({SNMP_VERSION_2C, "public", SNMP_BER_GET_REQUEST, requestId, 0, 0},
                           {{{1, 3, 6, 1, 2, 1, 99, 1, 0}, snmpTestNull(), {}}});
}

class snmpPipelineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
        sysUtilitiesInitialise();
    }

    void SetUp() override
    {
        // Levels of an empty base: the pool never counts as short.
        monoAppBufferLevelsCompute(0);
        snmpInit();
        // The tests serve the start's cold-start trap and release themselves.
        snmpWork_g = 0;
        snmpAnswerSenderSet(capture);
        snmpMibTreeCreate();
        ASSERT_EQ(snmpMibObjectsRegister(NODES), SNMP_REGISTER_OK);
        ASSERT_EQ(snmpMibObjectsRegister(mibSnmpObjects_g), SNMP_REGISTER_OK);
        snmpCommunityParamsT params{};
        snmpCommunityParamsInit(&params);
        std::strcpy(params.name, "public");
        params.managerAddress = MANAGER;
        params.managerPrefixLength = SNMP_MANAGER_HOST;
        ASSERT_EQ(snmpCommunityCreate(&params), 1u);
        snmpAgent_g.enabled = 1;
        answers_f.clear();
        logRecordedTake();
        snmpTrapRecordedTake();
        free_ = monoAppBufferFreeCountGet();
    }

    void TearDown() override
    {
        snmpRxQueueFlush();
        snmpTrapQueueInit();
        EXPECT_EQ(snmpVarBindInUseGet(), 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), free_) << "a buffer not given back";
        snmpCommunityPurge();
        snmpMibTreeCreate();
    }

    static void Receive(const std::vector<uint8_t> &packet) { snmpUdpReceive(packet.data(), 0, 0, nullptr); }
    // Service passes until the work word has no request left, at most 20.
    static uint32_t Serve()
    {
        uint32_t passes = 0;
        while ((snmpWork_g & SNMP_WORK_REQUEST) != 0 && passes < 20) {
            snmpService();
            ++passes;
        }
        return passes;
    }

    uint32_t free_ = 0;
};

// A pass that did not spend the row's budget leaves no request queued: the
// requests are taken through every stage to their answers in the order they
// came, a dropped one in between holding up none. A pass that load makes
// spend the budget proves nothing and is tried again.
TEST_F(snmpPipelineTest, QueuedRequestsAreAllAnsweredInOnePassInTheirOrder)
{
    bool tried = false;
    for (int attempt = 0; attempt < 20 && !tried; ++attempt) {
        answers_f.clear();
        const snmpCountersT before = snmpCounters_g;
        for (int32_t id = 1; id <= 4; ++id)
            Receive(datagram(request(id % 2 == 0 ? SNMP_VERSION_1 : SNMP_VERSION_2C, id,
                                     id == 3 ? SNMP_BER_GETNEXT_REQUEST : SNMP_BER_GET_REQUEST)));
        Receive(datagram(get(SNMP_VERSION_2C, "private")));
        Receive(datagram(request(SNMP_VERSION_2C, 5)));
        ASSERT_EQ(snmpRxQueueCountGet(), 6u);
        const uint32_t startUs = sysMicrosecondsGet();
        snmpService();
        if (monoAppRowBudgetSpent(startUs)) {
            Serve();
            continue;
        }
        tried = true;
        EXPECT_EQ(snmpRxQueueCountGet(), 0u);
        EXPECT_EQ(snmpWork_g & SNMP_WORK_REQUEST, 0u);
        EXPECT_EQ(snmpCounters_g.snmpInBadCommunityNames - before.snmpInBadCommunityNames, 1u);
        ASSERT_EQ(answers_f.size(), 5u);
        for (size_t i = 0; i < answers_f.size(); ++i) {
            snmpTestAnswerT answer{};
            ASSERT_TRUE(snmpTestAnswerDecode(answers_f[i], &answer));
            EXPECT_EQ(answer.pduType, SNMP_BER_RESPONSE);
            EXPECT_EQ(answer.requestId, static_cast<int32_t>(i + 1)) << "answered out of order";
            EXPECT_EQ(answer.version, i % 2 == 1 ? 0 : 1);
            ASSERT_EQ(answer.bindings.size(), 1u);
            EXPECT_EQ(answer.bindings[0].type, SNMP_TYPE_COUNTER32);
        }
    }
    EXPECT_TRUE(tried) << "every pass spent its budget";
}

// A request the budget cut off goes on from its stage on the next pass. With
// requests that each take more than a third of the budget, no pass answers
// more than three; all are answered in far fewer passes than one stage a
// pass would take, none lost and none answered twice.
TEST_F(snmpPipelineTest, TheBudgetBoundsAPassAndTheRestFollowOnTheNext)
{
    ASSERT_EQ(snmpMibObjectsRegister(SLOW_OBJECTS), SNMP_REGISTER_OK);
    constexpr int32_t COUNT = 12;
    constexpr size_t STAGES = 4;
    for (int32_t id = 1; id <= COUNT; ++id)
        Receive(datagram(slowGet(id)));
    std::vector<size_t> perPass;
    while ((snmpWork_g & SNMP_WORK_REQUEST) != 0 && perPass.size() < STAGES * COUNT) {
        const size_t before = answers_f.size();
        snmpService();
        perPass.push_back(answers_f.size() - before);
    }
    EXPECT_EQ(snmpWork_g & SNMP_WORK_REQUEST, 0u);
    ASSERT_EQ(answers_f.size(), static_cast<size_t>(COUNT));
    for (size_t i = 0; i < perPass.size(); ++i)
        EXPECT_LE(perPass[i], MONO_APP_ROW_BUDGET_US / SLOW_US + 1) << "pass " << i;
    EXPECT_LT(perPass.size(), STAGES * COUNT / 2) << "about one stage a pass";
    for (int32_t i = 0; i < COUNT; ++i) {
        snmpTestAnswerT answer{};
        ASSERT_TRUE(snmpTestAnswerDecode(answers_f[i], &answer));
        EXPECT_EQ(answer.requestId, i + 1);
    }
}

// A manager flooding the agent while a second asks once a pass: the first
// is cut to one queued request at a time once 30 wait, and every request of
// the second is admitted and answered. The requests are slow, so that the
// budget keeps a backlog for the admission to work on.
TEST_F(snmpPipelineTest, AFloodFromOneSourceDoesNotStarveAnother)
{
    ASSERT_EQ(snmpMibObjectsRegister(SLOW_OBJECTS), SNMP_REGISTER_OK);
    snmpCommunityParamsT params{};
    snmpCommunityParamsInit(&params);
    std::strcpy(params.name, "public");
    params.managerAddress = MANAGER_FLOOD;
    params.managerPrefixLength = SNMP_MANAGER_HOST;
    ASSERT_EQ(snmpCommunityMembersAdd(&params), 1u);
    constexpr int32_t ROUNDS = 30;
    constexpr int32_t FLOOD = 20;
    constexpr int32_t OTHER = 1000000;  // the second manager's request-ids
    uint32_t highest = 0;
    for (int32_t round = 0; round < ROUNDS; ++round) {
        for (int32_t k = 0; k < FLOOD; ++k)
            Receive(datagram(slowGet(round * FLOOD + k + 1), MANAGER_FLOOD));
        Receive(datagram(slowGet(OTHER + round)));
        highest = std::max(highest, snmpRxQueueCountGet());
        snmpService();
    }
    EXPECT_GE(highest, SNMP_RX_QUEUE_SAME_SOURCE) << "no backlog: the admission was not tried";
    EXPECT_LE(highest, SNMP_RX_QUEUE_MAX);
    for (int pass = 0; pass < 10 * ROUNDS && (snmpWork_g & SNMP_WORK_REQUEST) != 0; ++pass)
        snmpService();
    EXPECT_EQ(snmpWork_g & SNMP_WORK_REQUEST, 0u);
    std::vector<int32_t> other;
    size_t flood = 0;
    for (const std::vector<uint8_t> &bytes : answers_f) {
        snmpTestAnswerT answer{};
        ASSERT_TRUE(snmpTestAnswerDecode(bytes, &answer));
        if (answer.requestId >= OTHER)
            other.push_back(answer.requestId - OTHER);
        else
            ++flood;
    }
    ASSERT_EQ(other.size(), static_cast<size_t>(ROUNDS));
    for (int32_t round = 0; round < ROUNDS; ++round)
        EXPECT_EQ(other[round], round);
    EXPECT_GT(flood, 0u);
    EXPECT_EQ(flood + snmpRequestDropCountGet(), static_cast<size_t>(ROUNDS * FLOOD))
        << "every refused request was the flood's";
}

TEST_F(snmpPipelineTest, EachDropCountsWhatWasWrongAndAnswersNothing)
{
    std::vector<uint8_t> notSequence = get(SNMP_VERSION_2C, "public");
    notSequence[0] = 0x31;
    std::vector<uint8_t> v3 = get(SNMP_VERSION_3, "public");
    struct caseT {
        const char *what;
        std::vector<uint8_t> message;
        uint32_t snmpCountersT::*counter;  // null: nothing counted
        uint32_t source;
    };
    const caseT cases[] = {
        {"outer element not a SEQUENCE", notSequence, &snmpCountersT::snmpInASNParseErrs, MANAGER},
        {"version 2", get(2, "public"), &snmpCountersT::snmpInBadVersions, MANAGER},
        {"unknown community", get(SNMP_VERSION_2C, "private"), &snmpCountersT::snmpInBadCommunityNames, MANAGER},
        {"community of 16 characters", get(SNMP_VERSION_2C, "publicpublic1234"), &snmpCountersT::snmpInASNParseErrs,
         MANAGER},
        {"GetBulk in SNMPv1", get(SNMP_VERSION_1, "public", SNMP_BER_GETBULK_REQUEST),
         &snmpCountersT::snmpInASNParseErrs, MANAGER},
        {"InformRequest", get(SNMP_VERSION_2C, "public", SNMP_BER_INFORM_REQUEST), &snmpCountersT::snmpInASNParseErrs,
         MANAGER},
        {"no manager of the community", get(SNMP_VERSION_2C, "public"), nullptr, MANAGER + 1},
        {"SNMPv3 with a community in place of msgGlobalData", v3, &snmpCountersT::snmpInASNParseErrs, MANAGER},
        {"cut short", std::vector<uint8_t>(notSequence.begin() + 1, notSequence.begin() + 9),
         &snmpCountersT::snmpInASNParseErrs, MANAGER},
    };
    for (const caseT &c : cases) {
        const snmpCountersT before = snmpCounters_g;
        Receive(datagram(c.message, c.source));
        Serve();
        EXPECT_TRUE(answers_f.empty()) << c.what;
        for (uint32_t snmpCountersT::*counter :
             {&snmpCountersT::snmpInASNParseErrs, &snmpCountersT::snmpInBadVersions,
              &snmpCountersT::snmpInBadCommunityNames, &snmpCountersT::snmpOutPkts})
            EXPECT_EQ(snmpCounters_g.*counter - before.*counter, counter == c.counter ? 1u : 0u) << c.what;
    }
    // Authentication traps are off: none was raised.
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
    snmpCounters_g.snmpEnableAuthenTraps = SNMP_AUTHEN_TRAPS_ENABLED;
    Receive(datagram(get(SNMP_VERSION_2C, "private")));
    Receive(datagram(get(SNMP_VERSION_2C, "public"), MANAGER + 1));
    Serve();
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 2u);
    for (const snmpTrapRecordT &trap : traps) {
        EXPECT_EQ(trap.trap.count, 0u);
        EXPECT_EQ(trap.number, SNMP_TRAP_AUTHENTICATION_FAILURE);
    }
}

TEST_F(snmpPipelineTest, AdmissionRefusesAFullQueueAndOneSourcesBurst)
{
    const std::vector<uint8_t> message = get(SNMP_VERSION_2C, "public");
    // 101 requests from as many sources: the queue takes them all; the
    // next ones are refused, the first refusal logged.
    for (uint32_t i = 0; i <= SNMP_RX_QUEUE_MAX; ++i)
        Receive(datagram(message, MANAGER + 1000 + i));
    EXPECT_EQ(snmpRxQueueCountGet(), SNMP_RX_QUEUE_MAX + 1);
    Receive(datagram(message, MANAGER));
    Receive(datagram(message, MANAGER + 1));
    EXPECT_EQ(snmpRxQueueCountGet(), SNMP_RX_QUEUE_MAX + 1);
    EXPECT_EQ(snmpRequestDropCountGet(), 2u);
    std::vector<logRecordedT> logged = logRecordedTake();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].text, "SNMP request not processed due to excessive memory usage");
    EXPECT_EQ(logged[0].module, 59u);
    EXPECT_EQ(logged[0].type, 89u);
    EXPECT_EQ(logged[0].subtype, 1u);
    EXPECT_EQ(logged[0].severity & LOG_SEVERITY_MASK, 5u);

    // Room again: an admission re-arms the message.
    snmpRequestFree(snmpRxQueueTake());
    snmpRequestFree(snmpRxQueueTake());
    Receive(datagram(message, MANAGER + 5000));
    Receive(datagram(message, MANAGER + 5001));
    Receive(datagram(message, MANAGER + 5002));
    EXPECT_EQ(logRecordedTake().size(), 1u);
    snmpRxQueueFlush();

    // With 30 queued, the source of the most recent one is refused while
    // another gets in; then that one's source is refused.
    for (uint32_t i = 0; i < SNMP_RX_QUEUE_SAME_SOURCE; ++i)
        Receive(datagram(message, i % 2 == 0 ? MANAGER + 1 : MANAGER));
    const uint32_t drops = snmpRequestDropCountGet();
    Receive(datagram(message, MANAGER));
    EXPECT_EQ(snmpRxQueueCountGet(), SNMP_RX_QUEUE_SAME_SOURCE);
    Receive(datagram(message, MANAGER + 1));
    EXPECT_EQ(snmpRxQueueCountGet(), SNMP_RX_QUEUE_SAME_SOURCE + 1);
    Receive(datagram(message, MANAGER + 1));
    Receive(datagram(message, MANAGER));
    EXPECT_EQ(snmpRxQueueCountGet(), SNMP_RX_QUEUE_SAME_SOURCE + 2);
    EXPECT_EQ(snmpRequestDropCountGet() - drops, 2u);
    EXPECT_TRUE(logRecordedTake().empty()) << "a burst is not a shortage";

    // Disabled: nothing is queued or counted as a drop; the queue is
    // emptied at disable.
    snmpAgentDisable();
    EXPECT_EQ(snmpRxQueueCountGet(), 0u);
    const uint32_t dropsDisabled = snmpRequestDropCountGet();
    Receive(datagram(message, MANAGER + 7));
    EXPECT_EQ(snmpRxQueueCountGet(), 0u);
    EXPECT_EQ(snmpRequestDropCountGet(), dropsDisabled);
}

TEST_F(snmpPipelineTest, ADatagramBeyond1480OctetsCountsASilentDrop)
{
    std::vector<uint8_t> message = get(SNMP_VERSION_2C, "public");
    message.resize(SNMP_MESSAGE_MAX);  // UDP length 1480: taken
    Receive(datagram(message));
    EXPECT_EQ(snmpRxQueueCountGet(), 1u);
    message.push_back(0);  // 1481
    Receive(datagram(message));
    EXPECT_EQ(snmpRxQueueCountGet(), 1u);
    EXPECT_EQ(snmpCounters_g.snmpSilentDrops, 1u);
    EXPECT_EQ(snmpCounters_g.snmpInPkts, 2u);
    // The octets after the outer SEQUENCE of an SNMPv1/v2c message are
    // ignored: the first one is answered.
    Serve();
    EXPECT_EQ(answers_f.size(), 1u);
}

class snmpTrapWireTest : public snmpPipelineTest {
protected:
    void SetUp() override
    {
        snmpPipelineTest::SetUp();
        snmpCommunityParamsT params{};
        snmpCommunityParamsInit(&params);
        std::strcpy(params.name, "public");
        params.trapHost = MANAGER;
        ASSERT_EQ(snmpCommunityMembersAdd(&params), 1u);
        ASSERT_EQ(snmpCommunityTrapEnable("public"), 1u);
        // The enterprise of generic traps.
        const uint32_t product[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 1};
        std::copy(std::begin(product), std::end(product), sysGroup_g.sysObjectID);
        sysGroup_g.sysObjectIDLength = std::size(product);
        ipOutputCaptureSet(1);
        ipOutputCaptureTake();
    }
    void TearDown() override
    {
        ipOutputCaptureSet(0);
        snmpPipelineTest::TearDown();
    }
    // The captured datagrams' destination ports and Trap-PDU generic-trap
    // numbers, in order.
    static std::vector<std::pair<uint32_t, int32_t>> Sent()
    {
        std::vector<std::pair<uint32_t, int32_t>> sent;
        for (const std::vector<uint8_t> &packet : ipOutputCaptureTake()) {
            const uint8_t *udp = packet.data() + (packet[0] & 0x0F) * 4;
            const uint32_t port = static_cast<uint32_t>(udp[2] << 8 | udp[3]);
            // message, version, community, then the PDU's enterprise and
            // agent-addr before generic-trap.
            int32_t remaining = static_cast<int32_t>(packet.size() - (udp + 8 - packet.data()));
            uint8_t tag = 0;
            const uint8_t *at = snmpBerHeaderDecode(udp + 8, &remaining, &tag);
            int32_t value = -1;
            at = at != nullptr ? snmpBerIntegerDecode(at, &remaining, &tag, &value, 4) : nullptr;
            uint8_t community[16];
            uint32_t length = sizeof community;
            at = at != nullptr ? snmpBerOctetsDecode(at, &remaining, &tag, community, &length) : nullptr;
            at = at != nullptr ? snmpBerHeaderDecode(at, &remaining, &tag) : nullptr;
            uint32_t subIds[SNMP_OID_MAX];
            uint32_t count = SNMP_OID_MAX;
            at = at != nullptr ? snmpBerOidDecode(at, &remaining, &tag, subIds, &count) : nullptr;
            uint8_t address[4];
            length = sizeof address;
            at = at != nullptr ? snmpBerOctetsDecode(at, &remaining, &tag, address, &length) : nullptr;
            value = -1;
            if (at != nullptr)
                snmpBerIntegerDecode(at, &remaining, &tag, &value, 4);
            sent.emplace_back(port, value);
        }
        return sent;
    }
};

TEST_F(snmpTrapWireTest, TrapsRaisedEarlyAreSentAtTheReleaseInOrderAndCountedThen)
{
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_DOWN, nullptr);
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    EXPECT_EQ(snmpTrapQueueCountGet(), 2u);
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 0u);
    EXPECT_TRUE(Sent().empty());
    snmpTrapQueueFlush();
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 2u);
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int32_t>>{{162, 2}, {162, 3}}));
    // After the release a trap goes out at once.
    snmpTrapSend(nullptr, SNMP_TRAP_AUTHENTICATION_FAILURE, nullptr);
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 3u);
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int32_t>>{{162, 4}}));
    // A disabled agent sends nothing (the record still has every trap).
    snmpAgent_g.enabled = 0;
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_UP, nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(snmpTrapRecordedTake().size(), 4u);
}

TEST_F(snmpTrapWireTest, TheHeldQueueKeepsTheNewest100AndEachPort)
{
    for (uint32_t i = 0; i < SNMP_TRAP_QUEUE_MAX + 3; ++i)
        snmpTrapSend(nullptr, i < 3 ? SNMP_TRAP_COLD_START : SNMP_TRAP_LINK_DOWN, nullptr);
    EXPECT_EQ(snmpTrapQueueCountGet(), SNMP_TRAP_QUEUE_MAX);
    EXPECT_EQ(snmpTrapQueueDropCountGet(), 3u);
    const uint8_t message[] = {0x30, 0x00};
    ASSERT_EQ(snmpTrapQueueAdd(MANAGER, 1162, 0, message, sizeof message), 1u);
    EXPECT_EQ(snmpTrapQueueDropCountGet(), 4u);
    snmpTrapQueueFlush();
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), SNMP_TRAP_QUEUE_MAX);
    for (size_t i = 0; i + 1 < sent.size(); ++i)
        EXPECT_EQ(sent[i], (std::pair<uint32_t, int32_t>{162, 2})) << "the cold starts were the oldest";
    EXPECT_EQ(sent.back().first, 1162u) << "a held message keeps its port";
}

TEST_F(snmpTrapWireTest, WithoutATrapHostNothingIsEncoded)
{
    snmpTrapQueueFlush();
    ASSERT_EQ(snmpCommunityTrapDisable("public"), 1u);
    const uint32_t free = monoAppBufferFreeCountGet();
    snmpTrapSend(nullptr, SNMP_TRAP_LINK_DOWN, nullptr);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
    EXPECT_EQ(snmpCounters_g.snmpOutTraps, 0u);
}

TEST_F(snmpTrapWireTest, TheColdStartWaitsForTheAgentUntilTheRelease)
{
    snmpAgent_g.enabled = 0;
    snmpWork_g = SNMP_WORK_COLD_START;
    snmpService();
    EXPECT_NE(snmpWork_g & SNMP_WORK_COLD_START, 0u) << "dropped before the agent was enabled";
    snmpAgent_g.enabled = 1;
    snmpService();
    EXPECT_EQ(snmpWork_g & SNMP_WORK_COLD_START, 0u);
    EXPECT_EQ(snmpTrapQueueCountGet(), 1u);
    snmpTrapQueueFlush();
    EXPECT_EQ(Sent(), (std::vector<std::pair<uint32_t, int32_t>>{{162, 0}}));
}

}  // namespace
