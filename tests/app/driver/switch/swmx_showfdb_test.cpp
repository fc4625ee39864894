// The software forwarding database displays, the counter sections of the
// CPU DMA, IPv4 and buffer management, and the rate rounding, over the kit
// model in step mode: exact texts.
#include <cstring>

#include "swmx_main_unit.h"
#include "swmxshowfdb.h"
#include "switchkit_fdb.h"
#include "switchkit_init.h"
#include "switchkit_mcgroup.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"

namespace {

using SwmxShowFdb = swmxMainTest;

constexpr uint8_t A[6] = {0x02, 0, 0, 0, 0, 0x0A};
constexpr uint8_t B[6] = {0x02, 0, 0, 0, 0, 0x0B};
constexpr char HEADING_0[] = "\r\nSwitch Forwarding Database (software)\r\n  Total number of entries = 0\r\n";
const std::string RULE(79, '-');

void Entry(const uint8_t *mac, uint16_t vid, uint32_t logicalPort)
{
    gfdbMacEntryWriteT entry{};
    entry.logicalPort = logicalPort;
    std::memcpy(entry.macAddr, mac, 6);
    entry.vid = vid;
    entry.commands[0] = 1;
    ASSERT_EQ(gfdbMacEntryWrite(&entry), GT_OK);
}

swmxFdbFilterT VlanAndMac(uint32_t vid, const uint8_t *mac)
{
    swmxFdbFilterT filter{};
    filter.useVlan = true;
    filter.vid = vid;
    filter.useMac = true;
    std::memcpy(filter.mac, mac, 6);
    return filter;
}

TEST_F(SwmxShowFdb, OneLookedUpEntryByVlanAndMac)
{
    Entry(A, 1, Word(0, 2));
    Console();
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, VlanAndMac(1, B));
    EXPECT_EQ(Console(), std::string(HEADING_0) + RULE + "\r\n  VLAN MAC Address        Port/Vidx Status       daRoute\r\n" +
                             RULE + "\r\nNo MAC shadow entries to display\r\n");
    swmxFdbFilterT filter = VlanAndMac(1, A);
    filter.usePortMap = true;
    switchPortMapAddPort(&filter.portMap, Instance(0)->absPort[3]);
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, filter);
    std::string out = Console();
    EXPECT_NE(out.find(HEADING_0), std::string::npos);
    EXPECT_NE(out.find("    Entry found. But port doesn't match the specified portlist\r\n"), std::string::npos);
    switchPortMapAddPort(&filter.portMap, Instance(0)->absPort[2]);
    filter.useStatus = true;
    filter.status = 1;
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, filter);
    EXPECT_NE(Console().find("    Entry found. But status doesn't match.\r\n"), std::string::npos);
    filter.status = 0;
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, filter);
    out = Console();
    EXPECT_NE(out.find("  Total number of entries = 1\r\n"), std::string::npos);
    EXPECT_NE(out.find(std::string("  1    02-00-00-00-00-0a  ") + swmxDevPortNameGet(Instance(0), 2) +
                       "    dynamic      0\r\n"),
              std::string::npos)
        << out;
}

TEST_F(SwmxShowFdb, TheWalkShowsPortsAndTrunks)
{
    Entry(A, 1, Word(1, 4));
    Entry(B, 1, SWMX_TRUNK_WORD | 3);
    Console();
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, swmxFdbFilterT{});
    const std::string out = Console();
    EXPECT_NE(out.find("  Total number of entries = 2\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("02-00-00-00-00-0b  trunk3    dynamic      0\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find(std::string("02-00-00-00-00-0a  ") + swmxDevPortNameGet(Instance(1), 4)), std::string::npos);
    swmxFdbFilterT none{};
    none.useVlan = true;
    none.vid = 9;
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, none);
    EXPECT_NE(Console().find("No MAC shadow entries to display\r\n"), std::string::npos);
}

// A forwarding entry of a multicast group the kit holds names the group's
// VIDX in the Port/Vidx column: the sixth group made, 0x1005, shows 4101.
TEST_F(SwmxShowFdb, AGroupEntryShowsItsVidx)
{
    kitSysLogicalParamsT logical{};
    logical.maxVid = 4095;
    logical.vidxCount = 64;
    ASSERT_EQ(coreSysLogicalInit(logical, nullptr, 0), GT_OK);
    const uint32_t ports[] = {1, 2};
    for (uint8_t group = 0; group < 6; ++group) {
        const switchKitMcMacT mac = {0x01, 0x00, 0x5E, 0x00, 0x00, group};
        ASSERT_EQ(gmcAddMcGroupEntry(mac, 1, ports, 2, 0), GT_OK);
    }
    uint16_t vidx = 0;
    ASSERT_EQ(gmcGetVidxGroup({0x01, 0x00, 0x5E, 0x00, 0x00, 5}, 1, &vidx), GT_OK);
    ASSERT_EQ(vidx, 0x1005);
    // The group's MAC in the forwarding database, on the CPU port.
    const uint8_t group5[6] = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x05};
    Entry(group5, 1, Word(0, SWMX_CPU_PORT));
    Console();
    swmxShowFdbSWTable(Instance(0), SWITCH_CONSOLE, VlanAndMac(1, group5));
    const std::string out = Console();
    EXPECT_NE(out.find("  1    01-00-5e-00-00-05  4101      "), std::string::npos) << out;
    for (uint8_t group = 0; group < 6; ++group)
        EXPECT_EQ(gmcDelMcGroupEntry({0x01, 0x00, 0x5E, 0x00, 0x00, group}, 1), GT_OK);
}

TEST_F(SwmxShowFdb, TheDumpByIndex)
{
    uint32_t size = 0;
    ASSERT_EQ(gfdbGetTableSize(&size), GT_OK);
    Console();
    swmxShowFdbSWTableByIndex(&Dyn(0), SWITCH_CONSOLE, size + 1, 0);
    EXPECT_EQ(Console(), "\r\nEntry specified outside of the table size (" + std::to_string(size) + ")\r\n\r\n");
    swmxShowFdbSWTableByIndex(&Dyn(0), SWITCH_CONSOLE, 0, 0);
    EXPECT_EQ(Console(), "\r\nFDB table (software MAC table)\r\n" + RULE + "\r\n     Total number of entries = 0\r\nNo FDB table entries to display\r\n" + RULE + "\r\n");
    Entry(A, 1, Word(0, 2));
    gfdbMacDbRecordT record{};
    ASSERT_EQ(gfdbMacDbLookup(1, A, &record), GT_OK);
    swmxThrashTokens_g[record.index] = 7;
    swmxShowSwitchTable(SWITCH_CONSOLE, Instance(0), 20, 0, 0, 0);
    const std::string out = Console();
    EXPECT_NE(out.find("     The first entry index   = " + std::to_string(record.index) + "\r\n"), std::string::npos);
    EXPECT_NE(out.find("  Index  VLAN MAC                Port/Vidx Status Usage     daRoute thrashToken\r\n"),
              std::string::npos);
    EXPECT_NE(out.find("02-00-00-00-00-0a  " + std::string(swmxDevPortNameGet(Instance(0), 2)) +
                       "    dyn    MAC       0       7\r\n"),
              std::string::npos)
        << out;
}

TEST_F(SwmxShowFdb, CounterSectionsOfTheCpuDmaIpv4AndBuffers)
{
    const switchKitRegAddrT *db = coreRegAddrGet(0);
    SwitchKitCounterAdd(0, db->sdmaRxPkts[3], 5);
    Console();
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "sdma", 1);
    std::string out = Console();
    EXPECT_EQ(out.rfind("\r\nSDMA counters\r\n" + RULE + "\r\n", 0), 0u);
    EXPECT_NE(out.find("    receive SDMA packet[3] ......... " + std::string(19, ' ') + "5\r\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find("    receive SDMA resource error[1] . "), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 3), " \r\n");
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "sdma", 1);
    EXPECT_NE(Console().find("    receive SDMA packet[3] ......... " + std::string(19, ' ') + "0\r\n"),
              std::string::npos)
        << "read clears";
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "ipv4", 1);
    out = Console();
    EXPECT_EQ(out.rfind("\r\nIpv4 counters\r\n", 0), 0u);
    EXPECT_NE(out.find("    ip global receive octet ............ " + std::string(19, ' ') + "0\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("    ip failed RPF packet[2] ............ "), std::string::npos);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "BUFFER", 1);
    EXPECT_NE(Console().find("\r\nBuffer Management counters\r\n" + RULE + "\r\n    cpu receive buffer ............. "),
              std::string::npos);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "NOSUCH", 1);
    EXPECT_EQ(Console(), "\r\n Specified counter does not exist\r\n");
    // Reset mode: the interrupt record zeroed.
    Dyn(0).intrCounters[SWMX_INTR_RX_PACKET] = 4;
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "ALL", 0);
    EXPECT_EQ(Dyn(0).intrCounters[SWMX_INTR_RX_PACKET], 0u);
}

TEST_F(SwmxShowFdb, RateRoundUp)
{
    const struct {
        uint32_t rate, raised, answer;
    } cases[] = {{95300, 95300, 0}, {101, 200, 1}, {150, 200, 1}, {0, 0, 0}};
    for (const auto &c : cases) {
        uint32_t rate = c.rate;
        EXPECT_EQ(swmxRateRoundUp(&rate), c.answer) << c.rate;
        EXPECT_EQ(rate, c.raised) << c.rate;
    }
}

}  // namespace
