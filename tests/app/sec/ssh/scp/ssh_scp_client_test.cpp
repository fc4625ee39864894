// SCP as the loader's client, end to end in the test process: sshScpStart
// opens an SSH client session to the unit's own server on its own address
// (TCP delivery between own-address connections), the client logs in by
// password with the real key exchange on the engine's thread, and the
// file is fetched from the server's flash or sent to it; the loader hears
// how it ended.
#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "encokey.h"
#include "file_interface.h"
#include "file_server_test_unit.h"
#include "loader_transfer.h"
#include "shim_file.h"
#include "ssh_unit.h"
#include "sshscpint.h"
#include "user.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t HOST_KEY = 1;
constexpr uint32_t SERVER_KEY = 2;
constexpr uint32_t KNOWN_HOST_KEY = 3;
constexpr char PASSWORD[] = "Scp-Pw-2027";
constexpr char OWN_ADDRESS[] = "198.18.1.1";

using pkeyPtrT = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The parameter's words, least significant first, as a key body holds them.
uint32_t words_f(EVP_PKEY *key, const char *name, uint32_t *words, uint32_t room)
{
    BIGNUM *number = nullptr;
    EXPECT_EQ(EVP_PKEY_get_bn_param(key, name, &number), 1) << name;
    std::vector<uint8_t> bytes(static_cast<size_t>(BN_num_bytes(number)));
    BN_bn2bin(number, bytes.data());
    BN_free(number);
    const auto count = static_cast<uint32_t>((bytes.size() + 3) / 4);
    EXPECT_LE(count, room);
    for (uint32_t index = 0; index < count && index < room; ++index) {
        uint32_t word = 0;
        for (uint32_t byte = 0; byte < 4 && 4 * index + byte < bytes.size(); ++byte)
            word |= static_cast<uint32_t>(bytes[bytes.size() - 1 - (4 * index + byte)]) << (8 * byte);
        words[index] = word;
    }
    return count;
}

// The key into the store: private, or its public part under a description.
void keyStore_f(uint32_t keyId, EVP_PKEY *key, bool privatePart, const char *description)
{
    static encoKeyRecordT record;
    std::memset(&record, 0, sizeof record);
    record.keyId = keyId;
    record.type = privatePart ? ENCO_KEY_TYPE_RSA_PRIVATE : ENCO_KEY_TYPE_RSA_PUBLIC;
    record.keyLength = static_cast<uint32_t>(EVP_PKEY_get_bits(key));
    record.family = ENCO_KEY_FAMILY_IPV4;
    std::strcpy(record.description, description);
    encoKeyRsaBodyT &rsa = record.body.rsa;
    rsa.imported = privatePart ? 0 : 1;
    rsa.nCount = words_f(key, OSSL_PKEY_PARAM_RSA_N, rsa.n, ENCO_KEY_RSA_WORDS);
    rsa.eCount = words_f(key, OSSL_PKEY_PARAM_RSA_E, rsa.e, ENCO_KEY_RSA_WORDS);
    if (privatePart) {
        rsa.dCount = words_f(key, OSSL_PKEY_PARAM_RSA_D, rsa.d, ENCO_KEY_RSA_WORDS);
        rsa.pCount = words_f(key, OSSL_PKEY_PARAM_RSA_FACTOR1, rsa.p, ENCO_KEY_RSA_HALF_WORDS);
        rsa.qCount = words_f(key, OSSL_PKEY_PARAM_RSA_FACTOR2, rsa.q, ENCO_KEY_RSA_HALF_WORDS);
        rsa.dpCount = words_f(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, rsa.dp, ENCO_KEY_RSA_HALF_WORDS);
        rsa.dqCount = words_f(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, rsa.dq, ENCO_KEY_RSA_HALF_WORDS);
        rsa.qinvCount = words_f(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, rsa.qinv, ENCO_KEY_RSA_HALF_WORDS);
    }
    ASSERT_EQ(encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
}

class scpClientTest : public sshUnitTest {
protected:
    static void SetUpTestSuite()
    {
        sshUnitTest::SetUpTestSuite();
        ASSERT_TRUE(fileservertest::Unit::Start());
    }
    void SetUp() override
    {
        sshUnitTest::SetUp();
        fileDeleteMatching("flash:*.cfg");
        fileDeleteMatching("flash:*.ukf");
        encoKeyStart();
        static pkeyPtrT host{EVP_RSA_gen(1024), EVP_PKEY_free};
        static pkeyPtrT server{EVP_RSA_gen(768), EVP_PKEY_free};
        keyStore_f(HOST_KEY, host.get(), true, "scp host");
        keyStore_f(SERVER_KEY, server.get(), true, "scp server");
        // The unit's own host key is known for its own address.
        keyStore_f(KNOWN_HOST_KEY, host.get(), false, OWN_ADDRESS);
        ASSERT_EQ(sshServerEnable(0, HOST_KEY, SERVER_KEY, 0, 60, 0, SSH_SESSIONS_MAX), 1u);
        sshScpServiceSet(1);
        sshUserT *alice = sshUserAdd("alice");
        ASSERT_NE(alice, nullptr);
        alice->method = SSH_AUTH_PASSWORD;
        utlMd5Digest(reinterpret_cast<const uint8_t *>(PASSWORD), std::strlen(PASSWORD), alice->digest);
        userRecordT account{};
        std::strcpy(account.name, "alice");
        account.manager = 1;
        account.mtu = USER_MTU_DEFAULT;
        account.login = 1;
        userPasswordStore(&account, PASSWORD, std::strlen(PASSWORD));
        ASSERT_NE(userAccountAdd(&account), nullptr);
        Logs();
    }
    void TearDown() override
    {
        fileDeleteMatching("flash:*.ukf");
        sshUnitTest::TearDown();
    }

    static void Make(const std::string &name, const std::string &bytes)
    {
        const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_WRITE | FILE_MODE_CREATE, nullptr);
        ASSERT_FALSE(FileIfaceHandleIsInvalid(handle));
        FileIfaceWrite(handle, bytes.data(), bytes.size(), nullptr);
        FileIfaceClose(handle, nullptr);
    }
    static std::string Content(const std::string &name)
    {
        const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_READ, nullptr);
        if (FileIfaceHandleIsInvalid(handle))
            return "";
        std::string bytes;
        char chunk[FILE_CHUNK_SIZE];
        for (uint32_t got; (got = FileIfaceRead(handle, chunk, sizeof chunk, nullptr)) != 0;)
            bytes.append(chunk, got);
        FileIfaceClose(handle, nullptr);
        return bytes;
    }

    // A loader transfer to the unit's own server as alice.
    static loaderTransferT Transfer(uint32_t upload, const char *local, const char *remote)
    {
        loaderTransferT loader{};
        loader.ipv4Address = TCP_TEST_OWN;
        std::strcpy(loader.userName, "alice");
        std::strcpy(loader.password, PASSWORD);
        loader.keyNumber = LOADER_KEY_NONE;
        loader.upload = upload;
        std::strcpy(loader.localName, local);
        std::strcpy(loader.remoteName, remote);
        loader.localDevice = LOADER_DEVICE_FLASH;
        loader.outputHandle = UTL_PRINT_HANDLE_DISCARD;
        return loader;
    }
    // Seconds played until the loader heard of the end (at most a minute:
    // the RSA jobs of two key exchanges run on the engine's thread).
    void Finish(const loaderTransferT &loader)
    {
        for (uint32_t second = 0; second < 60 && loader.reportNumber == 0; ++second)
            Seconds(1);
    }
};

TEST_F(scpClientTest, TheLoaderFetchesAFileFromAServer)
{
    std::string bytes;
    for (uint32_t at = 0; at < 3 * SCP_DATA_MAX; ++at)
        bytes.push_back(static_cast<char>('0' + at % 10));
    Make("flash:remote.cfg", bytes);
    loaderTransferT loader = Transfer(0, "local.cfg", "remote.cfg");
    ASSERT_EQ(sshScpStart(&loader), 1u);
    EXPECT_NE(loader.sshSession, 0u);
    Finish(loader);
    EXPECT_EQ(loader.reportNumber, LOADER_MSG_TRANSFER_OK) << loader.reportText;
    EXPECT_EQ(loader.loadStatus, LOADER_STATUS_COMPLETED);
    EXPECT_EQ(loader.totalSize, bytes.size());
    EXPECT_EQ(loader.bytesDone, bytes.size());
    EXPECT_EQ(loader.sshSession, 0u);
    EXPECT_EQ(Content("flash:local.cfg"), bytes);
}

TEST_F(scpClientTest, TheLoaderSendsAFileAndHearsTheServersRefusal)
{
    Make("flash:mine.cfg", "sent by the loader");
    loaderTransferT loader = Transfer(1, "mine.cfg", "theirs.cfg");
    ASSERT_EQ(sshScpStart(&loader), 1u);
    Finish(loader);
    EXPECT_EQ(loader.reportNumber, LOADER_MSG_TRANSFER_OK) << loader.reportText;
    EXPECT_EQ(Content("flash:theirs.cfg"), "sent by the loader");

    // The server refuses a name that leaves its flash root.
    loaderTransferT refused = Transfer(1, "mine.cfg", "../theirs.cfg");
    ASSERT_EQ(sshScpStart(&refused), 1u);
    Finish(refused);
    EXPECT_EQ(refused.reportNumber, LOADER_MSG_ABORTED) << refused.reportText;
    EXPECT_STREQ(refused.reportText, "Load aborted : Filename is invalid");
}

TEST_F(scpClientTest, ATransferDeletedWhileConnectingEndsItsSession)
{
    Make("flash:remote.cfg", "never fetched");
    loaderTransferT loader = Transfer(0, "local.cfg", "remote.cfg");
    ASSERT_EQ(sshScpStart(&loader), 1u);
    sshSessionT *session = sshSessionGet(loader.sshSession);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(session->protocolState, SSH_STATE_INITIAL);
    const uint32_t number = session->number;
    sshScpClose(session, SCP_ERR_NONE, "session is deleted by user");  // as DELETE SSH SESSION does
    EXPECT_EQ(loader.loadStatus, LOADER_STATUS_FAILED);
    for (uint32_t second = 0; second < 60 && sshSessionGet(number) != nullptr; ++second)
        Seconds(1);
    EXPECT_EQ(sshSessionGet(number), nullptr) << "the client session is still up";
    EXPECT_FALSE(fileExists("flash:local.cfg"));
}

}  // namespace
