// The transceiver cages of board 271 on the I2C bus model: the SFP
// identification memory and copper PHY that answer only for the module
// the page puts in the cage, with the cage file's bytes; the cage lines on
// the control expanders; the XFP memories of the uplink modules.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "board_model.h"
#include "board_model_i2c_bus.h"
#include "board_model_module.h"
#include "board_page.h"
#include "board_page_xcvr.h"

namespace {

constexpr uint32_t BUS = 0;
constexpr uint8_t BASE_MUX = 0x20;
constexpr uint8_t CONTROL_FIRST = 0x21;
constexpr uint8_t GROUP_MUX_FIRST = 0x70;
constexpr uint8_t SFP_ID = 0x50;
constexpr uint8_t SFP_PHY = 0x56;
constexpr uint8_t BASE_MUX_SFP = 3;
constexpr uint8_t EXPANDER_INPUT = 0x00;
constexpr uint8_t EXPANDER_OUTPUT = 0x02;
constexpr uint8_t EXPANDER_DIRECTION = 0x06;

// Byte 6 codes of a 1000BASE-T module and of a fibre (1000BASE-SX) one.
constexpr uint8_t COPPER = 0x08;
constexpr uint8_t FIBRE = 0x01;

bool Transfer(uint8_t address, const std::vector<uint8_t> &write, uint32_t readLength,
              std::vector<uint8_t> *read = nullptr)
{
    bool acknowledged = true;
    BoardModelI2cBusStart(BUS, FALSE);
    if (!write.empty() || readLength == 0) {
        acknowledged = BoardModelI2cBusAddress(BUS, static_cast<uint8_t>(address << 1)) != FALSE;
        for (const uint8_t byte : write)
            acknowledged = acknowledged && BoardModelI2cBusWrite(BUS, byte) != FALSE;
        if (readLength > 0)
            BoardModelI2cBusStart(BUS, TRUE);
    }
    if (acknowledged && readLength > 0) {
        acknowledged =
            BoardModelI2cBusAddress(BUS, static_cast<uint8_t>(address << 1 | 1)) != FALSE;
        for (uint32_t index = 0; acknowledged && index < readLength; ++index) {
            const uint8_t byte = BoardModelI2cBusRead(BUS, index + 1 < readLength ? TRUE : FALSE);
            if (read != nullptr)
                read->push_back(byte);
        }
    }
    BoardModelI2cBusStop(BUS);
    return acknowledged;
}

std::vector<uint8_t> Read(uint8_t address, uint8_t offset, uint32_t length)
{
    std::vector<uint8_t> read;
    EXPECT_TRUE(Transfer(address, {offset}, length, &read));
    return read;
}

// A module memory image: each byte its offset plus `seed`, byte 6 the
// Ethernet codes.
std::vector<uint8_t> Image(uint8_t seed, uint8_t codes)
{
    std::vector<uint8_t> image(BOARD_CAGE_MEMORY_SIZE);
    for (uint32_t at = 0; at < image.size(); ++at)
        image[at] = static_cast<uint8_t>(at + seed);
    image[6] = codes;
    return image;
}

std::string FileText(const std::string &path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class BoardXcvrModel : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/board_xcvr_model_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        ASSERT_EQ(mkdir((directory_ + "/xcvr").c_str(), 0700), 0);
        setenv("QUILLON_BOARD_DIR", directory_.c_str(), 1);

        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        page_ = BoardPageAttach();
        page_->i2cNackCount.store(0);
        for (uint32_t cage = 1; cage <= BOARD_PAGE_CAGES; ++cage)
            BoardPageCageRemove(page_, cage);
        for (boardPageModuleT &module : page_->modules)
            module.present.store(0);
        ASSERT_TRUE(BoardModelI2cBusPlace(BoardLayoutMainGet(271), BoardLayoutModuleGet));
        // The base multiplexer's expander drives the transceiver segment.
        ASSERT_TRUE(Transfer(BASE_MUX, {EXPANDER_DIRECTION, 0x00, 0x00}, 0));
        ASSERT_TRUE(Transfer(BASE_MUX, {EXPANDER_OUTPUT, BASE_MUX_SFP, 0x00}, 0));
    }

    void TearDown() override
    {
        unsetenv("QUILLON_BOARD_DIR");
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }

    // Switches the cage's group multiplexer to the cage.
    static void Select(uint32_t cage)
    {
        const auto group = static_cast<uint8_t>((cage - 1) / 4);
        ASSERT_TRUE(Transfer(static_cast<uint8_t>(GROUP_MUX_FIRST + group),
                             {static_cast<uint8_t>(1u << ((cage - 1) % 4))}, 0));
    }

    // The launcher's insertion: the memory file and the emptied PHY log,
    // then the page.
    void Insert(uint32_t cage, uint32_t kind, const std::vector<uint8_t> &image,
                uint32_t lines = 0)
    {
        std::ofstream(BoardCageMemoryPath(directory_, cage), std::ios::binary)
            .write(reinterpret_cast<const char *>(image.data()),
                   static_cast<std::streamsize>(image.size()));
        std::ofstream(BoardCagePhyLogPath(directory_, cage), std::ios::trunc).flush();
        ASSERT_TRUE(BoardPageCageInsert(page_, cage, kind, lines));
    }

    std::string directory_;
    boardPageT *page_ = nullptr;
};

TEST_F(BoardXcvrModel, IdentificationMemoryIsTheInsertedModulesFile)
{
    Select(5);
    EXPECT_FALSE(Transfer(SFP_ID, {0}, 1)) << "an empty cage";
    Insert(5, BOARD_CAGE_XFP, Image(0, FIBRE));
    EXPECT_FALSE(Transfer(SFP_ID, {0}, 1)) << "an XFP has no SFP memory";

    Insert(5, BOARD_CAGE_SFP, Image(0x10, FIBRE));
    EXPECT_EQ(Read(SFP_ID, 20, 3), (std::vector<uint8_t>{0x24, 0x25, 0x26}));
    EXPECT_EQ(Read(SFP_ID, 254, 4), (std::vector<uint8_t>{0x0E, 0x0F, 0x10, 0x11}))
        << "sequential reads wrap at 256";
    ASSERT_TRUE(Transfer(SFP_ID, {20, 0xAA}, 0)) << "a write is taken";
    EXPECT_EQ(Read(SFP_ID, 20, 1), (std::vector<uint8_t>{0x24})) << "and dropped";

    // Another module: the new file is read at the next addressing.
    Insert(5, BOARD_CAGE_SFP, Image(0x40, FIBRE));
    EXPECT_EQ(Read(SFP_ID, 20, 1), (std::vector<uint8_t>{0x54}));
    // A short file reads erased past its end; a missing one all erased.
    std::ofstream(BoardCageMemoryPath(directory_, 5), std::ios::binary).write("AB", 2);
    ASSERT_TRUE(BoardPageCageInsert(page_, 5, BOARD_CAGE_SFP, 0));
    EXPECT_EQ(Read(SFP_ID, 0, 3), (std::vector<uint8_t>{'A', 'B', 0xFF}));
    std::remove(BoardCageMemoryPath(directory_, 5).c_str());
    ASSERT_TRUE(BoardPageCageInsert(page_, 5, BOARD_CAGE_SFP, 0));
    EXPECT_EQ(Read(SFP_ID, 0, 2), (std::vector<uint8_t>{0xFF, 0xFF}));

    // Only the selected cage answers, and only while its module is in.
    Insert(6, BOARD_CAGE_SFP, Image(0x70, FIBRE));
    EXPECT_EQ(Read(SFP_ID, 20, 1), (std::vector<uint8_t>{0xFF})) << "cage 5 is selected";
    Select(6);
    EXPECT_EQ(Read(SFP_ID, 20, 1), (std::vector<uint8_t>{0x84}));
    ASSERT_TRUE(BoardPageCageRemove(page_, 6));
    EXPECT_FALSE(Transfer(SFP_ID, {0}, 1));
}

TEST_F(BoardXcvrModel, PhyAnswersOnlyInACopperModuleThatIsNotSilent)
{
    Select(1);
    EXPECT_FALSE(Transfer(SFP_PHY, {22}, 2)) << "an empty cage";
    Insert(1, BOARD_CAGE_SFP, Image(0, FIBRE));
    EXPECT_FALSE(Transfer(SFP_PHY, {22}, 2)) << "a fibre module";
    EXPECT_TRUE(Transfer(SFP_ID, {0}, 1));

    struct {
        uint8_t codes;
        uint32_t lines;
        bool answers;
    } const cases[] = {
        {0x08, 0, true},                                            // 1000BASE-T
        {0x04, 0, true},                                            // 1000BASE-CX
        {0x08, BOARD_CAGE_PHY_SILENT, false},                       // a dead PHY
        {0x08, BOARD_CAGE_TX_FAULT | BOARD_CAGE_RX_LOS, true},      // other lines
    };
    for (const auto &c : cases) {
        Insert(1, BOARD_CAGE_SFP, Image(0, c.codes), c.lines);
        EXPECT_EQ(Transfer(SFP_PHY, {22}, 2), c.answers) << int(c.codes) << " " << c.lines;
    }
    ASSERT_TRUE(BoardPageCageLinesSet(page_, 1, BOARD_CAGE_PHY_SILENT, 0));
    EXPECT_FALSE(Transfer(SFP_PHY, {22}, 2)) << "silenced while in";
}

TEST_F(BoardXcvrModel, PhyRegistersPagesAndWriteLog)
{
    Select(9);
    Insert(9, BOARD_CAGE_SFP, Image(0, COPPER));
    EXPECT_EQ(Read(SFP_PHY, 0, 2), (std::vector<uint8_t>{0x11, 0x40})) << "reset control";
    EXPECT_EQ(Read(SFP_PHY, 22, 2), (std::vector<uint8_t>{0x00, 0x00})) << "page 0";

    ASSERT_TRUE(Transfer(SFP_PHY, {27, 0x90, 0x84}, 0));
    ASSERT_TRUE(Transfer(SFP_PHY, {0, 0x91, 0x40}, 0));
    ASSERT_TRUE(Transfer(SFP_PHY, {4, 0x00, 0x01}, 0));
    EXPECT_EQ(Read(SFP_PHY, 27, 2), (std::vector<uint8_t>{0x90, 0x84}));
    EXPECT_EQ(Read(SFP_PHY, 0, 2), (std::vector<uint8_t>{0x11, 0x40}))
        << "the reset bit clears itself";
    EXPECT_EQ(Read(SFP_PHY, 3, 4), (std::vector<uint8_t>{0x0C, 0xC2, 0x00, 0x01}))
        << "a longer read goes on with the next register";

    // Page 1 keeps its own registers.
    ASSERT_TRUE(Transfer(SFP_PHY, {22, 0x00, 0x01}, 0));
    EXPECT_EQ(Read(SFP_PHY, 22, 2), (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(Read(SFP_PHY, 4, 2), (std::vector<uint8_t>{0x01, 0xE1}));
    ASSERT_TRUE(Transfer(SFP_PHY, {4, 0x12, 0x34}, 0));
    ASSERT_TRUE(Transfer(SFP_PHY, {22, 0x00, 0x00}, 0));
    EXPECT_EQ(Read(SFP_PHY, 4, 2), (std::vector<uint8_t>{0x00, 0x01}));

    EXPECT_FALSE(Transfer(SFP_PHY, {32, 0x00, 0x00}, 0)) << "no register 32";
    EXPECT_FALSE(Transfer(SFP_PHY, {4, 0x00, 0x00, 0x00}, 0)) << "a fourth byte";
    EXPECT_EQ(FileText(BoardCagePhyLogPath(directory_, 9)),
              "27 = 9084\n0 = 9140\n4 = 0001\n22 = 0001\n4 = 1234\n22 = 0000\n4 = 0000\n");

    // A new module brings a PHY at its reset values.
    Insert(9, BOARD_CAGE_SFP, Image(0, COPPER));
    EXPECT_EQ(Read(SFP_PHY, 27, 2), (std::vector<uint8_t>{0x84, 0x8B}));
}

// The service's poll selects page 0 before each status read: a write that
// repeats the log's last line is done but not logged again.
TEST_F(BoardXcvrModel, PhyLogLeavesOutARepeatOfItsLastLine)
{
    Select(10);
    Insert(10, BOARD_CAGE_SFP, Image(0, COPPER));
    const std::string log = BoardCagePhyLogPath(directory_, 10);
    const std::vector<std::vector<uint8_t>> writes = {
        {22, 0x00, 0x00}, {22, 0x00, 0x00}, {22, 0x00, 0x00},  // polls: one line
        {4, 0x00, 0x01},  {22, 0x00, 0x00}, {22, 0x00, 0x00},  // again after another
        {2, 0x00, 0x00},  {2, 0x00, 0x00},                     // a tail of the last line
        {2, 0x00, 0x01},  {22, 0x00, 0x01}, {22, 0x00, 0x01},  // another value
    };
    for (const std::vector<uint8_t> &write : writes)
        ASSERT_TRUE(Transfer(SFP_PHY, write, 0)) << int(write[0]);
    EXPECT_EQ(FileText(log), "22 = 0000\n4 = 0001\n22 = 0000\n2 = 0000\n2 = 0001\n22 = 0001\n");
    EXPECT_EQ(Read(SFP_PHY, 22, 2), (std::vector<uint8_t>{0x00, 0x01})) << "still done";

    // A new module comes with an empty log: its first write is logged even
    // when it repeats the old module's last line, its repeat is not.
    Insert(10, BOARD_CAGE_SFP, Image(0, COPPER));
    ASSERT_TRUE(Transfer(SFP_PHY, {22, 0x00, 0x01}, 0));
    ASSERT_TRUE(Transfer(SFP_PHY, {22, 0x00, 0x01}, 0));
    EXPECT_EQ(FileText(log), "22 = 0001\n");
}

TEST_F(BoardXcvrModel, CopperStatusShowsTheCagesLink)
{
    Select(24);
    Insert(24, BOARD_CAGE_SFP, Image(0, COPPER));
    auto link = [](uint32_t speed, uint32_t flags) {
        return flags | speed << BOARD_CAGE_LINK_SPEED_SHIFT;
    };
    struct {
        uint32_t link;
        uint16_t status;
    } const cases[] = {
        {0, 0x0000},
        {link(2, BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED | BOARD_CAGE_LINK_FULL_DUPLEX),
         0xAC00},
        {link(1, BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED), 0x4C00},
        {link(0, BOARD_CAGE_LINK_UP | BOARD_CAGE_LINK_RESOLVED | BOARD_CAGE_LINK_FULL_DUPLEX),
         0x2C00},
        {link(0, BOARD_CAGE_LINK_UP), 0x0400},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(BoardPageCageLinkSet(page_, 24, c.link));
        const std::vector<uint8_t> read = Read(SFP_PHY, 17, 2);
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0] << 8 | read[1], c.status) << std::hex << c.link;
    }
    // Page 1's register 17 is a plain register.
    ASSERT_TRUE(Transfer(SFP_PHY, {22, 0x00, 0x01}, 0));
    EXPECT_EQ(Read(SFP_PHY, 17, 2), (std::vector<uint8_t>{0x00, 0x00}));
}

// The control expander of group 2 (cages 5 to 8): absent, TX disable, TX
// fault and loss of signal from bit 4 x (the cage's place in the group).
TEST_F(BoardXcvrModel, ControlExpanderCarriesTheCageLines)
{
    const auto control = static_cast<uint8_t>(CONTROL_FIRST + 1);
    auto inputs = [&] {
        std::vector<uint8_t> read;
        EXPECT_TRUE(Transfer(control, {EXPANDER_INPUT}, 2, &read));
        return read.size() == 2 ? static_cast<uint32_t>(read[0] | read[1] << 8) : 0u;
    };
    for (uint32_t cage = 5; cage <= 8; ++cage)
        EXPECT_NE(page_->cages[cage - 1].lines.load() & BOARD_CAGE_TX_DISABLED, 0u)
            << "the pins come up pulled high: transmitters off";
    ASSERT_TRUE(Transfer(control, {EXPANDER_DIRECTION, 0xDD, 0xDD}, 0));
    ASSERT_TRUE(Transfer(control, {EXPANDER_OUTPUT, 0x22, 0x22}, 0));
    EXPECT_EQ(inputs(), 0xBBBBu) << "all empty: absent and loss of signal";

    Insert(5, BOARD_CAGE_SFP, Image(0, FIBRE));
    Insert(6, BOARD_CAGE_SFP, Image(0, FIBRE), BOARD_CAGE_TX_FAULT);
    Insert(7, BOARD_CAGE_XFP, Image(0, FIBRE), BOARD_CAGE_RX_LOS);
    Insert(8, BOARD_CAGE_SFP, Image(0, FIBRE), BOARD_CAGE_TX_FAULT | BOARD_CAGE_RX_LOS);
    EXPECT_EQ(inputs(), 0xEA62u);
    ASSERT_TRUE(BoardPageCageLinesSet(page_, 6, 0, BOARD_CAGE_TX_FAULT));
    ASSERT_TRUE(BoardPageCageRemove(page_, 8));
    EXPECT_EQ(inputs(), 0xBA22u) << "a removed module takes its fault with it";

    // The transmitter-disable outputs reach the page; the inputs stay.
    ASSERT_TRUE(Transfer(control, {EXPANDER_OUTPUT, 0x20, 0x02}, 0));
    const bool expected[] = {false, true, true, false};
    for (uint32_t cage = 5; cage <= 8; ++cage)
        EXPECT_EQ((page_->cages[cage - 1].lines.load() & BOARD_CAGE_TX_DISABLED) != 0,
                  expected[cage - 5])
            << cage;
    EXPECT_NE(page_->cages[0].lines.load() & BOARD_CAGE_TX_DISABLED, 0u) << "another group's";
    EXPECT_EQ(inputs(), 0x9A20u);
    // An output pin turned to input reads pulled high: disabled again.
    ASSERT_TRUE(Transfer(control, {EXPANDER_DIRECTION, 0xDF, 0xDD}, 0));
    EXPECT_NE(page_->cages[4].lines.load() & BOARD_CAGE_TX_DISABLED, 0u);
}

// The 10 Gbit/s modules' XFP cages: 25 and 26 in the left bay, 27 and 28
// in the right one, each memory connected by its select bit on the
// module's second expander, which also carries the cages' lines.
TEST_F(BoardXcvrModel, UplinkXfpMemoriesSelectTableOne)
{
    constexpr uint8_t XFP = 0x51;
    constexpr uint8_t XCVR_CONTROL = 0x21;
    auto moduleSet = [&](uint32_t bay, uint16_t type) {
        boardPageModuleT &module = page_->modules[bay];
        module.identity[0].store(static_cast<uint8_t>(type >> 8));
        module.identity[1].store(static_cast<uint8_t>(type & 0xFF));
        module.control.store(BOARD_MODULE_CONTROL_POWER);
        module.present.store(1);
    };
    auto bayAndCage = [](uint8_t bay, uint8_t select) {
        ASSERT_TRUE(Transfer(BASE_MUX, {EXPANDER_OUTPUT, static_cast<uint8_t>(bay + 1), 0x00}, 0));
        ASSERT_TRUE(Transfer(XCVR_CONTROL, {EXPANDER_DIRECTION, 0xDD, 0x00}, 0));
        ASSERT_TRUE(Transfer(XCVR_CONTROL, {EXPANDER_OUTPUT, 0x22, select}, 0));
    };
    moduleSet(0, 272);
    moduleSet(1, 265);
    std::vector<uint8_t> image = Image(0, FIBRE);
    image[127] = 0;

    bayAndCage(0, 0x01);
    EXPECT_FALSE(Transfer(XFP, {0}, 1)) << "cage 25 is empty";
    Insert(25, BOARD_CAGE_SFP, image);
    EXPECT_FALSE(Transfer(XFP, {0}, 1)) << "an SFP in an XFP cage";
    Insert(25, BOARD_CAGE_XFP, image);
    EXPECT_EQ(Read(XFP, 0, 2), (std::vector<uint8_t>{0x00, 0x01}));
    EXPECT_EQ(Read(XFP, 128, 2), (std::vector<uint8_t>{0xFF, 0xFF})) << "table 0 selected";
    ASSERT_TRUE(Transfer(XFP, {127, 1}, 0));
    EXPECT_EQ(Read(XFP, 126, 4), (std::vector<uint8_t>{126, 1, 128, 129}));
    EXPECT_EQ(Read(XFP, 255, 2), (std::vector<uint8_t>{255, 0})) << "wraps to the lower page";
    ASSERT_TRUE(Transfer(XFP, {1, 0x5A}, 0));
    ASSERT_TRUE(Transfer(XFP, {200, 0x5A}, 0));
    EXPECT_EQ(Read(XFP, 1, 1), (std::vector<uint8_t>{0x5A})) << "the lower page takes writes";
    EXPECT_EQ(Read(XFP, 200, 1), (std::vector<uint8_t>{200})) << "the table does not";
    Insert(25, BOARD_CAGE_XFP, image);
    EXPECT_EQ(Read(XFP, 127, 2), (std::vector<uint8_t>{0, 0xFF})) << "a new module, table 0";

    // The other cage's memory, and the lines of both.
    bayAndCage(0, 0x02);
    EXPECT_FALSE(Transfer(XFP, {0}, 1)) << "cage 26 is empty";
    Insert(26, BOARD_CAGE_XFP, Image(0x30, FIBRE), BOARD_CAGE_TX_FAULT);
    EXPECT_EQ(Read(XFP, 0, 1), (std::vector<uint8_t>{0x30}));
    std::vector<uint8_t> read;
    ASSERT_TRUE(Transfer(XCVR_CONTROL, {EXPANDER_INPUT}, 1, &read));
    EXPECT_EQ(read, (std::vector<uint8_t>{0x62})) << "both in, cage 26 at fault";
    EXPECT_NE(page_->cages[24].lines.load() & BOARD_CAGE_TX_DISABLED, 0u);
    ASSERT_TRUE(Transfer(XCVR_CONTROL, {EXPANDER_OUTPUT, 0x20, 0x02}, 0));
    EXPECT_EQ(page_->cages[24].lines.load() & BOARD_CAGE_TX_DISABLED, 0u) << "cage 25 enabled";
    EXPECT_NE(page_->cages[25].lines.load() & BOARD_CAGE_TX_DISABLED, 0u);

    // The right bay's module holds cages 27 and 28.
    bayAndCage(1, 0x01);
    EXPECT_FALSE(Transfer(XFP, {0}, 1));
    Insert(27, BOARD_CAGE_XFP, Image(0x50, FIBRE));
    EXPECT_EQ(Read(XFP, 0, 1), (std::vector<uint8_t>{0x50}));
    bayAndCage(1, 0x03);
    EXPECT_FALSE(Transfer(XFP, {0}, 1)) << "both selected: neither is connected";

    // Modules of the other types have no cages.
    moduleSet(1, 266);
    EXPECT_FALSE(Transfer(XCVR_CONTROL, {EXPANDER_INPUT}, 1));
    EXPECT_FALSE(Transfer(XFP, {0}, 1));
}

}  // namespace
