#include <gtest/gtest.h>

#include <cstdlib>

#include "mono.h"
#include "sys.h"
#include "utlfree.h"

TEST(SysInitialise, UtilitiesRegisterTheStandingOwners)
{
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
    EXPECT_EQ(utlFreeOwnerRegister(103), UTL_FREE_ALREADY_REGISTERED);
    EXPECT_EQ(utlFreeOwnerRegister(5), UTL_FREE_ALREADY_REGISTERED);
}

TEST(SysInitialise, PoolSizeSetting)
{
    struct {
        const char *value;
        uint32_t count;
    } const cases[] = {{nullptr, MONO_APP_BUFFER_POOL_DEFAULT}, {"300", 300}, {"100000", 100000},
                       {"0", MONO_APP_BUFFER_POOL_DEFAULT}, {"12x", MONO_APP_BUFFER_POOL_DEFAULT},
                       {"-5", MONO_APP_BUFFER_POOL_DEFAULT}, {"100001", MONO_APP_BUFFER_POOL_DEFAULT},
                       {"", MONO_APP_BUFFER_POOL_DEFAULT}};
    for (const auto &c : cases) {
        if (c.value == nullptr)
            unsetenv(MONO_APP_BUFFER_POOL_VARIABLE);
        else
            setenv(MONO_APP_BUFFER_POOL_VARIABLE, c.value, 1);
        EXPECT_EQ(monoAppBufferPoolSizeGet(), c.count) << (c.value ? c.value : "unset");
    }
    unsetenv(MONO_APP_BUFFER_POOL_VARIABLE);
}
