// A record whose tag is wrong is a fatal assertion, not a crash.
#include <gtest/gtest.h>

#include <thread>

#include "os.h"
#include "test_exception.h"
#include "utl_trap.h"
#include "utlhash.h"
#include "utllist.h"
#include "utllisttestsetup.h"

namespace {

void ExpectFatalAssertion(void (*body)())
{
    UtlTrapDisplaySet(0);
    OsExceptionHistoryClear();
    std::thread(body).detach();  // the trapping thread is parked for good
    EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_ASSERTION_FAILED));
}

TEST(UtlContainerTagTest, WrongListMarkerIsFatal)
{
    ContainerModulesSetUp();
    ExpectFatalAssertion([] {
        static utlListHandleT forged{nullptr, 0x01010002, 0};
        utlListAdd(&forged, 1);
    });
}

TEST(UtlContainerTagTest, WrongHashMagicIsFatal)
{
    ContainerModulesSetUp();
    ExpectFatalAssertion([] {
        static utlHashT forged{};
        utlHashAdd(&forged, 1);
    });
}

} // namespace
