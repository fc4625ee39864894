// The management unit's request list through the PKI commands: the tables
// and the single displays (never a secret value or reference number),
// look-up by exact name and by kind, DESTROY by name and by kind, the
// refusal of a name in use, and the release of a request that holds an
// open file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "pki.h"
#include "pkim.h"
#include "pkim_fixture.h"
#include "pkimcmp.h"
#include "shim_file.h"
#include "sysmod.h"

namespace {

using pkim_test::Has;

constexpr char SECRET[] = "Sekr3tValue";
constexpr char REFERENCE[] = "Ref4711";
const std::string RULE(78, '-');

class pkimTest : public pkim_test::Test {
protected:
    void TearDown() override
    {
        pkimEnrollmentDestroyAll();
        pkimKeyUpdateDestroyAll();
        pkim_test::Test::TearDown();
    }

    // A CMP enrollment to 198.18.0.5:829 as the CMP machine leaves it
    // waiting for its answer.
    static pkimRequestT *Cmp(const char *name)
    {
        pkimRequestT *request = pkimRequestNew(PKIM_KIND_ENROLLMENT, name);
        request->protocol = PKIM_PROTOCOL_CMP;
        request->requestType = PKIM_TYPE_PKIX;
        request->keyPair = 1;
        request->cmpState = MCMP_STATE_WAIT_FOR_IP;
        request->location.type = PKI_LOCATION_IP;
        request->location.addressType = PKI_ADDR_IPV4;
        request->location.address.ipv4 = 0xC6120005;
        request->location.port = 829;
        pkimRequestTextsSet(request, SECRET, REFERENCE);
        return request;
    }

    static pkimRequestT *Manual(const char *name, uint32_t keyPair)
    {
        pkimRequestT *request = pkimRequestNew(PKIM_KIND_ENROLLMENT, name);
        request->keyPair = keyPair;
        return request;
    }

    static pkimRequestT *KeyUpdate(const char *name, const char *certificate)
    {
        pkimRequestT *request = pkimRequestNew(PKIM_KIND_KEY_UPDATE, name);
        request->protocol = PKIM_PROTOCOL_CMP;
        request->protection = PKIM_PROTECTION_SIGNATURE;
        request->keyPair = 3;
        request->cmpState = MCMP_STATE_WAIT_FOR_KUP;
        std::strcpy(request->certificateName, certificate);
        request->location.type = PKI_LOCATION_UNRECOGNISED;
        request->location.addressType = PKI_ADDR_NAME;
        std::strcpy(request->location.address.text, "ca.example.net");
        return request;
    }
};

TEST_F(pkimTest, TablesListEachKindNewestFirst)
{
    Cmp("Req");
    Manual("abcdefghijklmnopqrstuvwx", 12);
    KeyUpdate("k", "oldcert");
    EXPECT_EQ(Command("show pki enrollmentrequest"),
              "\r\nEnrollment Requests\r\n  Name                                    KeyId   Protocol      State\r\n" +
                  RULE + "\r\n" +
                  "  abcdefghijklmnopqrstuvwx                    12  MANUAL        INITIALISED\r\n"
                  "  Req                                          1  CMP           WAIT_FOR_IP\r\n" +
                  RULE + "\r\n");
    EXPECT_EQ(Command("show pki keyupdaterequest"),
              "\r\nKey Update Requests\r\n  Name                                    KeyId   Certificate   State\r\n" +
                  RULE + "\r\n" + "  k                                            3  oldcert       WAIT_FOR_KUP\r\n" +
                  RULE + "\r\n");
}

TEST_F(pkimTest, OneRequestShowsItsLocationButNoSecret)
{
    Cmp("Req");
    KeyUpdate("k", "oldcert");
    Manual("m", 2);
    EXPECT_EQ(Command("show pki enrollmentrequest=Req"),
              "\r\nEnrollment Request:\r\n\r\n  Name ................ Req\r\n  KeyID ............... 1\r\n"
              "  Protocol ............ CMP   \r\n  State ............... WAIT_FOR_IP\r\n  Location:\r\n"
              "    IP address ........ 198.18.0.5\r\n    port .............. 829\r\n\r\n");
    EXPECT_EQ(Command("show pki keyupdaterequest=k"),
              "\r\nKey Update Request:\r\n\r\n  Name ................ k\r\n  KeyID ............... 3\r\n"
              "  Certificate Name .... oldcert\r\n  Location:\r\n    domain name ....... ca.example.net\r\n\r\n");
    EXPECT_EQ(Command("show pki enrollmentrequest=m"),
              "\r\nEnrollment Request:\r\n\r\n  Name ................ m\r\n  KeyID ............... 2\r\n"
              "  Protocol ............ MANUAL\r\n\r\n");
    // Neither the displays nor the unit's traces show the request's secrets.
    Command("enable pki debug=all");
    for (const char *line : {"show pki enrollmentrequest", "show pki enrollmentrequest=Req",
                             "destroy pki enrollmentrequest=Req"}) {
        const std::string said = Command(line);
        EXPECT_FALSE(Has(said, SECRET)) << line << said;
        EXPECT_FALSE(Has(said, REFERENCE)) << line << said;
    }
}

// Names are matched byte for byte; the kind matters to SHOW but not to
// DESTROY by name.
TEST_F(pkimTest, NamesAreExactAndDestroyTakesEitherKind)
{
    Manual("Req", 1);
    Manual("req", 2);
    KeyUpdate("k", "oldcert");
    EXPECT_TRUE(Has(Command("show pki enrollmentrequest=req"), "  KeyID ............... 2\r\n"));
    EXPECT_TRUE(Has(Command("show pki enrollmentrequest=REQ"), "REQ not found"));
    EXPECT_TRUE(Has(Command("show pki enrollmentrequest=k"), "k not found"));
    EXPECT_TRUE(Has(Command("destroy pki enrollmentrequest=k"), "Operation successful"));
    EXPECT_EQ(pkimRequestFindByName("k"), nullptr);
    EXPECT_TRUE(Has(Command("destroy pki enrollmentrequest=k"), "k not found"));
    EXPECT_TRUE(Has(Command("destroy pki enrollmentrequest=Req"), "Operation successful"));
    EXPECT_EQ(pkimRequestFindByName("Req"), nullptr);
    ASSERT_NE(pkimRequestFindByName("req"), nullptr);
}

TEST_F(pkimTest, DestroyAllTakesOneKindOnly)
{
    Cmp("e1");
    KeyUpdate("k1", "c1");
    Manual("e2", 1);
    KeyUpdate("k2", "c2");
    EXPECT_TRUE(Has(Command("destroy pki keyupdaterequest=all"), "Operation successful"));
    EXPECT_EQ(pkimRequestFindByName("k1"), nullptr);
    EXPECT_EQ(pkimRequestFindByName("k2"), nullptr);
    EXPECT_NE(pkimRequestFindByName("e1"), nullptr);
    EXPECT_NE(pkimRequestFindByName("e2"), nullptr);
    EXPECT_TRUE(Has(Command("destroy pki enrollmentrequest=all"), "Operation successful"));
    EXPECT_EQ(pkimRequestNext(true), nullptr);
}

// A name in use by a request of either kind refuses a new request of that
// name with common message 63; nothing else is created.
TEST_F(pkimTest, ANameInUseIsRefused)
{
    KeyUpdate("taken", "c1");
    const uint32_t started = pkimCounters_g.manualStarted;
    for (const char *line : {"create pki enrollmentrequest=taken keypair=1 protocol=manual type=pkcs10",
                             "create pki keyupdaterequest=taken certificate=c1 keypair=1 location=198.18.0.5"}) {
        SCOPED_TRACE(line);
        const std::string said = Command(line);
        EXPECT_TRUE(Has(said, "taken already exists")) << said;
    }
    EXPECT_EQ(pkimCounters_g.manualStarted, started);
    EXPECT_EQ(Written("taken.csr"), "");
    ASSERT_NE(pkimRequestFindByName("taken"), nullptr);
    EXPECT_EQ(pkimRequestFindByName("taken")->kind, PKIM_KIND_KEY_UPDATE);
}

// What the command layer refuses before it calls the unit is refused by
// the unit too, for any other caller: reported as failed, nothing made.
TEST_F(pkimTest, IncompleteRequestsAreRefusedAndReported)
{
    pkiLocationT server{};
    server.type = PKI_LOCATION_IP;
    server.addressType = PKI_ADDR_IPV4;
    server.address.ipv4 = 0xC6120005;
    struct rowT {
        const char *title;
        uint32_t protocol;
        const pkiLocationT *location;
        uint32_t type;
        const char *secret;
        const char *reference;
    };
    const rowT rows[] = {
        {"CMP without a reference number", PKIM_PROTOCOL_CMP, &server, PKIM_TYPE_PKIX, SECRET, nullptr},
        {"CMP without a secret value", PKIM_PROTOCOL_CMP, &server, PKIM_TYPE_PKIX, "", REFERENCE},
        {"CMP without a location", PKIM_PROTOCOL_CMP, nullptr, PKIM_TYPE_PKIX, SECRET, REFERENCE},
        {"CMP with PKCS #10", PKIM_PROTOCOL_CMP, &server, PKIM_TYPE_PKCS10, SECRET, REFERENCE},
        {"manual PKIX without a secret value", PKIM_PROTOCOL_MANUAL, nullptr, PKIM_TYPE_PKIX, nullptr, REFERENCE},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.title);
        EXPECT_EQ(pkimEnrollmentCreate(CONSOLE, "x", 1, row.protocol, row.location, row.type, PKIM_FORMAT_DER,
                                       row.secret, row.reference, nullptr, 0),
                  PKIM_CREATE_REFUSED);
        EXPECT_TRUE(Has(Output(), "PKI Management Request x Failed"));
        EXPECT_EQ(pkimRequestNext(true), nullptr);
    }
    EXPECT_EQ(pkimKeyUpdateCreate(CONSOLE, "x", "c", 1, nullptr), PKIM_CREATE_REFUSED);
    EXPECT_TRUE(Has(Output(), "PKI Management Request x Failed"));
    EXPECT_EQ(Written("x.csr"), "");
}

// Releasing a request closes its open file (what was written stays) and
// counts fileClosed; a second release of the same record does nothing.
TEST_F(pkimTest, ReleaseClosesTheOpenFile)
{
    pkimRequestT *request = Manual("open", 1);
    ASSERT_EQ(fileOpen("flash:open.csr", FILE_OPEN_BINARY | FILE_OPEN_WRITE, &request->file, 0), FILE_OK);
    ASSERT_EQ(fileWrite("abc", 3, request->file), FILE_OK);
    const uint32_t closed = pkimCounters_g.manualFileClosed;
    EXPECT_TRUE(Has(Command("destroy pki enrollmentrequest=open"), "Operation successful"));
    EXPECT_EQ(pkimCounters_g.manualFileClosed, closed + 1);
    EXPECT_EQ(Written("open.csr"), "abc");
    Command("enable pki debug=mptrace");
    pkimRequestKill(request);
    EXPECT_TRUE(Has(Output(), "\r\nPKI M      ERROR: KillingTransaction Transaction not found!"));
    EXPECT_EQ(pkimCounters_g.manualFileClosed, closed + 1);
}

}  // namespace
