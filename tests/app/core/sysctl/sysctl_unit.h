// The fixture of the System control commands' tests: the command driver
// with the System module's message texts and the user database, and the software manager's
// one-way requests recorded instead of sent.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono_app_main.h"
#include "shell_cmd_system_ctl_int.h"
#include "sys.h"
#include "tty.h"
#include "user.h"

// What reached the software manager, in order: "reboot", "warm" (the usual
// configuration), "warm:<name>" and "cpu reset".
inline std::vector<std::string> sysctlRequests_g;

class sysctlTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        sysMessagesInstall();
        ttyModuleInit();
        userModuleInit();
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        sysctlRequests_g.clear();
        static const sysSmsOpsT recording{
            [] { sysctlRequests_g.push_back("reboot"); },
            [](const char *name) {
                sysctlRequests_g.push_back(name == nullptr ? "warm" : "warm:" + std::string(name));
            },
            [] { sysctlRequests_g.push_back("cpu reset"); },
        };
        sysSmsOpsSet(&recording);
        monoAppSecurityMode_g = 0;
    }
    void TearDown() override
    {
        sysSmsOpsSet(nullptr);
        monoAppSecurityMode_g = 0;
    }
};
