// The certificate retrieval unit's pending requests as the operator sees
// them: counted, listed, and written to the configuration while they are
// still being fetched; the candidate search's own requests stay out of it.
#include <gtest/gtest.h>

#include "pkiop_fake.h"

using namespace pkiop_fake;

namespace {

constexpr uint32_t DIRECTORY = 0xC6120206;  // 198.18.2.6

class pkicrtruTest : public pkiopTest {};

TEST_F(pkicrtruTest, PendingOperatorRetrievalsAreListedAndWrittenToTheConfiguration)
{
    pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "cn=EE,o=Test");
    std::snprintf(location.user, sizeof location.user, "cn=reader");
    std::snprintf(location.password, sizeof location.password, "secret");
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr), 1u);
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ca", &location, PKI_CERT_TYPE_CA, 1, 0, nullptr), 1u);
    ASSERT_EQ(crtruStart(PKI_CERT_SOURCE_VLD_UNIT, 5, "d0", &location, PKI_CERT_TYPE_CA, 0, 0, nullptr), 1u);
    EXPECT_EQ(crtruCommandRequestCount(), 2u);
    EXPECT_EQ(crtruIsRetrieving("d0"), 1u);

    Output();
    EXPECT_EQ(crtruShowList(CONSOLE, nullptr), 1u);
    const std::string padding(36, ' ');
    EXPECT_EQ(Output(), "  ee" + padding + "  RETRIEVING  FALSE  EE     COMMAND  \r\n"
                        "  ca" + padding + "  RETRIEVING  TRUE   CA     COMMAND  \r\n");
    EXPECT_EQ(crtruShowList(CONSOLE, "d0"), 0u);
    EXPECT_EQ(crtruShowList(CONSOLE, "ee"), 1u);
    const std::string detail = Output();
    EXPECT_NE(detail.find("RETRIEVING"), std::string::npos) << detail;
    EXPECT_EQ(detail.find("secret"), std::string::npos) << detail;

    crtruConfigWrite(CONSOLE);
    const std::string lines = Output();
    EXPECT_NE(lines.find("add pki cer=\"ee\" loc=\"ldap://198.18.2.6/cn=EE,o=Test\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("add pki cer=\"ca\" loc=\"ldap://198.18.2.6/cn=EE,o=Test\" ty=ca"), std::string::npos) << lines;
    EXPECT_EQ(lines.find("d0"), std::string::npos) << lines;
    // The configuration must read back: the password is written there.
    EXPECT_NE(lines.find("secret"), std::string::npos) << lines;

    crtruAbandonAll();
    EXPECT_EQ(state.ldapAbandoned.size(), 3u);
    EXPECT_EQ(crtruCommandRequestCount(), 0u);
}

}  // namespace
