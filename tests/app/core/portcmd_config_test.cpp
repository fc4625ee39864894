// The Asyn module's configuration output: nothing for a port at its
// defaults, the disable line, the options in their order and spelling, a
// long line split after 80 characters, LOGIN=OFF read from the session, and
// the manager port's line.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "cmd_driver.h"
#include "portcmd_int.h"
#include "portcmd_test_unit.h"
#include "shim_asyn.h"
#include "tty.h"
#include "uart_stand_in.h"
#include "user.h"
#include "utllayout.h"

namespace {

constexpr uint32_t PORT = 1;
// A TTY number without a session: the configuration output is read there.
constexpr uint32_t CONFIG_HANDLE = 40;
constexpr uint32_t HEADER_MODULE = 47;

class asynConfigTest : public asynStandInTest {
protected:
    void SetUp() override
    {
        asynStandInTest::SetUp();
        if (HasFatalFailure())
            return;
        asynPortRecordsCreate();
        printConfigHeaderModule(CONFIG_HANDLE, HEADER_MODULE);
        header_ = cmdDriverCollect().text(CONFIG_HANDLE);
        UartStandInRequests();
    }

    // The lines after the module header.
    std::string Config() const
    {
        asynPortConfigWrite(CONFIG_HANDLE, 1);
        const std::string text = cmdDriverCollect().text(CONFIG_HANDLE);
        EXPECT_EQ(text.substr(0, header_.size()), header_);
        return text.substr(header_.size());
    }
    static asynPortRecordT &Record() { return *asynPortRecordGet(PORT); }

    std::string header_;
};

TEST_F(asynConfigTest, PortsAtTheirDefaultsWriteOnlyTheHeader)
{
    EXPECT_EQ(Record().flow, asynPortDefaultFlow()) << "records and writer share the default flow";
    EXPECT_EQ(Config(), "");
    EXPECT_EQ(asynManagerPortGet(), ASYN_MANAGER_NONE);
}

TEST_F(asynConfigTest, ADisabledPortAtItsDefaultsWritesOnlyItsDisableLine)
{
    Record().enabled = 0;
    EXPECT_EQ(Config(), "disable asyn=1\r\n");
    asynPortSpeedSet(PORT, 14);
    EXPECT_EQ(Config(), "disable asyn=1\r\nset asyn=1 speed=19200\r\n");
}

TEST_F(asynConfigTest, OptionsAreWrittenInTheirOrderWithTheirSpelling)
{
    asynPortParitySet(PORT, 3);
    asynPortSpeedSet(PORT, 14);
    EXPECT_EQ(Config(), "set asyn=1 speed=19200 par=even\r\n");

    struct caseT {
        const char *what;
        void (*change)(asynPortRecordT &);
        const char *expected;
    };
    const caseT cases[] = {
        {"flow hardware", [](asynPortRecordT &r) { r.flow = 2; }, "set asyn=1 flow=hard\r\n"},
        {"flow in hardware, out none", [](asynPortRecordT &r) { r.flow = 2 | 4; },
         "set asyn=1 inflow=hard outflow=none\r\n"},
        {"attention by character", [](asynPortRecordT &r) {
             r.attentionMode = ASYN_ATTENTION_CHARACTER;
             r.attentionChar = 0x10;
         }, "set asyn=1 atten=^P\r\n"},
        {"no attention", [](asynPortRecordT &r) { r.attentionMode = ASYN_ATTENTION_NONE; },
         "set asyn=1 atten=none\r\n"},
        {"prompt text and dumb terminal", [](asynPortRecordT &r) {
             r.promptMode = ASYN_PROMPT_TEXT;
             std::strcpy(r.prompt, "Lab>");
             r.terminalType = 0;
         }, "set asyn=1 prompt=\"Lab>\" type=dumb\r\n"},
        {"address, MTU, IPX network", [](asynPortRecordT &r) {
             r.ipAddress = 0xC0A80001;
             r.mtu = 576;
             r.ipxNetwork = 0xAB;
         }, "set asyn=1 ip=192.168.0.1 mtu=576 ipx=000000ab\r\n"},
        {"idle timeout 0 means off", [](asynPortRecordT &r) { r.idleTimeout = 0; }, ""},
        {"enable and timeouts", [](asynPortRecordT &r) {
             r.enableMode = ASYN_ENABLE_MODE_NONE;
             r.enableTimeout = 30;
             r.idleTimeout = 600;
         }, "set asyn=1 enable=none timeout=30 idletimeout=600\r\n"},
    };
    for (const caseT &c : cases) {
        asynPortDefaultsSet(&Record(), PORT);
        c.change(Record());
        EXPECT_EQ(Config(), c.expected) << c.what;
    }
}

TEST_F(asynConfigTest, ALongLineIsSplitOnceItPassesEightyCharacters)
{
    asynPortRecordT &r = Record();
    r.speed = 18;
    r.shellServer = 0;
    r.dataBits = 2;
    r.stopBits = 2;
    std::strcpy(r.name, "Printer room 12");
    r.parity = 2;
    r.dtrControl = ASYN_DTR_CONNECT;
    r.cdControl = ASYN_CD_ONLINE;
    r.echo = 0;
    r.history = 5;
    r.page = 0;
    r.secure = 0;
    // "set asyn=1 speed=115200 shellserver=off databits=7 stop=2" is 57
    // characters; the name takes it to 80 (not yet past), parity to 88.
    EXPECT_EQ(Config(),
              "set asyn=1 speed=115200 shellserver=off databits=7 stop=2 name=\"Printer room 12\""
              " par=odd\r\n"
              "set asyn=1 dtr=connect cd=online echo=off hist=5 page=0 secure=off\r\n");
}

TEST_F(asynConfigTest, LoginOffIsReadFromTheSessionAndHidesEchoAndPrompt)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_BUSY;
    params.ownerModule = ASYN_OWNER_TERMINAL_SERVER;
    params.kind = TTY_KIND_ASYN;
    params.ownerContext = PORT;
    const uint32_t tty = ttyAttach(&params);
    ASSERT_NE(tty, 0u);
    Record().echo = 0;
    Record().promptMode = ASYN_PROMPT_OFF;
    EXPECT_EQ(Config(), "set asyn=1 echo=off prompt=off\r\n");
    ttyInputHandlerSet(tty, nullptr, ASYN_INPUT_MODE_LOGIN_OFF);
    EXPECT_EQ(Config(), "set asyn=1 login=off\r\n");
}

TEST_F(asynConfigTest, TheManagerPortFollowsThePorts)
{
    asynManagerPortSet(PORT);
    asynPortManagerFlagSet(PORT, 1);
    asynPortSpeedSet(0, 14);
    EXPECT_EQ(Config(),
              "set asyn=0 speed=19200\r\nset asyn=1 secure=off\r\nset manager asyn=1\r\n");
    asynManagerPortSet(ASYN_MANAGER_NONE);
    asynPortManagerFlagSet(PORT, 0);
    EXPECT_EQ(Config(), "set asyn=0 speed=19200\r\n");
}

}  // namespace
