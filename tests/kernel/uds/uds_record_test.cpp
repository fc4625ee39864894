// The record builder and the board-description reader, on their own: the
// main board's unit, bay and serial-port records byte by byte, the faults
// that fail a main board's configuration, and the description's keys.
#include <gtest/gtest.h>

#include <map>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "uds_server_int.h"
#include "utl_wire.h"

namespace {

uint32_t At(const uint8_t *record, uint32_t offset) { return UtlWireGetU32(record + offset); }
uint32_t Word(const udsBayRecordT &record, uint32_t word) { return At(record.data(), word * 4); }

boardDescriptionT WithPllRatio(uint32_t pllRatio)
{
    boardDescriptionT board;
    board.pllRatio = pllRatio;
    return board;
}

TEST(UdsRecord, MainBoardUnitRecordFieldsAtTheirOffsets)
{
    const boardDescriptionT board = WithPllRatio(10);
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
    const boardDescriptionT good = WithPllRatio(8);
    const boardDescriptionT badRatio = WithPllRatio(7);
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

// A serial port's record as a client reads it: header, the driver's
// fields, the service's two words and the speed table.
struct uartExpectedT {
    uint32_t autoFlow;
    uint32_t boardFlags;
    uint32_t modemInterrupts;
    // Speed and signature by entry: 0 the hunting speed, 1 to 19 the
    // interface's speed indexes; entries not named must be all zero.
    std::map<uint32_t, std::pair<uint32_t, uint8_t>> speeds;
};

void UartRecordCheck(const uint8_t *record, uint32_t channel, const uartExpectedT &expected)
{
    SCOPED_TRACE(channel);
    EXPECT_EQ(At(record, 0), 420u);
    EXPECT_EQ(At(record, 4), 0u);
    EXPECT_EQ(At(record, 8), channel);
    EXPECT_EQ(At(record, 12), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(record + 28)),
              "UART_LIDX_" + std::to_string(channel));
    EXPECT_EQ(At(record, 68), 0u);                              // channel type
    EXPECT_EQ(At(record, 72), channel);                         // channel number
    EXPECT_EQ(At(record, 76), 0xFF704500u + channel * 0x100);  // register base
    EXPECT_EQ(At(record, 80), 0u);                              // not used by the driver
    EXPECT_EQ(At(record, 84), 26u);                             // the DUART's vector
    EXPECT_EQ(At(record, 88), expected.autoFlow);
    EXPECT_EQ(At(record, 92), expected.boardFlags);
    EXPECT_EQ(At(record, 96), expected.modemInterrupts);
    for (uint32_t entry = 0; entry < 20; ++entry) {
        SCOPED_TRACE(entry);
        const uint8_t *at = record + 100 + entry * 16;
        const auto found = expected.speeds.find(entry);
        const bool configured = found != expected.speeds.end();
        EXPECT_EQ(At(at, 0), 0u);
        EXPECT_EQ(At(at, 4), configured ? found->second.first : 0u);
        EXPECT_EQ(at[8], configured ? found->second.second : 0u);
        EXPECT_EQ(at[9] | at[10] | at[11], 0);
        EXPECT_EQ(At(at, 12), configured ? 1u : 0u);
    }
}

// The default speeds hunting at 115200, each at its speed index: a
// carriage return sent at 9600 or slower is still in its start bit at the
// tenth sample (no stop bit: no byte); 19200, 38400 and 57600 read as
// 0xE0, 0x1C and 0xE6.
const uartExpectedT uartDefaults_g = {0, 0, 0,
                                      {{0, {115200, 0x0D}},
                                       {7, {1200, 0}},
                                       {10, {2400, 0}},
                                       {11, {4800, 0}},
                                       {12, {9600, 0}},
                                       {14, {19200, 0xE0}},
                                       {16, {38400, 0x1C}},
                                       {17, {57600, 0xE6}},
                                       {18, {115200, 0x0D}}}};

TEST(UdsRecord, SerialPortRecordsWithTheDefaults)
{
    const boardDescriptionT board;
    udsMainBoardRecordsT records{};
    UdsMainBoardRecordsBuild(255, 256, &board, &records);
    EXPECT_EQ(records.faults, 0u);
    for (uint32_t channel = 0; channel < 2; ++channel)
        UartRecordCheck(records.uarts[channel].data(), channel, uartDefaults_g);

    // A description that could not be read still gives both ports.
    udsMainBoardRecordsT unread{};
    UdsMainBoardRecordsBuild(255, 256, nullptr, &unread);
    for (uint32_t channel = 0; channel < 2; ++channel)
        UartRecordCheck(unread.uarts[channel].data(), channel, uartDefaults_g);
}

// A "serial" section reaches the records: the hunting speed (and with it
// every signature), the speed list, and each port's own wiring.
TEST(UdsRecord, SerialSectionOfTheDescriptionReachesTheRecords)
{
    const std::string text = R"({"pll_ratio": 8, "serial": {
        "hunt_speed": 9600, "note": "hunting low",
        "speeds": [2400, 4800, 9600, 19200, 115200],
        "ports": [{"modem_lines": true},
                  {"auto_flow": true, "modem_lines": true, "modem_interrupts": true,
                   "label": "aux"}]}})";
    boardDescriptionT board;
    std::string reason;
    ASSERT_TRUE(BoardDescriptionParse(text, &board, &reason)) << reason;
    udsMainBoardRecordsT records{};
    UdsMainBoardRecordsBuild(255, 256, &board, &records);
    EXPECT_EQ(records.faults, 0u);
    // At 9600, 4800 reads as 0xE6 and 2400 is still in its start bit; 19200
    // has a sent edge at the receiver's first sample; a frame at 115200 is
    // over by the second sample, which with a zero at the first reads as 0xFF.
    const std::map<uint32_t, std::pair<uint32_t, uint8_t>> speeds = {
        {0, {9600, 0x0D}},  {10, {2400, 0}},  {11, {4800, 0xE6}},
        {12, {9600, 0x0D}}, {14, {19200, 0}}, {18, {115200, 0xFF}}};
    UartRecordCheck(records.uarts[0].data(), 0, {0, 2, 0, speeds});
    UartRecordCheck(records.uarts[1].data(), 1, {1, 2, 1, speeds});

    // Every speed from 300 up has its index, in whatever order the list
    // names them.
    boardDescriptionT full;
    ASSERT_TRUE(BoardDescriptionParse(
        R"({"serial": {"speeds": [512000, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600,
                                  14400, 19200, 28800, 38400, 57600, 115200]}})",
        &full, &reason))
        << reason;
    UdsMainBoardRecordsBuild(255, 256, &full, &records);
    EXPECT_EQ(At(records.uarts[1].data(), 100 + 19 * 16 + 4), 512000u);
    EXPECT_EQ(At(records.uarts[1].data(), 100 + 5 * 16 + 4), 300u);
    for (uint32_t entry = 1; entry < 20; ++entry)
        EXPECT_EQ(At(records.uarts[1].data(), 100 + entry * 16 + 12), entry >= 5 ? 1u : 0u)
            << entry;

}

// The sampling model on its own: exact multiples, the edge cases where a
// sample lands on a sent edge, and frames without a stop bit.
TEST(UdsRecord, AutobaudSignatureOfACarriageReturn)
{
    struct {
        uint32_t speed;
        uint32_t hunt;
        uint8_t signature;
    } const cases[] = {
        {115200, 115200, 0x0D},  // read as sent
        {57600, 115200, 0xE6},   // each sent bit read twice
        {4800, 9600, 0xE6},      // the same ratio at other speeds
        {38400, 115200, 0x1C},
        {19200, 115200, 0xE0},
        {14400, 115200, 0x80},   // the stop sample is the first data bit
        {28800, 115200, 0},      // the stop sample reads data bit 1 (0)
        {9600, 115200, 0},       // every sample in the start bit
        {115200, 9600, 0xFF},    // a zero at the first sample, then idle
        {76800, 115200, 0},      // sample 1 lands on the start bit's end
        {230400, 115200, 0},     // the start bit ends at the first sample
        {0, 115200, 0},
        {9600, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UdsUartSignatureGet(c.speed, c.hunt), c.signature)
            << c.speed << " at " << c.hunt;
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

// A bad value in the "serial" section fails the description with a reason
// that names the value.
TEST(UdsBoard, BadSerialValuesAreRefusedNamingTheValue)
{
    std::string twenty = R"({"serial": {"speeds": [1200)";
    for (uint32_t speed = 1; speed < 20; ++speed)
        twenty += ", 1200";
    twenty += "]}}";
    struct {
        std::string text;
        const char *reason;
    } const cases[] = {
        {R"({"serial": 5})", "\"serial\" is not an object"},
        {R"({"serial": {"hunt_speed": "fast"}})",
         "\"serial.hunt_speed\" is not a speed from 300 to 1000000"},
        {R"({"serial": {"hunt_speed": 299}})", "\"serial.hunt_speed\" is not a speed"},
        {R"({"serial": {"hunt_speed": 1000001}})", "\"serial.hunt_speed\" is not a speed"},
        {R"({"serial": {"speeds": 9600}})", "\"serial.speeds\" is not a list"},
        {R"({"serial": {"speeds": []}})", "\"serial.speeds\" is empty"},
        {R"({"serial": {"speeds": [9600, 0]}})", "\"serial.speeds[1]\" is not a speed"},
        {R"({"serial": {"speeds": [9600, 19200.5]}})", "\"serial.speeds[1]\" is not a speed"},
        {R"({"serial": {"speeds": [9600, 230400]}})",
         "\"serial.speeds[1]\" is not a speed the serial ports can select"},
        {twenty, "\"serial.speeds\" has more than 19 speeds"},
        {R"({"serial": {"ports": {}}})", "\"serial.ports\" is not a list"},
        {R"({"serial": {"ports": [{}, {}, {}]}})", "\"serial.ports\" has more than 2 ports"},
        {R"({"serial": {"ports": [true]}})", "\"serial.ports[0]\" is not an object"},
        {R"({"serial": {"ports": [{}, {"auto_flow": "yes"}]}})",
         "\"serial.ports[1].auto_flow\" is neither true nor false"},
        {R"({"serial": {"ports": [{"modem_lines": 1}]}})",
         "\"serial.ports[0].modem_lines\" is neither true nor false"},
        {R"({"serial": {"ports": [{"modem_interrupts": null}]}})",
         "\"serial.ports[0].modem_interrupts\" is neither true nor false"},
        {R"({"serial": {"speeds": [9600,]}})", "expected a value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        boardDescriptionT board;
        std::string reason;
        EXPECT_FALSE(BoardDescriptionParse(c.text, &board, &reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
    }
}

}  // namespace
