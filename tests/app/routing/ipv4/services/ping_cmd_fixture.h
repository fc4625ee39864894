// The ping and trace commands run through the command line of the test
// process, on the IP module of ipg_fixture.h with one interface of our own
// (198.18.1.1), over the stand-in engine of ping_cmd_engine.h.
#pragma once

#include <string>

#include "ipg_fixture.h"
#include "ping_cmd_engine.h"
#include "pingcmd.h"

constexpr uint16_t PING_CONSOLE = 16;
constexpr uint16_t PING_OTHER_TTY = 17;
constexpr uint16_t PING_CONFIG_HANDLE = 40;
constexpr uint32_t PING_OWN_ADDRESS = ipgAddr(198, 18, 1, 1);

inline bool has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

class pingCmdTest : public ipgTest {
protected:
    void SetUp() override
    {
        ipgTest::SetUp();
        pingInit();
        pingCmdEngine_g = pingCmdEngineT{};
        VlanLogInt(10, 0, PING_OWN_ADDRESS, 0xFFFFFF00);
        cmdDriverCollect();
    }
    void TearDown() override
    {
        pingPurgeAll();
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
};
