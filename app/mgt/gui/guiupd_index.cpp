// The update server's index file: which file of the server is the index of
// the unit's model, and what a fetched index offers. A RELEASE line names a
// release code, a GUI line a resource file version; a newer one opens a
// section whose file line names the file to fetch. Every value taken from
// the file is checked before it can reach a command line or a load.
#include <cctype>
#include <cstring>

#include <strings.h>

#include "guimain.h"
#include "guirez.h"
#include "guiupdint.h"
#include "shell_cmd_package.h"
#include "shim_file.h"
#include "utlsprint.h"

namespace {

// Lines are read up to this many characters; a longer one is cut there
// and can name no file.
constexpr uint32_t LINE_MAX = 79;
constexpr char RELEASE_WORD[] = "RELEASE";
constexpr char GUI_WORD[] = "GUI";
constexpr uint32_t RELEASE_CODE_AT = 8;
constexpr uint32_t GUI_CODE_AT = 4;

enum sectionT : uint32_t { SECTION_NONE, SECTION_RELEASE, SECTION_GUI };

struct parserT {
    sectionT section;
    char line[LINE_MAX + 1];
    uint32_t length;
    bool cut;
};

const char *setting_f(const char *name)
{
    const char *value = guiSettingFind(name);
    return value != nullptr ? value : "";
}

// The code of n characters at the place; shorter when the line ends first.
void codeTake_f(const char *line, uint32_t at, uint32_t n, char *code)
{
    uint32_t k = 0;
    if (std::strlen(line) > at)
        for (; k < n && line[at + k] != '\0'; ++k)
            code[k] = line[at + k];
    code[k] = '\0';
}

bool hostCharacter_f(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

// A path character the HTTP request line takes as it is.
bool pathCharacter_f(char c)
{
    return c > ' ' && c < 0x7f && c != '?' && c != '#' && c != '%' && c != '"' && c != '\\';
}

// The types a section's file may have: a release package; a resource
// file, which the loader writes to flash as it comes only under the older
// type ".rsc" (a ".rez" it takes in text form alone).
constexpr const char *RELEASE_TYPES[] = {"pkg", nullptr};
constexpr const char *GUI_TYPES[] = {"rsc", "rez", nullptr};

// A file name for the unit's flash: letters, digits, '-' and '_', one
// full stop and one of the types the section wants.
bool nameGood_f(const char *name, const char *const *types)
{
    const char *dot = std::strchr(name, '.');
    if (dot == nullptr || dot == name || std::strchr(dot + 1, '.') != nullptr)
        return false;
    for (const char *c = name; *c != '\0'; ++c)
        if (c != dot && std::isalnum(static_cast<unsigned char>(*c)) == 0 && *c != '-' && *c != '_')
            return false;
    bool typeGood = false;
    for (const char *const *type = types; *type != nullptr; ++type)
        typeGood = typeGood || strcasecmp(dot + 1, *type) == 0;
    return typeGood && fileNameCheck(name) == 0;
}

// "host/path name": 1 with the record filled; 0 for a line without "/",
// with a part too long or empty, or with characters a part may not hold.
uint32_t fileLineRead_f(const char *line, const char *const *types, guiUpdateFileT *file)
{
    const char *slash = std::strchr(line, '/');
    if (slash == nullptr)
        return 0;
    const char *space = std::strchr(slash, ' ');
    if (space == nullptr)
        return 0;
    const char *nameEnd = std::strchr(space + 1, ' ');
    const size_t hostLength = static_cast<size_t>(slash - line);
    const size_t pathLength = static_cast<size_t>(space - slash);
    const size_t nameLength = nameEnd != nullptr ? static_cast<size_t>(nameEnd - space - 1) : std::strlen(space + 1);
    if (hostLength == 0 || hostLength > GUI_UPDATE_HOST_MAX || pathLength > GUI_UPDATE_PATH_MAX || nameLength == 0 ||
        nameLength > GUI_UPDATE_NAME_MAX)
        return 0;
    guiUpdateFileT read{};
    std::memcpy(read.host, line, hostLength);
    std::memcpy(read.path, slash, pathLength);
    std::memcpy(read.name, space + 1, nameLength);
    for (const char *c = read.host; *c != '\0'; ++c)
        if (!hostCharacter_f(*c))
            return 0;
    for (const char *c = read.path; *c != '\0'; ++c)
        if (!pathCharacter_f(*c))
            return 0;
    if (!nameGood_f(read.name, types))
        return 0;
    *file = read;
    return 1;
}

void lineTake_f(parserT *parser)
{
    guiUpdateT &update = guiUpdate_g;
    const char *line = parser->line;
    if (std::strncmp(line, RELEASE_WORD, sizeof RELEASE_WORD - 1) == 0) {
        codeTake_f(line, RELEASE_CODE_AT, GUI_UPDATE_RELEASE_CODE, update.releaseVersion);
        if (guiUpdateIsNewer(update.releaseVersion, guiUpdateRunningRelease()) != 0)
            parser->section = SECTION_RELEASE;
        else if (parser->section == SECTION_GUI)
            parser->section = SECTION_NONE;
        return;
    }
    if (std::strncmp(line, GUI_WORD, sizeof GUI_WORD - 1) == 0) {
        codeTake_f(line, GUI_CODE_AT, GUI_UPDATE_GUI_CODE, update.guiVersion);
        if (guiUpdateIsNewer(update.guiVersion, guiMain_g.releaseCode) != 0)
            parser->section = SECTION_GUI;
        else if (parser->section == SECTION_RELEASE)
            parser->section = SECTION_NONE;
        return;
    }
    if (line[0] == '\0' || parser->cut)
        return;
    if (parser->section == SECTION_RELEASE && fileLineRead_f(line, RELEASE_TYPES, &update.releaseFile) != 0)
        update.releaseAvailable = 1;
    else if (parser->section == SECTION_GUI && fileLineRead_f(line, GUI_TYPES, &update.guiFile) != 0)
        update.guiAvailable = 1;
}

}  // namespace

void guiUpdateOfferForget()
{
    guiUpdateT &update = guiUpdate_g;
    update.releaseAvailable = 0;
    update.guiAvailable = 0;
    update.releaseVersion[0] = '\0';
    update.guiVersion[0] = '\0';
    update.releaseFile = {};
    update.guiFile = {};
}

namespace {

void bytesFeed_f(parserT *parser, const char *bytes, uint32_t length)
{
    for (uint32_t k = 0; k < length; ++k) {
        const char c = bytes[k];
        if (c == '\n') {
            parser->line[parser->length] = '\0';
            lineTake_f(parser);
            parser->length = 0;
            parser->cut = false;
        } else if (c == '\r') {
            continue;
        } else if (parser->length < LINE_MAX) {
            parser->line[parser->length++] = c;
        } else {
            parser->cut = true;
        }
    }
}

void parserEnd_f(parserT *parser)
{
    if (parser->length == 0)
        return;
    parser->line[parser->length] = '\0';
    lineTake_f(parser);
}

// One "."-separated decimal field of a code; false when there is none.
bool fieldNext_f(const char **text, uint32_t *value)
{
    *value = 0;
    if (**text == '\0')
        return true;
    uint32_t digits = 0;
    while (std::isdigit(static_cast<unsigned char>(**text)) != 0) {
        if (++digits > 9)
            return false;
        *value = *value * 10 + static_cast<uint32_t>(**text - '0');
        ++*text;
    }
    if (digits == 0)
        return false;
    if (**text == '.') {
        ++*text;
        return **text != '\0';
    }
    return **text == '\0';
}

}  // namespace

const char *guiUpdateIndexName()
{
    const uint32_t model = guiMain_g.modelIndex;
    if (model == 1 || model == 2)
        return setting_f(GUI_UPDATE_SETTING_INDEX_1);
    if (model == 3 || model == 4)
        return setting_f(GUI_UPDATE_SETTING_INDEX_2);
    return setting_f(GUI_UPDATE_SETTING_INDEX_3);
}

const char *guiUpdateHost()
{
    return setting_f(GUI_UPDATE_SETTING_HOST);
}

uint32_t guiUpdateIndexPath(char *path, uint32_t size)
{
    const char *directory = setting_f(GUI_UPDATE_SETTING_DIRECTORY);
    const char *name = guiUpdateIndexName();
    if (directory[0] != '/' || name[0] == '\0')
        return 0;
    return utlSnprint(path, size, "%s%s", directory, name) < size - 1 ? 1 : 0;
}

uint32_t guiUpdateIsNewer(const char *offered, const char *current)
{
    if (offered[0] == '\0' || current[0] == '\0')
        return 0;
    const char *a = offered;
    const char *b = current;
    while (*a != '\0' || *b != '\0') {
        uint32_t offeredField = 0;
        uint32_t currentField = 0;
        if (!fieldNext_f(&a, &offeredField) || !fieldNext_f(&b, &currentField))
            return 0;
        if (offeredField != currentField)
            return offeredField > currentField ? 1 : 0;
    }
    return 0;
}

const char *guiUpdateRunningRelease()
{
    static char running[sizeof guiMain_g.boardText2];
    if (guiMain_g.boardText2[0] != '\0')
        return guiMain_g.boardText2;
    pkgInfoT package{};
    if (running[0] == '\0' && pkgRunningGet(&package))
        utlSnprint(running, sizeof running, "%u.%u.%u", package.major, unsigned{package.minor},
                   unsigned{package.patch});
    return running;
}

void guiUpdateIndexParse(const char *text, uint32_t length)
{
    guiUpdateOfferForget();
    parserT parser{};
    bytesFeed_f(&parser, text, length);
    parserEnd_f(&parser);
}

uint32_t guiUpdateIndexRead()
{
    fileDescT *file = nullptr;
    if (fileOpen(guiUpdateIndexName(), FILE_OPEN_READ | FILE_OPEN_BINARY, &file, 0) != FILE_OK) {
        utlTimerTimeoutSet(&guiUpdate_g.timer, 3);
        utlTimerStart(&guiUpdate_g.timer);
        return 0;
    }
    guiUpdateOfferForget();
    parserT parser{};
    char chunk[256];
    uint32_t count = 0;
    while (fileRead(chunk, sizeof chunk, &count, file) == FILE_OK && count != 0)
        bytesFeed_f(&parser, chunk, count);
    parserEnd_f(&parser);
    fileClose(file);
    return 1;
}
