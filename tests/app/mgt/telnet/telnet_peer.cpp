#include "telnet_peer.h"

#include <cstdlib>

#include "cmd.h"
#include "log.h"
#include "sys.h"
#include "telnet.h"
#include "tty.h"
#include "tty_owner.h"
#include "user.h"
#include "utltimer.h"

void telnetTest::SetUp()
{
    tcpTest::SetUp();
    shell_ = cmdThreadRecord_g;
    cmdThreadRecord_g = nullptr;
    unsetenv(USER_MANAGER_PASSWORD_ENV);
    ttyModuleInit();
    userModuleInit();
    // The console's number is taken, as on a unit: telnet sessions get the next.
    ttySessionAllocate(TTY_FIRST);
    telnetModuleInit();
    logRecordedTake();
}

void telnetTest::TearDown()
{
    telnetModulePurge();
    telnetListenClose(0);
    run();
    userPurge();
    ttyReset();
    cmdThreadRecord_g = shell_;
    tcpTest::TearDown();
}

void telnetTest::run()
{
    for (int pass = 0; pass < 200; ++pass) {
        settle();
        TtyServe();
        if ((tcpWork_g & ~TCP_WORK_TICK) == 0 && ttyWork_g == 0)
            return;
    }
}

void telnetTest::seconds(uint32_t n)
{
    for (uint32_t i = 0; i < n * 10; ++i) {
        ++tick_;
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS | (tick_ % 10 == 0 ? UTL_TIMER_FLAG_TICK_1S : 0) |
                         (tick_ % 100 == 0 ? UTL_TIMER_FLAG_TICK_10S : 0));
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
        run();
    }
}

tcpTcbT *telnetTest::dial(uint32_t port)
{
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_OWN;
    tcpTcbT *client = TCP_Open(0, &local, port, &remote, 1024, 33, tcpTestData, tcpTestReady, tcpTestState,
                               nullptr, 0);
    run();
    return client;
}

void telnetTest::type(tcpTcbT *client, const std::string &bytes)
{
    TCP_SendData(client, reinterpret_cast<const uint8_t *>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0);
    run();
}

std::string telnetTest::received()
{
    run();
    std::string taken;
    taken.swap(user_.received);
    return taken;
}

uint32_t telnetTest::clientState(const tcpTcbT *client) const
{
    for (size_t i = user_.tcbs.size(); i-- > 0;)
        if (user_.tcbs[i] == client)
            return user_.states[i].second;
    return 0;
}

void telnetTest::login(tcpTcbT *client)
{
    type(client, "manager\r");
    type(client, std::string(USER_MANAGER_PASSWORD_DEFAULT) + "\r");
}

uint32_t telnetTest::ttyOf(uint32_t n)
{
    return telnetSessionTable_g[n].inUse != 0 ? telnetSessionTable_g[n].tty : 0;
}

std::string telnetTest::logs()
{
    std::string text;
    for (const logRecordedT &record : logRecordedTake())
        text += record.text + "\n";
    return text;
}

namespace {

std::string portShown_f;

uint32_t portWrite_f(uint32_t, switchPktT *chain)
{
    portShown_f += TtyChainTake(chain);
    return 1;
}

}  // namespace

std::string telnetPortShownTake()
{
    TtyServe();
    std::string taken;
    taken.swap(portShown_f);
    return taken;
}

uint32_t telnetPortAttach(uint32_t port, uint16_t kind)
{
    if (kind == TTY_KIND_ASYN)
        portShown_f.clear();
    const ttySessionParamsT params = {TTY_STATE_COMMAND, TTY_OWNER_TERMINAL_SERVER, kind, port,
                                      portWrite_f, nullptr, nullptr, nullptr, nullptr, 0};
    return ttyAttach(&params);
}

std::string telnetBytes(std::initializer_list<int> values)
{
    std::string octets;
    for (int value : values)
        octets.push_back(static_cast<char>(value));
    return octets;
}
