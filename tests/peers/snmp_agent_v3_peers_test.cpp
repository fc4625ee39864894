// SNMPv3 on the wire with Debian's net-snmp as the manager, in the set-up of
// the SNMPv1/v2c peers test (eth0 on a veth to hm, 198.18.255.2/24): users
// at each security level (SHA and MD5 with DES privacy, MD5 alone, none)
// read and walk what SNMPv2c reads; a wrong password, an unknown user,
// privacy asked of an authentication-only user and a foreign engine ID are
// counted in usmStats and the failures logged; the engine ID is the maker's
// prefix and the MAC; a restart of the engine counts a boot and a fresh
// manager discovers it again; bulk walks of 50 repetitions of the whole
// MIB at each level; a user made over SNMP by createAndWait,
// CloneFrom and a key change the test computes, then the own key change of
// snmpusm passwd; snmpSetSerialNo and StorageType. As root; skipped
// otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "eth_unit_peers_fixture.h"
#include "snmp_peers_boot.h"
#include "test_unit.h"

namespace {

using namespace std::chrono_literals;

constexpr char UNIT[] = "198.18.255.1";

constexpr char BOOT_CONFIG[] =
    "enable ip\r\n"
    "add ip interface=eth0 ipaddress=198.18.255.1 mask=255.255.255.0\r\n"
    "enable snmp\r\n"
    "create snmp community=public\r\n"
    "add snmp community=public manager=198.18.255.2\r\n"
    "add snmp view=all oid=1.3.6.1 type=include\r\n"
    "add snmp group=gpriv securitylevel=authpriv readview=all writeview=all notifyview=all\r\n"
    "add snmp group=gauth securitylevel=authnopriv readview=all writeview=all\r\n"
    "add snmp group=gnone securitylevel=noauthnopriv readview=all\r\n"
    "add snmp user=u group=gpriv authprotocol=sha authpassword=authpass12 privprotocol=des "
    "privpassword=privpass12\r\n"
    "add snmp user=m group=gpriv authprotocol=md5 authpassword=authpass12 privprotocol=des "
    "privpassword=privpass12\r\n"
    "add snmp user=a group=gauth authprotocol=md5 authpassword=authpass12\r\n"
    "add snmp user=n group=gnone\r\n";

// Password to key, localised, and the keyChange value from an old key to
// a new one with a zero random half: argv password-old password-new
// engine-id-hex (MD5). Prints the value in hex.
constexpr char KEY_CHANGE[] = R"(
import hashlib, sys
def key(password, engine):
    stretched = (password * (1048576 // len(password) + 1))[:1048576]
    ku = hashlib.md5(stretched).digest()
    return hashlib.md5(ku + engine + ku).digest()
engine = bytes.fromhex(sys.argv[3])
old, new = key(sys.argv[1].encode(), engine), key(sys.argv[2].encode(), engine)
random = bytes(16)
delta = bytes(a ^ b for a, b in zip(hashlib.md5(old + random).digest(), new))
print((random + delta).hex())
)";

const std::vector<std::string> SHA_DES = {"-v3", "-l", "authPriv", "-u", "u", "-a", "SHA", "-A", "authpass12",
                                          "-x", "DES", "-X", "privpass12"};
const std::vector<std::string> MD5_DES = {"-v3", "-l", "authPriv", "-u", "m", "-a", "MD5", "-A", "authpass12",
                                          "-x", "DES", "-X", "privpass12"};
const std::vector<std::string> MD5_ONLY = {"-v3", "-l", "authNoPriv", "-u", "a", "-a", "MD5", "-A", "authpass12"};
const std::vector<std::string> NO_AUTH = {"-v3", "-l", "noAuthNoPriv", "-u", "n"};
const std::vector<std::string> V2C = {"-v2c", "-c", "public"};

class SnmpAgentV3PeersTest : public EthUnitPeersFixture {
protected:
    SnmpAgentV3PeersTest() : EthUnitPeersFixture("snmp-v3-peers") {}

    std::string Snmp(const std::string &tool, std::vector<std::string> security,
                     const std::vector<std::string> &rest, std::chrono::milliseconds limit = 15s)
    {
        std::vector<std::string> argv = {tool, "-On", "-t", "2", "-r", "1"};
        argv.insert(argv.end(), security.begin(), security.end());
        argv.push_back(UNIT);
        argv.insert(argv.end(), rest.begin(), rest.end());
        std::string output;
        Host().Run(argv, &output, limit);
        return output;
    }
    // A counter or INTEGER read by SNMPv2c; -1 when absent.
    long Read(const std::string &oid)
    {
        std::smatch match;
        const std::string shown = Snmp("snmpget", V2C, {oid});
        return std::regex_search(shown, match, std::regex("= (Counter32|INTEGER): ([0-9]+)"))
                   ? std::stol(match[2].str())
                   : -1;
    }
    void BootConfigPlace() { SnmpBootConfigPlace(board_, BOOT_CONFIG); }
};

std::vector<std::string> WalkOids(const std::string &output)
{
    std::vector<std::string> oids;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(".1.", 0) == 0)
            oids.push_back(line.substr(0, line.find(' ')));
    return oids;
}

// The octets of a "Hex-STRING: 80 00 ..." answer.
std::vector<unsigned> HexOctets(const std::string &shown)
{
    std::vector<unsigned> octets;
    const size_t at = shown.find("Hex-STRING: ");
    if (at == std::string::npos)
        return octets;
    std::istringstream in(shown.substr(at + 12));
    for (std::string part; in >> part && part.size() == 2;)
        octets.push_back(static_cast<unsigned>(std::stoul(part, nullptr, 16)));
    return octets;
}

constexpr char USM_STATS[] = "1.3.6.1.6.3.15.1.1.";
constexpr char USER_ENTRY[] = "1.3.6.1.6.3.15.1.2.2.1.";

TEST_F(SnmpAgentV3PeersTest, NetSnmpSpeaksEachSecurityLevelAndManagesUsers)
{
    ASSERT_NO_FATAL_FAILURE(BootConfigPlace());
    ASSERT_NO_FATAL_FAILURE(Boot("usv3", "hsv3", false));
    Command("set asyn page=off");
    // The agent answers once the boot configuration has enabled it.
    std::string uptime;
    ASSERT_TRUE(TestWaitUntil(
        [&] { return has(uptime = Snmp("snmpget", V2C, {"1.3.6.1.2.1.1.3.0"}), "Timeticks"); }, 5s, 500ms))
        << uptime;

    {
        SCOPED_TRACE("each level reads and walks as SNMPv2c does");
        for (const auto *security : {&SHA_DES, &MD5_DES, &MD5_ONLY, &NO_AUTH}) {
            const std::string got = Snmp("snmpget", *security, {"1.3.6.1.2.1.1.3.0"});
            EXPECT_NE(got.find(".1.3.6.1.2.1.1.3.0 = Timeticks: "), std::string::npos) << (*security)[4] << got;
        }
        const auto v2c = WalkOids(Snmp("snmpwalk", V2C, {"1.3.6.1.2.1.2.2"}));
        EXPECT_GT(v2c.size(), 10u);
        for (const auto *security : {&SHA_DES, &MD5_ONLY, &NO_AUTH}) {
            EXPECT_EQ(WalkOids(Snmp("snmpwalk", *security, {"1.3.6.1.2.1.2.2"})), v2c) << (*security)[4];
            std::vector<std::string> bulk = {"-Cr25"};
            EXPECT_EQ(WalkOids(Snmp("snmpbulkwalk", *security, {"-Cr25", "1.3.6.1.2.1.2.2"})), v2c)
                << (*security)[4];
        }
    }

    {
        // Fifty repetitions fill every answer to the size limit: each one
        // must still fit the whole SNMPv3 message, with its security
        // parameters and DES padding, or the walk stops at a timeout.
        SCOPED_TRACE("bulk walks of the whole MIB with 50 repetitions");
        // The objects, without the end of the MIB view, which an SNMPv3
        // answer may repeat in its last repetitions, and without the RMON
        // etherHistory rows, which the default history rows add every 30 s
        // while the walks run.
        const auto objects = [](const std::string &walk) {
            std::vector<std::string> oids;
            std::istringstream in(walk);
            for (std::string line; std::getline(in, line);)
                if (line.rfind(".1.", 0) == 0 && line.find("No more variables") == std::string::npos &&
                    line.rfind(".1.3.6.1.2.1.16.2.2.", 0) != 0)
                    oids.push_back(line.substr(0, line.find(' ')));
            return oids;
        };
        const auto all = objects(Snmp("snmpwalk", V2C, {"1.3.6.1"}, 120s));
        EXPECT_GT(all.size(), 1000u);
        for (const auto *security : {&V2C, &SHA_DES, &MD5_ONLY}) {
            const std::string walk = Snmp("snmpbulkwalk", *security, {"-Cr50", "1.3.6.1"}, 120s);
            EXPECT_EQ(walk.find("Timeout"), std::string::npos) << (*security)[1] << walk.substr(walk.size() - std::min<size_t>(walk.size(), 500));
            const auto got = objects(walk);
            const auto at = std::mismatch(got.begin(), got.end(), all.begin(), all.end());
            EXPECT_TRUE(at.first == got.end() && at.second == all.end())
                << (*security)[1] << ": " << got.size() << " rows against " << all.size() << ", first difference "
                << (at.first == got.end() ? "(end)" : *at.first) << " / "
                << (at.second == all.end() ? "(end)" : *at.second);
        }
    }

    {
        SCOPED_TRACE("failures counted, reported and logged");
        struct caseT {
            const char *what;
            std::vector<std::string> security;
            int counter;
            const char *printed;
        };
        const caseT cases[] = {
            {"a wrong password", {"-v3", "-l", "authNoPriv", "-u", "a", "-a", "MD5", "-A", "wrongpass99"}, 5,
             "Authentication failure"},
            {"an unknown user", {"-v3", "-l", "authNoPriv", "-u", "nobody", "-a", "MD5", "-A", "authpass12"}, 3,
             "Unknown user name"},
            {"privacy of an auth-only user",
             {"-v3", "-l", "authPriv", "-u", "a", "-a", "MD5", "-A", "authpass12", "-x", "DES", "-X", "privpass12"},
             1, "Unsupported security level"},
            // net-snmp takes no report for an engine it did not name, and
            // times out.
            {"another engine ID",
             {"-v3", "-r", "0", "-e", "0x80001f8804616e6f74686572", "-l", "authNoPriv", "-u", "a", "-a", "MD5",
              "-A", "authpass12"},
             4, ""},
        };
        for (const caseT &c : cases) {
            const std::string oid = USM_STATS + std::to_string(c.counter) + ".0";
            const long before = Read(oid);
            const std::string got = Snmp("snmpget", c.security, {"1.3.6.1.2.1.1.3.0"});
            EXPECT_NE(got.find(c.printed), std::string::npos) << c.what << ": " << got;
            EXPECT_EQ(Read(oid), before + 1) << c.what;
        }
        const std::string log = Command("show log full module=snmp");
        EXPECT_NE(log.find("SNMP engine failed to authenticate request from 198.18.255.2:"), std::string::npos)
            << log;
        EXPECT_NE(log.find("for user 'a'"), std::string::npos) << log;
    }

    // The engine ID: the maker's prefix with format 3, then the MAC.
    const std::vector<unsigned> engineId = HexOctets(Snmp("snmpget", V2C, {"1.3.6.1.6.3.10.2.1.1.0"}));
    ASSERT_EQ(engineId.size(), 11u);
    EXPECT_EQ(std::vector<unsigned>(engineId.begin(), engineId.begin() + 5),
              (std::vector<unsigned>{0x80, 0x00, 0x7E, 0xD9, 0x03}));
    std::string engineHex, engineIndex = std::to_string(engineId.size());
    for (unsigned octet : engineId) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", octet);
        engineHex += two;
        engineIndex += "." + std::to_string(octet);
    }

    {
        SCOPED_TRACE("a restart of the engine, and a fresh manager");
        const long boots = Read("1.3.6.1.6.3.10.2.1.2.0");
        ASSERT_GT(boots, 0);
        Command("disable snmp");
        Command("enable snmp");
        EXPECT_EQ(Read("1.3.6.1.6.3.10.2.1.2.0"), boots + 1);
        EXPECT_LT(Read("1.3.6.1.6.3.10.2.1.3.0"), 10);
        const std::string got = Snmp("snmpget", SHA_DES, {"1.3.6.1.2.1.1.3.0"});
        EXPECT_NE(got.find("Timeticks: "), std::string::npos) << got;
    }

    const auto column = [&](int number, const std::string &name) {
        std::string oid =
            USER_ENTRY + std::to_string(number) + "." + engineIndex + "." + std::to_string(name.size());
        for (char c : name)
            oid += "." + std::to_string(static_cast<unsigned char>(c));
        return oid;
    };
    {
        SCOPED_TRACE("a user made over SNMP");
        std::string value;
        ASSERT_TRUE(Host().Run({"/usr/bin/python3", "-c", KEY_CHANGE, "authpass12", "newpass99", engineHex}, &value,
                               30s));
        value.erase(value.find_last_not_of("\r\n") + 1);
        ASSERT_EQ(value.size(), 64u) << value;

        EXPECT_NE(Snmp("snmpset", SHA_DES, {column(13, "c"), "i", "5"}).find("INTEGER: 5"), std::string::npos);
        const std::string early = Snmp("snmpset", SHA_DES, {column(13, "c"), "i", "1"});
        EXPECT_NE(early.find("inconsistentValue"), std::string::npos) << early;
        EXPECT_NE(Snmp("snmpset", SHA_DES, {column(4, "c"), "o", column(13, "a")}).find("OID: "), std::string::npos);
        const std::string keyed = Snmp("snmpset", SHA_DES, {column(6, "c"), "x", value});
        EXPECT_EQ(keyed.find("Error"), std::string::npos) << keyed;
        EXPECT_NE(Snmp("snmpset", SHA_DES, {column(13, "c"), "i", "1"}).find("INTEGER: 1"), std::string::npos);
        Command("add snmp group=gauth securitylevel=authnopriv readview=all writeview=all");
        const std::string asNew =
            Snmp("snmpget", {"-v3", "-l", "authNoPriv", "-u", "c", "-a", "MD5", "-A", "newpass99"},
                 {"1.3.6.1.6.3.10.2.1.3.0"});
        EXPECT_TRUE(asNew.find("INTEGER: ") != std::string::npos || asNew.find("authorizationError") != std::string::npos)
            << "the new user authenticates with its new key: " << asNew;

        const std::string storage = Snmp("snmpset", SHA_DES, {column(12, "c"), "i", "3"});
        EXPECT_NE(storage.find("wrongValue"), std::string::npos) << storage;
    }

    {
        SCOPED_TRACE("own key changes");
        const std::string other = Snmp("snmpset", SHA_DES, {column(7, "a"), "x", std::string(64, '0')});
        EXPECT_NE(other.find("noAccess"), std::string::npos) << "u changing a's own key: " << other;
        const std::string own = Snmp("snmpusm", MD5_ONLY, {"-Ca", "passwd", "authpass12", "newpass123"});
        EXPECT_EQ(own.find("Error"), std::string::npos) << own;
        const std::string after = Snmp(
            "snmpget", {"-v3", "-l", "authNoPriv", "-u", "a", "-a", "MD5", "-A", "newpass123"}, {"1.3.6.1.2.1.1.3.0"});
        EXPECT_NE(after.find("Timeticks: "), std::string::npos) << after;
    }

    {
        SCOPED_TRACE("snmpSetSerialNo");
        const long n = Read("1.3.6.1.6.3.1.1.6.1.0");
        ASSERT_GE(n, 0);
        EXPECT_NE(Snmp("snmpset", SHA_DES, {"1.3.6.1.6.3.1.1.6.1.0", "i", std::to_string(n)}).find("INTEGER"),
                  std::string::npos);
        EXPECT_EQ(Read("1.3.6.1.6.3.1.1.6.1.0"), n + 1);
        const std::string stale = Snmp("snmpset", SHA_DES, {"1.3.6.1.6.3.1.1.6.1.0", "i", std::to_string(n)});
        EXPECT_NE(stale.find("inconsistentValue"), std::string::npos) << stale;
    }
}

}  // namespace
