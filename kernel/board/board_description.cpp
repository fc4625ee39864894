// Reads the board description "board.json" (see board_description.h) with a
// small JSON reader that keeps only the whole-number and word keys it names
// and the serial ports' section.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "os.h"
#include "board_description.h"
#include "board_model_module.h"

namespace {

constexpr char boardFileName_f[] = "board.json";
constexpr size_t boardFileMax_f = 1 << 20;
constexpr int depthMax_f = 32;
constexpr size_t digitsMax_f = 10;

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

// A top-level value as the keys need it: a number's text or a string's.
struct scalarT {
    std::string text;
    BOOL isString = FALSE;
};

struct readerT {
    std::string_view text;
    size_t at;
    std::string *reason;
};

BOOL fail_f(readerT *reader, const char *what)
{
    *reader->reason = std::string(what) + " at byte " + std::to_string(reader->at);
    return FALSE;
}

void spaceSkip_f(readerT *reader)
{
    constexpr std::string_view spaces = " \t\r\n";
    while (reader->at < reader->text.size() &&
           spaces.find(reader->text[reader->at]) != std::string_view::npos)
        ++reader->at;
}

char peek_f(const readerT &reader)
{
    return reader.at < reader.text.size() ? reader.text[reader.at] : '\0';
}

BOOL expect_f(readerT *reader, char wanted)
{
    spaceSkip_f(reader);
    if (peek_f(*reader) != wanted)
        return fail_f(reader, wanted == '"' ? "expected a string" : "unexpected character");
    ++reader->at;
    return TRUE;
}

// A string after its opening quote; escapes are kept as written (key names
// carry none), \" does not end it.
BOOL stringRead_f(readerT *reader, std::string *out)
{
    if (!expect_f(reader, '"'))
        return FALSE;
    while (reader->at < reader->text.size()) {
        const char c = reader->text[reader->at++];
        if (c == '"')
            return TRUE;
        if (static_cast<unsigned char>(c) < 0x20)
            return fail_f(reader, "control character in a string");
        if (c == '\\') {
            if (reader->at >= reader->text.size())
                break;
            out->push_back(c);
            out->push_back(reader->text[reader->at++]);
            continue;
        }
        out->push_back(c);
    }
    return fail_f(reader, "unterminated string");
}

// A number's text: sign, digits, fraction and exponent.
BOOL numberRead_f(readerT *reader, std::string *out)
{
    constexpr std::string_view numberCharacters = "+-.eE0123456789";
    const size_t start = reader->at;
    while (reader->at < reader->text.size() &&
           numberCharacters.find(reader->text[reader->at]) != std::string_view::npos)
        out->push_back(reader->text[reader->at++]);
    return reader->at > start && std::isdigit(static_cast<unsigned char>(out->back()))
               ? TRUE
               : fail_f(reader, "bad number");
}

BOOL valueRead_f(readerT *reader, int depth, scalarT *scalar);

// The members of an object or the elements of an array after the opening
// bracket; member(key, depth) reads each value (the key is empty for an
// array's elements) and applies it.
template <typename memberT>
BOOL compositeRead_f(readerT *reader, char close, int depth, memberT member)
{
    spaceSkip_f(reader);
    if (peek_f(*reader) == close) {
        ++reader->at;
        return TRUE;
    }
    for (;;) {
        std::string key;
        if (close == '}' && !(stringRead_f(reader, &key) && expect_f(reader, ':')))
            return FALSE;
        if (!member(key, depth + 1))
            return FALSE;
        spaceSkip_f(reader);
        const char next = peek_f(*reader);
        if (next != ',' && next != close)
            return fail_f(reader, "expected ',' or the closing bracket");
        ++reader->at;
        if (next == close)
            return TRUE;
    }
}

// One value; a number's, a string's or a literal's text goes to *scalar,
// an object or an array is checked and leaves it empty.
BOOL valueRead_f(readerT *reader, int depth, scalarT *scalar)
{
    if (depth > depthMax_f)
        return fail_f(reader, "nested too deeply");
    spaceSkip_f(reader);
    const char c = peek_f(*reader);
    if (c == '"') {
        scalar->isString = TRUE;
        return stringRead_f(reader, &scalar->text);
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
        return numberRead_f(reader, &scalar->text);
    if (c == '{' || c == '[') {
        ++reader->at;
        return compositeRead_f(reader, c == '{' ? '}' : ']', depth,
                               [reader](const std::string &, int inner) {
                                   scalarT skipped;
                                   return valueRead_f(reader, inner, &skipped);
                               });
    }
    for (const std::string_view literal : {"true", "false", "null"}) {
        if (reader->text.substr(reader->at, literal.size()) == literal) {
            reader->at += literal.size();
            scalar->text = literal;
            return TRUE;
        }
    }
    return fail_f(reader, "expected a value");
}

BOOL wholeNumberGet_f(const std::string &text, uint32_t *value)
{
    if (text.empty() || text.size() > digitsMax_f ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return FALSE;
    const unsigned long long parsed = std::stoull(text);
    if (parsed > UINT32_MAX)
        return FALSE;
    *value = static_cast<uint32_t>(parsed);
    return TRUE;
}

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

// A fault of the section: the reason names the value by its path
// ("serial.ports[1].auto_flow").
BOOL serialFail_f(readerT *reader, const std::string &path, const std::string &what)
{
    *reader->reason = "\"" + path + "\" " + what;
    return FALSE;
}

std::string speedRange_f()
{
    return "is not a speed from " + std::to_string(BOARD_SERIAL_SPEED_MIN) + " to " +
           std::to_string(BOARD_SERIAL_SPEED_MAX);
}

BOOL speedGet_f(const scalarT &value, uint32_t *speed)
{
    uint32_t parsed = 0;
    if (value.isString || !wholeNumberGet_f(value.text, &parsed) ||
        parsed < BOARD_SERIAL_SPEED_MIN || parsed > BOARD_SERIAL_SPEED_MAX)
        return FALSE;
    *speed = parsed;
    return TRUE;
}

BOOL flagGet_f(const scalarT &value, BOOL *flag)
{
    if (value.isString || (value.text != "true" && value.text != "false"))
        return FALSE;
    *flag = value.text == "true" ? TRUE : FALSE;
    return TRUE;
}

// Steps into an object or a list: TRUE when the next value opens with `open`.
BOOL compositeOpen_f(readerT *reader, char open)
{
    spaceSkip_f(reader);
    if (peek_f(*reader) != open)
        return FALSE;
    ++reader->at;
    return TRUE;
}

// One port's object: its flags; other keys are skipped.
BOOL serialPortRead_f(readerT *reader, int depth, const std::string &path, boardSerialPortT *port)
{
    if (!compositeOpen_f(reader, '{'))
        return serialFail_f(reader, path, "is not an object");
    return compositeRead_f(reader, '}', depth, [&](const std::string &key, int inner) {
        scalarT value;
        if (!valueRead_f(reader, inner, &value))
            return FALSE;
        for (const serialFlagKeyT &flag : serialFlagKeys_f)
            if (key == flag.name && !flagGet_f(value, &(port->*flag.field)))
                return serialFail_f(reader, path + "." + key, "is neither true nor false");
        return TRUE;
    });
}

// The ports' list: port 0, then port 1; fewer keep the defaults of the rest.
BOOL serialPortsRead_f(readerT *reader, int depth, boardSerialT *serial)
{
    const std::string path = std::string(serialKey_f) + "." + serialPortsKey_f;
    if (!compositeOpen_f(reader, '['))
        return serialFail_f(reader, path, "is not a list");
    uint32_t count = 0;
    return compositeRead_f(reader, ']', depth, [&](const std::string &, int inner) {
        if (count == BOARD_SERIAL_PORTS)
            return serialFail_f(reader, path,
                                "has more than " + std::to_string(BOARD_SERIAL_PORTS) + " ports");
        const std::string portPath = path + "[" + std::to_string(count) + "]";
        return serialPortRead_f(reader, inner, portPath, &serial->ports[count++]);
    });
}

// The selectable speeds: 1 to BOARD_SERIAL_SPEEDS_MAX of them; they replace
// the default list whole.
BOOL serialSpeedsRead_f(readerT *reader, int depth, boardSerialT *serial)
{
    const std::string path = std::string(serialKey_f) + "." + serialSpeedsKey_f;
    if (!compositeOpen_f(reader, '['))
        return serialFail_f(reader, path, "is not a list");
    std::array<uint32_t, BOARD_SERIAL_SPEEDS_MAX> speeds{};
    uint32_t count = 0;
    const BOOL read = compositeRead_f(reader, ']', depth, [&](const std::string &, int inner) {
        scalarT value;
        if (!valueRead_f(reader, inner, &value))
            return FALSE;
        if (count == BOARD_SERIAL_SPEEDS_MAX)
            return serialFail_f(reader, path,
                                "has more than " + std::to_string(BOARD_SERIAL_SPEEDS_MAX) +
                                    " speeds");
        if (!speedGet_f(value, &speeds[count]))
            return serialFail_f(reader, path + "[" + std::to_string(count) + "]", speedRange_f());
        if (std::find(BOARD_SERIAL_INDEX_SPEEDS.begin(), BOARD_SERIAL_INDEX_SPEEDS.end(),
                      speeds[count]) == BOARD_SERIAL_INDEX_SPEEDS.end())
            return serialFail_f(reader, path + "[" + std::to_string(count) + "]",
                                "is not a speed the serial ports can select");
        ++count;
        return TRUE;
    });
    if (!read)
        return FALSE;
    if (count == 0)
        return serialFail_f(reader, path, "is empty");
    serial->speeds = speeds;
    serial->speedCount = count;
    return TRUE;
}

// The "serial" object; keys it does not name are skipped.
BOOL serialRead_f(readerT *reader, int depth, boardSerialT *serial)
{
    if (!compositeOpen_f(reader, '{'))
        return serialFail_f(reader, serialKey_f, "is not an object");
    return compositeRead_f(reader, '}', depth, [&](const std::string &key, int inner) {
        if (key == serialSpeedsKey_f)
            return serialSpeedsRead_f(reader, inner, serial);
        if (key == serialPortsKey_f)
            return serialPortsRead_f(reader, inner, serial);
        scalarT value;
        if (!valueRead_f(reader, inner, &value))
            return FALSE;
        if (key == serialHuntSpeedKey_f && !speedGet_f(value, &serial->huntSpeed))
            return serialFail_f(reader, std::string(serialKey_f) + "." + key, speedRange_f());
        if (key == serialPacedKey_f && !flagGet_f(value, &serial->paced))
            return serialFail_f(reader, std::string(serialKey_f) + "." + key,
                                "is neither true nor false");
        return TRUE;
    });
}

}  // namespace

BOOL BoardDescriptionParse(std::string_view text, boardDescriptionT *board, std::string *reason)
{
    readerT reader{text, 0, reason};
    auto member = [&](const std::string &name, int depth) {
        if (name == serialKey_f)
            return serialRead_f(&reader, depth, &board->serial);
        scalarT value;
        if (!valueRead_f(&reader, depth, &value))
            return FALSE;
        for (const boardKeyT &key : boardKeys_f) {
            if (name != key.name)
                continue;
            uint32_t number = 0;
            if (value.isString || !wholeNumberGet_f(value.text, &number)) {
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
    if (!expect_f(&reader, '{') || !compositeRead_f(&reader, '}', 0, member))
        return FALSE;
    spaceSkip_f(&reader);
    return reader.at == text.size() ? TRUE : fail_f(&reader, "text after the object");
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
