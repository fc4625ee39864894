// The Asyn module's tests run over the scripted UART service: the terminal
// and user modules started, the shim's ports in place, and all of it torn
// down after each test.
#pragma once

#include <gtest/gtest.h>

#include "cmd_driver.h"
#include "shim_asyn.h"
#include "tty.h"
#include "uart_stand_in.h"
#include "user.h"

class asynStandInTest : public cmdDriverTest {
protected:
    static void SetUpTestSuite()
    {
        cmdDriverTest::SetUpTestSuite();
        UartStandInStart();
    }
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        ttyModuleInit();
        userModuleInit();
        ASSERT_EQ(asynShimInitialise(), ASYN_OK);
        ASSERT_GE(asynPortCountGet(), 2u);
    }
    void TearDown() override
    {
        userPurge();
        ttyReset();
    }
};
