// MSTP's configuration writer on the in-process switch: the heading alone
// at the defaults, every kind of line with its exact text and in replay
// order, the configuration name in quotes (a name ending in a blank or
// another character the name check leaves to the user replays to the same
// 32 octets), an every-other-VID map written as many short ADD lines, and
// a written configuration that, replayed through the command walker after
// PURGE MSTP, gives the same configuration, identifier and map.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmd.h"
#include "mstp_unit.h"
#include "utlcmd.h"
#include "utlsprint.h"

namespace {

constexpr uint16_t OUT = 16;
constexpr char SUCCESS[] = "Info (1124003): Operation successful.";
constexpr char HEADING[] = "\r\n# MSTP configuration\r\n";

class MstpCfgWrite : public mstpUnit {
protected:
    // Each line must succeed (a note may come before the success).
    static void Lines(std::initializer_list<const char *> lines)
    {
        for (const char *line : lines) {
            const std::string shown = Line(line);
            ASSERT_TRUE(Has(shown, SUCCESS)) << line << shown;
        }
    }
    static std::string Written()
    {
        Console();
        mstpConfigWrite(OUT, 1);
        return Console();
    }
    // The command lines of a written configuration, without their CR LF.
    static std::vector<std::string> Commands(const std::string &text)
    {
        std::vector<std::string> lines;
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find("\r\n", at);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(at, end - at);
            if (!line.empty() && line[0] != '#')
                lines.push_back(line);
            at = end + 2;
        }
        return lines;
    }
    // Purges MSTP and replays every command line; each must succeed.
    static void Replay(const std::string &text)
    {
        mstpPurge();
        for (const std::string &line : Commands(text)) {
            const std::string shown = Line(line);
            EXPECT_TRUE(Has(shown, SUCCESS)) << line << shown;
        }
    }
    static std::vector<uint16_t> Map() { return {mstpVlanMap_g, mstpVlanMap_g + MSTP_VLAN_MAP_SIZE}; }
    static std::vector<uint8_t> ConfigId()
    {
        const auto *id = reinterpret_cast<const uint8_t *>(mstpConfigIdGet());
        return {id, id + sizeof(mstpConfigIdT)};
    }
    static std::string MacText()
    {
        char mac[24] = {};
        utlSnprint(mac, sizeof mac, "%E", switchGetMacAddress());
        return mac;
    }
};

TEST_F(MstpCfgWrite, DefaultsWriteOnlyTheHeading)
{
    EXPECT_EQ(Written(), HEADING);
    // A name equal to the MAC text in other letter case is the default too:
    // a MAC with letters in its text, and the name it starts with.
    uint8_t saved[6];
    std::memcpy(saved, switchSettings_g.mac, sizeof saved);
    const uint8_t lettered[6] = {0x00, 0x00, 0xcd, 0xab, 0x12, 0xef};
    std::memcpy(switchSettings_g.mac, lettered, sizeof lettered);
    mstpConfigIdInit();
    std::string mac = MacText();
    std::string other = mac;
    std::transform(other.begin(), other.end(), other.begin(), [](char c) {
        return c >= 'a' && c <= 'f' ? static_cast<char>(c - 32) : c >= 'A' && c <= 'F' ? static_cast<char>(c + 32) : c;
    });
    ASSERT_NE(other, mac);
    Lines({("set mstp configname=" + other).c_str()});
    EXPECT_EQ(std::string(mstpConfigIdGet()->name, other.size()), other);
    EXPECT_EQ(Written(), HEADING);
    // Any other name is written.
    Lines({"set mstp configname=00-00-cd-ab-12-e0"});
    EXPECT_EQ(Written(), std::string(HEADING) + "set mstp configname=\"00-00-cd-ab-12-e0\"  \r\n");
    std::memcpy(switchSettings_g.mac, saved, sizeof saved);
}

TEST_F(MstpCfgWrite, EveryKindOfLineInReplayOrder)
{
    Lines({
        "create mstp msti=4 priority=8192",
        "create mstp msti=2",
        "add mstp msti=2 vlan=10-12",
        "add mstp msti=4 vlan=20-22,30,40-41",
        "set mstp msti=4 port=5 priority=64 pathcost=3000",
        "set mstp msti=4 port=6 pathcost=default",
        "set mstp cist priority=4096",
        "set mstp cist port=3 edgeport=true pointtopoint=false",
        "set mstp cist port=8 priority=32 extpathcost=500 intpathcost=600",
        "set mstp configname=Lab-1 revisionlevel=3 protocolversion=rstp staticvlans=true",
        "set mstp hellotime=1 forwarddelay=10 maxage=12 maxhops=9",
    });
    // Disabling a tree port warns while MSTP is off but keeps the reason.
    Line("disable mstp cist port=7");
    Line("disable mstp msti=4 port=6");
    const std::string cist = "set mstp cist priority=4096\r\n"
                             "set mstp cist port=3 edgeport=true pointtopoint=false  \r\n"
                             "disable mstp cist port=7\r\n"
                             "set mstp cist port=8 priority=32 extpathcost=500 intpathcost=600  \r\n";
    const std::string rest = "create mstp msti=2 \r\n"
                             "add mstp msti=2 vlan=10-12 \r\n"
                             "create mstp msti=4 priority=8192\r\n"
                             "add mstp msti=4 vlan=20-22,30,40-41 \r\n"
                             "set mstp msti=4 port=5 priority=64 pathcost=3000  \r\n"
                             "disable mstp msti=4 port=6\r\n"
                             "set mstp configname=\"Lab-1\" revisionlevel=3 protocolversion=rstp "
                             "staticvlans=true hellotime=1 forwarddelay=10 maxage=12 maxhops=9  \r\n";
    EXPECT_EQ(Written(), HEADING + cist + rest);
    // Enabled, MSTP comes last; a migration check still pending (the port
    // machines end it at their next run) follows the CIST ports.
    Lines({"enable mstp"});
    mstpPortGet(Port(9))->mcheck = 1;
    EXPECT_EQ(Written(), HEADING + cist + "activate mstp migrationcheck port=9\r\n" + rest + "enable mstp \r\n");
}

TEST_F(MstpCfgWrite, ReplayedConfigurationIsTheSame)
{
    Lines({
        "create mstp msti=7 priority=4096",
        "add mstp msti=7 vlan=2-9,100,4094",
        "create mstp msti=1",
        "set mstp msti=7 port=2 priority=16",
        "set mstp cist port=4 edgeport=true pointtopoint=true priority=64",
        "set mstp configname=\"Core \" revisionlevel=65535 protocolversion=stp",
        "set mstp maxhops=40",
        "enable mstp",
    });
    Line("disable mstp msti=7 port=3");
    const std::string written = Written();
    const std::vector<uint8_t> id = ConfigId();
    const std::vector<uint16_t> map = Map();
    Replay(written);
    EXPECT_EQ(Written(), written);
    EXPECT_EQ(ConfigId(), id);
    EXPECT_EQ(Map(), map);
}

// The name check leaves the last character to the user: each such name,
// once written and replayed, is the same 32 octets (and the identifier and
// digest are unchanged). Written unquoted, a trailing blank was cut.
TEST_F(MstpCfgWrite, ConfigNameReplaysToTheSameOctets)
{
    const struct {
        const char *typed;
        const char *name;
    } cases[] = {
        {"\"Region1 \"", "Region1 "},
        {"\"R \"", "R "},
        {"\"abcdefghijklmnopqrstuvwxyz01234 \"", "abcdefghijklmnopqrstuvwxyz01234 "},  // 32 octets, no NUL
        {"Region1=", "Region1="},
        {"\"Region1?\"", "Region1?"},
        {"\"Region1,\"", "Region1,"},
        {"Region1\"", "Region1\""},
        {"Region1!", "Region1!"},
    };
    for (const auto &c : cases) {
        Lines({(std::string("set mstp configname=") + c.typed).c_str()});
        char expected[MSTP_CONFIG_NAME_SIZE] = {};
        std::memcpy(expected, c.name, std::strlen(c.name));
        ASSERT_EQ(std::memcmp(mstpConfigIdGet()->name, expected, MSTP_CONFIG_NAME_SIZE), 0) << c.typed;
        const std::vector<uint8_t> id = ConfigId();
        const std::string written = Written();
        Replay(written);
        EXPECT_EQ(ConfigId(), id) << c.typed << written;
        EXPECT_EQ(Written(), written) << c.typed;
    }
}

// Every other VID (2047 single VIDs, about 10 KB of list text) is written
// as many ADD lines, each far below a replayed line's limit; replayed, they
// give the same map and digest. A map of every VID stays one "ALL" line.
TEST_F(MstpCfgWrite, LongVlanMapIsSplitIntoReplayableLines)
{
    Lines({"create mstp msti=1", "create mstp msti=3"});
    std::vector<uint32_t> vids;
    for (uint32_t vid = 2; vid <= 4094; vid += 2)
        vids.push_back(vid);
    ASSERT_EQ(mstpMstiVlansAdd(1, vids.data(), static_cast<uint32_t>(vids.size())), 1u);
    const std::string written = Written();
    const std::vector<uint16_t> map = Map();
    const std::vector<uint8_t> id = ConfigId();
    std::vector<uint32_t> listed;
    uint32_t adds = 0;
    for (const std::string &line : Commands(written)) {
        const std::string prefix = "add mstp msti=1 vlan=";
        if (line.rfind(prefix, 0) != 0)
            continue;
        ++adds;
        EXPECT_LE(line.size(), 256u) << line;
        ASSERT_EQ(line.back(), ' ') << line;
        const std::string list = line.substr(prefix.size(), line.size() - prefix.size() - 1);
        size_t at = 0;
        while (at <= list.size()) {
            size_t comma = list.find(',', at);
            if (comma == std::string::npos)
                comma = list.size();
            listed.push_back(static_cast<uint32_t>(std::stoul(list.substr(at, comma - at))));
            at = comma + 1;
        }
    }
    EXPECT_GT(adds, 40u);
    EXPECT_EQ(listed, vids);  // every VID once, in order
    Replay(written);
    EXPECT_EQ(Map(), map);
    EXPECT_EQ(ConfigId(), id);
    EXPECT_EQ(Written(), written);

    // Every VID: one line.
    mstpPurge();
    Lines({"create mstp msti=3", "add mstp msti=3 vlan=all"});
    EXPECT_EQ(Written(), std::string(HEADING) + "create mstp msti=3 \r\nadd mstp msti=3 vlan=ALL \r\n");
}

}  // namespace
