// The process of the fallback and hardware-database client tests plays the
// kernel: it publishes the three start-up semaphores, starts the framework
// once with one framework thread carrying the scripted "FallbackServer" and
// "HwdbServer" components, and makes the main thread a non-framework thread.
// The clients are not initialised here: each test file does that itself,
// after its checks of the uninitialised client.
#pragma once

#include <gtest/gtest.h>

#include <mutex>

#include "fallback_interface.h"
#include "hwdb_interface.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_unit.h"

// The scripted components, defined by the test files.
const svrRequiredInterfaceT *FallbackScriptedServer();
const svrRequiredInterfaceT *HwdbScriptedServer();
// Their handles, for registering their handlers at start-up.
inline svrHandleT fallbackScriptedHandle = 0;
inline svrHandleT hwdbScriptedHandle = 0;

// The API object both scripted components get at start-up, and the reply
// helpers they share.
inline const svrApiV1T *scriptedApi = nullptr;

inline svrHandleT ScriptedReply(uint32_t status)
{
    svrHandleT reply = 0;
    EXPECT_EQ(scriptedApi->messages.MsgCreate(&reply), SVR_STATUS_SUCCESS);
    scriptedApi->messages.MsgAddValue(reply, status);
    return reply;
}

inline void ScriptedEnd(svrHandleT transaction, svrHandleT reply)
{
    scriptedApi->MsgSend(transaction, reply);
    scriptedApi->transactions.TransactionStop(transaction);
}

// The next value of a request, 0xDEAD when there is none.
inline uint32_t ScriptedValueTake(svrHandleT request)
{
    valueT value = 0xDEAD;
    scriptedApi->messages.MsgRemoveValue(request, &value);
    return value;
}

inline void ClientTestUnitStart()
{
    static std::once_flag started;
    std::call_once(started, [] {
        ASSERT_TRUE(TestFrameworkStart());
        uint32_t thread = 0;
        ASSERT_EQ(SvrThreadCreate("Scripted_Storage", 200, 0x10000, 0, 0, 0, &thread),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreate(thread, FALLBACK_INTERFACE_NAME, FALLBACK_INTERFACE_VERSION,
                                     FallbackScriptedServer(), &fallbackScriptedHandle),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrComponentCreate(thread, HWDB_INTERFACE_NAME, HWDB_INTERFACE_VERSION,
                                     HwdbScriptedServer(), &hwdbScriptedHandle),
                  SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
        ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 0, 0, nullptr), SVR_STATUS_SUCCESS);
    });
}
