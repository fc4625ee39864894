// The unit's board directory, where the board keeps its media and the state
// of its devices across kernel restarts and power cycles, and the board
// description in it.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "board_directory.h"
#include "board_page.h"
#include "vornak.h"
#include "vornak_board.h"

std::string VornakBoardDirectoryDefault(const std::string &unitId)
{
    const char *given = std::getenv("QUILLON_BOARD_DIR");
    if (given != nullptr && given[0] != '\0')
        return given;
    const char *state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/')
        return std::string(state) + "/quillon/" + unitId;
    const char *home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/state/quillon/" + unitId;
    return "/tmp/quillon/" + unitId;
}

bool VornakBoardDirectoryMake(std::string *path)
{
    std::error_code error;
    std::string reason;
    if (!BoardDirectoryMake(*path, &reason))
        return false;
    const std::filesystem::path absolute = std::filesystem::canonical(*path, error);
    if (error || !std::filesystem::is_directory(absolute, error))
        return false;
    *path = absolute.string();
    return true;
}

// The board description. "board.json" is one JSON object; the keys of
// boardKeys_f are whole numbers, the sections of boardSectionKeys_f (read
// by the kernel and the device models) are checked for syntax and left
// alone, and any other key is noted as unknown.
namespace {

constexpr char BOARD_FILE_NAME[] = "board.json";
constexpr size_t BOARD_FILE_MAX = 1 << 20;
constexpr int JSON_DEPTH_MAX = 32;
constexpr char SERIAL_KEY[] = "serial";
constexpr char SERIAL_UART1_KEY[] = "uart1";
constexpr char SERIAL_UART1_PTY[] = "pty";
constexpr char SERIAL_UART1_SOCKET[] = "socket";

struct boardKeyT {
    const char *name;
    uint32_t vornakBoardT::*field;
    uint32_t minimum;
    uint32_t maximum;
};

// Memory in megabytes must fit a 32-bit byte count once shifted by 20.
constexpr boardKeyT boardKeys_f[] = {
    {"main_board_type", &vornakBoardT::mainBoardType, 0, UINT32_MAX},
    {"memory_mb", &vornakBoardT::memoryMb, 1, 4095},
    {"pll_ratio", &vornakBoardT::pllRatio, 0, UINT32_MAX},
    {"scratch_size", &vornakBoardT::scratchSize, 4096, 0x40000000},
    {"boot_loader_major", &vornakBoardT::bootLoaderMajor, 0, UINT32_MAX},
    {"boot_loader_minor", &vornakBoardT::bootLoaderMinor, 0, UINT32_MAX},
    {"boot_loader_maintenance", &vornakBoardT::bootLoaderMaintenance, 0, UINT32_MAX},
    {"boot_loader_build", &vornakBoardT::bootLoaderBuild, 0, UINT32_MAX},
    {"watchdog_speedup", &vornakBoardT::watchdogSpeedup, 1, 1000},
    {"fallback_size", &vornakBoardT::fallbackSize, 0, 0x1F00000},
    {"module_bays", &vornakBoardT::moduleBays, 0, BOARD_PAGE_MODULE_BAYS},
    {"envmon_speedup", &vornakBoardT::envmonSpeedup, 1, 100},
};

// Keys whose value is one word of a fixed set; the first is the default.
struct boardWordKeyT {
    const char *name;
    const char *words[2];
};
constexpr boardWordKeyT boardWordKeys_f[] = {
    {"reboot", {"allow", "refuse"}},
};

// Sections the kernel and the device models read; "serial" has a key of
// the launcher's too.
constexpr const char *boardSectionKeys_f[] = {SERIAL_KEY, "switch", "ethernet"};

enum class jsonKindT { String, Number, Literal, Composite };

struct jsonValueT {
    jsonKindT kind = jsonKindT::Literal;
    std::string text;
};

struct jsonReaderT {
    const std::string &text;
    size_t at = 0;
    std::string error;
};

bool JsonFail(jsonReaderT *reader, const std::string &what)
{
    if (reader->error.empty())
        reader->error = what + " at byte " + std::to_string(reader->at);
    return false;
}

void JsonSpaceSkip(jsonReaderT *reader)
{
    constexpr std::string_view spaces = " \t\r\n";
    while (reader->at < reader->text.size() &&
           spaces.find(reader->text[reader->at]) != std::string_view::npos)
        ++reader->at;
}

// The next character, or NUL at the end of the text.
char JsonPeek(const jsonReaderT &reader)
{
    return reader.at < reader.text.size() ? reader.text[reader.at] : '\0';
}

bool JsonExpect(jsonReaderT *reader, char wanted)
{
    JsonSpaceSkip(reader);
    if (JsonPeek(*reader) != wanted)
        return JsonFail(reader, std::string("expected '") + wanted + "'");
    ++reader->at;
    return true;
}

void Utf8Append(std::string *out, uint32_t code)
{
    if (code < 0x80) {
        out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out->push_back(static_cast<char>(0xC0 | code >> 6));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xE0 | code >> 12));
        out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

bool JsonStringRead(jsonReaderT *reader, std::string *out)
{
    if (!JsonExpect(reader, '"'))
        return false;
    for (;;) {
        if (reader->at >= reader->text.size())
            return JsonFail(reader, "unterminated string");
        const char c = reader->text[reader->at++];
        if (c == '"')
            return true;
        if (static_cast<unsigned char>(c) < 0x20)
            return JsonFail(reader, "control character in a string");
        if (c != '\\') {
            out->push_back(c);
            continue;
        }
        const char escaped = JsonPeek(*reader);
        ++reader->at;
        const char *simple = std::strchr("\"\\/bfnrt", escaped);
        if (escaped != '\0' && simple != nullptr) {
            out->push_back("\"\\/\b\f\n\r\t"[simple - "\"\\/bfnrt"]);
            continue;
        }
        if (escaped != 'u' || reader->at + 4 > reader->text.size())
            return JsonFail(reader, "bad escape in a string");
        uint32_t code = 0;
        for (int i = 0; i < 4; ++i) {
            const char digit = reader->text[reader->at++];
            if (!std::isxdigit(static_cast<unsigned char>(digit)))
                return JsonFail(reader, "bad escape in a string");
            const int lower = std::tolower(static_cast<unsigned char>(digit));
            const int nibble = std::isdigit(lower) ? lower - '0' : lower - 'a' + 10;
            code = code << 4 | static_cast<uint32_t>(nibble);
        }
        Utf8Append(out, code);
    }
}

bool JsonDigitsRead(jsonReaderT *reader, std::string *out)
{
    const size_t start = reader->at;
    while (std::isdigit(static_cast<unsigned char>(JsonPeek(*reader))))
        out->push_back(reader->text[reader->at++]);
    return reader->at > start || JsonFail(reader, "expected a digit");
}

bool JsonNumberRead(jsonReaderT *reader, std::string *out)
{
    if (JsonPeek(*reader) == '-')
        out->push_back(reader->text[reader->at++]);
    if (!JsonDigitsRead(reader, out))
        return false;
    if (JsonPeek(*reader) == '.') {
        out->push_back(reader->text[reader->at++]);
        if (!JsonDigitsRead(reader, out))
            return false;
    }
    if (JsonPeek(*reader) == 'e' || JsonPeek(*reader) == 'E') {
        out->push_back(reader->text[reader->at++]);
        if (JsonPeek(*reader) == '+' || JsonPeek(*reader) == '-')
            out->push_back(reader->text[reader->at++]);
        if (!JsonDigitsRead(reader, out))
            return false;
    }
    return true;
}

bool JsonValueRead(jsonReaderT *reader, jsonValueT *value, int depth);

// The members of an object or the elements of an array, after its opening
// bracket; each member is handed to visit (key empty for array elements).
template <typename visitT>
bool JsonCompositeRead(jsonReaderT *reader, char close, int depth, visitT visit)
{
    JsonSpaceSkip(reader);
    if (JsonPeek(*reader) == close) {
        ++reader->at;
        return true;
    }
    for (;;) {
        std::string key;
        if (close == '}' && !(JsonStringRead(reader, &key) && JsonExpect(reader, ':')))
            return false;
        jsonValueT value;
        if (!JsonValueRead(reader, &value, depth + 1) || !visit(key, value))
            return false;
        JsonSpaceSkip(reader);
        const char next = JsonPeek(*reader);
        if (next != ',' && next != close)
            return JsonFail(reader, std::string("expected ',' or '") + close + "'");
        ++reader->at;
        if (next == close)
            return true;
    }
}

bool JsonValueRead(jsonReaderT *reader, jsonValueT *value, int depth)
{
    if (depth > JSON_DEPTH_MAX)
        return JsonFail(reader, "nested too deeply");
    JsonSpaceSkip(reader);
    const char c = JsonPeek(*reader);
    if (c == '"') {
        value->kind = jsonKindT::String;
        return JsonStringRead(reader, &value->text);
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c))) {
        value->kind = jsonKindT::Number;
        return JsonNumberRead(reader, &value->text);
    }
    if (c == '{' || c == '[') {
        // The composite's text is kept, for the sections read on their own.
        const size_t begin = reader->at++;
        value->kind = jsonKindT::Composite;
        if (!JsonCompositeRead(reader, c == '{' ? '}' : ']', depth,
                               [](const std::string &, const jsonValueT &) { return true; }))
            return false;
        value->text = reader->text.substr(begin, reader->at - begin);
        return true;
    }
    for (const char *literal : {"true", "false", "null"}) {
        if (reader->text.compare(reader->at, std::strlen(literal), literal) == 0) {
            reader->at += std::strlen(literal);
            value->kind = jsonKindT::Literal;
            value->text = literal;
            return true;
        }
    }
    return JsonFail(reader, "expected a value");
}

// A whole number within the key's range.
bool BoardNumberGet(const boardKeyT &key, const jsonValueT &value, uint32_t *number)
{
    constexpr size_t digitsMax = 10;
    if (value.kind != jsonKindT::Number || value.text.empty() || value.text.size() > digitsMax ||
        value.text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long parsed = std::stoull(value.text);
    if (parsed < key.minimum || parsed > key.maximum)
        return false;
    *number = static_cast<uint32_t>(parsed);
    return true;
}

// The launcher's part of the "serial" section: how serial port 1 reaches
// the user ("uart1": "pty", the default, or "socket"); the rest is the
// kernel's.
bool BoardSerialParse(jsonReaderT *outer, const jsonValueT &value, vornakBoardT *board)
{
    if (value.kind != jsonKindT::Composite || value.text.empty() || value.text[0] != '{')
        return JsonFail(outer, "\"serial\" must be an object");
    jsonReaderT reader{value.text, 1, {}};
    const bool parsed = JsonCompositeRead(&reader, '}', 1, [&](const std::string &name,
                                                              const jsonValueT &member) {
        if (name != SERIAL_UART1_KEY)
            return true;
        if (member.kind != jsonKindT::String ||
            (member.text != SERIAL_UART1_PTY && member.text != SERIAL_UART1_SOCKET))
            return JsonFail(&reader, std::string("\"serial.") + SERIAL_UART1_KEY + "\" must be \"" +
                                         SERIAL_UART1_PTY + "\" or \"" + SERIAL_UART1_SOCKET + "\"");
        board->uart1Socket = member.text == SERIAL_UART1_SOCKET;
        return true;
    });
    if (!parsed && outer->error.empty())
        outer->error = reader.error + " of \"serial\"";
    return parsed;
}

bool BoardParse(const std::string &text, vornakBoardT *board, std::string *error)
{
    jsonReaderT reader{text, 0, {}};
    std::vector<std::string> seen;
    auto member = [&](const std::string &name, const jsonValueT &value) {
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            return JsonFail(&reader, "key \"" + name + "\" given twice");
        seen.push_back(name);
        if (name == SERIAL_KEY && !BoardSerialParse(&reader, value, board))
            return false;
        bool known = std::find(std::begin(boardSectionKeys_f), std::end(boardSectionKeys_f),
                               std::string_view(name)) != std::end(boardSectionKeys_f);
        for (const boardKeyT &key : boardKeys_f) {
            if (name != key.name)
                continue;
            known = true;
            if (!BoardNumberGet(key, value, &(board->*key.field)))
                return JsonFail(&reader, "\"" + name + "\" must be a whole number from " +
                                             std::to_string(key.minimum) + " to " +
                                             std::to_string(key.maximum));
        }
        for (const boardWordKeyT &key : boardWordKeys_f) {
            if (name != key.name)
                continue;
            known = true;
            if (value.kind != jsonKindT::String ||
                (value.text != key.words[0] && value.text != key.words[1]))
                return JsonFail(&reader, "\"" + name + "\" must be \"" + key.words[0] +
                                             "\" or \"" + key.words[1] + "\"");
        }
        if (!known)
            board->unknownKeys.push_back(name);
        return true;
    };
    const bool parsed = JsonExpect(&reader, '{') && JsonCompositeRead(&reader, '}', 0, member);
    JsonSpaceSkip(&reader);
    if (parsed && reader.at == text.size())
        return true;
    JsonFail(&reader, "text after the object");
    *error = reader.error;
    return false;
}

std::string BoardDefaultText()
{
    const vornakBoardT defaults;
    std::string text = "{\n";
    for (const boardKeyT &key : boardKeys_f) {
        text += std::string("  \"") + key.name + "\": " + std::to_string(defaults.*key.field) +
                ",\n";
    }
    for (const boardWordKeyT &key : boardWordKeys_f) {
        text += std::string("  \"") + key.name + "\": \"" + key.words[0] + "\"";
        text += &key == &boardWordKeys_f[std::size(boardWordKeys_f) - 1] ? "\n" : ",\n";
    }
    return text + "}\n";
}

bool FileRead(const std::string &path, std::string *text, std::string *error)
{
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *error = std::strerror(errno);
        return false;
    }
    text->resize(BOARD_FILE_MAX + 1);
    const size_t count = std::fread(text->data(), 1, text->size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || count > BOARD_FILE_MAX) {
        *error = failed ? std::string("read failed")
                        : "larger than " + std::to_string(BOARD_FILE_MAX) + " bytes";
        return false;
    }
    text->resize(count);
    return true;
}

}  // namespace

bool VornakFileReplace(const std::string &path, const void *data, size_t size, std::string *error)
{
    return BoardFileReplace(path, data, size, error);
}

bool VornakBoardLoad(const std::string &directory, vornakBoardT *board, std::string *error)
{
    const std::string path = directory + "/" + BOARD_FILE_NAME;
    std::error_code missing;
    if (!std::filesystem::exists(path, missing)) {
        const std::string text = BoardDefaultText();
        if (!VornakFileReplace(path, text.data(), text.size(), error))
            return false;
    }
    std::string text;
    std::string reason;
    *board = {};
    if (FileRead(path, &text, &reason) && BoardParse(text, board, &reason))
        return true;
    *error = path + ": " + reason;
    return false;
}

void VornakBoardUnknownKeysReport(const std::string &directory, const vornakBoardT &board)
{
    for (std::string key : board.unknownKeys) {
        // A key is the file's text: its control characters do not reach
        // the terminal.
        std::replace_if(key.begin(), key.end(),
                        [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; },
                        '?');
        std::fprintf(stderr, "vornak: %s/%s: unknown key \"%s\" ignored\n", directory.c_str(),
                     BOARD_FILE_NAME, key.c_str());
    }
}

bool VornakBoardPrepare(const std::string &directory, vornakBoardT *board, std::string *error)
{
    return VornakBoardLoad(directory, board, error) &&
           VornakScratchPrepare(directory, *board, error);
}
