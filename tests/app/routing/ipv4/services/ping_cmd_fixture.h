// The ping and trace commands run through the command line of the test
// process, on the IP module of ipg_fixture.h with one interface of our own
// (198.18.1.1/24), over the module's real engines: what a run does is read
// from the datagrams handed to IP output (there they end), from the
// sessions' results and from the name server queries sent.
#pragma once

#include <string>
#include <vector>

#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipg_fixture.h"
#include "ipgbytes.h"
#include "ipgnam.h"
#include "ipgnamint.h"
#include "ipgoutput.h"
#include "mono.h"
#include "pingcmd.h"
#include "pingpollint.h"
#include "sys.h"
#include "trace.h"
#include "utltimer.h"
#include "utltimerint.h"

constexpr uint16_t PING_CONSOLE = 16;
constexpr uint16_t PING_OTHER_TTY = 17;
constexpr uint16_t PING_CONFIG_HANDLE = 40;
constexpr uint32_t PING_OWN_ADDRESS = ipgAddr(198, 18, 1, 1);
constexpr uint32_t PING_NAME_SERVER = ipgAddr(198, 18, 1, 53);

inline bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// What the router sent since the last take, by kind.
struct pingCmdSentT {
    std::vector<std::vector<uint8_t>> echoes;  // ICMP echo requests
    std::vector<std::vector<uint8_t>> probes;  // trace route's UDP probes
    std::vector<ipUdpSentT> queries;           // name server queries
    bool empty() const { return echoes.empty() && probes.empty() && queries.empty(); }
};

class pingCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        pingInit();
        ipgMessagesInstall();
        VlanNetwork(10, PING_OWN_ADDRESS, 0xFFFFFF00);
        ipOutputSinkSet([](switchPktT *packet) { monoAppBufferChainFree(packet); });
        Sent();
        cmdDriverCollect();
    }
    void TearDown() override
    {
        pingPurgeAll();
        pingPollInit();
        ipgDnsPurge();
        ipOutputSinkSet(nullptr);
        Sent();
        ipgTest::TearDown();
    }
    static std::string Run(const std::string &line, uint16_t tty = PING_CONSOLE)
    {
        cmdDriverLineT how;
        how.handle = tty;
        return cmdDriverRun(line, how).text(tty);
    }
    // Module Ping's configuration text.
    static std::string Config()
    {
        cmdDriverCollect();
        pingConfigWrite(PING_CONFIG_HANDLE, 1);
        return cmdDriverCollect().text(PING_CONFIG_HANDLE);
    }
    // Everything handed to IP output since the last take.
    static pingCmdSentT Sent()
    {
        constexpr uint8_t ICMP = 1;
        constexpr uint8_t UDP = 17;
        constexpr uint8_t ECHO_REQUEST = 8;
        pingCmdSentT sent;
        for (std::vector<uint8_t> &packet : ipOutputCaptureTake()) {
            const size_t header = (packet[0] & 0x0Fu) * 4u;
            if (packet.size() < header + 8)
                continue;
            if (packet[9] == ICMP && packet[header] == ECHO_REQUEST)
                sent.echoes.push_back(std::move(packet));
            else if (packet[9] == UDP && ipGet16(&packet[header + 2]) == IP_DNS_PORT)
                sent.queries.push_back({ipGet32(&packet[16]), ipGet16(&packet[header]), IP_DNS_PORT, packet});
            else if (packet[9] == UDP)
                sent.probes.push_back(std::move(packet));
        }
        return sent;
    }
    // Steps the 100 ms ticks (and every tenth step the second ones).
    static void Ticks(uint32_t count)
    {
        for (uint32_t t = 0; t < count; ++t) {
            utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
            if (t % 10 == 9)
                utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // The last message's text without its leading CR LF, "" when none.
    static std::string LastMessage(const char *text) { return text == nullptr ? "" : std::string(text + 2); }
};
