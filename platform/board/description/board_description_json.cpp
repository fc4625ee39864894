// The JSON reader of the board description (see board_description_int.h).
#include <algorithm>
#include <cctype>

#include "board_description_int.h"

namespace {

constexpr int depthMax_f = 32;
constexpr size_t digitsMax_f = 10;

// A number's text: sign, digits, fraction and exponent.
BOOL numberRead_f(boardJsonReaderT *reader, std::string *out)
{
    constexpr std::string_view numberCharacters = "+-.eE0123456789";
    const size_t start = reader->at;
    while (reader->at < reader->text.size() &&
           numberCharacters.find(reader->text[reader->at]) != std::string_view::npos)
        out->push_back(reader->text[reader->at++]);
    return reader->at > start && std::isdigit(static_cast<unsigned char>(out->back()))
               ? TRUE
               : BoardJsonFail(reader, "bad number");
}

}  // namespace

BOOL BoardJsonFail(boardJsonReaderT *reader, const char *what)
{
    *reader->reason = std::string(what) + " at byte " + std::to_string(reader->at);
    return FALSE;
}

void BoardJsonSpaceSkip(boardJsonReaderT *reader)
{
    constexpr std::string_view spaces = " \t\r\n";
    while (reader->at < reader->text.size() &&
           spaces.find(reader->text[reader->at]) != std::string_view::npos)
        ++reader->at;
}

char BoardJsonPeek(const boardJsonReaderT &reader)
{
    return reader.at < reader.text.size() ? reader.text[reader.at] : '\0';
}

BOOL BoardJsonExpect(boardJsonReaderT *reader, char wanted)
{
    BoardJsonSpaceSkip(reader);
    if (BoardJsonPeek(*reader) != wanted)
        return BoardJsonFail(reader, wanted == '"' ? "expected a string" : "unexpected character");
    ++reader->at;
    return TRUE;
}

BOOL BoardJsonStringRead(boardJsonReaderT *reader, std::string *out)
{
    if (!BoardJsonExpect(reader, '"'))
        return FALSE;
    while (reader->at < reader->text.size()) {
        const char c = reader->text[reader->at++];
        if (c == '"')
            return TRUE;
        if (static_cast<unsigned char>(c) < 0x20)
            return BoardJsonFail(reader, "control character in a string");
        if (c == '\\') {
            if (reader->at >= reader->text.size())
                break;
            out->push_back(c);
            out->push_back(reader->text[reader->at++]);
            continue;
        }
        out->push_back(c);
    }
    return BoardJsonFail(reader, "unterminated string");
}

BOOL BoardJsonValueRead(boardJsonReaderT *reader, int depth, boardJsonScalarT *scalar)
{
    if (depth > depthMax_f)
        return BoardJsonFail(reader, "nested too deeply");
    BoardJsonSpaceSkip(reader);
    const char c = BoardJsonPeek(*reader);
    if (c == '"') {
        scalar->isString = TRUE;
        return BoardJsonStringRead(reader, &scalar->text);
    }
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
        return numberRead_f(reader, &scalar->text);
    if (c == '{' || c == '[') {
        ++reader->at;
        return BoardJsonCompositeRead(reader, c == '{' ? '}' : ']', depth,
                                      [reader](const std::string &, int inner) {
                                          boardJsonScalarT skipped;
                                          return BoardJsonValueRead(reader, inner, &skipped);
                                      });
    }
    for (const std::string_view literal : {"true", "false", "null"}) {
        if (reader->text.substr(reader->at, literal.size()) == literal) {
            reader->at += literal.size();
            scalar->text = literal;
            return TRUE;
        }
    }
    return BoardJsonFail(reader, "expected a value");
}

BOOL BoardJsonWholeNumberGet(const std::string &text, uint32_t *value)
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

BOOL BoardJsonPathFail(boardJsonReaderT *reader, const std::string &path, const std::string &what)
{
    *reader->reason = "\"" + path + "\" " + what;
    return FALSE;
}

BOOL BoardJsonKeyFirst(boardJsonReaderT *reader, std::vector<std::string> *seen,
                       const std::string &path)
{
    if (std::find(seen->begin(), seen->end(), path) != seen->end())
        return BoardJsonPathFail(reader, path, "is given twice");
    seen->push_back(path);
    return TRUE;
}

BOOL BoardJsonFlagGet(const boardJsonScalarT &value, BOOL *flag)
{
    if (value.isString || (value.text != "true" && value.text != "false"))
        return FALSE;
    *flag = value.text == "true" ? TRUE : FALSE;
    return TRUE;
}

BOOL BoardJsonCompositeOpen(boardJsonReaderT *reader, char open)
{
    BoardJsonSpaceSkip(reader);
    if (BoardJsonPeek(*reader) != open)
        return FALSE;
    ++reader->at;
    return TRUE;
}
