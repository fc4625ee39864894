// The VLAN command tests' fixture: command lines through the command
// processor over the in-process switch, what they printed on the console,
// and the VLAN section of the configuration with its lines run again.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "switch_fixture.h"
#include "vlancmd.h"

class vlanCmdFixture : public switchFixture {
protected:
    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(VLAN_CONSOLE); }
    // Runs the line, which must succeed.
    static void Ok(const std::string &line)
    {
        const std::string text = Run(line);
        EXPECT_NE(text.find("Operation successful"), std::string::npos) << line << "\n" << text;
    }
    static std::string Config(uint8_t pass)
    {
        cmdDriverDiscard();
        vlanConfigWrite(VLAN_CONSOLE, pass);
        return cmdDriverCollect().text(VLAN_CONSOLE);
    }
    // Runs every command line of configuration text (headings passed over);
    // each must succeed.
    static void RunLines(const std::string &text)
    {
        size_t start = 0;
        while (start < text.size()) {
            const size_t end = text.find("\r\n", start);
            const std::string line = text.substr(start, end - start);
            if (!line.empty() && line[0] != '#')
                Ok(line);
            start = end == std::string::npos ? text.size() : end + 2;
        }
    }
};
