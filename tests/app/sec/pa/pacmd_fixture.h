// The PORTAUTH command tests' fixture: command lines through the command
// processor over port authentication in the in-process switch, and what
// they printed on the console.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "pa_fixture.h"

inline constexpr uint32_t PA_TEST_CONSOLE = 16;
inline constexpr char PA_TEST_OK[] = "Operation successful";

class paCmdFixture : public paTest {
protected:
    void SetUp() override
    {
        paTest::SetUp();
        cmdDriverDiscard();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(PA_TEST_CONSOLE); }
    static void Ok(const std::string &line)
    {
        const std::string text = Run(line);
        ASSERT_NE(text.find(PA_TEST_OK), std::string::npos) << line << "\n" << text;
    }
    static paPortT *Rec(uint32_t display) { return PortOf(display); }
};
