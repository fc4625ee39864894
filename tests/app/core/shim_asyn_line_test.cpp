// The asyn port shim's owner operations against a scripted "UartService" on
// its own framework thread, reached through the real UART client: detach,
// the output limit, autobaud, format and speed settings, the release and
// the owner check, each as the requests the service receives.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "uart_stand_in.h"

namespace {

// ---------------------------------------------------------------- the fixture

constexpr uint32_t PORT = 1;
constexpr uint32_t LOG_MODULE = 57;
const std::string HANDLE = "H1.77";

void Discard(uint32_t, switchPktT *buffer) { monoAppBufferChainFree(buffer); }

class asynLineTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        UartStandInStart();
    }

    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ASSERT_EQ(asynShimInitialise(), ASYN_OK);
        UartStandInRefuse(0);
        UartStandInRequests();
    }
    void TearDown() override { UartStandInRefuse(0); }

    // Attaches the port for the log as its terminal output does.
    void Attach()
    {
        asynAttachParamsT params{};
        params.owner = LOG_MODULE;
        params.context = 2;
        params.mode = 1;
        params.receive = Discard;
        ASSERT_EQ(asynLineAttach(PORT, &params), ASYN_OK);
        UartStandInRequests();
    }
};

// ---------------------------------------------------------------- the tests

TEST_F(asynLineTest, TheLogsTakeOverOfAnAutobaudingPortAndItsDetach)
{
    EXPECT_EQ(asynLineOwnerCheck(PORT, LOG_MODULE), 1u);
    uint8_t autobaud = 0;
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_ENABLED) << "a port starts autobauding";
    Attach();
    EXPECT_EQ(asynPortGet(PORT)->attachment.owner, LOG_MODULE);

    asynLineSessionRelease(PORT);
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 4), ASYN_OK);
    EXPECT_EQ(asynLineFlowControlSet(PORT), ASYN_OK);
    EXPECT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    asynLineFormatSet(PORT, 1, 3, 1);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_9600), ASYN_OK);
    const std::vector<std::string> takeOver = {
        "8:" + HANDLE, "19:1",                                  // release: no output queued, hang up
        "18:1",                                                 // flow control
        "46:1,1",      "35:1,3", "50:1,1", "51:1",              // 8N1, committed
        "29:1,12",     "51:1",                                  // 9600, committed
    };
    EXPECT_EQ(UartStandInRequests(), takeOver);
    const asynPortT *record = asynPortGet(PORT);
    EXPECT_EQ(record->txQueueLimit, 4u);
    EXPECT_EQ(record->config.speed, UART_SPEED_9600);
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_DISABLED);

    EXPECT_EQ(asynLineDetach(PORT), ASYN_OK);
    EXPECT_EQ(UartStandInRequests(), (std::vector<std::string>{"3:" + HANDLE, "19:1"}));
    EXPECT_FALSE(record->attached);
    EXPECT_EQ(record->attachment.owner, 0u);
    EXPECT_EQ(record->attachment.receive, nullptr);
    EXPECT_EQ(asynLineDetach(PORT), ASYN_DETACH_REFUSED) << "not attached";
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 4), ASYN_NOT_ATTACHED);
    EXPECT_TRUE(UartStandInRequests().empty());
}

// The service's output limit is one for all ports: it gets its largest at
// start-up, and a port's own limit stays with the shim.
TEST_F(asynLineTest, TheServiceGetsItsLargestLimitOnceAndARefusedCloseKeepsTheOwner)
{
    ASSERT_EQ(asynShimInitialise(), ASYN_OK);
    const std::vector<std::string> start = UartStandInRequests();
    EXPECT_EQ(std::count(start.begin(), start.end(), "9:H0.0,16"), 1) << start.size();
    Attach();
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 3), ASYN_OK);
    EXPECT_EQ(asynLineTxQueueLimitSet(PORT, 0), ASYN_OK);
    EXPECT_TRUE(UartStandInRequests().empty());
    EXPECT_EQ(asynPortGet(PORT)->txQueueLimit, 0u);

    UartStandInRefuse(UART_PRIM_PORT_CLOSE);
    EXPECT_EQ(asynLineDetach(PORT), ASYN_DETACH_REFUSED);
    EXPECT_TRUE(asynPortGet(PORT)->attached);
    EXPECT_EQ(asynPortGet(PORT)->attachment.owner, LOG_MODULE);
    EXPECT_EQ(UartStandInRequests(), (std::vector<std::string>{"3:" + HANDLE})) << "no release after a refused close";
}

TEST_F(asynLineTest, AnAttachedPortKeepsItsChannelForTheNextOwnerAndOneCloseEndsIt)
{
    Attach();
    asynAttachParamsT params{};
    params.owner = 25;
    params.context = 9;
    params.mode = 0;
    params.receive = Discard;
    ASSERT_EQ(asynLineAttach(PORT, &params), ASYN_OK);
    const std::vector<std::string> again = UartStandInRequests();
    EXPECT_EQ(std::count_if(again.begin(), again.end(),
                            [](const std::string &r) { return r.rfind("2:", 0) == 0; }),
              0)
        << "no second open";
    EXPECT_EQ(asynPortGet(PORT)->attachment.owner, 25u);
    EXPECT_EQ(asynPortGet(PORT)->attachment.context, 9u);
    EXPECT_EQ(asynLineDetach(PORT), ASYN_OK);
    EXPECT_EQ(UartStandInRequests(), (std::vector<std::string>{"3:" + HANDLE, "19:1"}));

    params.mode = 2;
    EXPECT_EQ(asynLineAttach(PORT, &params), ASYN_ATTACH_REFUSED) << "only modes 0 and 1";
    EXPECT_TRUE(UartStandInRequests().empty());
}

// A step after the open that fails closes the channel again: the refused
// owner gets no input and the next attach opens afresh.
TEST_F(asynLineTest, AnAttachThatFailsAfterTheOpenLeavesThePortUnattached)
{
    for (const uint16_t step : {UART_PRIM_DATA_BITS_SET, UART_PRIM_PORT_STATUS_SET,
                                UART_PRIM_INPUT_FLUSH}) {
        UartStandInRefuse(step);
        asynAttachParamsT params{};
        params.owner = LOG_MODULE;
        params.mode = 1;
        params.receive = Discard;
        EXPECT_EQ(asynLineAttach(PORT, &params), ASYN_ATTACH_REFUSED) << step;
        const std::vector<std::string> requests = UartStandInRequests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.front(), "2:1,2") << step;
        EXPECT_EQ(requests.back(), "3:" + HANDLE) << step;
        const asynPortT *record = asynPortGet(PORT);
        EXPECT_FALSE(record->attached) << step;
        EXPECT_EQ(record->attachment.receive, nullptr) << step;
    }
    UartStandInRefuse(0);
    Attach();
    EXPECT_TRUE(asynPortGet(PORT)->attached);
}

TEST_F(asynLineTest, FormatSetStopsAtTheFirstCodeOutOfRangeAndCommitsOnlyAWholeFormat)
{
    struct caseT {
        uint8_t parity;
        uint8_t dataBits;
        uint8_t stop;
        std::vector<std::string> sent;
    };
    const caseT cases[] = {
        {2, 2, 2, {"46:1,2", "35:1,2", "50:1,2", "51:1"}},
        {5, 0, 3, {"46:1,5", "35:1,0", "50:1,3", "51:1"}},
        {3, 3, 4, {"46:1,3", "35:1,3", "50:1,1", "51:1"}},  // the second code for one stop bit
        {1, 4, 1, {"46:1,1"}},
        {1, 3, 0, {"46:1,1", "35:1,3"}},
        {1, 3, 5, {"46:1,1", "35:1,3"}},
        {0, 3, 1, {}},
        {6, 3, 1, {}},
    };
    for (const caseT &c : cases) {
        asynLineFormatSet(PORT, c.parity, c.dataBits, c.stop);
        EXPECT_EQ(UartStandInRequests(), c.sent) << int(c.parity) << "/" << int(c.dataBits) << "/" << int(c.stop);
    }
    const asynConfigT &config = asynPortGet(PORT)->config;
    EXPECT_EQ(config.parity, UART_PARITY_NONE) << "the stored settings stay";
    EXPECT_EQ(config.dataBits, UART_DATA_BITS_8);
    EXPECT_EQ(config.stopBits, UART_STOP_BITS_1);
    asynLineFormatSet(asynPortCountGet(), 1, 3, 1);
    EXPECT_TRUE(UartStandInRequests().empty());
}

TEST_F(asynLineTest, SpeedConfigureStoresTheSpeedOrStartsAutobaud)
{
    const asynConfigT &config = asynPortGet(PORT)->config;
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_115200), ASYN_OK);
    EXPECT_EQ(UartStandInRequests(), (std::vector<std::string>{"29:1,18", "51:1"}));
    EXPECT_EQ(config.speed, UART_SPEED_115200);

    EXPECT_EQ(asynLineAutobaudSet(PORT, ASYN_AUTOBAUD_DISABLED), ASYN_OK);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_AUTOBAUD), ASYN_OK);
    EXPECT_EQ(UartStandInRequests(), (std::vector<std::string>{"29:1,0", "51:1"}));
    EXPECT_EQ(config.speed, UART_SPEED_115200) << "the configured speed keeps its index";
    EXPECT_EQ(config.autobaud, ASYN_AUTOBAUD_ENABLED);
    EXPECT_EQ(config.autobaudActive, 1u);

    EXPECT_EQ(asynLineSpeedConfigure(PORT, ASYN_SPEED_SETTABLE_MAX), ASYN_OK);
    EXPECT_EQ(config.autobaudActive, 0u);
    UartStandInRequests();
    EXPECT_EQ(asynLineSpeedConfigure(PORT, ASYN_SPEED_SETTABLE_MAX + 1), ASYN_SPEED_REFUSED);
    EXPECT_TRUE(UartStandInRequests().empty()) << "the read-back-only index is never sent";

    UartStandInRefuse(UART_PRIM_SPEED_CONFIGURE);
    EXPECT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_2400), ASYN_SPEED_REFUSED);
    EXPECT_EQ(UartStandInRequests(), (std::vector<std::string>{"29:1,10"})) << "no commit";
    EXPECT_EQ(config.speed, ASYN_SPEED_SETTABLE_MAX);
}

TEST_F(asynLineTest, APortWithoutARecordIsRefusedAndNothingIsSent)
{
    const uint32_t bad = asynPortCountGet();
    uint8_t autobaud = 9;
    EXPECT_EQ(asynLineDetach(bad), ASYN_DETACH_REFUSED);
    EXPECT_EQ(asynLineTxQueueLimitSet(bad, 4), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineAutobaudGet(bad, &autobaud), ASYN_BAD_PORT);
    EXPECT_EQ(autobaud, 9u);
    EXPECT_EQ(asynLineAutobaudSet(bad, ASYN_AUTOBAUD_DISABLED), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineSpeedConfigure(bad, UART_SPEED_9600), ASYN_BAD_PORT);
    EXPECT_EQ(asynLineFlowControlSet(bad), ASYN_FLOW_BAD_PORT);
    asynLineSessionRelease(bad);
    EXPECT_TRUE(UartStandInRequests().empty());

    EXPECT_EQ(asynLineAutobaudSet(PORT, 3), ASYN_OK);
    EXPECT_EQ(asynLineAutobaudGet(PORT, &autobaud), ASYN_OK);
    EXPECT_EQ(autobaud, ASYN_AUTOBAUD_ENABLED) << "a setting other than 1 or 2 is ignored";
}

}  // namespace
