// The SSH client's known-host check against the key store on the board
// model's flash: a server is known only by a public key stored for that
// peer (by description or address) with the same modulus and exponent; a
// key that shares a value with the host key, or the same key stored for
// another peer, does not make it known; another key stored for the peer
// is a changed host key. An unknown host key saved to ssh.key imports as
// the key that makes the host known.
#include <cstring>
#include <string>
#include <vector>

#include "encokey_test_unit.h"
#include "sshcliint.h"

namespace {

constexpr char PEER[] = "198.18.3.1";
constexpr uint8_t PEER_ADDRESS[16] = {198, 18, 3, 1};
constexpr uint32_t PEER_IPV4 = 198u << 24 | 18u << 16 | 3u << 8 | 1u;
constexpr char OTHER_PEER[] = "198.18.3.2";

// A public key of 1024 bits whose modulus words follow from `seed`.
encoKeyRsaBodyT key_f(uint32_t seed, uint32_t exponent = 65537)
{
    encoKeyRsaBodyT key{};
    key.nCount = 32;
    for (uint32_t i = 0; i < key.nCount; ++i)
        key.n[i] = seed * 2654435761u + i * 40503u + 1u;
    key.n[31] |= 0x80000000u;
    key.eCount = 1;
    key.e[0] = exponent;
    return key;
}

struct storedT {
    uint32_t keyId;
    uint32_t type;  // RSA public here
    const char *description;
    uint32_t ipv4;
    encoKeyRsaBodyT key;
};

class sshClientHostsTest : public encoKeyTest {
protected:
    void TearDown() override
    {
        fileDelete("flash:ssh.key");
        encoKeyTest::TearDown();
    }

    static void Store(const storedT &stored)
    {
        encoKeyRecordT record{};
        record.version = 1;
        record.keyId = stored.keyId;
        record.type = stored.type;
        record.keyLength = stored.key.nCount * 32;
        std::strncpy(record.description, stored.description, ENCO_KEY_DESCRIPTION_MAX);
        record.family = ENCO_KEY_FAMILY_IPV4;
        record.ipv4 = stored.ipv4;
        record.body.rsa = stored.key;
        ASSERT_EQ(encoKeyFileWrite(stored.keyId, ENCO_KEY_DEVICE_FLASH, &record, 16), 1u);
    }
};

TEST_F(sshClientHostsTest, OnlyTheKeyStoredForThisPeerMakesTheHostKnown)
{
    const encoKeyRsaBodyT host = key_f(1);
    struct caseT {
        const char *what;
        std::vector<storedT> stored;
        encoKeyRsaBodyT offered;
        sshCliHostT expected;
        uint32_t storedId;
    };
    const caseT cases[] = {
        {"empty store", {}, host, SSH_CLI_HOST_UNKNOWN, 0},
        {"stored for the peer by description", {{4, ENCO_KEY_TYPE_RSA_PUBLIC, PEER, 0, host}}, host,
         SSH_CLI_HOST_KNOWN, 4},
        {"stored for the peer by address", {{5, ENCO_KEY_TYPE_RSA_PUBLIC, "lab", PEER_IPV4, host}}, host,
         SSH_CLI_HOST_KNOWN, 5},
        {"the same key stored for another server only", {{4, ENCO_KEY_TYPE_RSA_PUBLIC, OTHER_PEER, 0, host}}, host,
         SSH_CLI_HOST_UNKNOWN, 0},
        {"another server's key first, then the peer's",
         {{3, ENCO_KEY_TYPE_RSA_PUBLIC, OTHER_PEER, 0, host}, {6, ENCO_KEY_TYPE_RSA_PUBLIC, PEER, 0, host}}, host,
         SSH_CLI_HOST_KNOWN, 6},
        {"the peer's key has changed", {{4, ENCO_KEY_TYPE_RSA_PUBLIC, PEER, 0, key_f(2)}}, host,
         SSH_CLI_HOST_CHANGED, 4},
        {"same modulus, another exponent", {{4, ENCO_KEY_TYPE_RSA_PUBLIC, PEER, 0, key_f(1, 3)}}, host,
         SSH_CLI_HOST_CHANGED, 4},
        {"the peer's stored key by address differs", {{5, ENCO_KEY_TYPE_RSA_PUBLIC, "", PEER_IPV4, key_f(2)}}, host,
         SSH_CLI_HOST_CHANGED, 5},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        fileDeleteMatching("flash:*.ukf");
        for (const storedT &stored : c.stored)
            Store(stored);
        uint32_t storedId = 0;
        EXPECT_EQ(sshCliHostLookup(&c.offered, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, &storedId), c.expected);
        EXPECT_EQ(storedId, c.storedId);
    }
}

TEST_F(sshClientHostsTest, AHostKeySavedToSshKeyImportsAsTheKnownKey)
{
    const encoKeyRsaBodyT host = key_f(7);
    uint32_t storedId = 0;
    ASSERT_EQ(sshCliHostLookup(&host, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, &storedId), SSH_CLI_HOST_UNKNOWN);
    ASSERT_EQ(sshCliHostKeySave(&host, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, 16), 1u);
    const std::string text = Content("flash:ssh.key");
    EXPECT_TRUE(text.starts_with("1024") && text.find(" 65537 ") != std::string::npos) << text;
    // Saved again (a second unknown server): the file is overwritten.
    const encoKeyRsaBodyT second = key_f(8);
    ASSERT_EQ(sshCliHostKeySave(&second, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, 16), 1u);
    ASSERT_EQ(sshCliHostKeySave(&host, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, 16), 1u);

    encoKeyArgsT args{};
    args.keyId = 9;
    args.fileName = "ssh.key";
    args.format = ENCO_KEY_FORMAT_SSH;
    args.description = PEER;
    encoKeyTextTransfer(16, &args);
    EXPECT_NE(Printed().find("Operation successful"), std::string::npos);
    EXPECT_EQ(sshCliHostLookup(&host, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, &storedId), SSH_CLI_HOST_KNOWN);
    EXPECT_EQ(storedId, 9u);
    EXPECT_EQ(sshCliHostLookup(&second, PEER, SSH_FAMILY_IPV4, PEER_ADDRESS, &storedId), SSH_CLI_HOST_CHANGED);
}

TEST(sshClientKeys, SizesAndCipher)
{
    struct sizesT {
        uint32_t host, server, good;
    };
    const sizesT sizes[] = {
        {1024, 768, 1}, {640, 512, 1},  {2048, 1920, 1}, {639, 511, 0}, {2080, 768, 0},
        {1024, 1920, 0}, {1024, 897, 1}, {1024, 928, 0},  {2048, 1952, 0},
    };
    for (const sizesT &s : sizes)
        EXPECT_EQ(sshCliKeySizesGood(s.host, s.server), s.good) << s.host << "/" << s.server;
    EXPECT_EQ(sshCliCipherChoose(0x0C, 1, 1), SSH_CIPHER_3DES);
    EXPECT_EQ(sshCliCipherChoose(0x0C, 1, 0), SSH_CIPHER_DES);
    EXPECT_EQ(sshCliCipherChoose(0x08, 1, 0), SSH_CIPHER_NONE) << "only triple DES offered, no process for it";
    EXPECT_EQ(sshCliCipherChoose(0x02, 1, 1), SSH_CIPHER_NONE);
}

}  // namespace
