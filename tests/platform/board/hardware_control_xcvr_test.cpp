// The launcher's transceiver commands on a board-state page and a board
// directory: the module's memory file (SFP and XFP layouts, check codes,
// media, spoiled vendor bytes) written before the cage changes, the PHY
// log emptied, the cages a board has, the lines and the link, the listing,
// and the refusals, which change nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <string>
#include <vector>

#include "board_page.h"
#include "board_page_xcvr.h"
#include "vornak_control.h"

namespace {

class XcvrControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/xcvr-control-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        BoardTypeSet(271);
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    void BoardTypeSet(uint32_t type) const
    {
        std::ofstream(directory_ + "/board.json") << "{\"main_board_type\": " << type << "}\n";
    }

    std::string Serve(const std::string &argument)
    {
        return VornakControlXcvrServe(directory_, &page_, argument);
    }

    std::vector<uint8_t> Memory(uint32_t cage) const
    {
        std::ifstream file(BoardCageMemoryPath(directory_, cage), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), {}};
    }

    const boardPageCageT &Cage(uint32_t cage) const { return *BoardPageCage(&page_, cage); }

    std::string directory_;
    boardPageT page_{};
};

bool IsError(const std::string &reply)
{
    return reply.rfind("{\"error\":", 0) == 0;
}

std::string Text(const std::vector<uint8_t> &memory, size_t at, size_t size)
{
    return std::string(memory.begin() + at, memory.begin() + at + size);
}

uint8_t Sum(const std::vector<uint8_t> &memory, size_t first, size_t last)
{
    uint32_t sum = 0;
    for (size_t at = first; at < last; ++at)
        sum += memory[at];
    return static_cast<uint8_t>(sum);
}

TEST_F(XcvrControl, SfpGoesInWithItsMemoryFirstAndThePhyLogEmptied)
{
    std::filesystem::create_directories(directory_ + "/xcvr");
    std::ofstream(BoardCagePhyLogPath(directory_, 3)) << "0 = 8000\n";
    EXPECT_EQ(Serve("3 insert sfp vendor=\"FINISAR CORP.\" part=FCMJ-8521-3"),
              "{\"ok\":\"xcvr insert\"}");
    const std::vector<uint8_t> memory = Memory(3);
    ASSERT_EQ(memory.size(), BOARD_CAGE_MEMORY_SIZE);
    EXPECT_EQ(memory[0], 0x03);
    EXPECT_EQ(memory[1], 0x04);
    EXPECT_EQ(memory[2], 0x22) << "a copper module has an RJ45 connector";
    EXPECT_EQ(memory[6], 0x08) << "1000BASE-T";
    EXPECT_EQ(Text(memory, 20, 16), "FINISAR CORP.   ");
    EXPECT_EQ(memory[37], 0x00);
    EXPECT_EQ(memory[38], 0x90);
    EXPECT_EQ(memory[39], 0x65);
    EXPECT_EQ(Text(memory, 40, 16), "FCMJ-8521-3     ");
    EXPECT_EQ(Text(memory, 68, 16), "OQ03000001      ");
    EXPECT_EQ(memory[63], Sum(memory, 0, 63));
    EXPECT_EQ(memory[95], Sum(memory, 64, 95));
    EXPECT_EQ(std::filesystem::file_size(BoardCagePhyLogPath(directory_, 3)), 0u);

    EXPECT_EQ(Cage(3).kind.load(), BOARD_CAGE_SFP);
    EXPECT_EQ(Cage(3).insertions.load(), 1u);
    EXPECT_EQ(Cage(3).lines.load(), 0u);
    EXPECT_EQ(page_.hardwareChanges.load(), 1u);

    // A full cage takes nothing more; out and in again counts twice.
    EXPECT_TRUE(IsError(Serve("3 insert sfp")));
    EXPECT_EQ(Serve("3 remove"), "{\"ok\":\"xcvr remove\"}");
    EXPECT_EQ(Cage(3).kind.load(), BOARD_CAGE_EMPTY);
    EXPECT_TRUE(std::filesystem::exists(BoardCageMemoryPath(directory_, 3))) << "files stay";
    EXPECT_EQ(Serve("3 remove"), "{\"error\":\"cage 3 is empty\"}");
    EXPECT_EQ(Serve("3 insert sfp phy=silent"), "{\"ok\":\"xcvr insert\"}");
    EXPECT_EQ(Cage(3).insertions.load(), 2u);
    EXPECT_EQ(Cage(3).lines.load(), BOARD_CAGE_PHY_SILENT);
    EXPECT_EQ(Text(Memory(3), 68, 10), "OQ03000002");
}

TEST_F(XcvrControl, SfpMediaAndVendorBytes)
{
    struct caseT {
        const char *options;
        uint8_t connector;
        uint8_t ethernet;
        const char *vendor;
    };
    const caseT cases[] = {
        {"", 0x07, 0x01, "OPTIQ NETWORKS  "},
        {"media=lx", 0x07, 0x02, "OPTIQ NETWORKS  "},
        {"media=copper vendor=ACME", 0x22, 0x08, "ACME            "},
        {"vendor=AGILENT part=QBCU-5732R", 0x22, 0x08, "AGILENT         "},
        {"vendor=AGILENT part=HBCU-5710R media=sx", 0x07, 0x01, "AGILENT         "},
        {"vendor=AGILENT part=QBCU-5799R", 0x07, 0x01, "AGILENT         "},
        {"vendor-bytes=ff,ff,ff,ff", 0x07, 0x01, "\xff\xff\xff\xff" "Q NETWORKS  "},
        {"vendor=\"A B\" vendor-bytes=0,7F,e", 0x07, 0x01, "\x00\x7f\x0e              "},
    };
    uint32_t cage = 1;
    for (const caseT &entry : cases) {
        const std::string options = entry.options;
        const std::string argument =
            std::to_string(cage) + " insert sfp" + (options.empty() ? "" : " " + options);
        ASSERT_EQ(Serve(argument), "{\"ok\":\"xcvr insert\"}") << argument;
        const std::vector<uint8_t> memory = Memory(cage);
        ASSERT_EQ(memory.size(), BOARD_CAGE_MEMORY_SIZE) << argument;
        EXPECT_EQ(memory[2], entry.connector) << argument;
        EXPECT_EQ(memory[6], entry.ethernet) << argument;
        EXPECT_EQ(Text(memory, 20, 16), std::string(entry.vendor, 16)) << argument;
        EXPECT_EQ(memory[63], Sum(memory, 0, 63)) << argument;
        ++cage;
    }
}

TEST_F(XcvrControl, XfpGoesIntoAModulesUplinkCages)
{
    EXPECT_EQ(Serve("25 insert xfp"), "{\"error\":\"no transceiver cage 25 on this board\"}");
    ASSERT_TRUE(BoardPageModuleInsert(&page_, 1, 267, 1, "NOUPLINK"));
    EXPECT_TRUE(IsError(Serve("27 insert xfp"))) << "a module type without uplinks";
    ASSERT_TRUE(BoardPageModuleInsert(&page_, 0, 265, 1, "UPLINKS"));
    EXPECT_EQ(Serve("25 insert sfp"), "{\"error\":\"cage 25 takes xfp modules\"}");
    EXPECT_EQ(Serve("3 insert xfp"), "{\"error\":\"cage 3 takes sfp modules\"}");
    EXPECT_EQ(Serve("26 insert xfp vendor=\"FINISAR CORP.\" part=FTLX8511D3"),
              "{\"ok\":\"xcvr insert\"}");
    EXPECT_EQ(Cage(26).kind.load(), BOARD_CAGE_XFP);
    const std::vector<uint8_t> memory = Memory(26);
    ASSERT_EQ(memory.size(), BOARD_CAGE_MEMORY_SIZE);
    EXPECT_EQ(memory[0], 0x06);
    EXPECT_EQ(memory[2], 0x4B) << "temperature high alarm, 75 degrees";
    EXPECT_EQ(memory[127], 1) << "upper page 01h selected";
    EXPECT_EQ(memory[128], 0x06);
    EXPECT_EQ(memory[130], 0x07);
    EXPECT_EQ(Text(memory, 148, 16), "FINISAR CORP.   ");
    EXPECT_EQ(memory[165], 0x00);
    EXPECT_EQ(memory[166], 0x90);
    EXPECT_EQ(Text(memory, 168, 16), "FTLX8511D3      ");
    EXPECT_EQ(Text(memory, 196, 16), "OQ26000001      ");
    EXPECT_EQ(Text(memory, 212, 8), "25061500");
    EXPECT_EQ(memory[191], Sum(memory, 128, 191));
    EXPECT_EQ(memory[223], Sum(memory, 192, 223));

    // The right bay's cages come with an uplink module there.
    ASSERT_TRUE(BoardPageModuleInsert(&page_, 1, 272, 1, "UPLINKS2"));
    EXPECT_EQ(Serve("28 insert xfp"), "{\"ok\":\"xcvr insert\"}");
    const std::string list = Serve("list");
    const std::string uplinks = "{\"cage\":24,\"takes\":\"sfp\",\"kind\":\"empty\"},"
                                "{\"cage\":25,\"takes\":\"xfp\",\"kind\":\"empty\"},"
                                "{\"cage\":26,\"takes\":\"xfp\",\"kind\":\"xfp\"},"
                                "{\"cage\":27,\"takes\":\"xfp\",\"kind\":\"empty\"},"
                                "{\"cage\":28,\"takes\":\"xfp\",\"kind\":\"xfp\"}]}";
    EXPECT_EQ(list.rfind("{\"cages\":[{\"cage\":1,\"takes\":\"sfp\",\"kind\":\"empty\"},", 0),
              0u)
        << list;
    ASSERT_GE(list.size(), uplinks.size());
    EXPECT_EQ(list.substr(list.size() - uplinks.size()), uplinks) << list;
}

TEST_F(XcvrControl, OnlyTheBoardsCagesExist)
{
    EXPECT_EQ(Serve("29 show"), "{\"error\":\"no transceiver cage 29 on this board\"}");
    EXPECT_TRUE(IsError(Serve("0 show")));
    BoardTypeSet(255);
    EXPECT_EQ(Serve("1 insert sfp"), "{\"error\":\"no transceiver cage 1 on this board\"}");
    EXPECT_EQ(Serve("list"), "{\"cages\":[]}");
    EXPECT_EQ(Cage(1).insertions.load(), 0u);
    EXPECT_FALSE(std::filesystem::exists(directory_ + "/xcvr"));
}

TEST_F(XcvrControl, LinesAndLinkOfAnOccupiedCage)
{
    EXPECT_EQ(Serve("5 txfault on"), "{\"error\":\"cage 5 is empty\"}");
    EXPECT_EQ(Serve("5 link up"), "{\"error\":\"cage 5 is empty\"}");
    ASSERT_EQ(Serve("5 insert sfp vendor=\"FINISAR CORP.\" part=FCMJ-8521-3"),
              "{\"ok\":\"xcvr insert\"}");
    // The kernel's model disables the transmitter meanwhile.
    page_.cages[4].lines.fetch_or(BOARD_CAGE_TX_DISABLED);

    struct caseT {
        const char *argument;
        const char *reply;
        uint32_t lines;
        uint32_t link;
    };
    const uint32_t disabled = BOARD_CAGE_TX_DISABLED;
    const caseT cases[] = {
        {"5 txfault on", "xcvr txfault", disabled | BOARD_CAGE_TX_FAULT, 0},
        {"5 los on", "xcvr los", disabled | BOARD_CAGE_TX_FAULT | BOARD_CAGE_RX_LOS, 0},
        {"5 txfault off", "xcvr txfault", disabled | BOARD_CAGE_RX_LOS, 0},
        {"5 phy silent", "xcvr phy", disabled | BOARD_CAGE_RX_LOS | BOARD_CAGE_PHY_SILENT, 0},
        {"5 los off", "xcvr los", disabled | BOARD_CAGE_PHY_SILENT, 0},
        {"5 phy answer", "xcvr phy", disabled, 0},
        {"5 link up", "xcvr link", disabled, BOARD_CAGE_LINK_UP},
        {"5 link up speed=1000 duplex=full", "xcvr link", disabled,
         BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED | (2 << BOARD_CAGE_LINK_SPEED_SHIFT) |
             BOARD_CAGE_LINK_FULL_DUPLEX},
        {"5 link up duplex=half speed=10", "xcvr link", disabled,
         BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED},
        {"5 link up speed=100 duplex=half", "xcvr link", disabled,
         BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED | (1 << BOARD_CAGE_LINK_SPEED_SHIFT)},
        {"5 link down", "xcvr link", disabled, 0},
    };
    for (const caseT &entry : cases) {
        EXPECT_EQ(Serve(entry.argument), std::string("{\"ok\":\"") + entry.reply + "\"}")
            << entry.argument;
        EXPECT_EQ(Cage(5).lines.load(), entry.lines) << entry.argument;
        EXPECT_EQ(Cage(5).link.load(), entry.link) << entry.argument;
    }

    ASSERT_EQ(Serve("5 link up speed=1000 duplex=full"), "{\"ok\":\"xcvr link\"}");
    ASSERT_EQ(Serve("5 txfault on"), "{\"ok\":\"xcvr txfault\"}");
    std::ofstream(BoardCagePhyLogPath(directory_, 5))
        << "27 = 9084\n0 = 9140\n22 = 0000\n17 = \"x\"\n4 = 0001\n22 = 0000\n";
    EXPECT_EQ(Serve("5 show"),
              "{\"cage\":5,\"takes\":\"sfp\",\"kind\":\"sfp\",\"tx_fault\":true,"
              "\"rx_los\":false,\"tx_disabled\":true,\"phy\":\"answer\","
              "\"link\":{\"up\":true,\"speed\":1000,\"duplex\":\"full\"},\"insertions\":1,"
              "\"phy_log\":[\"27 = 9084\",\"0 = 9140\",\"22 = 0000\",\"4 = 0001\","
              "\"22 = 0000\"]}");
    // A long log shows its latest 256 lines.
    {
        std::ofstream log(BoardCagePhyLogPath(directory_, 5));
        for (uint32_t value = 0; value < 300; ++value)
            log << "4 = " << std::hex << std::uppercase << std::setw(4) << std::setfill('0')
                << value << "\n";
    }
    const std::string shown = Serve("5 show");
    const size_t log = shown.find("\"phy_log\":[\"4 = 002C\",");
    ASSERT_NE(log, std::string::npos) << shown;
    const std::string last = ",\"4 = 012B\"]}";
    EXPECT_EQ(shown.substr(shown.size() - last.size()), last);
    size_t entries = 0;
    for (size_t at = log; (at = shown.find("\"4 = ", at)) != std::string::npos; ++at)
        ++entries;
    EXPECT_EQ(entries, 256u);
    ASSERT_EQ(Serve("5 link up"), "{\"ok\":\"xcvr link\"}");
    EXPECT_NE(Serve("5 show").find("\"link\":{\"up\":true},"), std::string::npos);
}

TEST_F(XcvrControl, BadArgumentsAreRefusedAndChangeNothing)
{
    ASSERT_EQ(Serve("7 insert sfp"), "{\"ok\":\"xcvr insert\"}");
    const uint32_t changes = page_.hardwareChanges.load();
    const char *bad[] = {
        "",
        "list all",
        "7",
        "x insert sfp",
        "-1 show",
        "7 show now",
        "7 insert",
        "8 insert",
        "8 insert qsfp",
        "8 insert sfp vendor",
        "8 insert sfp vendor=",
        "8 insert sfp vendor=\"SEVENTEEN CHARS..\"",
        "8 insert sfp vendor=\"UNBALANCED",
        "8 insert sfp part=A part=B",
        "8 insert sfp colour=red",
        "8 insert sfp media=fibre",
        "8 insert sfp phy=maybe",
        "8 insert sfp vendor-bytes=",
        "8 insert sfp vendor-bytes=100",
        "8 insert sfp vendor-bytes=ff,,ff",
        "8 insert sfp vendor-bytes=gg",
        "8 insert sfp vendor-bytes=1,2,3,4,5,6,7,8,9,a,b,c,d,e,f,10,11",
        "8 insert xfp media=copper",
        "8  insert sfp",
        "7 txfault",
        "7 txfault yes",
        "7 los on off",
        "7 phy on",
        "7 link",
        "7 link sideways",
        "7 link up speed=1000",
        "7 link up speed=10000 duplex=full",
        "7 link up speed=1000 duplex=both",
        "7 link down speed=10 duplex=full",
        "7 remove now",
        "7 pull",
    };
    for (const char *argument : bad) {
        const std::string reply = Serve(argument);
        EXPECT_TRUE(IsError(reply)) << argument << ": " << reply;
    }
    EXPECT_EQ(page_.hardwareChanges.load(), changes);
    EXPECT_EQ(Cage(7).lines.load(), 0u);
    EXPECT_EQ(Cage(7).link.load(), 0u);
    EXPECT_EQ(Cage(8).kind.load(), BOARD_CAGE_EMPTY);
    EXPECT_FALSE(std::filesystem::exists(BoardCageMemoryPath(directory_, 8)));
}

}  // namespace
