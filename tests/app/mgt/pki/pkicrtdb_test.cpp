// The certificate database: records made from openssl's certificates,
// insertion and eviction at the store limit, and the lookups by criterion.
#include <openssl/evp.h>

#include "pkicert_fixture.h"
#include "utlasn1.h"

using namespace pkicert_test;

namespace {

struct fieldsRowT {
    const char *file;
    uint32_t version;
    std::vector<uint8_t> serial;
    uint32_t altNameIp;
    const char *altNameDns;
    const char *altNameRfc822;
    uint32_t keyUsageCritical;
    uint32_t basicConstraintsPresent;
    uint32_t ca;
    int32_t pathLength;
};

// The fields the database keeps, against what the fixture's configuration
// put into each certificate; the fingerprints against libcrypto's digests.
TEST_F(CertDbTest, CreateExtractsFieldsAndFingerprints)
{
    const fieldsRowT rows[] = {
        {"ee1024.der", 2, {0x10, 0x00}, 0xC612000A, "switch.example.net", "ops@example.net", 0, 1, 0, -1},
        {"ee2048.pem", 2, {0x10, 0x01}, 0, "", "", 1, 1, 0, -1},
        {"notca.der", 2, {0x03}, 0, "", "", 0, 1, 0, -1},
        {"inter.b64", 2, {0x02}, 0, "", "", 1, 1, 1, 0},
        {"root.der", 2, {0x01}, 0, "", "", 1, 1, 1, -1},
        {"v1.der", 0, {}, 0, "", "", 0, 0, 0, -1},
    };
    for (const fieldsRowT &row : rows) {
        SCOPED_TRACE(row.file);
        std::vector<uint8_t> der = pki_test_ca::read(row.file);
        switchPktT *chain = chainOf(der);
        if (std::string(row.file).find(".der") == std::string::npos) {
            chain = pkiX509PemDecode(chain);
            ASSERT_NE(chain, nullptr);
            der = pki_test_ca::read(std::string(row.file).substr(0, std::string(row.file).find('.')) + ".der");
        }
        pkiCertT *cert = pkiCertCreate("c", chain, PKI_CERT_TYPE_EE, 0, PKI_CERT_SOURCE_COMMAND, nullptr, nullptr);
        ASSERT_NE(cert, nullptr);
        EXPECT_EQ(cert->state, PKI_CERT_STATE_UNTRUSTED);
        EXPECT_EQ(cert->version, row.version);
        if (!row.serial.empty()) {
            ASSERT_EQ(cert->serialLength, row.serial.size());
            EXPECT_EQ(std::vector<uint8_t>(cert->serial, cert->serial + cert->serialLength), row.serial);
        }
        EXPECT_EQ(cert->altNameIp, row.altNameIp);
        EXPECT_STREQ(cert->altNameDns, row.altNameDns);
        EXPECT_STREQ(cert->altNameRfc822, row.altNameRfc822);
        EXPECT_EQ(cert->hasAltName, row.altNameIp != 0 ? 1u : 0u);
        EXPECT_EQ(cert->keyUsageCritical, row.keyUsageCritical);
        EXPECT_EQ(cert->basicConstraintsPresent, row.basicConstraintsPresent);
        EXPECT_EQ(cert->basicConstraintsCa, row.ca);
        EXPECT_EQ(cert->basicConstraintsPathLength, row.pathLength);
        EXPECT_EQ(cert->publicKeyAlg, 2u);
        EXPECT_EQ(cert->signatureAlg, 6u);
        uint8_t sha1[PKI_CERT_SHA1_SIZE];
        uint8_t md5[PKI_CERT_MD5_SIZE];
        ASSERT_EQ(EVP_Digest(der.data(), der.size(), sha1, nullptr, EVP_sha1(), nullptr), 1);
        ASSERT_EQ(EVP_Digest(der.data(), der.size(), md5, nullptr, EVP_md5(), nullptr), 1);
        EXPECT_EQ(std::memcmp(cert->sha1Fingerprint, sha1, sizeof sha1), 0);
        EXPECT_EQ(std::memcmp(cert->md5Fingerprint, md5, sizeof md5), 0);
        pkiCertFree(cert);
    }
}

// The issuer of the end entity is the intermediate's subject; a CA whose
// certificate names no authority key gets its own subject key as one.
TEST_F(CertDbTest, CreateLinksNamesAndKeyIds)
{
    pkiCertT *inter = listed("inter", "inter.der", PKI_CERT_SOURCE_COMMAND);
    pkiCertT *ee = listed("ee", "ee1024.der", PKI_CERT_SOURCE_COMMAND);
    ASSERT_NE(inter, nullptr);
    ASSERT_NE(ee, nullptr);
    EXPECT_EQ(utlAsn1DnCompare(ee->issuer, inter->subject), 1u);
    EXPECT_EQ(utlAsn1DnCompare(ee->subject, inter->subject), 0u);
    ASSERT_GT(inter->subjKeyIdLength, 0u);
    EXPECT_EQ(ee->authKeyIdLength, inter->subjKeyIdLength);
    EXPECT_EQ(std::memcmp(ee->authKeyId, inter->subjKeyId, inter->subjKeyIdLength), 0);

    // The root of the fixture has no authorityKeyIdentifier.
    pkiCertT *root = listed("root", "root.der", PKI_CERT_SOURCE_COMMAND);
    ASSERT_NE(root, nullptr);
    ASSERT_GT(root->subjKeyIdLength, 0u);
    EXPECT_EQ(root->authKeyIdLength, root->subjKeyIdLength);
    EXPECT_EQ(std::memcmp(root->authKeyId, root->subjKeyId, root->subjKeyIdLength), 0);
    // Same key, same key fingerprint: revoked and ee2048 share a key pair.
    pkiCertT *a = listed("a", "ee2048.der", PKI_CERT_SOURCE_COMMAND);
    pkiCertT *b = listed("b", "revoked.der", PKI_CERT_SOURCE_COMMAND);
    EXPECT_EQ(std::memcmp(a->keyFingerprint, b->keyFingerprint, PKI_CERT_SHA1_SIZE), 0);
    EXPECT_NE(std::memcmp(a->keyFingerprint, ee->keyFingerprint, PKI_CERT_SHA1_SIZE), 0);
}

// What does not parse counts as a parse failure, a certificate without an
// RSA key as a field failure; neither leaves a record (or a buffer) behind.
TEST_F(CertDbTest, CreateRefusesBadCertificates)
{
    std::vector<uint8_t> truncated = pki_test_ca::read("ee1024.der");
    truncated.resize(truncated.size() - 10);
    std::vector<uint8_t> pastEnd = pki_test_ca::read("ee1024.der");
    pastEnd[2] = static_cast<uint8_t>(pastEnd[2] + 1);  // outer length one past the data
    struct rowT {
        const char *what;
        std::vector<uint8_t> bytes;
        bool parses;
    } rows[] = {
        {"truncated", truncated, false},
        {"length past its end", pastEnd, false},
        {"not DER", {'h', 'e', 'l', 'l', 'o'}, false},
        {"EC key", pki_test_ca::read("ec.der"), true},
    };
    // A good one first, so that every free list has carved its blocks.
    pkiCertFree(pkiCertCreate("good", fixtureChain("ee1024.der"), PKI_CERT_TYPE_EE, 0, PKI_CERT_SOURCE_COMMAND,
                              nullptr, nullptr));
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        const pkiCertCountersT before = pkiCertCounters_g;
        Output(CONSOLE);  // the parser's diagnostics hold print buffers until delivered
        const uint32_t buffersBefore = monoAppBufferFreeCountGet();
        EXPECT_EQ(pkiCertCreate("bad", chainOf(row.bytes), PKI_CERT_TYPE_EE, 0, PKI_CERT_SOURCE_COMMAND, nullptr,
                                nullptr),
                  nullptr);
        Output(CONSOLE);
        EXPECT_EQ(pkiCertCounters_g.checkExtractParseFail - before.checkExtractParseFail, row.parses ? 0u : 1u);
        EXPECT_EQ(pkiCertCounters_g.checkExtractFieldGetFail - before.checkExtractFieldGetFail, row.parses ? 1u : 0u);
        EXPECT_EQ(monoAppBufferFreeCountGet(), buffersBefore);
    }
}

// Alternative names of up to 63 characters are kept whole; a longer one
// keeps its first 61 characters and "..".
TEST_F(CertDbTest, LongAltNamesAreCut)
{
    pki_test_ca::scratchCaT scratch;
    ASSERT_FALSE(scratch.dir().empty());
    const std::string dns64 = std::string(60, 'd') + ".net";
    const std::string mail63 = std::string(51, 'm') + "@example.net";
    int status = 0;
    pki_test_ca::run("cd " + pki_test_ca::shellQuote(scratch.dir()) +
                         " && openssl req -x509 -sha1 -key ee1024.key -subj '/CN=long names' -days 3650"
                         " -addext 'subjectAltName=DNS:" + dns64 + ",email:" + mail63 +
                         "' -outform DER -out long.der 2>&1",
                     &status);
    ASSERT_EQ(status, 0);
    pkiCertT *cert = pkiCertCreate("long", chainOf(pki_test_ca::readFile(scratch.path("long.der"))),
                                   PKI_CERT_TYPE_EE, 0, PKI_CERT_SOURCE_COMMAND, nullptr, nullptr);
    ASSERT_NE(cert, nullptr);
    EXPECT_EQ(std::string(cert->altNameDns), dns64.substr(0, 61) + "..");
    EXPECT_EQ(std::string(cert->altNameRfc822), mail63);
    EXPECT_EQ(cert->hasAltName, 1u);
    pkiCertFree(cert);
}

// A certificate in several buffers gives the same record as in one.
TEST_F(CertDbTest, CreateReadsChainedDer)
{
    pkiCertT *whole = listed("whole", "ee2048.der", PKI_CERT_SOURCE_COMMAND);
    pkiCertT *pieces = pkiCertCreate("pieces", chainOf(pki_test_ca::read("ee2048.der"), 300), PKI_CERT_TYPE_EE, 0,
                                     PKI_CERT_SOURCE_COMMAND, nullptr, nullptr);
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(pieces, nullptr);
    EXPECT_EQ(std::memcmp(whole->sha1Fingerprint, pieces->sha1Fingerprint, PKI_CERT_SHA1_SIZE), 0);
    EXPECT_EQ(std::memcmp(whole->keyFingerprint, pieces->keyFingerprint, PKI_CERT_SHA1_SIZE), 0);
    EXPECT_EQ(utlAsn1DnCompare(whole->subject, pieces->subject), 1u);
    pkiCertFree(pieces);
}

TEST_F(CertDbTest, InsertRefusesATakenNameAndLeavesTheRecordToItsCaller)
{
    ASSERT_NE(listed("same", "ee1024.der", PKI_CERT_SOURCE_COMMAND), nullptr);
    pkiCertT *second = pkiCertCreate("same", fixtureChain("ee2048.der"), PKI_CERT_TYPE_EE, 0,
                                     PKI_CERT_SOURCE_COMMAND, nullptr, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(pkiCrtdbAdd(second), 0u);
    EXPECT_STREQ(second->name, "same");  // not released
    EXPECT_EQ(pkiCrtdbCountGet(), 1u);
    EXPECT_EQ(pkiCrtdbUserCountGet(), 1u);
    EXPECT_NE(pkiCrtdbFindByName("same"), second);
    pkiCertFree(second);
}

// At the limit each insertion evicts one certificate: protocol-learnt
// UNTRUSTED ones first (validation unit, then key exchange and SSL, then
// the management protocol), oldest first, then the same sources in any
// state; operator and certificate-unit certificates stay.
TEST_F(CertDbTest, EvictionOrderAtTheStoreLimit)
{
    Command("set pki certstorelimit=12");
    ASSERT_EQ(pkiCrtdbMaxGet(), 12u);
    struct entryT {
        const char *name;
        uint32_t source;
        uint32_t state;
    };
    const entryT oldestFirst[] = {
        {"vld-trusted", PKI_CERT_SOURCE_VLD_UNIT, PKI_CERT_STATE_TRUSTED},
        {"mgmt-old", PKI_CERT_SOURCE_MGMT_PROT, PKI_CERT_STATE_UNTRUSTED},
        {"ssl-old", PKI_CERT_SOURCE_SSL, PKI_CERT_STATE_UNTRUSTED},
        {"isakmp-trusted", PKI_CERT_SOURCE_UM_ISAKMP, PKI_CERT_STATE_TRUSTED},
        {"vld-old", PKI_CERT_SOURCE_VLD_UNIT, PKI_CERT_STATE_UNTRUSTED},
        {"isakmp", PKI_CERT_SOURCE_UM_ISAKMP, PKI_CERT_STATE_UNTRUSTED},
        {"vld-new", PKI_CERT_SOURCE_VLD_UNIT, PKI_CERT_STATE_UNTRUSTED},
        {"certunit", PKI_CERT_SOURCE_CERT_UNIT, PKI_CERT_STATE_UNTRUSTED},
        {"op1", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_UNTRUSTED},
        {"op2", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_UNTRUSTED},
        {"op3", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_UNTRUSTED},
        {"op4", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_UNTRUSTED},
    };
    for (const entryT &entry : oldestFirst) {
        ASSERT_NE(listed(entry.name, "ee1024.der", entry.source, entry.state), nullptr) << entry.name;
    }
    EXPECT_EQ(pkiCrtdbCountGet(), 12u);
    EXPECT_EQ(pkiCrtdbUserCountGet(), 4u);

    const char *evictedInOrder[] = {"vld-old", "vld-new", "ssl-old", "isakmp", "mgmt-old",
                                    "vld-trusted", "isakmp-trusted"};
    int added = 0;
    for (const char *victim : evictedInOrder) {
        const std::string name = "more" + std::to_string(added++);
        ASSERT_NE(listed(name, "ee2048.der", PKI_CERT_SOURCE_COMMAND), nullptr);
        EXPECT_EQ(pkiCrtdbFindByName(victim), nullptr) << victim;
        EXPECT_EQ(pkiCrtdbCountGet(), 12u);
    }
    // Nothing evictable is left: the operator's certificates go past the limit.
    ASSERT_NE(listed("over", "ee2048.der", PKI_CERT_SOURCE_COMMAND), nullptr);
    EXPECT_EQ(pkiCrtdbCountGet(), 13u);
    EXPECT_NE(pkiCrtdbFindByName("certunit"), nullptr);
    EXPECT_EQ(pkiCertIsFull(), 1u);
}

// With the operator's certificates filling the store, one learnt by the
// validation unit is the only evictable entry: inserted and evicted at
// once, answer 0, and nothing of it is left.
TEST_F(CertDbTest, LearntCertificateIsEvictedAtOnceWhenOperatorsFillTheStore)
{
    Command("set pki certstorelimit=12");
    for (int i = 0; i < 12; i++) {
        ASSERT_NE(listed("op" + std::to_string(i), "ee1024.der", PKI_CERT_SOURCE_COMMAND), nullptr);
    }
    EXPECT_EQ(pkiCertIsFull(), 1u);
    // The operator's thirteenth is refused by the add command.
    FlashPutCa("ee.cer", "ee2048.der");
    EXPECT_NE(Command("add pki certificate=op12 location=ee.cer").find("Certificate store is full"),
              std::string::npos);
    EXPECT_EQ(pkiCertExists("op12"), 0u);
    pkiCertT *learnt = pkiCertCreate("learnt", fixtureChain("inter.der"), PKI_CERT_TYPE_CA, 0,
                                     PKI_CERT_SOURCE_VLD_UNIT, nullptr, nullptr);
    ASSERT_NE(learnt, nullptr);
    EXPECT_EQ(pkiCrtdbAdd(learnt), 0u);
    EXPECT_EQ(pkiCrtdbFindByName("learnt"), nullptr);
    EXPECT_EQ(pkiCrtdbCountGet(), 12u);
    EXPECT_EQ(namesNewestFirst().front(), "op11");
}

TEST_F(CertDbTest, LookupsByCriterionNewestFirst)
{
    pkiCertT *inter = listed("inter", "inter.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    pkiCertT *older = listed("older", "ee2048.der", PKI_CERT_SOURCE_COMMAND, PKI_CERT_STATE_TRUSTED);
    pkiCertT *newer = listed("newer", "ee1024.der", PKI_CERT_SOURCE_COMMAND);
    ASSERT_TRUE(inter && older && newer);
    pkiCertTextCopy(newer->validatedBy, "inter", sizeof newer->validatedBy);

    // Both end entities have the intermediate as issuer: newest first.
    EXPECT_EQ(pkiCrtdbFindFirst(PKI_CRTDB_BY_ISSUER, reinterpret_cast<uintptr_t>(inter->subject)), newer);
    EXPECT_EQ(pkiCrtdbFindNext(PKI_CRTDB_BY_ISSUER, reinterpret_cast<uintptr_t>(inter->subject)), older);
    EXPECT_EQ(pkiCrtdbFindNext(PKI_CRTDB_BY_ISSUER, reinterpret_cast<uintptr_t>(inter->subject)), nullptr);
    // Only TRUSTED ones for pkiCertFindTrusted.
    EXPECT_EQ(pkiCertFindTrusted(PKI_CRTDB_BY_ISSUER, reinterpret_cast<uintptr_t>(inter->subject)), older);

    struct rowT {
        const char *what;
        uint32_t criterion;
        uintptr_t value;
        pkiCertT *found;
    } rows[] = {
        {"subject", PKI_CRTDB_BY_SUBJECT, reinterpret_cast<uintptr_t>(inter->subject), inter},
        {"validated by", PKI_CRTDB_BY_VALIDATED_BY, reinterpret_cast<uintptr_t>("inter"), newer},
        {"IP", PKI_CRTDB_BY_ALT_IP, 0xC612000A, newer},
        {"DNS", PKI_CRTDB_BY_ALT_DNS, reinterpret_cast<uintptr_t>("switch.example.net"), newer},
        {"second DNS name is not kept", PKI_CRTDB_BY_ALT_DNS, reinterpret_cast<uintptr_t>("second.example.net"),
         nullptr},
        {"RFC822", PKI_CRTDB_BY_ALT_RFC822, reinterpret_cast<uintptr_t>("ops@example.net"), newer},
        {"key fingerprint", PKI_CRTDB_BY_KEY_FINGERPRINT, reinterpret_cast<uintptr_t>(older->keyFingerprint), older},
        {"unknown criterion", 10, reinterpret_cast<uintptr_t>(inter->subject), nullptr},
    };
    for (const rowT &row : rows) {
        EXPECT_EQ(pkiCrtdbFindFirst(row.criterion, row.value), row.found) << row.what;
    }
}

// Key identifiers compare as text up to the first zero byte; one that fills
// its 64-byte field has no zero byte and matches exactly its 64 bytes.
TEST_F(CertDbTest, KeyIdLookupStaysInsideTheField)
{
    pkiCertT *cert = listed("k", "ee1024.der", PKI_CERT_SOURCE_COMMAND);
    ASSERT_NE(cert, nullptr);
    std::memset(cert->subjKeyId, 'k', PKI_CERT_KEY_ID_MAX);
    cert->subjKeyIdLength = PKI_CERT_KEY_ID_MAX;
    const std::string full(PKI_CERT_KEY_ID_MAX, 'k');
    const std::string longer(PKI_CERT_KEY_ID_MAX + 1, 'k');
    const std::string shorter(PKI_CERT_KEY_ID_MAX - 1, 'k');
    for (const auto &[value, match] : {std::pair{full, true}, {longer, false}, {shorter, false}}) {
        EXPECT_EQ(pkiCrtdbFindFirst(PKI_CRTDB_BY_SUBJ_KEY_ID, reinterpret_cast<uintptr_t>(value.c_str())),
                  match ? cert : nullptr)
            << value.size();
    }
}

// A walk with pkiCrtdbGetNext survives lookups by name made while it runs
// (the show of a validation path looks names up).
TEST_F(CertDbTest, WalkSurvivesLookups)
{
    for (const char *name : {"a", "b", "c"}) {
        ASSERT_NE(listed(name, "ee1024.der", PKI_CERT_SOURCE_COMMAND), nullptr);
    }
    std::vector<std::string> seen;
    for (pkiCertT *cert = pkiCrtdbGetNext(1); cert != nullptr; cert = pkiCrtdbGetNext(0)) {
        seen.emplace_back(cert->name);
        EXPECT_NE(pkiCrtdbFindByName("a"), nullptr);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_GT(pkiCrtdbMemoryUse(), 3 * sizeof(pkiCertT));
}

}  // namespace
