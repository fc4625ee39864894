// LDAP repositories: numbering, changes, displays, and configuration lines
// that replay through the real command processor to the same repositories.
#include <gtest/gtest.h>

#include "pkiop_fake.h"

using namespace pkiop_fake;

namespace {

constexpr uint32_t DIRECTORY = 0xC6120206;  // 198.18.2.6

class pkioplrdTest : public pkiUnitTest {
protected:
    void TearDown() override
    {
        pkioplrdDeleteAll();
        pkiUnitTest::TearDown();
    }
    static std::string Show(const char *name = nullptr)
    {
        Output();
        pkioplrdShow(CONSOLE, name);
        return Output();
    }
    static uint32_t IndexOf(const char *name)
    {
        const pkiLdapRepositoryT *repository = pkioplrdFind(name);
        return repository == nullptr ? 99 : repository->index;
    }
};

TEST_F(pkioplrdTest, IndexesStayWithoutGapsWhenARepositoryIsDeleted)
{
    const pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 0, "o=Test");
    for (const char *name : {"R1", "R2", "R3"})
        ASSERT_EQ(pkioplrdAdd(name, &location), 1u);
    EXPECT_EQ(IndexOf("R3"), 2u);
    // A name that exists is refused and changes nothing.
    const pkiLocationT other = ipv4(PKI_LOCATION_LDAP, DIRECTORY + 1, 0, "o=Other");
    EXPECT_EQ(pkioplrdAdd("R2", &other), 0u);
    EXPECT_EQ(pkioplrdCount(), 3u);
    EXPECT_EQ(pkioplrdLocationGet(1)->address.ipv4, DIRECTORY);

    EXPECT_EQ(pkioplrdDelete("R2"), 1u);
    EXPECT_EQ(pkioplrdDelete("R2"), 0u);
    EXPECT_EQ(IndexOf("R1"), 0u);
    EXPECT_EQ(IndexOf("R3"), 1u);
    EXPECT_EQ(pkioplrdLocationGet(2), nullptr);
    ASSERT_EQ(pkioplrdAdd("R4", &other), 1u);
    EXPECT_EQ(IndexOf("R4"), 2u);
}

TEST_F(pkioplrdTest, ASetChangesWhatItGivesAndTellsWhetherItChangedAnything)
{
    pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 1389, "o=Test");
    std::snprintf(location.user, sizeof location.user, "cn=old");
    ASSERT_EQ(pkioplrdAdd("R", &location), 1u);

    pkiLocationT change{};
    change.type = PKI_LOCATION_ANYLDAP;
    EXPECT_EQ(pkioplrdSet("R", &change), 0u);
    EXPECT_EQ(pkioplrdSet("nobody", &change), 0u);
    // A base object without an address changes nothing.
    std::snprintf(change.string, sizeof change.string, "o=Ignored");
    EXPECT_EQ(pkioplrdSet("R", &change), 0u);
    std::snprintf(change.user, sizeof change.user, "cn=new");
    EXPECT_EQ(pkioplrdSet("R", &change), 1u);
    const pkiLdapRepositoryT *stored = pkioplrdFind("R");
    EXPECT_STREQ(stored->location.user, "cn=new");
    EXPECT_STREQ(stored->location.string, "o=Test");
    EXPECT_EQ(stored->location.port, 1389u);

    change = named(PKI_LOCATION_LDAP, "dir.test", 0, "o=New");
    EXPECT_EQ(pkioplrdSet("R", &change), 1u);
    EXPECT_EQ(stored->location.addressType, static_cast<uint32_t>(PKI_ADDR_NAME));
    EXPECT_STREQ(stored->location.address.text, "dir.test");
    EXPECT_EQ(stored->location.port, 0u);
    EXPECT_STREQ(stored->location.string, "o=New");
    EXPECT_EQ(stored->location.type, static_cast<uint32_t>(PKI_LOCATION_LDAP));
    EXPECT_STREQ(stored->location.user, "cn=new");
}

TEST_F(pkioplrdTest, TheDisplaysListTheRepositoriesAndMaskThePassword)
{
    const std::string rule(78, '-');
    EXPECT_EQ(Show(), "\r\nLDAP Repository Information:\r\n\r\n   Index  Name                      Address\r\n" + rule +
                          "\r\n" + rule + "\r\n");
    pkiLocationT location = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 1389, "o=Test");
    std::snprintf(location.user, sizeof location.user, "cn=admin");
    std::snprintf(location.password, sizeof location.password, "hush");
    ASSERT_EQ(pkioplrdAdd("R1", &location), 1u);
    const pkiLocationT byName = named(PKI_LOCATION_LDAP, "dir.test", 0, "");
    ASSERT_EQ(pkioplrdAdd("R2", &byName), 1u);
    EXPECT_EQ(Show(), "\r\nLDAP Repository Information:\r\n\r\n   Index  Name                      Address\r\n" + rule +
                          "\r\n       0  R1                        198.18.2.6\r\n"
                          "       1  R2                        dir.test\r\n" +
                          rule + "\r\n");
    EXPECT_EQ(Show("R1"),
              "\r\nLDAP Repository Information:\r\n  Index ................ 0\r\n  Name ................. R1\r\n"
              "  Location:\r\n    IP address ......... 198.18.2.6\r\n    port ............... 1389\r\n"
              "    base object ........ o=Test\r\n    username ........... cn=admin\r\n"
              "    password ........... ********\r\n");
    EXPECT_EQ(Show("nobody"), "");
}

// The lines written replay, through the commands, to repositories equal in
// every field, the password included; the address without a port is
// written without one.
TEST_F(pkioplrdTest, TheConfigurationLinesReplayToTheSameRepositories)
{
    pkiLocationT first = ipv4(PKI_LOCATION_LDAP, DIRECTORY, 1389, "o=Test,c=DE");
    std::snprintf(first.user, sizeof first.user, "cn=admin,o=Test");
    std::snprintf(first.password, sizeof first.password, "pass word");
    ASSERT_EQ(pkioplrdAdd("R1", &first), 1u);
    const pkiLocationT second = named(PKI_LOCATION_LDAP, "dir.test", 0, "");
    ASSERT_EQ(pkioplrdAdd("R 2", &second), 1u);

    Output();
    pkioplrdConfigWrite(CONSOLE);
    const std::string lines = Output();
    EXPECT_NE(lines.find("ldap://dir.test\""), std::string::npos) << lines;
    const std::string before = Show() + Show("R1") + Show("R 2");
    const pkiLdapRepositoryT saved = *pkioplrdFind("R1");

    pkioplrdDeleteAll();
    size_t at = 0;
    while (at < lines.size()) {
        const size_t end = lines.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        const std::string line = lines.substr(at, end - at);
        at = end + 2;
        const std::string answer = Command(line);
        EXPECT_TRUE(answer.find("rror") == std::string::npos) << line << "\n" << answer;
    }
    EXPECT_EQ(Show() + Show("R1") + Show("R 2"), before) << lines;
    const pkiLdapRepositoryT *replayed = pkioplrdFind("R1");
    ASSERT_NE(replayed, nullptr);
    EXPECT_STREQ(replayed->location.password, saved.location.password);
    EXPECT_STREQ(replayed->location.user, saved.location.user);
    EXPECT_STREQ(replayed->location.string, saved.location.string);
}

}  // namespace
