// The serial ports' record builder and the board-description reader, on
// their own: the serial-port records byte by byte, the autobaud signatures
// and the description's keys.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "uds_server_int.h"
#include "utl_wire.h"

namespace {

uint32_t At(const uint8_t *record, uint32_t offset) { return UtlWireGetU32(record + offset); }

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
    EXPECT_EQ(At(record, 68), 0u);                             // channel type
    EXPECT_EQ(At(record, 72), channel);                        // channel number
    EXPECT_EQ(At(record, 76), 0xFF704500u + channel * 0x100);  // register base
    EXPECT_EQ(At(record, 80), 0u);                             // not used by the driver
    EXPECT_EQ(At(record, 84), 26u);                            // the DUART's vector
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
const uartExpectedT uartDefaults_g = {0,
                                      0,
                                      0,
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
    for (uint32_t channel = 0; channel < 2; ++channel) {
        udsUartRecordT record;
        record.fill(0xA5);  // every byte is written
        UdsRecordUartBuild(channel, board.serial, &record);
        UartRecordCheck(record.data(), channel, uartDefaults_g);
    }
    // A channel beyond the two is the last one.
    udsUartRecordT beyond{};
    UdsRecordUartBuild(7, board.serial, &beyond);
    UartRecordCheck(beyond.data(), 1, uartDefaults_g);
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
    std::array<udsUartRecordT, 2> records{};
    for (uint32_t channel = 0; channel < 2; ++channel)
        UdsRecordUartBuild(channel, board.serial, &records[channel]);
    // At 9600, 4800 reads as 0xE6 and 2400 is still in its start bit; 19200
    // has a sent edge at the receiver's first sample; a frame at 115200 is
    // over by the second sample, which with a zero at the first reads as 0xFF.
    const std::map<uint32_t, std::pair<uint32_t, uint8_t>> speeds = {
        {0, {9600, 0x0D}},  {10, {2400, 0}},  {11, {4800, 0xE6}},
        {12, {9600, 0x0D}}, {14, {19200, 0}}, {18, {115200, 0xFF}}};
    UartRecordCheck(records[0].data(), 0, {0, 2, 0, speeds});
    UartRecordCheck(records[1].data(), 1, {1, 2, 1, speeds});

    // Every speed from 300 up has its index, in whatever order the list
    // names them.
    boardDescriptionT full;
    ASSERT_TRUE(BoardDescriptionParse(
        R"({"serial": {"speeds": [512000, 300, 600, 1200, 1800, 2000, 2400, 4800, 9600,
                                  14400, 19200, 28800, 38400, 57600, 115200]}})",
        &full, &reason))
        << reason;
    UdsRecordUartBuild(1, full.serial, &records[1]);
    EXPECT_EQ(At(records[1].data(), 100 + 19 * 16 + 4), 512000u);
    EXPECT_EQ(At(records[1].data(), 100 + 5 * 16 + 4), 300u);
    for (uint32_t entry = 1; entry < 20; ++entry)
        EXPECT_EQ(At(records[1].data(), 100 + entry * 16 + 12), entry >= 5 ? 1u : 0u) << entry;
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
        {38400, 115200, 0x1C},  {19200, 115200, 0xE0},
        {14400, 115200, 0x80},  // the stop sample is the first data bit
        {28800, 115200, 0},     // the stop sample reads data bit 1 (0)
        {9600, 115200, 0},      // every sample in the start bit
        {115200, 9600, 0xFF},   // a zero at the first sample, then idle
        {76800, 115200, 0},     // sample 1 lands on the start bit's end
        {230400, 115200, 0},    // the start bit ends at the first sample
        {0, 115200, 0},         {9600, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UdsUartSignatureGet(c.speed, c.hunt), c.signature) << c.speed << " at " << c.hunt;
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
