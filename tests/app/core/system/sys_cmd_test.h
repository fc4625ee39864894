// The System commands' test fixture: the command driver with a base board
// of a known serial number and the System settings back at their defaults.
#pragma once

#include <string>

#include "cmd_driver.h"
#include "env_monitoring_app.h"
#include "mib_ii.h"
#include "shell_cmd_system_settings.h"
#include "shim_board_info.h"
#include "shim_rtc.h"
#include "sys.h"
#include "sysmod.h"

// The base board's serial number (19 characters: taken as it is).
inline constexpr char SYS_TEST_SERIAL[] = "A25AB1234567890ABCD";
inline constexpr uint16_t SYS_TEST_CONSOLE = 16;

class sysCmdTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        sysMessagesInstall();
        boardInfoClear();
        boardInfoBaseMake({BOARD_TYPE_BASE_24, 0, 0, 1, SYS_TEST_SERIAL});
        sysGroup_g.sysContact = {};
        sysGroup_g.sysName = {};
        sysGroup_g.sysLocation = {};
        sysTerritorySet(SYS_TERRITORY_NONE);
        sysTerritoryDefaultSet(SYS_TERRITORY_NONE);
        sysDistNameReplace(nullptr);
        sysHostIdSet(0);
        envmonStateReset();
        cmdDriverDiscard();
    }
    void TearDown() override
    {
        envmonStateReset();
        boardInfoClear();
    }

    // Runs a line at the console and gives what it printed there.
    static std::string Run(const std::string &line)
    {
        return cmdDriverRun(line).text(SYS_TEST_CONSOLE);
    }
    // The System module's configuration lines.
    static std::string ConfigText()
    {
        cmdDriverDiscard();
        sysConfigWrite(SYS_TEST_CONSOLE, 1);
        return cmdDriverCollect().text(SYS_TEST_CONSOLE);
    }
};
