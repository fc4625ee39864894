// The launcher's "pprom" command on the board directory's memory files:
// a second page with the magic, a wrong check word, no magic at all, and
// the refusals of a bad argument or a missing memory. And the main memory
// a new board is provisioned with: a sound ROM and page, and the serial of
// the unit's personality records.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_generator.h"
#include "board_page_pprom.h"
#include "vornak_control.h"

namespace {

class PpromControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/pprom-control-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        directory_ = pattern;
        std::filesystem::create_directories(directory_ + "/" + BOARD_PPROM_DIRECTORY);
        std::string error;
        ASSERT_TRUE(BoardPpromOneWireFileWrite(Path(BOARD_PPROM_MAIN), 255, "7", &error)) << error;
        provisioned_ = FileRead(BOARD_PPROM_MAIN);
    }

    void TearDown() override { std::filesystem::remove_all(directory_); }

    std::string Path(const char *name) const { return BoardPpromPath(directory_, name); }

    std::vector<uint8_t> FileRead(const char *name) const
    {
        std::ifstream input(Path(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
    }

    std::string Serve(const std::string &argument)
    {
        return VornakControlPpromServe(directory_, nullptr, argument);
    }

    std::string directory_;
    std::vector<uint8_t> provisioned_;
};

TEST_F(PpromControl, FaultsChangeOnlyThePagesTheyName)
{
    EXPECT_EQ(Serve("main magic2"), "{\"ok\":\"pprom main magic2\"}");
    std::vector<uint8_t> expected = provisioned_;
    std::copy_n(expected.begin() + 8, 32, expected.begin() + 8 + 32);
    EXPECT_EQ(FileRead(BOARD_PPROM_MAIN), expected);

    EXPECT_EQ(Serve("main badcheck"), "{\"ok\":\"pprom main badcheck\"}");
    expected[8 + 29] ^= 0x01;
    EXPECT_EQ(FileRead(BOARD_PPROM_MAIN), expected);

    EXPECT_EQ(Serve("main clear"), "{\"ok\":\"pprom main clear\"}");
    for (size_t page = 0; page < 4; page++)
        std::fill_n(expected.begin() + 8 + page * 32, 4, 0);
    EXPECT_EQ(FileRead(BOARD_PPROM_MAIN), expected);
    EXPECT_NE(Serve("main magic2").find("error"), std::string::npos);
}

TEST_F(PpromControl, BadArgumentsAndMissingMemoriesAreRefused)
{
    for (const char *argument : {"", "main", "main wipe", "psu3 clear", "main clear extra"}) {
        SCOPED_TRACE(argument);
        EXPECT_NE(Serve(argument).find("\"error\""), std::string::npos);
    }
    EXPECT_NE(Serve("psu1 clear").find("no readable file"), std::string::npos);
    std::ofstream(Path(BOARD_PPROM_PSU_RIGHT)) << "short";
    EXPECT_NE(Serve("psu2 clear").find("no readable file"), std::string::npos);
    EXPECT_EQ(FileRead(BOARD_PPROM_MAIN), provisioned_);
}

TEST_F(PpromControl, ProvisionedMainMemoryCarriesTheUnitsSerial)
{
    std::filesystem::remove(Path(BOARD_PPROM_MAIN));
    boardGeneratorFlashT request;
    request.unitId = "unit-serial";
    bool made = false;
    std::string error;
    ASSERT_TRUE(BoardGeneratorProvision(directory_, request, &made, &error)) << error;
    const std::vector<uint8_t> contents = FileRead(BOARD_PPROM_MAIN);
    ASSERT_EQ(contents.size(), BOARD_PPROM_FILE_SIZE);

    const uint8_t *rom = contents.data();
    EXPECT_EQ(rom[0], BOARD_PPROM_FAMILY);
    EXPECT_EQ(BoardPpromCrc8(rom, BOARD_PPROM_ROM_SIZE), 0);  // the CRC byte closes it
    uint64_t serial = 0;
    for (int index = 6; index >= 1; index--)
        serial = serial << 8 | rom[index];
    const boardPersonalityImageT personality = BoardGeneratorPersonality(255, request.unitId);
    EXPECT_EQ(std::to_string(serial), std::string(personality.serialNumber.data(),
                          strnlen(personality.serialNumber.data(), BOARD_PERSONALITY_SERIAL_SIZE)));
    EXPECT_EQ(BoardGeneratorSerial(request.unitId), std::to_string(serial));

    const uint8_t *page = rom + BOARD_PPROM_ROM_SIZE;
    EXPECT_EQ(page[BOARD_PPROM_CHECK_AT] << 8 | page[BOARD_PPROM_CHECK_AT + 1],
              static_cast<int>(BoardPpromPageCheck(page)));
}

}  // namespace
