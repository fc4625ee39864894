// Reads the board description "board.json" (see board_description.h) with a
// small JSON reader that keeps only the whole-number and word keys it names.
#include <cctype>
#include <cstdio>

#include "os.h"
#include "board_description.h"

namespace {

constexpr char boardFileName_f[] = "board.json";
constexpr size_t boardFileMax_f = 1 << 20;
constexpr int depthMax_f = 32;
constexpr size_t digitsMax_f = 10;

struct boardKeyT {
    const char *name;
    uint32_t boardDescriptionT::*field;
};

constexpr boardKeyT boardKeys_f[] = {
    {"pll_ratio", &boardDescriptionT::pllRatio},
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
// bracket; at the top level each member's key and number go to visit.
template <typename visitT>
BOOL compositeRead_f(readerT *reader, char close, int depth, visitT visit)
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
        scalarT scalar;
        if (!valueRead_f(reader, depth + 1, &scalar) || !visit(key, scalar))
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

// One value; a number's or a string's text goes to *scalar, any other
// value leaves it empty.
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
                               [](const std::string &, const scalarT &) { return TRUE; });
    }
    for (const std::string_view literal : {"true", "false", "null"}) {
        if (reader->text.substr(reader->at, literal.size()) == literal) {
            reader->at += literal.size();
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

}  // namespace

BOOL BoardDescriptionParse(std::string_view text, boardDescriptionT *board, std::string *reason)
{
    readerT reader{text, 0, reason};
    auto member = [&](const std::string &name, const scalarT &value) {
        for (const boardKeyT &key : boardKeys_f)
            if (name == key.name &&
                (value.isString || !wholeNumberGet_f(value.text, &(board->*key.field)))) {
                *reason = "\"" + name + "\" is not a whole number";
                return FALSE;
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
