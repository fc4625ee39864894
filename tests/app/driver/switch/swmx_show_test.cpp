// The chip displays over the kit model: the hardware MAC table, the table
// dispatcher, the memory, VLAN and COS displays, and the device counters.
#include <array>
#include <regex>

#include "shim_board_info.h"
#include "shim_board_info_int.h"
#include "swmx_main_unit.h"
#include "switchkit_fdb.h"
#include "switchkit_l2ctrl.h"
#include "switchkit_reg.h"
#include "switchkit_regaddr.h"
#include "switchkit_vlan.h"

namespace {

using macT = std::array<uint8_t, 6>;
constexpr macT A = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0A};
constexpr macT B = {0x02, 0x00, 0x00, 0x00, 0x00, 0x0B};
constexpr macT GROUP = {0x01, 0x00, 0x5E, 0x00, 0x00, 0x01};
const std::string RULER(79, '-');
constexpr const char *HEADER = "Index  MAC                VID  OutPort  Skip Aging Trunk Dev Vidx   Perm\r\n";

class SwmxShow : public swmxMainTest {
protected:
    static size_t Count(const std::string &text, const std::string &part)
    {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    }
    static uint32_t Index(const macT &mac, uint16_t vid)
    {
        uint32_t index = 0;
        EXPECT_EQ(gtLkupMacEntry(vid, mac.data(), &index), GT_OK);
        return index;
    }
    static void KitEntry(const macT &mac, uint16_t vid, uint32_t destination, uint32_t isStatic = 0)
    {
        gtMacEntryT entry{};
        std::copy(mac.begin(), mac.end(), entry.macAddr);
        entry.vid = vid;
        entry.destination = destination;
        ASSERT_EQ(gfdbAddMacEntry(&entry, isStatic), GT_OK);
    }
    const switchKitRegAddrT &Db() { return *coreRegAddrGet(0); }
    // The base board's type code as the board records give it.
    static void BaseBoard(uint16_t typeCode)
    {
        boardRecords_g[0].typeCode = typeCode;
        boardUsed_g[0] = true;
    }
    void TearDown() override
    {
        boardRecords_g[0] = boardRecordT{};
        boardUsed_g[0] = false;
        swmxMainTest::TearDown();
    }
    void Write(uint8_t device, uint32_t address, uint32_t value)
    {
        ASSERT_EQ(hwPpWriteRegister(device, address, value), GT_OK);
    }
};

TEST_F(SwmxShow, MacTableRowsByEntryKind)
{
    ASSERT_EQ(swmxMacAdd(Instance(1), A.data(), 4095, Instance(1)->absPort[3], 0, 0, 0), 0);
    ASSERT_EQ(swmxMacAdd(Instance(1), B.data(), 7, Instance(1)->absPort[3], 1, 0, 0), 0);
    KitEntry(A, 8, Word(0, 63), 1);
    KitEntry(A, 9, Word(0, 62));
    KitEntry(A, 10, SWMX_TRUNK_WORD | 3);
    KitEntry(GROUP, 1, Word(0, 2));
    Console();
    swmxShowSwitchTable(SWITCH_CONSOLE, Instance(0), 1, 0, 0, 0);
    const std::string out = Console();
    EXPECT_EQ(out.rfind("\r\nMAC address table:\r\n" + RULER + "\r\n     Total number of entries = 6\r\n" + RULER, 0), 0u)
        << out;
    EXPECT_NE(out.find(HEADER + RULER), std::string::npos);
    // Instance 1's device port 3 by its own port table.
    const std::string port3 = swmxDevPortNameGet(Instance(1), 3);
    const struct {
        macT mac;
        uint16_t vid;
        std::string middle;  // VID and OutPort columns
        std::string aging;
    } rows[] = {
        {A, 4095, " ARP  " + port3 + "  ", " 0     "},
        {B, 7, " 7    " + port3 + "  ", " -     "},
        {A, 8, " 8    CPU     ", " -     "},
        {A, 9, " 9    DROP    ", " 0     "},
        {A, 10, " 10   trunk3  ", " 0     "},
        {GROUP, 1, " 1    Vidx    ", " 0     "},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.vid);
        std::string index = std::to_string(Index(row.mac, row.vid));
        index.resize(6, ' ');
        const size_t at = out.find("\r\n" + index + " ");
        ASSERT_NE(at, std::string::npos) << out;
        const std::string line = out.substr(at + 2, out.find("\r\n", at + 2) - at - 2);
        EXPECT_NE(line.find(row.middle), std::string::npos) << line;
        EXPECT_NE(line.find(row.aging), std::string::npos) << line;
    }
}

TEST_F(SwmxShow, MacTableWindow)
{
    ASSERT_EQ(swmxMacAdd(Instance(0), A.data(), 1, Instance(0)->absPort[0], 0, 0, 0), 0);
    ASSERT_EQ(swmxMacAdd(Instance(0), B.data(), 1, Instance(0)->absPort[0], 0, 0, 0), 0);
    const uint32_t first = std::min(Index(A, 1), Index(B, 1));
    Console();
    swmxShowMacAddressTable(&Dyn(0), SWITCH_CONSOLE, 16384, 0, 0);
    std::string out = Console();
    EXPECT_NE(out.find("Specified entry is outside of the MAC table\r\n"), std::string::npos);
    EXPECT_EQ(out.find(HEADER), std::string::npos);

    const uint32_t empty = first == 0 ? 1 : first - 1;
    swmxShowMacAddressTable(&Dyn(0), SWITCH_CONSOLE, empty, 1, 0);
    out = Console();
    if (empty != first)
        EXPECT_NE(out.find("MAC entry at index = " + std::to_string(empty) + " is not valid to display\r\n"),
                  std::string::npos);
    const std::string rows = out.substr(out.find(HEADER + RULER) + std::string(HEADER).size() + 81);
    EXPECT_EQ(Count(rows, "\r\n"), 2u) << "one row and the closing line:" << rows;

    swmxShowSwitchTable(SWITCH_CONSOLE, Instance(0), 19, first, 1, 0);
    out = Console();
    EXPECT_TRUE(std::regex_search(out, std::regex("[0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8} [0-9a-f]{8}\r\n\r\n"))) << out;
}

TEST_F(SwmxShow, DispatcherAndMemory)
{
    for (uint32_t type : {0u, 28u}) {
        swmxShowSwitchTable(SWITCH_CONSOLE, Instance(0), type, 0, 0, 0);
        EXPECT_EQ(Console(), "Unknown table type\r\n");
    }
    Write(0, 0x5FFFFFC, 0x11);
    const struct {
        uint32_t address, count;
        std::vector<std::string> lines;
    } cases[] = {
        {0x5FFFFFC, 0, {"05fffffc  00000011"}},
        {0x5FFFFFC, 2, {"05fffffc  00000011", "06000000  00000000"}},
        {0x6400000, 0, {"06400000  00000000 00000000 00000000 00000000"}},
        {0x6400000, 5, {"06400000  00000000 00000000 00000000 00000000", "06400010  00000000 00000000 00000000 00000000"}},
    };
    for (const auto &c : cases) {
        swmxShowSwitchTable(SWITCH_CONSOLE, Instance(0), 17, 0, c.count, c.address);
        std::string expected = "\r\nMemory information:\r\n" + RULER + "\r\n";
        for (const std::string &line : c.lines)
            expected += line + "\r\n";
        EXPECT_EQ(Console(), expected + "\r\n") << c.address << " " << c.count;
    }
}

TEST_F(SwmxShow, VlanTableRangeAndPorts)
{
    // Instance 1's device ports 2 and 3 in VLAN 5, port 3 tagged.
    const uint32_t ports[] = {Word(1, 2), Word(1, 3)};
    const uint8_t tags[] = {0, 1};
    for (uint16_t vid : {1, 5, 14, 15, 4094})
        ASSERT_EQ(gvlnSetVlanPorts(vid, ports, 2, tags, 1), GT_OK);
    const struct {
        uint32_t start, count;
        std::vector<uint16_t> shown;
    } cases[] = {{0, 0, {1, 5, 14, 15, 4094}}, {0, 10, {1, 5}}, {5, 10, {5, 14}}, {4095, 0, {}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.count));
        EXPECT_EQ(swmxShowVlanTagTable(&Dyn(1), SWITCH_CONSOLE, c.start, c.count), 0);
        const std::string out = Console();
        const std::string table = out.substr(out.find("Vid  Learn"));
        std::vector<uint16_t> shown;
        for (uint16_t vid : {1, 5, 14, 15, 4094}) {
            std::string cell = std::to_string(vid);
            cell.resize(7, ' ');
            if (table.find("\r\n" + cell) != std::string::npos)
                shown.push_back(vid);
        }
        EXPECT_EQ(shown, c.shown);
    }
    EXPECT_EQ(swmxShowVlanTagTable(&Dyn(1), SWITCH_CONSOLE, 4096, 0), 1);
    EXPECT_EQ(Console(), "Start entry is outside of the Vlan table\r\n");

    swmxShowVlanTagTable(&Dyn(1), SWITCH_CONSOLE, 5, 1);
    const std::string out = Console();
    switchPortMapT members{};
    switchPortMapAddPort(&members, Instance(1)->absPort[2]);
    switchPortMapAddPort(&members, Instance(1)->absPort[3]);
    switchPortMapT tagged{};
    switchPortMapAddPort(&tagged, Instance(1)->absPort[3]);
    char text[200];
    switchMakePortString(&members, text, sizeof text);
    EXPECT_NE(out.find(std::string("Member ports: ") + text + "\r\n"), std::string::npos) << out;
    switchMakePortString(&tagged, text, sizeof text);
    EXPECT_NE(out.find(std::string("Tagged ports: ") + text + "\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\tNot enabled\r\n"), std::string::npos);

    Write(1, coreRegAddrGet(1)->nestedVlanCtrl, 1u << 28);
    swmxShowVlanTagTable(&Dyn(1), SWITCH_CONSOLE, 5, 1);
    EXPECT_NE(Console().find("  Customer Ports = None\r\n"), std::string::npos);
}

TEST_F(SwmxShow, CosTables)
{
    Write(0, Db().cosMarking + 4 * 3, 5 | 2 << 6 | 7 << 8 | 1 << 11 | 4 << 14 | 9 << 17);
    ASSERT_EQ(swmxShowCosMarkingTable(&Dyn(0), SWITCH_CONSOLE), 0u);
    std::string out = Console();
    EXPECT_EQ(Count(out, "\r\n") - 5, 64u) << "64 rows after the heading lines";
    EXPECT_NE(out.find("3       5     2        7              1          4       9\r\n"), std::string::npos) << out;
    ASSERT_EQ(swmxShowCosRemarkingTable(&Dyn(0), SWITCH_CONSOLE), 0u);
    out = Console();
    std::vector<uint32_t> numbers;
    const std::regex row("\r\n([0-9]+) +  [0-9]");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), row); it != std::sregex_iterator(); ++it)
        numbers.push_back(static_cast<uint32_t>(std::stoul((*it)[1])));
    std::vector<uint32_t> expected;
    for (uint32_t n = 0; n < 192; ++n)
        expected.push_back(n);
    for (uint32_t n = 224; n < 248; ++n)
        expected.push_back(n);
    EXPECT_EQ(numbers, expected);
}

TEST_F(SwmxShow, CounterSectionsByName)
{
    const std::string missing = "\r\n Specified counter does not exist\r\n";
    BaseBoard(255);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "bRiDgE", 1);
    std::string out = Console();
    EXPECT_NE(out.find("\r\nBridge counters\r\n"), std::string::npos);
    EXPECT_EQ(out.substr(out.size() - 3), " \r\n");
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "BRIDGES", 1);
    EXPECT_EQ(Console(), missing);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "BRIDGES", 0);
    EXPECT_EQ(Console(), "");
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "", 1);
    EXPECT_EQ(Console(), "");

    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "ALL", 1);
    out = Console();
    size_t at = 0;
    for (const char *heading : {"Interrupt Counters", "Bridge counters", "Transmit Queue and Egress MIB counters",
                                "Traffic class counters", "Fabric Adaptor (", "CrossBar ("}) {
        const size_t next = out.find(heading, at);
        EXPECT_NE(next, std::string::npos) << heading;
        at = next == std::string::npos ? at : next;
    }
    EXPECT_EQ(out.substr(out.size() - 3), " \r\n");
    EXPECT_EQ(Count(out, " \r\n"), Count(out.substr(0, out.rfind("CrossBar (")), " \r\n") + 1);

    BaseBoard(210);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "FA", 1);
    EXPECT_EQ(Console(), missing);
}

TEST_F(SwmxShow, CounterValuesAndClearMode)
{
    const auto &db = Db();
    Write(0, db.bridgeRegs.brgMacCntr0, 0x33445566);
    Write(0, db.bridgeRegs.brgMacCntr0 + 4, 0xEEFF1122);
    Write(0, db.bridgeRegs.brgMacCntr0 + 8, 0xAABBCCDD);
    Write(0, db.bridgeRegs.brgCntrSet[1].cntrSetCfg, 3 | 7 << 2 | 10 << 8);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "BRIDGE", 1);
    std::string out = Console();
    EXPECT_NE(out.find("11-22-33-44-55-66\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("aa-bb-cc-dd-ee-ff\r\n"), std::string::npos) << out;
    EXPECT_NE(out.find("counter set 1: source port= " +
                       std::to_string(switchPortGetDisplayNum(Instance(0)->absPort[7])) + "  vlan= 10\r\n"),
              std::string::npos)
        << out;

    Write(0, db.trafficClass.tcCounSet[0].greenOctetHigh, 1);
    Write(0, db.trafficClass.tcCounSet[0].greenOctetLow, 0);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "TRAFFIC", 1);
    EXPECT_NE(Console().find(" 4294967296\r\n"), std::string::npos);

    Write(0, db.egrTxQConf.txQCountSet[0].txQConfig, 0x3 | 5 << 4 | 100 << 10);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "EGRESS", 1);
    EXPECT_NE(Console().find("counter set 0: port= " + std::to_string(switchPortGetDisplayNum(Instance(0)->absPort[5])) +
                             " vlan= 100 tc= all dp= all\r\n"),
              std::string::npos);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "EGRESS", 0);
    EXPECT_EQ(Console(), " \r\n");
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "EGRESS", 1);
    out = Console();
    EXPECT_EQ(Count(out, "port= all vlan= all tc= all dp= all\r\n"), 2u) << out;

    Dyn(0).intrCounters.fill(9);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "INTR", 1);
    EXPECT_NE(Console().find("      Real ......................... " + std::string(19, ' ') + "9\r\n"), std::string::npos);
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "intr", 0);
    EXPECT_EQ(Console(), " \r\n");
    for (uint32_t word : Dyn(0).intrCounters)
        EXPECT_EQ(word, 0u);

    SwitchKitCallLogClear();
    swmxShowDeviceCounters(SWITCH_CONSOLE, Instance(0), "BRIDGE", 0);
    EXPECT_EQ(Console(), " \r\n");
    EXPECT_TRUE(SwitchKitCallLogGet().empty());
}

}  // namespace
