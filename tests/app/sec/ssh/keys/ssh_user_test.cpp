// The SSH user list and the login check: names found exactly, newest
// first, address restrictions, passwords by digest, RSA keys by modulus,
// and the lock-out after five consecutive failures with the log records
// and the one FAILURE answer every refusal gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ssh_key_unit.h"

namespace {

using sshUserTest = sshKeyTest;

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const sshUserT *user = sshUserNext(nullptr); user != nullptr; user = sshUserNext(user))
        names.push_back(user->name);
    return names;
}

uint32_t Password(sshSessionT *session, const char *text)
{
    return sshAuthCheck(session, SSH_AUTH_PASSWORD, reinterpret_cast<const uint8_t *>(text),
                        static_cast<uint32_t>(std::strlen(text)));
}

TEST_F(sshUserTest, UsersAreFoundByTheirExactNameNewestFirst)
{
    const std::string longest(64, 'n');
    for (const char *name : {"alice", "bob", "Bob", longest.c_str()})
        ASSERT_NE(sshUserAdd(name), nullptr) << name;
    EXPECT_EQ(Names(), (std::vector<std::string>{longest, "Bob", "bob", "alice"}));

    const sshUserT *bob = sshUserFind("bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_STREQ(bob->name, "bob");
    for (const char *other : {"BOB", "bo", "bobb", "alic", ""})
        EXPECT_EQ(sshUserFind(other), nullptr) << other;

    // What ADD SSH USER starts from.
    EXPECT_EQ(bob->status, 1u);
    EXPECT_EQ(bob->keyId, SSH_KEY_NONE);
    EXPECT_EQ(bob->address.family, SSH_FAMILY_NONE);
    EXPECT_EQ(bob->mask, 0xFFFFFFFFu);
    EXPECT_EQ(bob->shell, 1u);
    EXPECT_EQ(bob->consecutiveFailures + bob->totalFailures, 0u);

    // Names the record cannot hold are refused, not cut.
    EXPECT_EQ(sshUserAdd(""), nullptr);
    EXPECT_EQ(sshUserAdd(std::string(65, 'n').c_str()), nullptr);
    EXPECT_EQ(sshUserAdd(nullptr), nullptr);
}

TEST_F(sshUserTest, RemovingAUserGivesItsRecordBackAndLeavesTheOthers)
{
    for (const char *name : {"a", "b", "c"})
        sshUserAdd(name);
    const uint32_t inUse = utlFreeListInUseGet(&sshServer_g.userFree);
    sshUserT *b = sshUserFind("b");
    sshUserRemove(b);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(utlFreeListInUseGet(&sshServer_g.userFree), inUse - 1);
    // A record no longer in the list is left alone.
    sshUserRemove(b);
    sshUserRemove(nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(utlFreeListInUseGet(&sshServer_g.userFree), inUse - 1);
}

TEST_F(sshUserTest, FiveConsecutiveFailuresLockTheUserAndOnlyTheFifthLocksIt)
{
    sshUserT *user = sshUserAdd("carol");
    for (uint32_t attempt = 1; attempt <= 4; ++attempt)
        EXPECT_EQ(sshUserFailure(nullptr, user), 0u) << attempt;
    EXPECT_EQ(user->status, 1u);
    EXPECT_EQ(sshUserFailure(nullptr, user), 1u);
    EXPECT_EQ(user->status, 0u);
    EXPECT_EQ(sshUserFailure(nullptr, user), 0u) << "already locked";
    EXPECT_EQ(user->consecutiveFailures, 6u);
    EXPECT_EQ(user->totalFailures, 6u);

    // ENABLE SSH USER clears the run of failures; the total stays.
    sshUserEnable(user);
    EXPECT_EQ(user->status, 1u);
    EXPECT_EQ(user->consecutiveFailures, 0u);
    EXPECT_EQ(user->totalFailures, 6u);
    // Enabled without clearing the run (as SET SSH USER does): one more
    // failure locks again.
    for (uint32_t attempt = 0; attempt < 5; ++attempt)
        sshUserFailure(nullptr, user);
    user->status = 1;
    sshUserFailure(nullptr, user);
    EXPECT_EQ(user->status, 0u);
    sshUserDisable(sshUserFind("carol"));
    EXPECT_EQ(user->status, 0u);
}

TEST_F(sshUserTest, FourWrongPasswordsThenTheRightOneLogInAndClearTheRun)
{
    sshUserT *user = PasswordUser("alice", "secret");
    sshSessionT *session = Session("alice");
    for (uint32_t attempt = 0; attempt < 4; ++attempt)
        EXPECT_EQ(Password(session, "wrong"), 0u);
    EXPECT_EQ(user->consecutiveFailures, 4u);
    EXPECT_EQ(sshServer_g.counters.txSMSGFailure, 4u);
    EXPECT_EQ(Password(session, "secret"), 1u);
    EXPECT_EQ(user->consecutiveFailures, 0u);
    EXPECT_EQ(user->totalFailures, 4u);
    EXPECT_EQ(session->protocolState, SSH_STATE_REQUEST);
    EXPECT_EQ(sshServer_g.counters.txSMSGSuccess, 1u);
    const std::vector<std::string> logs = SshLogs();
    ASSERT_EQ(logs.size(), 5u);
    EXPECT_EQ(logs[0], "SSH connection from 198.18.0.11 failed authentication due to invalid password. User - alice");
    EXPECT_EQ(logs[4], "SSH connection from 198.18.0.11 accepted. User - alice");
}

TEST_F(sshUserTest, FiveWrongPasswordsLockTheUserAndTheNextAttemptIsDenied)
{
    sshUserT *user = PasswordUser("alice", "secret");
    sshSessionT *session = Session("alice");
    for (uint32_t attempt = 0; attempt < 5; ++attempt)
        EXPECT_EQ(Password(session, "wrong"), 0u);
    EXPECT_EQ(user->status, 0u);
    EXPECT_EQ(Password(session, "secret"), 0u) << "locked, even with the right password";
    EXPECT_EQ(user->consecutiveFailures, 5u) << "a locked user's attempts count no further";
    std::vector<std::string> logs = SshLogs();
    ASSERT_EQ(logs.size(), 6u);
    EXPECT_EQ(logs[4], "SSH connection from 198.18.0.11 failed authentication due to invalid password. User - alice")
        << "the attempt that locks is logged as a failure";
    EXPECT_EQ(logs[5],
              "SSH connection from 198.18.0.11 denied maximum number of failed logins exceeded. User - alice");
    EXPECT_EQ(session->protocolState, SSH_STATE_AUTHEN);
    EXPECT_EQ(sshServer_g.counters.txSMSGFailure, 6u);

    sshUserEnable(user);
    EXPECT_EQ(Password(session, "secret"), 1u);
}

// Every refusal gets FAILURE; only the user-name step goes unlogged.
TEST_F(sshUserTest, RefusalsAreLoggedWithTheirReasonAndAnsweredAlike)
{
    PasswordUser("alice", "secret");
    sshUserT *rsa = sshUserAdd("bob");
    rsa->method = SSH_AUTH_RSA;
    rsa->keyId = 3;
    struct {
        const char *user;
        uint32_t method;
        const char *log;  // "" none
    } cases[] = {
        {"Alice", SSH_AUTH_NONE, ""},
        {"alice", SSH_AUTH_NONE, ""},
        {"Alice", SSH_AUTH_PASSWORD, "failed authentication due to invalid user id. User - Alice"},
        {"bob", SSH_AUTH_PASSWORD, "failed authentication due to invalid authentication method. User - bob"},
        {"alice", SSH_AUTH_RSA, "failed authentication due to invalid authentication method. User - alice"},
    };
    uint32_t failures = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " method " + std::to_string(c.method));
        sshSessionT *session = Session(c.user);
        const uint8_t modulus[] = {0xC1, 0x02};
        const uint8_t *data = c.method == SSH_AUTH_RSA ? modulus : reinterpret_cast<const uint8_t *>("secret");
        const uint32_t length = c.method == SSH_AUTH_RSA ? sizeof modulus : (c.method == SSH_AUTH_NONE ? 0 : 6);
        EXPECT_EQ(sshAuthCheck(session, c.method, c.method == SSH_AUTH_NONE ? nullptr : data, length), 0u);
        EXPECT_EQ(sshServer_g.counters.txSMSGFailure, ++failures);
        const std::vector<std::string> logs = SshLogs();
        if (*c.log == '\0') {
            EXPECT_TRUE(logs.empty());
            continue;
        }
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0], std::string("SSH connection from 198.18.0.11 ") + c.log);
    }
    // A wrong method or an unknown name is no failure of the user's.
    EXPECT_EQ(sshUserFind("alice")->consecutiveFailures + sshUserFind("bob")->consecutiveFailures, 0u);
}

TEST_F(sshUserTest, AnAddressRestrictionAdmitsOnlyItsNetworkAndFamily)
{
    sshUserT *v4 = PasswordUser("net", "pw");
    v4->address.family = SSH_FAMILY_IPV4;
    v4->address.address[0] = 198;
    v4->address.address[1] = 18;
    v4->mask = 0xFFFE0000;  // 198.18.0.0/15
    sshUserT *v6 = PasswordUser("six", "pw");
    const std::vector<uint8_t> six = {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x11};
    v6->address.family = SSH_FAMILY_IPV6;
    std::memcpy(v6->address.address, six.data(), six.size());
    std::vector<uint8_t> otherSix = six;
    otherSix[15] = 0x12;
    const std::vector<uint8_t> mappedV4(16, 0);

    struct {
        const char *user;
        std::vector<uint8_t> peer;
        bool allowed;
    } cases[] = {
        {"net", {198, 18, 0, 11}, true},
        {"net", {198, 19, 255, 254}, true},
        {"net", {198, 20, 0, 1}, false},
        {"net", {199, 18, 0, 11}, false},
        {"net", six, false},
        {"six", six, true},
        {"six", otherSix, false},
        {"six", {198, 18, 0, 11}, false},
        {"six", mappedV4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.user) + " peer " + std::to_string(c.peer.size()) + " bytes, last " +
                     std::to_string(c.peer.back()));
        sshUserT *user = sshUserFind(c.user);
        user->consecutiveFailures = 0;
        sshUserCheckT check;
        EXPECT_EQ(sshUserCheck(Session(c.user, c.peer), SSH_AUTH_PASSWORD, reinterpret_cast<const uint8_t *>("pw"), 2,
                               &check),
                  c.allowed ? 1u : 0u);
        if (!c.allowed) {
            EXPECT_STREQ(check.reason, "invalid IP address");
            EXPECT_EQ(check.user, nullptr) << "the user counts as not found";
            EXPECT_EQ(user->consecutiveFailures, 1u);
        }
    }
}

TEST_F(sshUserTest, AnAttemptFromAWrongAddressCountsAtTheNameAndThePasswordStep)
{
    sshUserT *user = PasswordUser("alice", "secret");
    user->address.family = SSH_FAMILY_IPV4;
    user->address.address[0] = 198;
    user->address.address[1] = 18;
    user->address.address[2] = 0;
    user->address.address[3] = 11;
    sshSessionT *session = Session("alice", {198, 18, 0, 12});
    EXPECT_EQ(sshAuthCheck(session, SSH_AUTH_NONE, nullptr, 0), 0u);
    EXPECT_EQ(Password(session, "secret"), 0u);
    EXPECT_EQ(user->consecutiveFailures, 2u);
    const std::vector<std::string> logs = SshLogs();
    ASSERT_EQ(logs.size(), 1u) << "the name step is not logged";
    EXPECT_EQ(logs[0], "SSH connection from 198.18.0.12 failed authentication due to invalid IP address. User - alice");
}

TEST_F(sshUserTest, AnRsaUserMatchesOnlyItsStoredPublicKeysModulus)
{
    KeyWrite(3, ENCO_KEY_TYPE_RSA_PUBLIC, 1024, 7);
    KeyWrite(4, ENCO_KEY_TYPE_RSA_PRIVATE, 1024, 7);
    sshUserT *user = sshUserAdd("bob");
    user->method = SSH_AUTH_RSA;
    const std::vector<uint8_t> modulus = ModulusBytes(3);
    std::vector<uint8_t> padded = modulus;
    padded.insert(padded.begin(), 0);
    std::vector<uint8_t> changed = modulus;
    changed.back() ^= 1;
    std::vector<uint8_t> shorter(modulus.begin() + 1, modulus.end());

    struct {
        int32_t keyId;
        std::vector<uint8_t> offered;
        uint32_t result;
        const char *reason;
        uint32_t failures;  // consecutive failures after it
    } cases[] = {
        {3, modulus, 1, "", 0},
        {3, padded, 1, "", 0},
        {3, changed, 0, "incorrect client RSA key", 1},
        {3, shorter, 0, "incorrect client RSA key", 1},
        {3, {}, 0, "incorrect client RSA key", 1},
        {4, modulus, 0, "client RSA key does not exist", 0},  // a private key is no user's key
        {9, modulus, 0, "client RSA key does not exist", 0},
        {SSH_KEY_NONE, modulus, 0, "client RSA key does not exist", 0},
    };
    uint32_t keyFails = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.keyId) + ", " + std::to_string(c.offered.size()) + " bytes");
        user->keyId = c.keyId;
        user->consecutiveFailures = 0;
        sshSessionT *session = Session("bob");
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        sshUserCheckT check;
        EXPECT_EQ(sshUserCheck(session, SSH_AUTH_RSA, c.offered.data(), static_cast<uint32_t>(c.offered.size()),
                               &check),
                  c.result);
        EXPECT_STREQ(check.reason, c.reason);
        EXPECT_EQ(user->consecutiveFailures, c.failures);
        if (c.result == 1) {
            ASSERT_NE(check.userKey, nullptr);
            EXPECT_EQ(check.userKey->keyId, 3u);
            EXPECT_EQ(check.userKey->type, ENCO_KEY_TYPE_RSA_PUBLIC);
            sshKeyFree(check.userKey);
        } else {
            EXPECT_EQ(check.userKey, nullptr);
        }
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore) << "every key record given back";
        const uint32_t missing = std::string(c.reason) == "client RSA key does not exist" ? 1 : 0;
        keyFails += missing;
        EXPECT_EQ(session->counters.getUserKeyFail, missing);
        EXPECT_EQ(sshServer_g.counters.getUserKeyFail, keyFails);
    }
}

}  // namespace
