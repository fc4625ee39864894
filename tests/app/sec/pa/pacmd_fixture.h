// The PORTAUTH command tests' fixture: command lines through the command
// processor over the in-process switch with port authentication started,
// what they printed on the console, and the port records.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "paint.h"
#include "switch_fixture.h"

inline constexpr uint32_t PA_TEST_CONSOLE = 16;
inline constexpr char PA_TEST_OK[] = "Operation successful";

class paCmdFixture : public switchFixture {
protected:
    void SetUp() override
    {
        switchFixture::SetUp();
        paInit();
        cmdDriverDiscard();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(PA_TEST_CONSOLE); }
    static void Ok(const std::string &line)
    {
        const std::string text = Run(line);
        ASSERT_NE(text.find(PA_TEST_OK), std::string::npos) << line << "\n" << text;
    }
    // The record of front port n.
    static paPortT *Rec(uint32_t display)
    {
        uint32_t ifIndex = 0;
        EXPECT_NE(switchPortGetIfIndex(Port(display), &ifIndex), 0u);
        return paPortGet(ifIndex);
    }
};
