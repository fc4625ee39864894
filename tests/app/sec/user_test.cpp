// The User module's database, security settings and lockout list through
// its public operations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "mono.h"
#include "sec_test_setup.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "utlmd5.h"
#include "utltimer.h"

namespace {

void digestOf(const char *text, uint8_t (&digest)[UTL_MD5_DIGEST_SIZE])
{
    utlMd5CtxT context;
    utlMd5Init(&context);
    utlMd5Update(&context, reinterpret_cast<const uint8_t *>(text), static_cast<uint32_t>(std::strlen(text)));
    utlMd5Final(digest, &context);
}

bool storedPasswordIs(const char *text)
{
    const userRecordT *manager = userFindByName("manager");
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    digestOf(text, digest);
    return manager != nullptr && std::memcmp(manager->password, digest, UTL_MD5_DIGEST_SIZE) == 0;
}

userAddressT v4(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    userAddressT address{};
    address.family = USER_ADDRESS_IPV4;
    address.bytes[0] = a;
    address.bytes[1] = b;
    address.bytes[2] = c;
    address.bytes[3] = d;
    return address;
}

userAddressT v6(uint8_t first, uint8_t last)
{
    userAddressT address{};
    address.family = USER_ADDRESS_IPV6;
    address.bytes[0] = first;
    address.bytes[15] = last;
    return address;
}

uint32_t add(const userAddressT &address)
{
    return userLockoutAddressAdd(&address);
}

class userTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        secTestUtilitiesReady();
    }
    void SetUp() override
    {
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        utlTimerModuleInit();
        ttyModuleInit();
        userModuleInit();
    }
    void TearDown() override
    {
        userPurge();
        ttyReset();
        unsetenv(USER_MANAGER_PASSWORD_ENV);
    }
    // Runs the 100 ms tick queue `ticks` times, expiries included.
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
};

TEST_F(userTest, StartUpAndPurgeLeaveOnlyManagerWithTheDefaultPassword)
{
    userRecordT *manager = userFindByName("MANAGER");
    ASSERT_NE(manager, nullptr) << "names are compared without regard to case";
    EXPECT_STREQ(manager->name, "manager");
    EXPECT_STREQ(manager->description, "Manager Account");
    EXPECT_EQ(manager->manager, 1u);
    EXPECT_EQ(manager->passwordIsDigest, 1u);
    EXPECT_EQ(manager->login, 1u);
    EXPECT_TRUE(storedPasswordIs(USER_MANAGER_PASSWORD_DEFAULT));
    EXPECT_EQ(userCountersGet()->defaultAcctRecoveries, 1u);
    EXPECT_EQ(userFindByName("nobody"), nullptr);
    EXPECT_EQ(userFindByName("manage"), nullptr);

    manager->disabled = 1;
    const userSecurityParamsT changed{3, 5, 2, 10, 8, 1, 2};
    ASSERT_EQ(userSecurityParamsApply(&changed), 1u);
    userCountersGet()->loginLockouts = 4;
    userPurge();
    manager = userFindByName("manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->disabled, 0u);
    EXPECT_EQ(userCountersGet()->defaultAcctRecoveries, 0u) << "counters are cleared after the account is made";
    EXPECT_EQ(userCountersGet()->loginLockouts, 0u);
    const userSecurityParamsT *params = userSecurityParamsGet();
    EXPECT_EQ(params->loginFail, 5u);
    EXPECT_EQ(params->lockoutPeriod, 600u);
    EXPECT_EQ(params->managerPasswordFail, 3u);
    EXPECT_EQ(params->secureDelay, 60u);
    EXPECT_EQ(params->minPasswordLength, 6u);
    EXPECT_EQ(params->tacacsRetries, 3u);
    EXPECT_EQ(params->tacacsTimeout, 5u);
}

TEST_F(userTest, ManagerPasswordSettingTakesOnlySixLowerCaseLetters)
{
    struct caseT {
        const char *setting;
        const char *expected;
    };
    const caseT cases[] = {
        {"zebras", "zebras"},
        {"Zebras", USER_MANAGER_PASSWORD_DEFAULT},
        {"zebra", USER_MANAGER_PASSWORD_DEFAULT},
        {"zebras1", USER_MANAGER_PASSWORD_DEFAULT},
        {"", USER_MANAGER_PASSWORD_DEFAULT},
    };
    for (const caseT &c : cases) {
        setenv(USER_MANAGER_PASSWORD_ENV, c.setting, 1);
        userPurge();
        EXPECT_TRUE(storedPasswordIs(c.expected)) << "setting \"" << c.setting << "\"";
    }
}

TEST_F(userTest, LockoutListIsKeyedByFamilyAndFullAddress)
{
    ASSERT_EQ(add(v4(10, 0, 0, 1)), 1u);
    ASSERT_EQ(add(v6(0xfe, 0x01)), 1u);
    EXPECT_EQ(add(v4(10, 0, 0, 1)), 1u) << "a peer is listed once";
    EXPECT_EQ(userLockoutCount(), 2u);

    struct caseT {
        userAddressT address;
        uint32_t listed;
    };
    userAddressT v6SameFirstBytes = v6(10, 0);
    const caseT cases[] = {
        {v4(10, 0, 0, 1), 1},
        {v4(10, 0, 0, 2), 0},
        {v6(0xfe, 0x01), 1},
        {v6(0xfe, 0x02), 0},  // differs in the last byte only
        {v6SameFirstBytes, 0},
        {v4(0, 0, 0, 0), 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(userLockoutAddressCheck(&c.address), c.listed)
            << "family " << unsigned(c.address.family) << " byte0 " << unsigned(c.address.bytes[0]);
    EXPECT_EQ(userLockoutAddressCheck(0x0a000001u), 1u);
    EXPECT_EQ(userLockoutAddressCheck(0x0a000002u), 0u);
}

TEST_F(userTest, AddressZeroAndUnknownFamiliesAreNeverRecorded)
{
    userAddressT unknown = v4(10, 0, 0, 1);
    unknown.family = 5;
    const userAddressT refused[] = {v4(0, 0, 0, 0), v6(0, 0), unknown};
    for (const userAddressT &address : refused)
        EXPECT_EQ(userLockoutAddressAdd(&address), 0u) << "family " << unsigned(address.family);
    EXPECT_EQ(userLockoutAddressAdd(nullptr), 0u);
    EXPECT_EQ(userLockoutCount(), 0u);
    EXPECT_EQ(userLockoutAddressCheck(0u), 0u);
}

// The failure counts by address: one per family and full address, never
// for address 0; when every record is in use the address whose last
// failure is oldest makes room, and purge forgets them all.
TEST_F(userTest, FailureCountsKeepTheAddressesWithTheNewestFailures)
{
    const userAddressT zero = v4(0, 0, 0, 0);
    EXPECT_EQ(userLoginFailureAdd(&zero), 0u);
    const userAddressT a = v4(10, 0, 0, 1);
    const userAddressT a6 = v6(10, 1);
    EXPECT_EQ(userLoginFailureAdd(&a), 1u);
    EXPECT_EQ(userLoginFailureAdd(&a), 2u);
    EXPECT_EQ(userLoginFailureAdd(&a6), 1u) << "another family is another peer";
    for (uint32_t n = 0; n + 2 < USER_FAILURE_RECORDS; ++n) {
        const userAddressT other = v4(10, 1, 0, static_cast<uint8_t>(n));
        userLoginFailureAdd(&other);
    }
    EXPECT_EQ(userLoginFailureAdd(&a), 3u) << "the table is full; a's failure is now the newest";
    const userAddressT newcomer = v4(10, 2, 0, 1);
    EXPECT_EQ(userLoginFailureAdd(&newcomer), 1u);
    EXPECT_EQ(userLoginFailureCount(&a6), 0u) << "the oldest last failure made room";
    EXPECT_EQ(userLoginFailureCount(&a), 3u);
    userLoginFailureClear(&a);
    EXPECT_EQ(userLoginFailureCount(&a), 0u);
    userPurge();
    EXPECT_EQ(userLoginFailureCount(&newcomer), 0u);
}

TEST_F(userTest, LockoutEndsAfterTheLockoutPeriodAndAtPurge)
{
    userSecurityParamsT params = *userSecurityParamsGet();
    params.lockoutPeriod = 2;
    userSecurityParamsApply(&params);
    const userAddressT first = v4(192, 168, 1, 9);
    const userAddressT second = v6(0x20, 0x07);
    userLockoutAddressAdd(&first);
    Ticks(10);
    userLockoutAddressAdd(&second);
    Ticks(9);
    EXPECT_EQ(userLockoutAddressCheck(&first), 1u);
    Ticks(1);
    EXPECT_EQ(userLockoutAddressCheck(&first), 0u) << "20 ticks of 100 ms make the 2 s period";
    EXPECT_EQ(userLockoutAddressCheck(&second), 1u);
    userPurge();
    EXPECT_EQ(userLockoutCount(), 0u);
    Ticks(20);  // no timer of a freed record may fire
    EXPECT_EQ(userLockoutCount(), 0u);
}

}  // namespace
