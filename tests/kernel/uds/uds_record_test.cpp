// The record builder and the board-description reader, on their own: the
// main board's unit and bay records byte by byte, and the faults that fail
// a main board's configuration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "uds_server_int.h"
#include "utl_wire.h"

namespace {

uint32_t At(const uint8_t *record, uint32_t offset) { return UtlWireGetU32(record + offset); }
uint32_t Word(const udsBayRecordT &record, uint32_t word) { return At(record.data(), word * 4); }

TEST(UdsRecord, MainBoardUnitRecordFieldsAtTheirOffsets)
{
    const boardDescriptionT board{10};
    udsMainBoardRecordsT records{};
    UdsMainBoardRecordsBuild(255, 512, &board, &records);
    EXPECT_EQ(records.faults, 0u);
    EXPECT_EQ(records.bayCount, 4u);
    const uint8_t *unit = records.unit.data();
    EXPECT_EQ(At(unit, 0), 300u);
    EXPECT_EQ(At(unit, 4), 0u);
    EXPECT_EQ(At(unit, 8), 255u);  // the personality's board type
    EXPECT_EQ(At(unit, 260), 255u);
    EXPECT_EQ(At(unit, 264), 13u);
    EXPECT_EQ(At(unit, 268), 0xFFFFFFFFu);
    EXPECT_EQ(At(unit, 272), 0u);
    EXPECT_EQ(At(unit, 276), 4u);
    EXPECT_EQ(At(unit, 280), 41666250u);  // 10 x 33,333,000 / 8
    EXPECT_EQ(At(unit, 292), 512u << 20);
    for (const uint32_t offset : {12u, 256u, 284u, 288u, 296u})
        EXPECT_EQ(At(unit, offset), 0u) << offset;
}

TEST(UdsRecord, BayRecordsOfEachKindAndVariant)
{
    struct {
        uint32_t mainType;
        uint32_t lanes;
        uint32_t variant;
    } const cases[] = {{255, 1, 1}, {270, 0, 2}, {271, 0, 2}, {280, 0, 2}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mainType);
        const boardDescriptionT board;
        udsMainBoardRecordsT records{};
        UdsMainBoardRecordsBuild(c.mainType, 256, &board, &records);
        ASSERT_EQ(records.faults, 0u);
        const char *names[] = {"PSU Bay 1", "PSU Bay 2", "VUB Bay 1", "VUB Bay 2"};
        for (uint32_t bay = 0; bay < 4; ++bay) {
            SCOPED_TRACE(bay);
            const udsBayRecordT &record = records.bays[bay];
            const BOOL module = bay >= 2 ? TRUE : FALSE;
            EXPECT_EQ(Word(record, 0), 492u);
            EXPECT_EQ(Word(record, 2), 0u);
            EXPECT_EQ(Word(record, 4), bay % 2);
            EXPECT_STREQ(reinterpret_cast<const char *>(record.data() + 24), names[bay]);
            EXPECT_EQ(Word(record, 15), module ? 12u : 19u);
            EXPECT_EQ(Word(record, 25), c.mainType);
            EXPECT_EQ(Word(record, 28), 0xFFFFFFFFu);
            EXPECT_EQ(Word(record, 29), 0u);
            EXPECT_EQ(Word(record, 30), 0xFFFFFFFFu);
            EXPECT_EQ(Word(record, 31), 0u);
            EXPECT_EQ(Word(record, 27), module ? 0xFFFFFFFFu : 0u);
            EXPECT_EQ(Word(record, 32), module ? 0u : 0xFFFFFFFFu);
            for (uint32_t word = 33; word <= 35; ++word)
                EXPECT_EQ(Word(record, word), 0xFFFFFFFFu) << word;
            for (uint32_t word = 36; word <= 40; ++word)
                EXPECT_EQ(Word(record, word), module ? 0xFFFFFFFFu : 0u) << word;
            EXPECT_EQ(Word(record, 41), module ? c.lanes : 0u);
            EXPECT_EQ(Word(record, 42), module ? c.variant : 0u);
            EXPECT_EQ(Word(record, 43), 0u);
            EXPECT_EQ(Word(record, 122), 0u);
        }
    }
}

TEST(UdsRecord, FaultsFailTheMainBoard)
{
    const boardDescriptionT good{8};
    const boardDescriptionT badRatio{7};
    struct {
        const char *what;
        uint32_t type;
        uint32_t memoryMb;
        const boardDescriptionT *board;
        uint32_t faults;
        uint32_t bayCount;
        uint32_t boardClass;
        uint32_t timeBase;
        uint32_t memory;
    } const cases[] = {
        {"no board description", 255, 256, nullptr, UDS_FAULT_BOARD_DESCRIPTION, 4, 13, 0,
         256u << 20},
        {"type of no main board", 201, 256, &good, UDS_FAULT_BOARD_TYPE, 0, 0, 33333000, 256u << 20},
        {"type 0 (no boot information)", 0, 0, &good, UDS_FAULT_BOARD_TYPE, 0, 0, 33333000, 0},
        {"memory past 32 bits", 255, 4096, &good, UDS_FAULT_MEMORY, 4, 13, 33333000, 0},
        {"largest memory", 255, 4095, &good, 0, 4, 13, 33333000, 4095u << 20},
        {"unsupported PLL ratio", 255, 256, &badRatio, UDS_FAULT_PLL_RATIO, 4, 13, 0, 256u << 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        udsMainBoardRecordsT records{};
        UdsMainBoardRecordsBuild(c.type, c.memoryMb, c.board, &records);
        EXPECT_EQ(records.faults, c.faults);
        EXPECT_EQ(records.bayCount, c.bayCount);
        const uint8_t *unit = records.unit.data();
        EXPECT_EQ(At(unit, 0), 300u);
        EXPECT_EQ(At(unit, 260), c.type);
        EXPECT_EQ(At(unit, 264), c.boardClass);
        EXPECT_EQ(At(unit, 276), c.bayCount);
        EXPECT_EQ(At(unit, 280), c.timeBase);
        EXPECT_EQ(At(unit, 292), c.memory);
    }
}

// The SD card slot's records: headers, the slot's class word, the card's
// register sub-records and driver configuration, the SPI controller's fields.
TEST(UdsRecord, CardSlotSdCardAndSpiControllerRecords)
{
    const boardDescriptionT board;
    udsMainBoardRecordsT records{};
    UdsMainBoardRecordsBuild(255, 256, &board, &records);
    struct {
        const uint8_t *record;
        uint32_t length;
        uint32_t componentClass;
        const char *name;
    } const headers[] = {
        {records.cardSlot.data(), 80, 4, "CARD_LIDX_SDCARD_SLOT"},
        {records.sdCard.data(), 456, 6, "SDCARD_LIDX_MAIN"},
        {records.spiController.data(), 108, 9, "SPICTL_LIDX_MAIN"},
    };
    for (const auto &h : headers) {
        SCOPED_TRACE(h.name);
        EXPECT_EQ(At(h.record, 0), h.length);
        EXPECT_EQ(At(h.record, 8), 0u);
        EXPECT_EQ(At(h.record, 12), h.componentClass);
        EXPECT_STREQ(reinterpret_cast<const char *>(h.record + 28), h.name);
    }
    EXPECT_EQ(At(records.cardSlot.data(), 4), 6u);

    const uint8_t *sd = records.sdCard.data();
    const uint32_t subRecords[][2] = {{88, 71}, {156, 72}, {224, 73}, {292, 74}, {360, 0}};
    for (const auto &sub : subRecords)
        EXPECT_EQ(At(sd, sub[0]), sub[1]) << sub[0];
    const uint32_t sdConfig[] = {36, 1, 71, 72, 73, 74, 0, 1, 1};
    for (uint32_t word = 0; word < 9; ++word)
        EXPECT_EQ(At(sd, 420 + word * 4), sdConfig[word]) << word;

    const uint8_t *spi = records.spiController.data();
    EXPECT_EQ(At(spi, 0x50), 0xFF700000u);
    EXPECT_EQ(At(spi, 0x58), 166666u);
    EXPECT_NE(At(spi, 0x5C), 0u);
    EXPECT_EQ(At(spi, 0x60), 1u);
    EXPECT_EQ(At(spi, 0x64) & 0xFFFF0000u, 0xFF780000u);  // in the dual-port RAM
}

TEST(UdsRecord, TimeBaseOfEachPllRatio)
{
    for (uint32_t ratio = 0; ratio <= 17; ++ratio) {
        const bool supported = ratio == 2 || ratio == 3 || ratio == 4 || ratio == 5 ||
                               ratio == 6 || ratio == 8 || ratio == 9 || ratio == 10 ||
                               ratio == 12 || ratio == 16;
        EXPECT_EQ(UdsTimeBaseFrequencyGet(ratio), supported ? ratio * 33333000u / 8 : 0u)
            << ratio;
    }
    EXPECT_EQ(UdsTimeBaseFrequencyGet(0xFFFFFFFF), 0u);
}

TEST(UdsBoard, DescriptionKeysAreReadAndTheRestSkipped)
{
    boardDescriptionT board;
    std::string reason;
    const std::string text = R"({
        "main_board_type": 255, "memory_mb": 512,
        "devices": [{"name": "i2c \"slow\"", "address": 12}, [], {}],
        "options": {"time_scale": 0.5, "trace": true, "note": null},
        "pll_ratio": 12
    })";
    EXPECT_TRUE(BoardDescriptionParse(text, &board, &reason)) << reason;
    EXPECT_EQ(board.pllRatio, 12u);

    boardDescriptionT defaults;
    EXPECT_TRUE(BoardDescriptionParse(" {} \n", &defaults, &reason)) << reason;
    EXPECT_EQ(defaults.pllRatio, 8u);
}

TEST(UdsBoard, BadDescriptionsAreRefusedWithAReason)
{
    const std::string deep = std::string(40, '[') + std::string(40, ']');
    const std::string cases[] = {
        "",
        "[]",
        "{\"pll_ratio\": 8",
        "{\"pll_ratio\": 8} x",
        "{\"pll_ratio\": \"8\"}",
        "{\"pll_ratio\": -8}",
        "{\"pll_ratio\": 8.5}",
        "{\"pll_ratio\": 4294967296}",
        "{\"pll_ratio\": 99999999999}",
        "{\"pll_ratio\" 8}",
        "{\"name\": \"unterminated}",
        "{\"name\": \"line\nbreak\"}",
        "{\"list\": [1, 2,, 3]}",
        "{\"flag\": tru}",
        "{\"number\": 1e}",
        "{\"deep\": " + deep + "}",
    };
    for (const std::string &text : cases) {
        SCOPED_TRACE(text);
        boardDescriptionT board;
        std::string reason;
        EXPECT_FALSE(BoardDescriptionParse(text, &board, &reason));
        EXPECT_FALSE(reason.empty());
    }
}

}  // namespace
