// The asyn port displays against the real UART service on the board
// model's DUART: the "ASYN information" display line by line, which
// display a session that is not an asyn port's gets, and the three counter
// displays after real traffic.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "asyn_unit.h"
#include "mono.h"
#include "shim_asyn_int.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr uint32_t PORT = 1;
constexpr uint32_t OWNER = 25;

uint32_t Swallow(uint32_t, switchPktT *chain)
{
    monoAppBufferChainFree(chain);
    return 1;
}

void Receive(uint32_t, switchPktT *buffer) { monoAppBufferFree(buffer); }

std::vector<std::string> Lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.push_back(text.substr(start));
    return lines;
}

class asynShowTest : public asynUnitTest {
protected:
    void SetUp() override
    {
        asynUnitTest::SetUp();
        ttyModuleInit();
        ttySessionParamsT params{};
        params.ownerModule = OWNER;
        params.kind = TTY_KIND_ASYN;
        params.ownerContext = PORT;
        params.writeFn = Swallow;
        tty_ = ttyAttach(&params);
        ASSERT_NE(tty_, 0u);
        // A session that is no asyn port's.
        params.kind = TTY_KIND_REDIRECT;
        params.ownerContext = 0;
        other_ = ttyAttach(&params);
        ASSERT_NE(other_, 0u);
        // What the tests change of the line and the shim's next attach
        // does not set again.
        asynLineFlowModesGet(PORT, &inFlow_, &outFlow_);
        asynLineDtrCdModesGet(PORT, &dtrMode_, &cdMode_);
        asynLineSignalsGet(PORT, &dtr_, &rts_, nullptr, nullptr, nullptr);
        asynAttachParamsT attach{};
        attach.owner = OWNER;
        attach.context = tty_;
        attach.mode = 1;
        attach.receive = Receive;
        ASSERT_EQ(asynLineAttach(PORT, &attach), ASYN_OK);
        asynLineNameSet(PORT, "Asyn 1");
        AsynUnitSettle();
        utlPrintCaptureSet(true);
        Take(other_);
        Take(tty_);
    }
    void TearDown() override
    {
        utlPrintCaptureSet(false);
        asynLineFlowModesSet(PORT, inFlow_, outFlow_);
        asynLineDtrCdModesSet(PORT, dtrMode_, cdMode_);
        asynLineSignalsSet(PORT, dtr_, rts_);
        asynLineModeClear(PORT);
        asynLineEnableTimerStop(PORT);
        asynLineEnableStateSet(PORT, ASYN_ENABLED);
        asynLineSpeedConfigure(PORT, UART_SPEED_9600);
        ttyReset();
        asynUnitTest::TearDown();
    }

    static std::string Take(uint32_t handle) { return utlPrintCaptureTake(handle); }

    uint32_t tty_ = 0;
    uint32_t other_ = 0;
    uint8_t inFlow_ = 0;
    uint8_t outFlow_ = 0;
    uint8_t dtrMode_ = 0;
    uint8_t cdMode_ = 0;
    uint8_t dtr_ = 0;
    uint8_t rts_ = 0;
};

// The port's lines after the heading, up to the session display, with the
// line settings changed from their start values.
TEST_F(asynShowTest, InformationShowsEveryLineOfThePortThenItsSession)
{
    asynPortT *record = asynPortGet(PORT);
    record->lastChange = 1234;
    asynLineFormatSet(PORT, UART_PARITY_EVEN, UART_DATA_BITS_7, UART_STOP_BITS_2);
    ASSERT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_19200), ASYN_OK);
    asynLineFlowModesSet(PORT, ASYN_FLOW_HARDWARE, ASYN_FLOW_NONE);
    asynLineDtrCdModesSet(PORT, ASYN_DTR_CONNECT, ASYN_CD_ONLINE);
    asynLineSignalsSet(PORT, ASYN_SIGNAL_LEAVE, ASYN_SIGNAL_ON);
    ASSERT_EQ(asynLineTxQueueLimitSet(PORT, 4), ASYN_OK);
    asynLineEnableModeSet(PORT, ASYN_ENABLE_MODE_NONE);
    AsynUnitSettle();

    ASSERT_EQ(asynShowInformation(tty_, PORT, 0), 1u);
    const std::string text = Take(tty_);
    const std::regex heading(
        "^\r\nASYN 1 : [0-9]{10} seconds   Last change at: 0000001234 seconds\r\n\r\n");
    EXPECT_TRUE(std::regex_search(text, heading)) << text;

    const std::vector<std::string> expected = {
        "ASYN information",
        "Name ...................... Asyn 1",
        "Status .................... enabled",
        "Mode ...................... Ten    ",
        "Data rate ................. 19200",
        "Parity .................... even",
        "Data bits ................. 7",
        "Stop bits ................. 2",
        "In flow state (mode) ...... on  (Hardware)",
        "Out flow state (mode) ..... on  (none)",
        "Autobaud mode ............. disabled",
        "Max tx queue length ....... 4",
        "TX queue length ........... 0",
        "RX queue length ........... 0",
        "Enable Mode ............... none ",
        "Enabled Status Time Left .. 0",
        "",
        "Control signals",
        "  DTR (out) ............... on  connect 0",
        "  RTS (out) ............... on  -       1",
        "  CD  (in)  ............... on  online  0",
        "  CTS (in)  ............... on  -       0",
        "  RNG (in)  ............... off -       0",
        "",
        "TTY information",
    };
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 3 + expected.size()) << text;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[3 + i], expected[i]) << "line " << i;
    EXPECT_NE(text.find("Instance .................. " + std::to_string(tty_) + "\r\n"),
              std::string::npos)
        << "the port's own session follows";
}

// Autobaud searching, a framed line, and a disabled port in enable mode
// break with its timer running.
TEST_F(asynShowTest, InformationOfAnAutobaudingDisabledPort)
{
    ASSERT_EQ(asynLineSpeedConfigure(PORT, UART_SPEED_AUTOBAUD), ASYN_OK);
    asynLineEnableStateSet(PORT, ASYN_DISABLED);
    asynLineEnableModeSet(PORT, ASYN_ENABLE_MODE_BREAK);
    utlTimerStart(&asynPortGet(PORT)->enableTimer);
    ASSERT_EQ(asynUartEscapeSet(PORT, UART_LINE_MODE_FRAMED), UART_STATUS_SUCCESS);
    AsynUnitSettle();

    ASSERT_EQ(asynShowInformation(other_, PORT, 1), 1u);
    const std::vector<std::string> lines = Lines(Take(other_));
    ASSERT_GE(lines.size(), 20u);
    EXPECT_EQ(lines[5], "Status .................... disabled");
    EXPECT_EQ(lines[6], "Mode ...................... PPP    ");
    EXPECT_EQ(lines[7], "Data rate ................. Auto");
    EXPECT_EQ(lines[13], "Autobaud mode ............. enabled (searching)");
    EXPECT_EQ(lines[17], "Enable Mode ............... break");
    EXPECT_TRUE(lines[18] == "Enabled Status Time Left .. 60" ||
                lines[18] == "Enabled Status Time Left .. 59")
        << lines[18];

    // A carriage return from the far end ends the search.
    AsynUnitFarWrite(PORT, "\r");
    EXPECT_TRUE(AsynUnitPollUntil([] {
        uint32_t input = 0;
        uint32_t output = 0;
        return UartIfaceFlowStateGet(PORT, &input, &output) == UART_STATUS_SUCCESS && input == 1;
    }));
}

TEST_F(asynShowTest, ASessionNotOfAnAsynPortSeesItsOwnSessionUnlessForced)
{
    ASSERT_EQ(asynShowInformation(other_, PORT, 0), 1u);
    const std::string own = Take(other_);
    EXPECT_EQ(own.find("ASYN information"), std::string::npos) << own;
    EXPECT_NE(own.find("Instance .................. " + std::to_string(other_) + "\r\n"),
              std::string::npos)
        << own;

    ASSERT_EQ(asynShowInformation(other_, PORT, 1), 1u);
    const std::string forced = Take(other_);
    EXPECT_NE(forced.find("ASYN information"), std::string::npos) << forced;
    EXPECT_NE(forced.find("Instance .................. " + std::to_string(tty_) + "\r\n"),
              std::string::npos);

    // Port 0 has no terminal session here: nothing at all.
    EXPECT_EQ(asynShowInformation(other_, 0, 1), 0u);
    EXPECT_EQ(Take(other_), "");
}

TEST_F(asynShowTest, ABadPortIsMessage266AndTheCounterDisplaysShowNothing)
{
    const uint32_t bad = asynPortCountGet();
    EXPECT_EQ(asynShowInformation(other_, bad, 1), 0u);
    EXPECT_NE(Take(other_).find("Error (3043266): Invalid asyn number"), std::string::npos);
    EXPECT_EQ(asynShowDiagnosticCounters(other_, bad), 1u);
    EXPECT_EQ(asynShowInterfaceCounters(other_, bad), 1u);
    EXPECT_EQ(asynShowRs232Counters(other_, bad), 1u);
    EXPECT_EQ(Take(other_), "");
}

// Real traffic both ways gives the UART's byte counts and the shim's
// buffer counts; the shim's other counters, which nothing on this unit
// counts, are set by hand so that each shows in its own place.
TEST_F(asynShowTest, CounterDisplaysShowTheCountsAfterTraffic)
{
    ASSERT_EQ(asynLineCountersReset(PORT, ASYN_COUNTERS_ALL), ASYN_OK);
    ASSERT_EQ(asynLineSessionSet(PORT, 1), ASYN_OK);
    asynPortT *record = asynPortGet(PORT);
    AsynUnitFarWrite(PORT, "hello");
    ASSERT_TRUE(AsynUnitPollUntil([&] { return record->counters.inBuffers != 0; }));
    ASSERT_EQ(asynLineTransmit(PORT, AsynUnitChain({7, 5})), ASYN_OK);
    AsynUnitFarReadUntil(PORT, [](const std::string &got) { return got.size() == 12; });
    record->counters.fcsErrors = 3;
    record->counters.droppedBuffers = 4;
    record->counters.pppErrors = 5;
    record->counters.lostInterrupts = 6;
    record->counters.slipErrors = 7;
    record->counters.disconnects = 8;
    record->counters.receiveDiscards = 9;
    record->txQueueLength = 2;
    const uint32_t inBuffers = record->counters.inBuffers;

    ASSERT_EQ(asynShowDiagnosticCounters(other_, PORT), 1u);
    ASSERT_EQ(asynShowInterfaceCounters(other_, PORT), 1u);
    ASSERT_EQ(asynShowRs232Counters(other_, PORT), 1u);
    // Only the buffers the far end's bytes arrived in are not known beforehand.
    std::string in = std::to_string(inBuffers);
    in.insert(0, 10 - in.size(), ' ');
    const std::string expected =
        "Diagnostic Counters\r\n"
        "    Receive:                        Transmit:\r\n"
        "inCharacters              5    outCharacters             12\r\n"
        "inBuffers        " + in + "    outBuffers                 1\r\n"
        "fcsErrors                 3    droppedBuffers             4\r\n"
        "pppErrors                 5    lostInterrupts             6\r\n"
        "slipErrors                7\r\n\r\n"
        "    General:\r\n"
        "disconnects               8\r\n\r\n"
        "Interface MIB Counters\r\n"
        "    Receive:                    Transmit:\r\n\r\n"
        "ifInOctets                       5     ifOutOctets                     12\r\n"
        "ifInUcastPkts           " + in + "     ifOutUcastPkts                   1\r\n"
        "ifInNUcastPkts                   0     ifOutNUcastPkts                  0\r\n"
        "ifInDiscards                     9     ifOutDiscards                    4\r\n"
        "ifInErrors                      15     ifOutErrors                      0\r\n"
        "ifInUnknownProtos                0     ifOutQLen                        2\r\n"
        "RS-232 MIB Counters\r\n"
        "     Receive:\r\n"
        "ParityErrs               0\r\n"
        "FramingErrs              0\r\n"
        "OverrunErrs              0\r\n\r\n";
    EXPECT_EQ(Take(other_), expected);
}

}  // namespace
