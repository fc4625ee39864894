// The slot test: the slot's lines, the changed latch's reset, and the
// card's raw answers to a fixed series of commands, as a text report.
#include <array>
#include <cstring>

#include "drsd_int.h"
#include "portkern.h"

namespace {

// The report is built in pieces of at most this many characters.
constexpr uint32_t SD_PIECE_CHARACTERS = 80;
constexpr uint32_t SD_WINDOW_SHORT = 20;
constexpr uint32_t SD_WINDOW_LONG = 38;
constexpr uint32_t SD_LINE_BYTES = 12;
// R1 is the first byte other than 0xFF among the first few of a window.
constexpr uint32_t SD_R1_SEARCH = 8;
constexpr uint32_t SD_HEX_DIGITS = 2;
constexpr uint32_t SD_CMD1_PROBES = 5;
constexpr uint32_t SD_CMD1_INTERVAL_US = 100000;

constexpr char SD_TEXT_NEW_LINE[] = "\r\n";
constexpr char SD_TEXT_PRESENCE[] = "SD card is %s";
constexpr char SD_TEXT_PRESENT[] = "present";
constexpr char SD_TEXT_NOT_PRESENT[] = "not present";
constexpr char SD_TEXT_WRITE[] = " and write-%s";
constexpr char SD_TEXT_WRITE_ENABLED[] = "enabled";
constexpr char SD_TEXT_WRITE_PROTECTED[] = "protected";
constexpr char SD_TEXT_PRESENCE_END[] = ".\r\n";
constexpr char SD_TEXT_CHANGED[] = "SD card %s been changed.  Card change reset is %s.\r\n";
constexpr char SD_TEXT_HAS[] = "has";
constexpr char SD_TEXT_HAS_NOT[] = "has not";
constexpr char SD_TEXT_RESET_OK[] = "OK";
constexpr char SD_TEXT_RESET_NOT_OK[] = "NOT OK";
constexpr char SD_TEXT_GOOD[] = "Good";
constexpr char SD_TEXT_BAD[] = "BAD \a*";
constexpr char SD_TEXT_SUMMARY[] = "%s\r\n";
constexpr char SD_TEXT_ALL_GOOD[] = "All SD card responses are good.";
constexpr char SD_TEXT_SOME_BAD[] = "Some SD card responses are bad!";

constexpr char SD_LINE_CMD0[] =
    " SD card response to CMD0  = %X %X %X %X %X %X %X %X %X %X %X %X\r\n";
constexpr char SD_LINE_CMD0_JUDGED[] =
    " SD card response to CMD0  = %X %X %X %X %X %X %X %X %X %X %X %X  %s\r\n";
constexpr char SD_LINE_CMD1[] =
    " SD card response to CMD1  = %X %X %X %X %X %X %X %X %X %X %X %X  %s\r\n";
constexpr char SD_LINE_CMD59[] =
    " SD card response to CMD59 = %X %X %X %X %X %X %X %X %X %X %X %X  %s\r\n";
constexpr char SD_LINE_CMD9[] =
    " SD card response to CMD9  = %X %X %X %X %X %X %X %X %X %X %X %X\r\n";
constexpr char SD_LINE_CMD10[] =
    " SD card response to CMD10 = %X %X %X %X %X %X %X %X %X %X %X %X\r\n";
constexpr char SD_LINE_REGISTER_REST[] =
    "                             %X %X %X %X %X %X %X %X %X %X %X %X  %s\r\n";
constexpr char SD_LINE_CMD13[] =
    " SD card response to CMD13 = %X %X %X %X %X %X %X %X %X %X %X %X  %s\r\n";
constexpr char SD_LINE_CMD58[] =
    " SD card response to CMD58 = %X %X %X %X %X %X %X %X %X %X %X %X  %s\r\n";

// How a probe's window is judged.
enum class sdJudgeT { None, Reset, Ready, Register, Status, Conditions };

struct sdProbeT {
    uint32_t command;
    uint32_t argument;
    uint32_t window;
    const char *line;
    const char *secondLine;  // bytes 12-23 of a register's window, or null
    sdJudgeT judge;
};

using sdWindowT = std::array<uint8_t, SD_WINDOW_LONG>;

struct sdReportT {
    char *text;
    uint32_t limit;
    BOOL allGood;
};

// Prints one piece of the report and appends it within the limit.
template <typename... argumentsT>
void Append(sdReportT &report, const char *format, argumentsT... arguments)
{
    char piece[SD_PIECE_CHARACTERS + 1] = {};
    portPrintToBuffer(piece, sizeof piece, format, arguments...);
    portAppendBounded(report.text, piece, report.limit);
}

// Twelve bytes of a window as two-digit hex, then the verdict.
void LineAppend(sdReportT &report, const char *format, const uint8_t *bytes, const char *verdict)
{
    // "%X" takes the value, then its number of digits.
    const uint32_t digits = SD_HEX_DIGITS;
    Append(report, format, uint32_t{bytes[0]}, digits, uint32_t{bytes[1]}, digits,
           uint32_t{bytes[2]}, digits, uint32_t{bytes[3]}, digits, uint32_t{bytes[4]}, digits,
           uint32_t{bytes[5]}, digits, uint32_t{bytes[6]}, digits, uint32_t{bytes[7]}, digits,
           uint32_t{bytes[8]}, digits, uint32_t{bytes[9]}, digits, uint32_t{bytes[10]}, digits,
           uint32_t{bytes[11]}, digits, verdict);
}

uint32_t R1Index(const sdWindowT &window)
{
    for (uint32_t index = 0; index < SD_R1_SEARCH; ++index)
        if (window[index] != SD_IDLE_BYTE)
            return index;
    return 0;
}

// A register's block: the 16 bytes after the first start token past R1
// carry the CRC16 in the two bytes after them.
bool RegisterBlockGood(const sdWindowT &window, uint32_t r1)
{
    for (uint32_t token = r1 + 1; token + 1 + SD_REGISTER_SIZE + 2 <= window.size(); ++token) {
        if (window[token] != SD_START_TOKEN)
            continue;
        const uint8_t *data = &window[token + 1];
        const uint16_t crc = static_cast<uint16_t>(data[SD_REGISTER_SIZE] << 8 |
                                                   data[SD_REGISTER_SIZE + 1]);
        return drsdCrc16(data, SD_REGISTER_SIZE) == crc;
    }
    return false;
}

bool WindowGood(const sdWindowT &window, sdJudgeT judge)
{
    const uint32_t r1 = R1Index(window);
    const uint8_t response = window[r1];
    switch (judge) {
    case sdJudgeT::None:
        return true;
    case sdJudgeT::Reset:
        return (response & 0xFE) == 0 && window[r1 + 1] == SD_IDLE_BYTE;
    case sdJudgeT::Ready:
        return (response & 0xFA) == 0 && window[r1 + 1] == SD_IDLE_BYTE;
    case sdJudgeT::Register:
        return (response & 0xFE) == 0 && RegisterBlockGood(window, r1);
    case sdJudgeT::Status:
        return (response & 0xFE) == 0 && window[r1 + 1] == 0 && window[r1 + 2] == SD_IDLE_BYTE;
    case sdJudgeT::Conditions:
        return (response & 0xFE) == 0 && window[r1 + 5] == SD_IDLE_BYTE;
    }
    return false;
}

// Sends the probe's command, takes its window and reports it.
void ProbeRun(sdReportT &report, const sdProbeT &probe)
{
    sdWindowT window{};
    window.fill(SD_IDLE_BYTE);
    drsdCommandSend(probe.command, probe.argument);
    drsdReceive(window.data(), probe.window);
    const bool good = WindowGood(window, probe.judge);
    if (probe.judge != sdJudgeT::None && !good)
        report.allGood = FALSE;
    const char *verdict = good ? SD_TEXT_GOOD : SD_TEXT_BAD;
    LineAppend(report, probe.line, window.data(), verdict);
    if (probe.secondLine != nullptr)
        LineAppend(report, probe.secondLine, window.data() + SD_LINE_BYTES, verdict);
}

constexpr sdProbeT SD_PROBE_CMD0 = {0, 0, SD_WINDOW_SHORT, SD_LINE_CMD0, nullptr, sdJudgeT::None};
constexpr sdProbeT SD_PROBE_CMD0_JUDGED = {0, 0, SD_WINDOW_SHORT, SD_LINE_CMD0_JUDGED, nullptr,
                                           sdJudgeT::Reset};
constexpr sdProbeT SD_PROBE_CMD1 = {1, 0, SD_WINDOW_SHORT, SD_LINE_CMD1, nullptr, sdJudgeT::Ready};
// After the clock goes fast.
constexpr sdProbeT SD_PROBES_FAST[] = {
    {59, 1, SD_WINDOW_SHORT, SD_LINE_CMD59, nullptr, sdJudgeT::Reset},
    {9, 0, SD_WINDOW_LONG, SD_LINE_CMD9, SD_LINE_REGISTER_REST, sdJudgeT::Register},
    {10, 0, SD_WINDOW_LONG, SD_LINE_CMD10, SD_LINE_REGISTER_REST, sdJudgeT::Register},
    {13, 0, SD_WINDOW_SHORT, SD_LINE_CMD13, nullptr, sdJudgeT::Status},
    {58, 0, SD_WINDOW_SHORT, SD_LINE_CMD58, nullptr, sdJudgeT::Conditions},
};

// Step 4: the card's answers.
void ProbesRun(sdReportT &report)
{
    drsdClockSet(SD_CLOCK_IDENTIFY_KHZ);
    drsdDummyBytes(SD_WAKE_BYTES);
    drsdSelect();
    ProbeRun(report, SD_PROBE_CMD0);
    ProbeRun(report, SD_PROBE_CMD0_JUDGED);
    for (uint32_t probe = 0; probe < SD_CMD1_PROBES; ++probe) {
        if (probe > 0)
            portDelayUs(SD_CMD1_INTERVAL_US);
        ProbeRun(report, SD_PROBE_CMD1);
    }
    drsdClockSet(SD_CLOCK_DATA_KHZ);
    for (const sdProbeT &probe : SD_PROBES_FAST)
        ProbeRun(report, probe);
    drsdDeselect();
}

}  // namespace

BOOL sdSlotTest(char *report, uint32_t limit, uint32_t *length)
{
    if (length != nullptr)
        *length = 0;
    if (report == nullptr)
        return TRUE;
    report[0] = '\0';
    sdReportT text = {report, limit, TRUE};

    const BOOL present = drsdCardPresent();
    const BOOL writeProtected = drsdSwitchWriteProtected();
    const BOOL changed = drsdCardChanged();
    drsdChangedReset();
    const BOOL stillChanged = drsdCardChanged();

    Append(text, SD_TEXT_NEW_LINE);
    Append(text, SD_TEXT_PRESENCE, present ? SD_TEXT_PRESENT : SD_TEXT_NOT_PRESENT);
    if (present)
        Append(text, SD_TEXT_WRITE,
               writeProtected ? SD_TEXT_WRITE_PROTECTED : SD_TEXT_WRITE_ENABLED);
    Append(text, SD_TEXT_PRESENCE_END);
    if (!present)
        return TRUE;
    Append(text, SD_TEXT_CHANGED, changed ? SD_TEXT_HAS : SD_TEXT_HAS_NOT,
           stillChanged ? SD_TEXT_RESET_NOT_OK : SD_TEXT_RESET_OK);

    ProbesRun(text);
    Append(text, SD_TEXT_NEW_LINE);
    Append(text, SD_TEXT_SUMMARY, text.allGood ? SD_TEXT_ALL_GOOD : SD_TEXT_SOME_BAD);
    if (length != nullptr)
        *length = static_cast<uint32_t>(std::strlen(report));
    return TRUE;
}
