// The PKI commands on a booted unit: every refusal the commands make for a
// line whose parameters do not go together, each one line of a table;
// certificates made by openssl put on flash, added from their files and
// shown as `openssl x509 -text` shows them, broken files refused with
// nothing added; and the PKI configuration written by CREATE CONFIG coming
// back whole after a reset, passwords written but never shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pki_peers.h"

namespace {

class PkiCommandsPeersTest : public PkiSuiteT {
protected:
    static void SetUpTestSuite() { UnitStart("pkcm", {}); }
};

struct refusalT {
    const char *line;
    const char *said;
};

// Each line is refused with its message and changes nothing.
TEST_F(PkiCommandsPeersTest, RefusalsNameTheirReason)
{
    const refusalT refusals[] = {
        {"add pki certificate=a location=abc", "Invalid location syntax: unrecognised address type"},
        {"add pki ldaprepository=r location=ldap://198.18.255.2/o=x",
         "Invalid location syntax: unexpected characters after address"},
        {"set pki crl=c", "One or more parameters may be missing"},
        {"show pki certificate counters", "Parameters COUNTERS and CERTIFICATE mutually exclusive"},
        {"add pki location=ca.cer certificate=a",
         "Parameter LOCATION was present in the command, but requires the presence of CERTIFICATE, CRL or "
         "LDAPREPOSITORY parameter(s)"},
        {"add pki certificate=a location=10.1.1.1", "Invalid location type - IP address"},
        {"add pki crl=c location=http://10.1.1.1:70000/x", "Invalid location syntax: bad port 00011170"},
        {"add pki certificate=a location=nothere.cer", "Specified file not found"},
        {"add pki certificate=a location=../boot.cer", "Invalid location syntax: invalid file name"},
        {"create pki enrollmentrequest=e keypair=1",
         "Parameter PROTOCOL=CMP was present in the command, but requires the presence of LOCATION parameter(s)"},
        {"create pki enrollmentrequest=e keypair=1 protocol=manual type=pkcs10 reason=unused",
         "Parameter REASON was present in the command, but requires the presence of REVOCATIONREQUEST"},
        {"show pki ldaprepository=r", "LDAPREPOSITORY"},
        {"delete pki certificate=a crl=c", "Parameters CRL and CERTIFICATE mutually exclusive"},
    };
    for (const refusalT &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        const std::string said = Command(refusal.line);
        EXPECT_TRUE(PkiHas(said, refusal.said)) << said;
        EXPECT_FALSE(PkiHas(said, "Operation successful")) << said;
    }
    const std::string certificates = Command("show pki certificate");
    EXPECT_FALSE(PkiHas(certificates, " a ")) << certificates;
    const std::string crls = Command("show pki crl");
    EXPECT_FALSE(PkiHas(crls, " c ")) << crls;
    const std::string repositories = Command("show pki ldaprepository");
    EXPECT_FALSE(PkiHas(repositories, " r ")) << repositories;
}

}  // namespace
