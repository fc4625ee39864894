// The account database and the stored password forms: the order of the
// list, accounts added and deleted under logged-in sessions, the masked and
// digest forms and their configuration texts, the older 32-digit form, and
// the settings' ranges and queue timeouts.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mono.h"
#include "sec_test_setup.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utltimer.h"

namespace {

class userDbTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        secTestUtilitiesReady();
    }
    void SetUp() override
    {
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        unsetenv(USER_TEST_OFFICER_ENV);
        utlTimerModuleInit();
        ttyModuleInit();
        userModuleInit();
    }
    void TearDown() override
    {
        userPurge();
        ttyReset();
    }
    static void Ticks(uint32_t ticks)
    {
        for (uint32_t i = 0; i < ticks; ++i) {
            sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
            utlTimerProcess();
            for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
                utlTimerProcess();
        }
    }
    // An account of the class with a clear password, added to the database.
    static userRecordT *Add(const char *name, uint16_t manager, const char *password)
    {
        userRecordT record{};
        std::strcpy(record.name, name);
        record.manager = manager;
        record.mtu = USER_MTU_DEFAULT;
        record.login = 1;
        userPasswordStore(&record, password, static_cast<uint32_t>(std::strlen(password)));
        return userAccountAdd(&record);
    }
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (const userRecordT *r = userDatabaseList(nullptr); r != nullptr; r = userDatabaseList(r))
            names.emplace_back(r->name);
        return names;
    }
    static bool Checks(const userRecordT *record, const char *password)
    {
        return userPasswordCheck(record, password, static_cast<uint32_t>(std::strlen(password))) == 1;
    }
};

// The writer of the older 16-byte form, the inverse of userHexPasswordImport.
std::string oldFormOf(const char *password)
{
    uint8_t bytes[USER_OLD_FORM_SIZE] = {};
    std::memcpy(bytes, password, std::strlen(password));
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string plain;
    for (uint32_t i = 0; i < USER_OLD_FORM_SIZE; ++i) {
        const uint8_t b = bytes[i] ^ USER_OLD_FORM_MASK[i];
        plain += DIGITS[b >> 4];
        plain += DIGITS[b & 0x0f];
    }
    std::string text = plain;
    for (uint32_t i = 0; i < USER_OLD_FORM_CYCLE_LENGTH; ++i)
        text[USER_OLD_FORM_CYCLE[(i + 1) % USER_OLD_FORM_CYCLE_LENGTH]] = plain[USER_OLD_FORM_CYCLE[i]];
    return text;
}

TEST_F(userDbTest, ListsAscendByNameAsSignedBytesAndNamesAreUniqueWithoutCase)
{
    ASSERT_NE(Add("bob", 0, "secret2"), nullptr);
    ASSERT_NE(Add("alice", 0, "secret1"), nullptr);
    ASSERT_NE(Add("Zed", 1, "zedzed"), nullptr);
    ASSERT_NE(Add("carl", 0, "carlos"), nullptr);
    ASSERT_NE(Add("\xe9tienne", 0, "accent"), nullptr);
    const std::vector<std::string> expected{"\xe9tienne", "Zed", "alice", "bob", "carl", "manager"};
    EXPECT_EQ(Names(), expected) << "a byte above 0x7f is a negative character and orders first";
    EXPECT_EQ(userAccountCount(), 6u);

    EXPECT_EQ(Add("ALICE", 1, "another"), nullptr) << "the name exists in another case";
    userRecordT unterminated{};
    std::memset(unterminated.name, 'n', sizeof unterminated.name);
    EXPECT_EQ(userAccountAdd(&unterminated), nullptr);
    userRecordT empty{};
    EXPECT_EQ(userAccountAdd(&empty), nullptr);
    EXPECT_EQ(userAccountCount(), 6u);
    EXPECT_EQ(userFindByName("CARL"), userFindByName("carl"));
}

TEST_F(userDbTest, DeletingAnAccountLeavesNoSessionHoldingItsRecord)
{
    userRecordT *alice = Add("alice", 0, "secret1");
    ASSERT_NE(alice, nullptr);
    alice->ipAddress = 0xc6120005;
    alice->netmask = 0xffffff00;
    alice->mtu = 576;
    const uint32_t tty = ttySessionAllocateNext();
    ASSERT_NE(tty, 0u);
    ttySetUserEntry(tty, alice);

    uint32_t address = 0, netmask = 0, mtu = 0;
    ASSERT_EQ(userAddressGet(tty, &address, &netmask, &mtu), 1u);
    EXPECT_EQ(address, 0xc6120005u);
    EXPECT_EQ(netmask, 0xffffff00u);
    EXPECT_EQ(mtu, 576u);
    userByteCountAdd(tty, 100, 40);
    userByteCountAdd(tty, 1, 2);
    EXPECT_EQ(alice->bytesSent, 101u);
    EXPECT_EQ(alice->bytesReceived, 42u);

    ASSERT_EQ(userAccountDelete(alice), 1u);
    EXPECT_EQ(ttyGetUserEntry(tty), nullptr);
    EXPECT_EQ(userAddressGet(tty, &address, &netmask, &mtu), 0u);
    EXPECT_EQ(userAccountDelete(alice), 0u) << "no longer in the database";
    userRecordT *reused = Add("bob", 0, "secret2");
    userByteCountAdd(tty, 7, 7);
    EXPECT_EQ(reused->bytesSent, 0u) << "a freed record's successor gains nothing from the old session";

    // A session without a database account (a stacked command's own record).
    userRecordT outsider{};
    ttySetUserEntry(tty, &outsider);
    EXPECT_EQ(userAddressGet(tty, &address, &netmask, &mtu), 0u);
    userByteCountAdd(tty, 5, 5);
    EXPECT_EQ(outsider.bytesSent, 0u);
}

TEST_F(userDbTest, PurgeKeepsTheManagerSessionOnTheNewManagerAccount)
{
    userRecordT *alice = Add("alice", 0, "secret1");
    const uint32_t managerTty = ttySessionAllocateNext();
    const uint32_t aliceTty = ttySessionAllocateNext();
    ttySetUserEntry(managerTty, userFindByName("manager"));
    ttySetUserEntry(aliceTty, alice);
    userFindByName("manager")->manager = 0;
    userAccountsClear();
    EXPECT_EQ(Names(), std::vector<std::string>{"manager"});
    EXPECT_EQ(ttyGetUserEntry(managerTty), userFindByName("manager"));
    EXPECT_EQ(ttyGetUserEntry(managerTty)->manager, 1u);
    EXPECT_TRUE(Checks(ttyGetUserEntry(managerTty), USER_MANAGER_PASSWORD_DEFAULT));
    EXPECT_EQ(ttyGetUserEntry(aliceTty), nullptr);
}

TEST_F(userDbTest, DefaultManagerRepairKeepsThePasswordAndRecoveryCounts)
{
    userRecordT *manager = userFindByName("manager");
    userPasswordStore(manager, "chosen", 6);
    manager->manager = 0;
    manager->disabled = 1;
    manager->securityOfficer = 1;
    userDefaultManagerCreate();
    EXPECT_EQ(manager->manager, 1u);
    EXPECT_EQ(manager->disabled, 0u);
    EXPECT_EQ(manager->securityOfficer, 0u);
    EXPECT_EQ(userCountersGet()->defaultAcctRecoveries, 1u) << "a repair is no recovery";

    userAccountDelete(manager);
    userDefaultManagerPasswordSet();
    EXPECT_EQ(userCountersGet()->defaultAcctRecoveries, 2u) << "counted without the account too";
    userDefaultManagerCreate();
    EXPECT_TRUE(Checks(userFindByName("manager"), USER_MANAGER_PASSWORD_DEFAULT));
    EXPECT_EQ(userCountersGet()->defaultAcctRecoveries, 3u);
}

TEST_F(userDbTest, MaskedFormKeepsUpToThirtyTwoCharacters)
{
    struct caseT {
        std::string password;
        bool terminated;
    };
    const caseT cases[] = {
        {"", true},
        {"a", true},
        {std::string(31, 'x'), true},
        {"0123456789abcdefghijklmnopqrstuv", false},
    };
    for (const caseT &c : cases) {
        uint8_t stored[USER_PASSWORD_SIZE];
        userPasswordMask(c.password.data(), static_cast<uint32_t>(c.password.size()), stored);
        char text[USER_PASSWORD_SIZE + 1];
        uint32_t length = 99;
        userPasswordUnmask(stored, &length, text);
        EXPECT_EQ(length, c.password.size());
        EXPECT_EQ(std::string(text), c.password);
        const bool hasTerminator = c.password.size() < USER_PASSWORD_SIZE &&
                                   (stored[c.password.size()] ^ USER_PASSWORD_MASK[c.password.size()]) == 0;
        EXPECT_EQ(hasTerminator, c.terminated) << c.password.size();
    }
}

TEST_F(userDbTest, EachClassChecksItsOwnStoredForm)
{
    userRecordT *alice = Add("alice", 0, "secret1");
    userRecordT *bob = Add("bob", 1, "secret2");
    EXPECT_EQ(alice->passwordIsDigest, 0u);
    EXPECT_EQ(bob->passwordIsDigest, 1u);
    EXPECT_TRUE(Checks(alice, "secret1"));
    EXPECT_TRUE(Checks(bob, "secret2"));
    const char *wrong[] = {"secret", "secret12", "SECRET1", ""};
    for (const char *password : wrong)
        EXPECT_FALSE(Checks(alice, password)) << password;
    EXPECT_FALSE(Checks(bob, "secret1"));
    EXPECT_EQ(userPasswordStore(alice, std::string(33, 'x').c_str(), 33), 0u);
    EXPECT_TRUE(Checks(alice, "secret1")) << "a refused password changes nothing";

    alice->manager = 1;
    EXPECT_EQ(userPasswordClassChange(alice), 1u);
    EXPECT_EQ(alice->passwordIsDigest, 1u);
    EXPECT_TRUE(Checks(alice, "secret1")) << "the digest of the same password";
    alice->manager = 0;
    EXPECT_EQ(userPasswordClassChange(alice), 0u) << "a digest gives no clear text back";
}

TEST_F(userDbTest, ConfigurationFormsReadBackIntoTheSamePassword)
{
    userRecordT *alice = Add("alice", 0, "secret1");
    userRecordT *bob = Add("bob", 1, "secret2");
    char aliceText[USER_PASSWORD_FORM_MAX + 1];
    char bobText[USER_PASSWORD_FORM_MAX + 1];
    ASSERT_EQ(userPasswordFormWrite(alice, aliceText), 64u);
    ASSERT_EQ(userPasswordFormWrite(bob, bobText), 34u);
    EXPECT_EQ(std::strlen(aliceText), 64u);
    EXPECT_EQ(std::string(bobText).substr(32), "ff");
    EXPECT_EQ(std::string(bobText).find_first_not_of("0123456789abcdef"), std::string::npos);

    struct caseT {
        const char *text;
        uint16_t manager;
        uint32_t answer;
        uint32_t digest;
        const char *password;  // that the account then takes
    };
    const std::string upperBob = [&] {
        std::string t = bobText;
        for (char &c : t)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return t;
    }();
    const std::string old = oldFormOf("secret1");
    const caseT cases[] = {
        {aliceText, 0, USER_FORM_STORED, 0, "secret1"},
        {aliceText, 1, USER_FORM_STORED, 1, "secret1"},  // a manager keeps the digest of the masked form
        {bobText, 1, USER_FORM_STORED, 1, "secret2"},
        {upperBob.c_str(), 1, USER_FORM_STORED, 1, "secret2"},
        {old.c_str(), 0, USER_FORM_STORED, 0, "secret1"},
        {old.c_str(), 1, USER_FORM_STORED, 1, "secret1"},
        {"d4540280bde9f5be19e3766ac9258630", 0, USER_FORM_STORED, 0, "secret1"},  // a fixed older text
        {"0123456789abcdefghijklmnopqrstuv", 0, USER_FORM_CLEAR, 0, nullptr},
        {"short", 0, USER_FORM_CLEAR, 0, nullptr},
        {"zz0123456789abcdef0123456789abcdff", 1, USER_FORM_INVALID, 0, nullptr},
        {"0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeg", 0, USER_FORM_INVALID, 0, nullptr},
        {"0123456789abcdef0123456789abcdef0", 0, USER_FORM_INVALID, 0, nullptr},  // 33
    };
    for (const caseT &c : cases) {
        userRecordT record{};
        std::strcpy(record.name, "carl");
        record.manager = c.manager;
        userPasswordStore(&record, "before", 6);
        const uint32_t answer = userPasswordFormRead(&record, c.text, static_cast<uint32_t>(std::strlen(c.text)));
        EXPECT_EQ(answer, c.answer) << c.text;
        if (c.password != nullptr) {
            EXPECT_EQ(record.passwordIsDigest, c.digest) << c.text;
            EXPECT_TRUE(Checks(&record, c.password)) << c.text;
        } else {
            EXPECT_TRUE(Checks(&record, "before")) << "unchanged: " << c.text;
        }
    }
    EXPECT_EQ(userPasswordFormRead(alice, aliceText, 63), USER_FORM_INVALID) << "the length must be the text's";
}

TEST_F(userDbTest, OlderFormIsCheckedForHexAndPrintableCharacters)
{
    struct caseT {
        std::string text;
        uint32_t check;   // 0 accepted
        uint32_t import;  // 1 imported
    };
    std::string nonPrintable = oldFormOf("ab\x07");
    std::string notHex = oldFormOf("secret1");
    notHex[5] = 'g';
    const caseT cases[] = {
        {oldFormOf("secret1"), 0, 1},
        {oldFormOf("abcdefghijklmnop"), 0, 1},  // 16 characters, no terminator
        {nonPrintable, 1, 1},
        {notHex, 1, 0},
        {oldFormOf("secret1").substr(0, 31), 1, 0},
        {oldFormOf("secret1") + "0", 1, 0},
    };
    for (const caseT &c : cases) {
        EXPECT_EQ(userHexPasswordCheck(c.text.c_str()), c.check) << c.text;
        uint8_t stored[USER_PASSWORD_SIZE] = {1, 2, 3};
        EXPECT_EQ(userHexPasswordImport(stored, c.text.c_str()), c.import) << c.text;
    }
    uint8_t stored[USER_PASSWORD_SIZE];
    ASSERT_EQ(userHexPasswordImport(stored, oldFormOf("abcdefghijklmnop").c_str()), 1u);
    char text[USER_PASSWORD_SIZE + 1];
    uint32_t length = 0;
    userPasswordUnmask(stored, &length, text);
    EXPECT_STREQ(text, "abcdefghijklmnop");
}

TEST_F(userDbTest, RadiusBackupCountFollowsTheFlag)
{
    EXPECT_EQ(userRadiusBackupCount(), 0u);
    userRecordT *alice = Add("alice", 0, "secret1");
    userRecordT *bob = Add("bob", 0, "secret2");
    alice->radiusBackup = 1;
    bob->radiusBackup = 1;
    EXPECT_EQ(userRadiusBackupCount(), 2u);
    userAccountDelete(bob);
    EXPECT_EQ(userRadiusBackupCount(), 1u);
    userAccountsClear();
    EXPECT_EQ(userRadiusBackupCount(), 0u);
}

TEST_F(userDbTest, SettingsOutsideTheirRangesAreRefusedWhole)
{
    const userSecurityParamsT before = *userSecurityParamsGet();
    struct caseT {
        const char *what;
        uint16_t userSecurityParamsT::*field;
        uint16_t value;
        uint32_t answer;
    };
    const caseT cases[] = {
        {"loginfail 0", &userSecurityParamsT::loginFail, 0, 0},
        {"loginfail 11", &userSecurityParamsT::loginFail, 11, 0},
        {"lockoutpd 30001", &userSecurityParamsT::lockoutPeriod, 30001, 0},
        {"manpwdfail 6", &userSecurityParamsT::managerPasswordFail, 6, 0},
        {"securedelay 9", &userSecurityParamsT::secureDelay, 9, 0},
        {"minpwdlen 24", &userSecurityParamsT::minPasswordLength, 24, 0},
        {"tacretries 11", &userSecurityParamsT::tacacsRetries, 11, 0},
        {"tactimeout 0", &userSecurityParamsT::tacacsTimeout, 0, 0},
        {"tactimeout 61", &userSecurityParamsT::tacacsTimeout, 61, 0},
        {"tacretries 0", &userSecurityParamsT::tacacsRetries, 0, 1},
        {"minpwdlen 23", &userSecurityParamsT::minPasswordLength, 23, 1},
    };
    for (const caseT &c : cases) {
        userSecurityParamsT staging = before;
        staging.loginFail = 9;
        staging.*c.field = c.value;
        EXPECT_EQ(userSecurityParamsApply(&staging), c.answer) << c.what;
        EXPECT_EQ(userSecurityParamsGet()->loginFail, c.answer != 0 ? 9u : before.loginFail) << c.what;
        EXPECT_EQ(userSecurityParamsGet()->*c.field, c.answer != 0 ? c.value : before.*c.field) << c.what;
        userSecurityParamsApply(&before);
    }
    userSecurityParamsT defaults{};
    userSecurityParamsDefault(&defaults);
    EXPECT_EQ(std::memcmp(&defaults, &USER_SECURITY_PARAMS_DEFAULT, sizeof defaults), 0);
}

// A shorter lockout period ends a lockout that is already older at once,
// and a longer one stretches one still running.
TEST_F(userDbTest, ChangingTheLockoutPeriodMovesRunningLockouts)
{
    userSecurityParamsT params = *userSecurityParamsGet();
    params.lockoutPeriod = 10;
    ASSERT_EQ(userSecurityParamsApply(&params), 1u);
    userAddressT older{};
    older.family = USER_ADDRESS_IPV4;
    older.bytes[3] = 1;
    userAddressT newer = older;
    newer.bytes[3] = 2;
    userLockoutAddressAdd(&older);
    Ticks(40);
    userLockoutAddressAdd(&newer);
    Ticks(10);
    params.lockoutPeriod = 3;  // older is 5 s old, newer 1 s
    ASSERT_EQ(userSecurityParamsApply(&params), 1u);
    Ticks(1);
    EXPECT_EQ(userLockoutAddressCheck(&older), 0u);
    EXPECT_EQ(userLockoutAddressCheck(&newer), 1u);
    params.lockoutPeriod = 6;
    ASSERT_EQ(userSecurityParamsApply(&params), 1u);
    Ticks(30);  // newer is 4.1 s old
    EXPECT_EQ(userLockoutAddressCheck(&newer), 1u) << "the longer period holds it";
    Ticks(20);
    EXPECT_EQ(userLockoutAddressCheck(&newer), 0u);
}

}  // namespace
