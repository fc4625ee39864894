// Reads the board description "board.json" (see board_description.h): the
// whole-number and word keys it names and the serial ports' section; the
// switch and Ethernet sections have their own files.
#include <algorithm>
#include <cstdio>

#include "os.h"
#include "board_description.h"
#include "board_description_int.h"
#include "board_model_module.h"

namespace {

constexpr char boardFileName_f[] = "board.json";
constexpr size_t boardFileMax_f = 1 << 20;
constexpr char switchKey_f[] = "switch";
constexpr char ethernetKey_f[] = "ethernet";

// Whole-number keys, each with its largest value.
struct boardKeyT {
    const char *name;
    uint32_t boardDescriptionT::*field;
    uint32_t maximum;
};

constexpr boardKeyT boardKeys_f[] = {
    {"pll_ratio", &boardDescriptionT::pllRatio, UINT32_MAX},
    {"main_board_type", &boardDescriptionT::mainBoardType, UINT32_MAX},
    {"module_bays", &boardDescriptionT::moduleBays, BOARD_MODULE_BAYS},
    {"envmon_speedup", &boardDescriptionT::envmonSpeedup, BOARD_ENVMON_SPEEDUP_MAX},
};

// Keys whose value is one of two words, the first giving TRUE.
struct boardWordKeyT {
    const char *name;
    const char *yes;
    const char *no;
    BOOL boardDescriptionT::*field;
};

constexpr boardWordKeyT boardWordKeys_f[] = {
    {"reboot", "allow", "refuse", &boardDescriptionT::rebootAllowed},
};

// ---------------------------------------------------------------- the serial section

constexpr char serialKey_f[] = "serial";
constexpr char serialHuntSpeedKey_f[] = "hunt_speed";
constexpr char serialSpeedsKey_f[] = "speeds";
constexpr char serialPortsKey_f[] = "ports";
constexpr char serialPacedKey_f[] = "paced";

struct serialFlagKeyT {
    const char *name;
    BOOL boardSerialPortT::*field;
};

constexpr serialFlagKeyT serialFlagKeys_f[] = {
    {"auto_flow", &boardSerialPortT::autoFlow},
    {"modem_lines", &boardSerialPortT::modemLines},
    {"modem_interrupts", &boardSerialPortT::modemInterrupts},
};

std::string speedRange_f()
{
    return "is not a speed from " + std::to_string(BOARD_SERIAL_SPEED_MIN) + " to " +
           std::to_string(BOARD_SERIAL_SPEED_MAX);
}

BOOL speedGet_f(const boardJsonScalarT &value, uint32_t *speed)
{
    uint32_t parsed = 0;
    if (value.isString || !BoardJsonWholeNumberGet(value.text, &parsed) ||
        parsed < BOARD_SERIAL_SPEED_MIN || parsed > BOARD_SERIAL_SPEED_MAX)
        return FALSE;
    *speed = parsed;
    return TRUE;
}

// One port's object: its flags; other keys are skipped.
BOOL serialPortRead_f(boardJsonReaderT *reader, int depth, const std::string &path,
                      boardSerialPortT *port)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, path, "is not an object");
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        boardJsonScalarT value;
        if (!BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        for (const serialFlagKeyT &flag : serialFlagKeys_f)
            if (key == flag.name && !BoardJsonFlagGet(value, &(port->*flag.field)))
                return BoardJsonPathFail(reader, path + "." + key, "is neither true nor false");
        return TRUE;
    });
}

// The ports' list: port 0, then port 1; fewer keep the defaults of the rest.
BOOL serialPortsRead_f(boardJsonReaderT *reader, int depth, boardSerialT *serial)
{
    const std::string path = std::string(serialKey_f) + "." + serialPortsKey_f;
    if (!BoardJsonCompositeOpen(reader, '['))
        return BoardJsonPathFail(reader, path, "is not a list");
    uint32_t count = 0;
    return BoardJsonCompositeRead(reader, ']', depth, [&](const std::string &, int inner) {
        if (count == BOARD_SERIAL_PORTS)
            return BoardJsonPathFail(
                reader, path, "has more than " + std::to_string(BOARD_SERIAL_PORTS) + " ports");
        const std::string portPath = path + "[" + std::to_string(count) + "]";
        return serialPortRead_f(reader, inner, portPath, &serial->ports[count++]);
    });
}

// The selectable speeds: 1 to BOARD_SERIAL_SPEEDS_MAX of them; they replace
// the default list whole.
BOOL serialSpeedsRead_f(boardJsonReaderT *reader, int depth, boardSerialT *serial)
{
    const std::string path = std::string(serialKey_f) + "." + serialSpeedsKey_f;
    if (!BoardJsonCompositeOpen(reader, '['))
        return BoardJsonPathFail(reader, path, "is not a list");
    std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> speeds{};
    uint32_t count = 0;
    const BOOL read =
        BoardJsonCompositeRead(reader, ']', depth, [&](const std::string &, int inner) {
            boardJsonScalarT value;
            if (!BoardJsonValueRead(reader, inner, &value))
                return FALSE;
            if (count == BOARD_SERIAL_SPEEDS_MAX)
                return BoardJsonPathFail(reader, path,
                                         "has more than " +
                                             std::to_string(BOARD_SERIAL_SPEEDS_MAX) + " speeds");
            if (!speedGet_f(value, &speeds[count]))
                return BoardJsonPathFail(reader, path + "[" + std::to_string(count) + "]",
                                         speedRange_f());
            if (std::find(BOARD_SERIAL_INDEX_SPEEDS.begin(), BOARD_SERIAL_INDEX_SPEEDS.end(),
                          speeds[count]) == BOARD_SERIAL_INDEX_SPEEDS.end())
                return BoardJsonPathFail(reader, path + "[" + std::to_string(count) + "]",
                                         "is not a speed the serial ports can select");
            ++count;
            return TRUE;
        });
    if (!read)
        return FALSE;
    if (count == 0)
        return BoardJsonPathFail(reader, path, "is empty");
    serial->speeds = speeds;
    serial->speedCount = count;
    return TRUE;
}

// The "serial" object; keys it does not name are skipped.
BOOL serialRead_f(boardJsonReaderT *reader, int depth, boardSerialT *serial)
{
    if (!BoardJsonCompositeOpen(reader, '{'))
        return BoardJsonPathFail(reader, serialKey_f, "is not an object");
    return BoardJsonCompositeRead(reader, '}', depth, [&](const std::string &key, int inner) {
        if (key == serialSpeedsKey_f)
            return serialSpeedsRead_f(reader, inner, serial);
        if (key == serialPortsKey_f)
            return serialPortsRead_f(reader, inner, serial);
        boardJsonScalarT value;
        if (!BoardJsonValueRead(reader, inner, &value))
            return FALSE;
        if (key == serialHuntSpeedKey_f && !speedGet_f(value, &serial->huntSpeed))
            return BoardJsonPathFail(reader, std::string(serialKey_f) + "." + key, speedRange_f());
        if (key == serialPacedKey_f && !BoardJsonFlagGet(value, &serial->paced))
            return BoardJsonPathFail(reader, std::string(serialKey_f) + "." + key,
                                     "is neither true nor false");
        return TRUE;
    });
}

}  // namespace

BOOL BoardDescriptionParse(std::string_view text, boardDescriptionT *board, std::string *reason)
{
    boardJsonReaderT reader{text, 0, reason};
    auto member = [&](const std::string &name, int depth) {
        if (name == serialKey_f)
            return serialRead_f(&reader, depth, &board->serial);
        if (name == switchKey_f)
            return BoardSwitchRead(&reader, depth, &board->switchModel);
        if (name == ethernetKey_f)
            return BoardEthernetRead(&reader, depth, &board->ethernet);
        boardJsonScalarT value;
        if (!BoardJsonValueRead(&reader, depth, &value))
            return FALSE;
        for (const boardKeyT &key : boardKeys_f) {
            if (name != key.name)
                continue;
            uint32_t number = 0;
            if (value.isString || !BoardJsonWholeNumberGet(value.text, &number)) {
                *reason = "\"" + name + "\" is not a whole number";
                return FALSE;
            }
            if (number > key.maximum) {
                *reason = "\"" + name + "\" is larger than " + std::to_string(key.maximum);
                return FALSE;
            }
            board->*key.field = number;
        }
        for (const boardWordKeyT &key : boardWordKeys_f) {
            if (name != key.name)
                continue;
            if (!value.isString || (value.text != key.yes && value.text != key.no)) {
                *reason = "\"" + name + "\" is neither \"" + key.yes + "\" nor \"" + key.no + "\"";
                return FALSE;
            }
            board->*key.field = value.text == key.yes ? TRUE : FALSE;
        }
        return TRUE;
    };
    if (!BoardJsonExpect(&reader, '{') || !BoardJsonCompositeRead(&reader, '}', 0, member))
        return FALSE;
    BoardJsonSpaceSkip(&reader);
    return reader.at == text.size() ? TRUE : BoardJsonFail(&reader, "text after the object");
}

BOOL BoardDescriptionRead(boardDescriptionT *board, std::string *reason)
{
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success) {
        *reason = "no board directory";
        return FALSE;
    }
    const std::string path = std::string(directory) + "/" + boardFileName_f;
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *reason = std::string(boardFileName_f) + " cannot be opened";
        return FALSE;
    }
    std::string text(boardFileMax_f + 1, '\0');
    const size_t count = std::fread(text.data(), 1, text.size(), file);
    const BOOL failed = std::ferror(file) != 0 ? TRUE : FALSE;
    std::fclose(file);
    if (failed || count > boardFileMax_f) {
        *reason = std::string(boardFileName_f) + (failed ? " cannot be read" : " is too large");
        return FALSE;
    }
    text.resize(count);
    return BoardDescriptionParse(text, board, reason);
}
