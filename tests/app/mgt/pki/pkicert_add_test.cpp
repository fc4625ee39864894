// Adding certificates: the identity a location names, equivalent
// certificates, name clashes, and the outcomes of operator retrievals with
// the retrieval-failed entries they leave.
#include "pkicert_fixture.h"
#include "utlasn1.h"

using namespace pkicert_test;

namespace {

pkiLocationT ipLocation(uint32_t address)
{
    pkiLocationT location{};
    location.type = PKI_LOCATION_HTTP;
    location.addressType = PKI_ADDR_IPV4;
    location.address.ipv4 = address;
    return location;
}

pkiLocationT textLocation(uint32_t type, uint32_t addressType, const char *text)
{
    pkiLocationT location{};
    location.type = type;
    location.addressType = addressType;
    pkiCertTextCopy(location.address.text, text, sizeof location.address.text);
    return location;
}

// Each add with its own requester id: the validation unit refuses a second
// request of the same requester and id while the first runs.
uint32_t nextRequesterId()
{
    static uint32_t id = 0;
    return ++id;
}

int32_t add(const char *name, switchPktT *der, const pkiLocationT *location = nullptr, pkiCertT **existing = nullptr,
            uint32_t type = PKI_CERT_TYPE_EE)
{
    return pkiCertAdd(name, der, type, 0, PKI_CERT_SOURCE_COMMAND, nextRequesterId(), location, nullptr, 0,
                      existing);
}

int32_t add(const char *name, const std::string &file, const pkiLocationT *location = nullptr,
            pkiCertT **existing = nullptr)
{
    return add(name, fixtureChain(file), location, existing);
}

TEST_F(CertDbTest, IdentityOfTheLocation)
{
    const pkiLocationT sameIp = ipLocation(0xC612000A);
    const pkiLocationT otherIp = ipLocation(0xC612000B);
    const pkiLocationT dns = textLocation(PKI_LOCATION_HTTP, PKI_ADDR_NAME, "switch.example.net");
    const pkiLocationT secondDns = textLocation(PKI_LOCATION_HTTP, PKI_ADDR_NAME, "second.example.net");
    const pkiLocationT mail = textLocation(PKI_LOCATION_LDAP, PKI_ADDR_NAME, "ops@example.net");
    const pkiLocationT otherMail = textLocation(PKI_LOCATION_LDAP, PKI_ADDR_NAME, "other@example.net");
    const pkiLocationT otherDn = textLocation(PKI_LOCATION_LDAP, PKI_ADDR_DN, "cn=someone else, c=US");
    const pkiLocationT ipv6 = textLocation(PKI_LOCATION_HTTP, PKI_ADDR_IPV6, "");

    pkiCertT *probe = pkiCertCreate("probe", fixtureChain("ee1024.der"), PKI_CERT_TYPE_EE, 0,
                                    PKI_CERT_SOURCE_COMMAND, nullptr, nullptr);
    ASSERT_NE(probe, nullptr);
    char subject[129];
    utlAsn1DnFormat(subject, probe->subject, sizeof subject);
    pkiCertFree(probe);
    const pkiLocationT sameDn = textLocation(PKI_LOCATION_LDAP, PKI_ADDR_DN, subject);

    struct rowT {
        const char *what;
        const char *file;
        const pkiLocationT *location;
        bool added;
    } rows[] = {
        {"its IP address", "ee1024.der", &sameIp, true},
        {"another IP address", "ee1024.der", &otherIp, false},
        {"no subjectAltName passes an IP location", "ee2048.der", &otherIp, true},
        {"its DNS name", "ee1024.der", &dns, true},
        {"only the first DNS name counts", "ee1024.der", &secondDns, false},
        {"no subjectAltName fails a named location", "ee2048.der", &dns, false},
        {"its RFC822 name", "ee1024.der", &mail, true},
        {"another RFC822 name", "ee1024.der", &otherMail, false},
        {"its subject", "ee1024.der", &sameDn, true},
        {"another subject", "ee1024.der", &otherDn, false},
        {"an address type without a check", "ee1024.der", &ipv6, true},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.what);
        const int32_t answer = add("id", row.file, row.location);
        EXPECT_EQ(answer > 0, row.added) << answer;
        EXPECT_EQ(pkiCrtdbCountGet(), row.added ? 1u : 0u);
        pkiCertDeleteAll();
    }
}

// Same subject and serial number: -2 while the held one is not TRUSTED, -1
// and the held record once it is; the new one is never listed.
TEST_F(CertDbTest, EquivalentCertificate)
{
    ASSERT_GT(add("first", "ee1024.der"), 0);
    pkiCertT *first = pkiCrtdbFindByName("first");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state, PKI_CERT_STATE_VALIDATING);

    pkiCertT *existing = nullptr;
    EXPECT_EQ(add("again", "ee1024.der", nullptr, &existing), -2);
    EXPECT_EQ(existing, nullptr);
    first->state = PKI_CERT_STATE_TRUSTED;
    EXPECT_EQ(add("again", "ee1024.der", nullptr, &existing), -1);
    EXPECT_EQ(existing, first);
    EXPECT_EQ(pkiCrtdbFindByName("again"), nullptr);
    EXPECT_EQ(pkiCrtdbCountGet(), 1u);
    // Another certificate with the same key and issuer but its own serial is not equivalent.
    EXPECT_GT(add("other", "revoked.der"), 0);
    first->state = PKI_CERT_STATE_VALIDATING;  // its request still runs: stopped with it
}

// Serial numbers are compared whole: one that is a prefix of another, or two
// long ones that differ past the 24 bytes a display shows, are different.
TEST_F(CertDbTest, SerialNumbersCompareWhole)
{
    pki_test_ca::scratchCaT scratch;
    ASSERT_FALSE(scratch.dir().empty());
    const std::string longSerial = "0x0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d";
    const std::string serials[] = {"0x10", "0x1000", longSerial + "1e", longSerial + "1f"};
    std::string commands = "cd " + pki_test_ca::shellQuote(scratch.dir());
    for (size_t i = 0; i < std::size(serials); i++) {
        commands += " && openssl req -x509 -sha1 -key ee1024.key -subj '/CN=serial test' -days 3650 -set_serial " +
                    serials[i] + " -outform DER -out serial" + std::to_string(i) + ".der";
    }
    int status = 0;
    pki_test_ca::run(commands + " 2>&1", &status);
    ASSERT_EQ(status, 0);
    for (size_t i = 0; i < std::size(serials); i++) {
        const std::string name = "s" + std::to_string(i);
        const std::string file = scratch.path("serial" + std::to_string(i) + ".der");
        EXPECT_GT(add(name.c_str(), chainOf(pki_test_ca::readFile(file)), nullptr, nullptr, PKI_CERT_TYPE_SELF), 0)
            << serials[i];
    }
    ASSERT_NE(pkiCrtdbFindByName("s2"), nullptr);
    EXPECT_EQ(pkiCrtdbFindByName("s2")->serialLength, 30u);
    // The same long serial again is equivalent.
    EXPECT_EQ(add("again", chainOf(pki_test_ca::readFile(scratch.path("serial3.der")))), -2);
}

// A record refused for its name is released without touching the listed
// certificate of that name or the validation running for it.
TEST_F(CertDbTest, NameClashLeavesTheListedCertificateAlone)
{
    ASSERT_GT(add("name", "ee1024.der"), 0);
    const uint32_t requests = crtvuRequestCount();
    EXPECT_EQ(add("name", "ee2048.der"), 0);
    pkiCertT *listedCert = pkiCrtdbFindByName("name");
    ASSERT_NE(listedCert, nullptr);
    EXPECT_EQ(listedCert->state, PKI_CERT_STATE_VALIDATING);
    EXPECT_EQ(listedCert->serial[1], 0x00);  // still ee1024's
    EXPECT_EQ(crtvuRequestCount(), requests);
    EXPECT_EQ(pkiCrtdbCountGet(), 1u);
}

// The operator's retrievals: what each outcome prints and whether it leaves
// a retrieval-failed entry that counts in both counts.
TEST_F(CertDbTest, OperatorRetrievalOutcomes)
{
    const pkiLocationT server = ipLocation(0xC6120001);
    pkiLocationT file{};
    file.type = PKI_LOCATION_FILE;
    pkiCertTextCopy(file.string, "ee.der", sizeof file.string);
    const std::vector<uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'c', 'e', 'r', 't'};

    struct rowT {
        const char *name;
        uint32_t result;
        std::vector<uint8_t> data;
        const pkiLocationT *location;
        uint32_t answer;
        bool failedEntry;
        const char *printed;  // nullptr: nothing
    } rows[] = {
        {"unreachable", 2, {}, &server, 0, false, "either could not be retrieved or was invalid"},
        {"invalid", PKI_CERT_RETRIEVED, garbage, &server, 0, true, "either could not be retrieved or was invalid"},
        // A bad file is refused at the prompt and nothing of it is kept.
        {"invalidfile", PKI_CERT_RETRIEVED, garbage, &file, 0, false, "either could not be retrieved or was invalid"},
        {"good", PKI_CERT_RETRIEVED, pki_test_ca::read("ee2048.pem"), &server, 0, false,
         "PKI certificate \"good\" successfully received from server"},
        {"goodfile", PKI_CERT_RETRIEVED, pki_test_ca::read("ee1024.b64"), &file, 0, false, nullptr},
        {"same", PKI_CERT_RETRIEVED, pki_test_ca::read("ee2048.der"), &server, 1, false,
         "Equivalent certificate already exists"},
    };
    uint32_t failed = 0;
    uint32_t added = 0;
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.name);
        switchPktT *data = row.data.empty() ? nullptr : chainOf(row.data);
        // The session handle in the low half of the requester id.
        const uint32_t requesterId = nextRequesterId() << 16 | SESSION;
        EXPECT_EQ(pkiCertRetrieved(PKI_CERT_SOURCE_COMMAND, requesterId, row.result, data, row.name, row.location,
                                   nullptr, PKI_CERT_TYPE_EE, 0, 0),
                  row.answer);
        EXPECT_EQ(pkiCrtdbFailedFind(row.name) != nullptr, row.failedEntry);
        failed += row.failedEntry ? 1 : 0;
        added += pkiCrtdbFindByName(row.name) != nullptr ? 1 : 0;
        EXPECT_EQ(pkiCrtdbCountGet(), failed + added);
        EXPECT_EQ(pkiCrtdbUserCountGet(), failed + added);
        const std::string output = sessionOutput();
        if (row.printed == nullptr) {
            EXPECT_EQ(output, "");
        } else {
            EXPECT_NE(output.find(row.printed), std::string::npos) << output;
        }
    }
    EXPECT_EQ(added, 2u);

    // A failed entry keeps its location; deleting its name removes it.
    pkiCertFailedT *entry = pkiCrtdbFailedFind("invalid");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->location.address.ipv4, 0xC6120001u);
    EXPECT_EQ(pkiCertExists("invalid"), 1u);
    EXPECT_EQ(pkiCertDelete("invalid"), 1u);
    EXPECT_EQ(pkiCertExists("invalid"), 0u);
    EXPECT_EQ(pkiCrtdbCountGet(), failed + added - 1);
    EXPECT_EQ(pkiCrtdbUserCountGet(), failed + added - 1);
    EXPECT_EQ(pkiCertDelete("invalid"), 0u);
}

// Certificates read from the unit's flash by the retrieval unit: a good
// file is added at once; a truncated one, one whose length runs past its
// end, a PEM with a broken base64 line and a missing file are each refused
// with message 274 and leave nothing behind.
TEST_F(CertDbTest, OperatorFileRetrievals)
{
    const std::vector<uint8_t> der = pki_test_ca::read("ee1024.der");
    std::vector<uint8_t> pastEnd = der;
    pastEnd[3] = static_cast<uint8_t>(pastEnd[3] + 1);  // outer length one past the data
    std::string pem(reinterpret_cast<const char *>(pki_test_ca::read("ee1024.pem").data()),
                    pki_test_ca::read("ee1024.pem").size());
    pem[pem.find('\n') + 10] = '*';  // a character base64 does not have, in the first data line
    struct rowT {
        const char *name;
        std::string content;  // "" for no file at all
        bool added;
    } rows[] = {
        {"good", std::string(der.begin(), der.end()), true},
        {"truncated", std::string(der.begin(), der.end() - 20), false},
        {"pastend", std::string(pastEnd.begin(), pastEnd.end()), false},
        {"brokenpem", pem, false},
        {"missing", "", false},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = std::string(row.name) + ".cer";
        if (!row.content.empty()) {
            FlashPut(file, row.content);
        }
        pkiLocationT location{};
        location.type = PKI_LOCATION_FILE;
        pkiCertTextCopy(location.string, file.c_str(), sizeof location.string);
        const uint32_t requesterId = nextRequesterId() << 16 | SESSION;
        EXPECT_EQ(pkiCertRetrieve(PKI_CERT_SOURCE_COMMAND, requesterId, row.name, &location, PKI_CERT_TYPE_EE, 0, 0,
                                  nullptr),
                  0u);
        EXPECT_EQ(pkiCertExists(row.name), row.added ? 1u : 0u);
        const std::string output = sessionOutput();
        EXPECT_EQ(output.find("PKI certificate \"" + std::string(row.name) +
                              "\" either could not be retrieved or was invalid") != std::string::npos,
                  !row.added)
            << output;
    }
    EXPECT_EQ(pkiCrtdbCountGet(), 1u);
    EXPECT_EQ(pkiCrtdbUserCountGet(), 1u);
}

}  // namespace
