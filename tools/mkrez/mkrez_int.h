// Internals of the GUI resource file maker shared by its files: the pages,
// elements, variables and files read from the page source, and the header
// fields given on the command line.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "guicode.h"
#include "guirezlayout.h"

// The header's model fields (with their NUL) and the GUI types and
// languages the tool takes.
inline constexpr uint32_t REZ_MODEL_NAME_SIZE = 32;
inline constexpr uint32_t REZ_MODEL_CODE_SIZE = 4;
inline constexpr uint32_t REZ_GUI_TYPES = 8;
inline constexpr uint32_t REZ_LANGUAGES = 14;

// One variable record, of a page or of the global table.
struct rezVariableT {
    std::string name;
    std::string error;
    std::string dependencyValue;
    std::string initial;
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    uint16_t maxLength = GUI_VARIABLE_VALUE_WIDTH;
    std::string insertReference;  // the server insert bound to the variable, as written
    uint16_t insertModule = 0;    // 0 for none
    uint16_t insertField = 0;
    uint8_t insertType = 0;
    uint8_t number = 0;
    uint8_t type = 0;
    uint8_t requirement = 0;
    std::string dependsOn;  // name of the page variable it depends on
    uint8_t dependsNumber = 0;
    uint8_t validChars = 0;
    uint8_t checkType = 0;
    uint8_t nonVolatile = 0;
};

// A statement line as read, compiled once every name is known.
struct rezLineT {
    std::string text;
    std::string where;  // "file:line" for messages
    bool html = false;  // a line of HTML for an element of its own
};

// A page's action: its name and statement lines.
struct rezActionT {
    std::string name;
    std::vector<rezLineT> lines;
    std::vector<uint8_t> block;
};

struct rezPageT {
    std::string name;
    std::string where;
    uint16_t number = 0;
    uint8_t mode = 0;
    uint8_t access = 0;
    uint8_t type = 0;
    uint8_t privilege = 1;
    std::vector<rezVariableT> variables;
    std::vector<rezActionT> actions;
    std::vector<rezLineT> lines;
    std::vector<uint8_t> block;
};

// An element template: counted pieces of HTML between attribute slots.
// The attribute kind of a literal slot (any kind but GUI_ATTRIBUTE_INSERT).
inline constexpr uint8_t REZ_ATTRIBUTE_LITERAL = 0;

struct rezElementT {
    std::string name;  // empty for an element made from a page's HTML lines
    std::string where;
    uint16_t number = 0;
    std::vector<std::string> slotNames;
    std::vector<uint8_t> slotKinds;
    std::string templateText;       // as written, {SLOT} marks in it
    std::vector<uint8_t> encoded;  // counted pieces with attribute ids between
};

struct rezFileT {
    std::string name;
    std::vector<uint8_t> contents;
};

// Everything the page source holds.
struct rezSourceT {
    std::map<std::string, std::string> defines;
    std::vector<rezPageT> pages;
    std::vector<rezElementT> elements;
    std::vector<rezVariableT> globals;
    std::vector<rezFileT> files;
    std::string settingsName;  // empty: no settings file
};

// The header fields and the fixture options of the command line.
struct rezRequestT {
    std::string output;
    std::vector<std::string> sources;
    std::string modelName;
    std::string modelCode;
    std::string builderVersion = "1.0";
    std::string release = "B1";
    uint32_t day = 1, month = 1, year = 2027;
    uint8_t guiType = 2;
    uint8_t language = 0;
    uint8_t format = 1;
    bool badChecksum = false;
    bool noMain = false;
    uint32_t fillerFiles = 0;
    uint32_t fillerSize = 1024;
    uint32_t sizeRest = 0;  // the file size modulo 4
};

// A server insert reference.
struct rezInsertT {
    uint16_t module = 0;
    uint16_t field = 0;
    uint8_t type = 0;
};

// Resolves a reference (braces optional) as the page sees it: dotted
// numbers and defined names, a variable of the page or a global one, or
// "PAGE:NAME". False with a message on stderr.
bool MkrezReference(const rezSourceT &source, const rezPageT *page, const std::string &text,
                    const std::string &where, rezInsertT *insert);
// Appends the 5-byte insert.
void MkrezInsertPut(const rezInsertT &insert, std::vector<uint8_t> *bytes);
// A template's text split at its {MARK}s: pieces (one more than marks),
// "{{" read as a brace.
void MkrezTemplateScan(const std::string &text, std::vector<std::string> *pieces,
                       std::vector<std::string> *marks);
// The counted pieces with the attribute id of each mark between them;
// false when a piece or the whole is longer than 65535 bytes.
bool MkrezTemplateEncode(const std::vector<std::string> &pieces, const std::vector<uint8_t> &ids,
                         std::vector<uint8_t> *encoded);

// Reads the command line; false with a message on stderr.
bool MkrezArgumentsRead(int argc, char **argv, rezRequestT *request);
// Reads one page source file into the source; false with "file:line:" and
// the reason on stderr.
bool MkrezSourceRead(const std::string &path, rezSourceT *source);
// Numbers pages, variables and elements, checks every name and compiles
// every statement line into its page's or action's block; false with a
// message on stderr.
bool MkrezSourceCompile(rezSourceT *source, std::vector<uint8_t> *stored);
// Compiles one statement line of a page or, with `action`, of one of its
// actions onto the block; values stored in the file go onto `stored`,
// which the layout places right after the header. False with a message on
// stderr.
bool MkrezStatementCompile(rezSourceT *source, const rezPageT &page, const rezLineT &line, bool action,
                           std::vector<uint8_t> *block, std::vector<uint8_t> *stored);
// The variable a resolved insert names (a page's or a global one), or
// nullptr.
const rezVariableT *MkrezVariableOf(const rezSourceT &source, const rezPageT *page, const rezInsertT &insert);
// Lays the whole file out: header, stored values, blocks, templates, file
// contents, the four tables and the checksum.
std::vector<uint8_t> MkrezLayout(const rezRequestT &request, const rezSourceT &source,
                                 const std::vector<uint8_t> &stored);
// The inverted XOR of the big-endian words of data, the last partial word
// padded with zero bytes.
uint32_t MkrezChecksum(const uint8_t *data, size_t size);
// Writes the file whole or not at all; false with a message on stderr.
bool MkrezFileWrite(const std::string &path, const std::vector<uint8_t> &bytes);

// Shared by the readers: a message "where: what" on stderr, false.
bool MkrezFail(const std::string &where, const std::string &what);
// A decimal number within max; false when the text is anything else.
bool MkrezNumber(const std::string &text, uint32_t max, uint32_t *value);
