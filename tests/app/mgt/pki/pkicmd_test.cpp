// The PKI commands through the command processor with the PKI units
// started as the unit starts them: every refusal of a line whose
// parameters do not go together (one row each), the location syntax as the
// command trace shows it parsed, certificates added from flash files and
// deleted together, the parameters of SET PKI CRL reaching the CRL
// database whatever their order, no password in a trace, and the key and
// name checks of the CREATE commands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "encokey.h"
#include "mono_app_main.h"
#include "pki.h"
#include "pki_unit.h"
#include "pkicert.h"
#include "pkicmd.h"
#include "shell_cmd_system_settings.h"
#include "shim_file.h"
#include "tty.h"
#include "user.h"
#include "userint.h"
#include "utlasn1.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

std::string Requires(const std::string &parameter, const std::string &required)
{
    return "Parameter " + parameter + " was present in the command, but requires the presence of " + required +
           " parameter(s)";
}

std::string Exclusive(const std::string &pair) { return "Parameters " + pair + " mutually exclusive"; }

class pkiCmdTest : public pkiUnitTest {
protected:
    void SetUp() override
    {
        pkiUnitTest::SetUp();
        FlashPutCa("root.cer", "root.pem");
        FlashPutCa("inter.cer", "inter.der");
        FlashPutCa("ee.cer", "ee1024.b64");
    }

    // Writes key `keyId` of the key store as a key file: an RSA key of
    // `words` 32-bit modulus words, private or public.
    static void KeyPut(uint32_t keyId, uint32_t words, uint32_t type = ENCO_KEY_TYPE_RSA_PRIVATE)
    {
        encoKeyRecordT record{};
        record.version = 1;
        record.keyId = keyId;
        record.type = type;
        record.keyLength = words * 32;
        record.family = ENCO_KEY_FAMILY_IPV4;
        record.body.rsa.nCount = words;
        for (uint32_t word = 0; word < words; ++word)
            record.body.rsa.n[word] = 0x89abcdefu ^ word;
        record.body.rsa.eCount = 1;
        record.body.rsa.e[0] = 65537;
        if (type == ENCO_KEY_TYPE_RSA_PRIVATE) {
            encoKeyRsaBodyT &rsa = record.body.rsa;
            rsa.dCount = words;
            for (uint32_t word = 0; word < words; ++word)
                rsa.d[word] = 0x12345678u ^ word;
            rsa.pCount = rsa.qCount = rsa.dpCount = rsa.dqCount = rsa.qinvCount = words / 2;
        }
        ASSERT_EQ(encoKeyFileWrite(keyId, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u) << keyId;
    }
};

struct refusalT {
    std::string line;
    std::string said;
};

TEST_F(pkiCmdTest, EveryRefusalNamesItsReasonAndChangesNothing)
{
    const std::string domain129(129, 'd');
    const std::string path129(129, 'p');
    const std::vector<refusalT> refusals = {
        // ADD PKI
        {"add pki certificate=a location=abc", "Invalid location syntax: unrecognised address type"},
        {"add pki location=ca.cer certificate=a", Requires("LOCATION", "CERTIFICATE, CRL or LDAPREPOSITORY")},
        {"add pki certificate=a location=10.1.1.1", "Invalid location type - IP address"},
        {"add pki ldaprepository=r location=ldap://host/o=x",
         "Invalid location syntax: unexpected characters after address"},
        {"add pki ldaprepository=r location=http://host/", "Invalid location type for LDAP repository 00000002"},
        {"add pki crl=c location=http://10.1.1.1:70000/x", "Invalid location syntax: bad port 00011170"},
        {"add pki crl=c location=http://10.1.1.1:8o/x", "Invalid location syntax: bad port 00000000"},
        {"add pki crl=c location=http://" + domain129 + "/c.crl",
         "Invalid location syntax: domain name too long, maximum is hex 80"},
        {"add pki crl=c location=http://host/" + path129, "Invalid location syntax: type specific string too long 00000081"},
        {"add pki certificate=a location=../root.cer", "Invalid location syntax: invalid file name"},
        {"add pki certificate=a location=nvs:x/../root.cer", "Invalid location syntax: invalid file name"},
        {"add pki certificate=a location=nothere.cer", "Specified file not found"},
        {"add pki certificate=a location=root.cer username=u", Exclusive("LOCATION=filename and USERNAME")},
        {"add pki certificate=a location=root.cer proxyport=80", Exclusive("LOCATION=filename and PROXYPORT")},
        {"add pki trusted=yes certificate=a location=root.cer", Requires("TRUSTED", "CERTIFICATE")},
        {"add pki crl=c type=ca location=root.cer", Requires("TYPE", "CERTIFICATE")},
        {"add pki crl=c username=u location=http://h/c.crl", Requires("USERNAME", "LOCATION")},
        {"add pki crl=c location=http://h/c.crl password=p", Requires("PASSWORD", "USERNAME and CRL or LDAPREPOSITORY")},
        {"add pki crl=c location=ldap://h proxyaddress=1.2.3.4", Requires("PROXYADDRESS", "LOCATION=HTTP")},
        {"add pki ldaprepository=r proxyport=80", Requires("PROXYPORT", "CERIFICATE or CRL")},
        {"add pki crl=c certificate=a", Exclusive("CERTIFICATE and CRL")},
        {"add pki crl=c ldaprepository=r", Exclusive("CRL and LDAPREPOSITORY")},
        {"add pki certificate=a", "Parameter LOCATION was required in the command line but not given"},
        {"add pki certificate=a certificate=b", "Parameter CERTIFICATE was incorrectly entered twice"},
        // SET PKI
        {"set pki crl=c", "One or more parameters may be missing"},
        {"set pki ldaprepository=r", "One or more parameters may be missing"},
        {"set pki certificate=a", "One or more parameters may be missing"},
        {"set pki crl=c crlupdateperiod=5", Exclusive("CRLUPDATEPERIOD and CRL")},
        {"set pki subjectaltname=x certificate=a", Exclusive("CERTIFICATE and SUBJECTALTNAME")},
        {"set pki ldaprepository=r location=http://h/", "Invalid location type for LDAP repository 00000002"},
        {"set pki crl=c location=abc", "Invalid location syntax: unrecognised address type for CRL"},
        {"set pki location=ldap://h", Requires("LOCATION", "CRL or LDAPREPOSITORY")},
        {"set pki proxyport=8080", Requires("PROXYPORT", "CRL")},
        {"set pki trusted=no", Requires("TRUSTED", "CERTIFICATE")},
        {"set pki certstorelimit=11", "CERTSTORELIMIT"},
        // SHOW PKI
        {"show pki certificate counters", Exclusive("COUNTERS and CERTIFICATE")},
        {"show pki validationrequest crl", Exclusive("VALIDATIONREQUEST and CRL")},
        {"show pki crl validationrequest", Exclusive("VALIDATIONREQUEST and CRL")},
        {"show pki validationrequest counters", Exclusive("COUNTERS and VALIDATIONREQUEST")},
        {"show pki ldaprepository=r", "Value not allowed on parameter LDAPREPOSITORY"},
        {"show pki crl=c", "Specified CRL not found"},
        // CREATE PKI
        {"create pki enrollmentrequest=e keypair=1", Requires("PROTOCOL=CMP", "LOCATION")},
        {"create pki enrollmentrequest=e", Requires("ENROLLMENTREQUEST", "KEYPAIR")},
        {"create pki enrollmentrequest=e keypair=1 location=10.1.1.1 type=pkcs10",
         Exclusive("PROTOCOL=CMP and TYPE=PKCS10")},
        {"create pki enrollmentrequest=e keypair=1 location=10.1.1.1", Requires("TYPE=PKIX", "REFERENCENUMBER")},
        {"create pki enrollmentrequest=e keypair=1 location=ca.host referencenumber=7",
         Requires("TYPE=PKIX", "SECRETVALUE")},
        {"create pki enrollmentrequest=e keypair=1 protocol=manual location=ca.host",
         Exclusive("PROTOCOL=MANUAL and LOCATION")},
        {"create pki enrollmentrequest=e keypair=1 protocol=manual type=self", "Value not allowed on parameter TYPE"},
        {"create pki enrollmentrequest=e location=http://h/", "Invalid location type for management protocol 00000002"},
        {"create pki enrollmentrequest=e keypair=1 protocol=manual type=pkcs10 reason=unused",
         Requires("REASON", "REVOCATIONREQUEST")},
        {"create pki enrollmentrequest=e keypair=1 protocol=manual type=pkcs10 badsince=1-jan-2027,10:00",
         Requires("BADSINCE", "REVOCATIONREQUEST")},
        {"create pki enrollmentrequest=e keyupdaterequest=k", Exclusive("KEYUPDATEREQUEST and ENROLLMENTREQUEST")},
        {"create pki keyupdaterequest=k keypair=1", Requires("KEYUPDATEREQUEST", "CERTIFICATE")},
        {"create pki certificate=c serialnumber=1", Requires("CERTIFICATE", "KEYPAIR")},
        {"create pki subject=cn=x", Requires("SUBJECT", "CERTIFICATE")},
        {"create pki keypair=1", Requires("KEYPAIR", "ENROLLMENTREQUEST, KEYUPDATEREQUEST or CERTIFICATE")},
        // DELETE, DESTROY, ENABLE
        {"delete pki crl=c certificate=a", Exclusive("CERTIFICATE and CRL")},
        {"delete pki certificate=a", "Specified certificate not found"},
        {"delete pki ldaprepository=r", "Specified LDAP repository not found"},
        {"destroy pki keyupdaterequest=k enrollmentrequest=e", Exclusive("ENROLLMENTREQUEST and KEYUPDATEREQUEST")},
        {"destroy pki enrollmentrequest=e", "e not found"},
        {"enable pki", "One or more parameters may be missing"},
    };
    for (const refusalT &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        const std::string said = Command(refusal.line);
        EXPECT_TRUE(Has(said, refusal.said)) << said;
        EXPECT_FALSE(Has(said, SUCCESS)) << said;
    }
    EXPECT_FALSE(Has(Command("show pki certificate"), "root.cer"));
    EXPECT_TRUE(Has(Command("show pki crl=c"), "Specified CRL not found"));
    EXPECT_TRUE(Has(Command("delete pki ldaprepository=r"), "not found"));
}

// The trace of the location parser shows each part as it was read.
TEST_F(pkiCmdTest, LocationPartsAreReadAsTheTraceShows)
{
    const std::string domain128(128, 'd');
    struct rowT {
        std::string line;
        std::vector<std::string> traced;
    };
    const std::vector<rowT> rows = {
        {"add pki ldaprepository=r1 location=LDAP://Dir.Example:3890",
         {"pkiCmdLocationParse: type=LDAP\r\n", "  address: type=domain Dir.Example\r\n", "  port=3890\r\n"}},
        {"add pki ldaprepository=r2 location=ldap://198.18.0.7",
         {"pkiCmdLocationParse: type=LDAP\r\n", "  address: type=ipaddr c6120007\r\n"}},
        {"add pki crl=c1 location=Http://" + domain128 + ":65535/ca/x.crl",
         {"pkiCmdLocationParse: type=HTTP\r\n", "  address: type=domain " + domain128 + "\r\n", "  port=65535\r\n",
          "  tss=ca/x.crl\r\n"}},
        {"add pki certificate=c2 location=ROOT.CER", {"pkiCmdLocationParse: type=FILE\r\n", "  filename=ROOT.CER\r\n"}},
    };
    Command("enable pki debug=cmdtrace");
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.line);
        const std::string said = Command(row.line);
        for (const std::string &traced : row.traced)
            EXPECT_TRUE(Has(said, traced)) << said;
        EXPECT_TRUE(Has(said, SUCCESS)) << said;
    }
}

TEST_F(pkiCmdTest, CertificatesAddedFromFilesAreDeletedTogether)
{
    for (const char *keyword : {"ALL", "all"}) {
        SCOPED_TRACE(keyword);
        for (const char *line : {"add pki certificate=root location=root.cer trusted=yes type=self",
                                 "add pki certificate=inter location=inter.cer",
                                 "add pki certificate=ee location=ee.cer"})
            EXPECT_TRUE(Has(Command(line), SUCCESS)) << line;
        Run();
        const std::string listed = Command("show pki certificate");
        for (const char *name : {"root", "inter", "ee"})
            EXPECT_TRUE(Has(listed, name)) << listed;
        EXPECT_TRUE(Has(Command("add pki certificate=ee location=root.cer"), "A certficate with this name already exists"));
        EXPECT_TRUE(Has(Command(std::string("delete pki certificate=") + keyword), SUCCESS));
        for (const char *name : {"root", "inter", "ee"})
            EXPECT_TRUE(Has(Command(std::string("show pki certificate=") + name), "Specified certificate not found"))
                << name;
    }
}

// SET PKI CRL takes the user name whether it comes before or after the
// location on the line.
TEST_F(pkiCmdTest, SetCrlKeepsAUserNameTypedBeforeTheLocation)
{
    ASSERT_TRUE(Has(Command("add pki crl=c location=http://198.18.0.9/ca.crl"), SUCCESS));
    for (const char *line : {"set pki crl=c username=early location=http://198.18.0.9/new.crl",
                             "set pki crl=c location=http://198.18.0.9/new.crl username=late"}) {
        SCOPED_TRACE(line);
        const std::string user = Has(line, "early") ? "early" : "late";
        EXPECT_TRUE(Has(Command(line), SUCCESS));
        Output();
        pkiConfigWrite(CONSOLE, 0);
        const std::string config = Output();
        EXPECT_TRUE(Has(config, "new.crl")) << config;
        EXPECT_TRUE(Has(config, "\"" + user + "\"")) << config;
    }
}

// With the command trace on, a location with a password is traced without
// it, as text or as hexadecimal.
TEST_F(pkiCmdTest, TracesNeverCarryAPassword)
{
    constexpr char PASSWORD[] = "Zq9hidden";
    constexpr char PASSWORD_HEX[] = "5A713968696464656E";
    Command("enable pki debug=cmdtrace");
    for (const char *line :
         {"add pki crl=c location=http://198.18.0.9/ca.crl username=u password=Zq9hidden",
          "add pki ldaprepository=r location=ldap://198.18.0.9 username=cn=admin password=Zq9hidden",
          "set pki crl=c location=http://198.18.0.9/b.crl username=v password=Zq9hidden",
          "set pki ldaprepository=r location=ldap://198.18.0.9 username=cn=admin password=Zq9hidden",
          "add pki certificate=x location=http://198.18.0.9/x.cer username=u password=Zq9hidden"}) {
        SCOPED_TRACE(line);
        const std::string said = Command(line);
        EXPECT_TRUE(Has(said, " called\r\n") || Has(said, "pkiCmdActionAddCertificate: ")) << said;
        EXPECT_FALSE(Has(said, PASSWORD)) << said;
        EXPECT_FALSE(Has(said, PASSWORD_HEX)) << said;
    }
}

TEST_F(pkiCmdTest, CreateChecksTheKeyPairAndTheNames)
{
    KeyPut(1, 8);    // 256 bits: too short
    KeyPut(2, 32);   // 1024 bits
    KeyPut(3, 64);   // 2048 bits
    KeyPut(4, 32, ENCO_KEY_TYPE_RSA_PUBLIC);
    const std::vector<refusalT> rows = {
        {"create pki certificate=c serialnumber=1 keypair=1", "Key is Invalid"},
        {"create pki certificate=c serialnumber=1 keypair=4", "Key is Invalid"},
        {"create pki certificate=c serialnumber=1 keypair=9", "Key is Invalid"},
        {"create pki certificate=root serialnumber=1 keypair=2", "root.cer already exists"},
        {"create pki certificate=c serialnumber=1 keypair=3", "System distinguished name is not set"},
        {"create pki enrollmentrequest=e keypair=2 location=ca.host referencenumber=7 secretvalue=s insertsubject=yes",
         "System distinguished name is not set"},
        {"create pki enrollmentrequest=e keypair=2 location=ca.host referencenumber=7 secretvalue=s caname=nonsense",
         "The distinguished name is invalid"},
    };
    for (const refusalT &row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_TRUE(Has(Command(row.line), row.said));
    }
    // With the system's name set the checks pass and the management unit
    // answers for itself.
    sysDistNameReplace(utlAsn1DnParse("cn=switch,o=test", 16));
    EXPECT_TRUE(Has(Command("create pki certificate=c serialnumber=1 keypair=2 subject=bad"),
                    "The distinguished name is invalid"));
    const std::string made = Command("create pki certificate=c serialnumber=1 keypair=2 subject=\"cn=c,o=test\"");
    for (const char *refusal : {"already exists", "Key is Invalid", "System distinguished name is not set",
                                "The distinguished name is invalid"})
        EXPECT_FALSE(Has(made, refusal)) << made;
    fileDelete("flash:c.cer");
    sysDistNameReplace(nullptr);
}

// Lines that change PKI state, one of each verb but SHOW.
const char *const CHANGING_LINES_f[] = {
    "add pki certificate=b location=inter.cer",
    "set pki certstorelimit=30",
    "set pki certificate=root trusted=yes",
    "delete pki certificate=root",
    "delete pki certificate=all",
    "purge pki",
    "enable pki debug=all",
    "disable pki debug=all",
    "create pki enrollmentrequest=e keypair=1 protocol=manual type=pkcs10",
    "destroy pki enrollmentrequest=all",
};

// Nothing of what the refused lines would have changed was changed: one
// certificate "root", not manually trusted, and CRLTRACE on.
void Unchanged()
{
    const pkiCertT *root = pkiCrtdbFindByName("root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->manualTrust, 0u);
    EXPECT_EQ(pkiCrtdbFindByName("b"), nullptr);
    EXPECT_EQ(pkiGlobalParams_g.certStoreLimit, PKI_CERT_STORE_LIMIT_DEFAULT);
    EXPECT_EQ(pkiGlobalParams_g.debugMask, PKI_DEBUG_CRLTRACE);
}

// A manager logged in at the console of a unit in secure mode, not a
// security officer; the PKI holds one certificate and has CRLTRACE on.
class pkiCmdSecureTest : public pkiCmdTest {
protected:
    void SetUp() override
    {
        pkiCmdTest::SetUp();
        unsetenv(USER_MANAGER_PASSWORD_ENV);
        ttyModuleInit();
        userModuleInit();
        userMessagesInstall();
        ASSERT_EQ(ttySessionAllocate(CONSOLE), CONSOLE);
        ttySessionKindSet(CONSOLE, TTY_KIND_ASYN);
        ttySessionContextSet(CONSOLE, 0);
        manager_ = userFindByName(USER_MANAGER_NAME);
        ASSERT_NE(manager_, nullptr);
        ttySetUserEntry(CONSOLE, manager_);
        ttyLoggedInSet(CONSOLE, 1);
        ttySecOffActiveSet(CONSOLE, 1);
        ASSERT_TRUE(Has(Command("add pki certificate=root location=root.cer"), SUCCESS));
        ASSERT_TRUE(Has(Command("enable pki debug=crltrace"), SUCCESS));
        monoAppSecurityMode_g = 1;
    }
    void TearDown() override
    {
        monoAppSecurityMode_g = 0;
        ttySessionDestroy(CONSOLE);
        userPurge();
        pkiCmdTest::TearDown();
    }

    userRecordT *manager_ = nullptr;
};

// In secure mode every line that changes PKI state needs a security
// officer; SHOW PKI answers anyone.
TEST_F(pkiCmdSecureTest, ChangesNeedASecurityOfficer)
{
    for (const char *line : CHANGING_LINES_f) {
        SCOPED_TRACE(line);
        const std::string said = Command(line);
        EXPECT_TRUE(Has(said, "Command needs Security Officer privilege")) << said;
        EXPECT_FALSE(Has(said, SUCCESS)) << said;
    }
    Unchanged();
    EXPECT_TRUE(Has(Command("show pki certificate=root"), "  name ................ root\r\n"));
    manager_->securityOfficer = 1;
    EXPECT_TRUE(Has(Command("set pki certstorelimit=30"), SUCCESS));
}

// A session of user privilege changes nothing and still sees the displays.
TEST_F(pkiCmdTest, ChangesNeedManagerPrivilege)
{
    ASSERT_TRUE(Has(Command("add pki certificate=root location=root.cer"), SUCCESS));
    ASSERT_TRUE(Has(Command("enable pki debug=crltrace"), SUCCESS));
    const auto asUser = [](const std::string &line) {
        cmdDriverLineT how;
        how.handle = CONSOLE;
        how.privilege = 0;
        std::string out = cmdDriverRun(line, how).text(CONSOLE);
        Run();
        return out + cmdDriverCollect().text(CONSOLE);
    };
    for (const char *line : CHANGING_LINES_f) {
        SCOPED_TRACE(line);
        const std::string said = asUser(line);
        EXPECT_FALSE(Has(said, SUCCESS)) << said;
        EXPECT_TRUE(Has(said, "Privilege violation") || Has(said, "requires a higher privilege")) << said;
    }
    Unchanged();
    EXPECT_TRUE(Has(asUser("show pki certificate=root"), "  name ................ root\r\n"));
}

}  // namespace
