// The clock chip's contents as "rtc.json" holds them: one record
// {"offset": N, "registers": "16 hex digits", "ram": "62 hex digits",
// "writeProtect": 0|1}. A running clock is kept as its offset from the
// host's UTC, so it has run on while the board was off; a clock that
// stands still is kept as its registers.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board_model_rtc_int.h"

namespace {

constexpr char hexDigits_f[] = "0123456789abcdef";
// The times the clock registers hold: 1980-01-01 00:00:00 to
// 2079-12-31 23:59:59.
constexpr int64_t chipSecondsFirst_f = 315532800;
constexpr int64_t chipSecondsLast_f = 3471292799;

std::string hexFormat(const uint8_t *bytes, size_t count)
{
    std::string text;
    for (size_t index = 0; index < count; ++index) {
        text += hexDigits_f[bytes[index] >> 4];
        text += hexDigits_f[bytes[index] & 0x0F];
    }
    return text;
}

int hexDigit(char c)
{
    const char *at = std::strchr(hexDigits_f, c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c);
    return c != '\0' && at != nullptr ? static_cast<int>(at - hexDigits_f) : -1;
}

// The text after `"key":` (blanks skipped); nullptr when the key is missing.
const char *valueFind(const std::string &text, const char *key)
{
    const std::string quoted = std::string("\"") + key + "\"";
    const size_t at = text.find(quoted);
    if (at == std::string::npos)
        return nullptr;
    const char *cursor = text.c_str() + at + quoted.size();
    while (*cursor == ' ')
        ++cursor;
    if (*cursor != ':')
        return nullptr;
    ++cursor;
    while (*cursor == ' ')
        ++cursor;
    return cursor;
}

BOOL numberGet(const std::string &text, const char *key, int64_t *value)
{
    const char *cursor = valueFind(text, key);
    if (cursor == nullptr)
        return FALSE;
    char *end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(cursor, &end, 10);
    if (end == cursor || errno != 0 || (*end != ',' && *end != '}' && *end != ' '))
        return FALSE;
    *value = parsed;
    return TRUE;
}

BOOL bytesGet(const std::string &text, const char *key, uint8_t *bytes, size_t count)
{
    const char *cursor = valueFind(text, key);
    if (cursor == nullptr || *cursor != '"')
        return FALSE;
    ++cursor;
    for (size_t index = 0; index < count; ++index) {
        const int high = hexDigit(cursor[2 * index]);
        const int low = high < 0 ? -1 : hexDigit(cursor[2 * index + 1]);
        if (low < 0)
            return FALSE;
        bytes[index] = static_cast<uint8_t>(high << 4 | low);
    }
    return cursor[2 * count] == '"' ? TRUE : FALSE;
}

}  // namespace

std::string BoardModelRtcContentsFormat(const boardRtcContentsT &contents, int64_t hostNow)
{
    const boardRtcRegistersT registers = BoardModelRtcRegistersAt(contents, hostNow);
    int64_t seconds = 0;
    const BOOL runs = BoardModelRtcRunning(registers, &seconds);
    const int64_t offset = runs ? seconds - hostNow : 0;
    const int writeProtect =
        (registers[BOARD_RTC_WRITE_PROTECT_REGISTER] & BOARD_RTC_WRITE_PROTECT) != 0 ? 1 : 0;
    char text[256];
    std::snprintf(text, sizeof text,
                  "{\"offset\": %" PRId64 ", \"registers\": \"%s\", \"ram\": \"%s\", "
                  "\"writeProtect\": %d}\n",
                  offset, hexFormat(registers.data(), registers.size()).c_str(),
                  hexFormat(contents.ram.data(), contents.ram.size()).c_str(), writeProtect);
    return text;
}

BOOL BoardModelRtcContentsParse(const std::string &text, int64_t hostNow,
                                boardRtcContentsT *contents, std::string *reason)
{
    boardRtcContentsT parsed{};
    int64_t offset = 0;
    int64_t writeProtect = 0;
    if (!numberGet(text, "offset", &offset) || !numberGet(text, "writeProtect", &writeProtect) ||
        (writeProtect != 0 && writeProtect != 1) ||
        !bytesGet(text, "registers", parsed.registers.data(), parsed.registers.size()) ||
        !bytesGet(text, "ram", parsed.ram.data(), parsed.ram.size())) {
        *reason = "not a record of offset, registers, ram and writeProtect";
        return FALSE;
    }
    uint8_t &control = parsed.registers[BOARD_RTC_WRITE_PROTECT_REGISTER];
    control = writeProtect != 0 ? control | BOARD_RTC_WRITE_PROTECT
                                : control & ~BOARD_RTC_WRITE_PROTECT;
    // A running clock reads host time + offset from now on, which must be
    // a time its registers can hold.
    int64_t seconds = 0;
    const BOOL runs = BoardModelRtcRunning(parsed.registers, &seconds);
    if (runs && (offset < chipSecondsFirst_f - hostNow || offset > chipSecondsLast_f - hostNow)) {
        *reason = "offset out of range";
        return FALSE;
    }
    parsed.setAt = runs ? seconds - offset : hostNow;
    *contents = parsed;
    return TRUE;
}
