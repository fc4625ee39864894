// One complete line of a text-form file: its first token names what it is
// (a header keyword, STARTCODE, ENDCODE or an S-record).
#include <cstring>

#include "cmd.h"
#include "loader_textint.h"
#include "utlcmd.h"

namespace {

using namespace utlCmdRow;

constexpr char CR_f = '\r';

// First match wins, so S takes only what no keyword above it names.
constexpr utlKeywordT keywords_f[] = {
    {"\004TYPE", EXACT, 0, LOADER_KEY_TYPE},
    {"\007RELEASE", EXACT, 0, LOADER_KEY_RELEASE},
    {"\007VERSION", EXACT, 0, LOADER_KEY_VERSION},
    {"\005MODEL", EXACT, 0, LOADER_KEY_MODEL},
    {"\004SIZE", EXACT, 0, LOADER_KEY_SIZE},
    {"\011STARTCODE", EXACT, 0, LOADER_KEY_STARTCODE},
    {"\007ENDCODE", EXACT, 0, LOADER_KEY_ENDCODE},
    {"\001S", 0, 0, LOADER_KEY_SRECORD},
    {nullptr, 0, 0, 0},
};

}  // namespace

uint32_t loaderLineProcess(loaderTextT *text, const char *line, uint32_t length)
{
    if (length > LOADER_LINE_SIZE)
        return LOADER_MSG_CONTENTS_INVALID;
    // The tokenizer reads up to the CR: the copy always has one.
    char buffer[LOADER_LINE_SIZE + 2];
    std::memcpy(buffer, line, length);
    if (length == 0 || buffer[length - 1] != CR_f)
        buffer[length++] = CR_f;
    buffer[length] = '\0';
    cmdContextT context{};
    context.line = buffer;
    utlCmdItemT item{};
    if (utlCmdTokenGet(&context, &item) == 0)
        return item.error == UTL_CMD_ERR_END_OF_LINE ? 0 : LOADER_MSG_CONTENTS_INVALID;
    const utlKeywordT *keyword = utlCmdKeywordMatch(&item.par, keywords_f);
    if (keyword == nullptr)
        return LOADER_MSG_CONTENTS_INVALID;
    switch (keyword->value) {
    case LOADER_KEY_STARTCODE:
        return loaderStartCode(text);
    case LOADER_KEY_ENDCODE:
        return loaderEndCode(text);
    case LOADER_KEY_SRECORD: {
        const auto start = static_cast<uint32_t>(item.par.strPt - buffer);
        return loaderSRecordLine(text, item.par.strPt, length - start);
    }
    default:
        return loaderHeaderKeyword(text, keyword->value, &context, &item);
    }
}

uint32_t loaderSRecordLine(loaderTextT *text, const char *line, uint32_t length)
{
    if (text->inCode == 0)
        return LOADER_MSG_CONTENTS_INVALID;
    if (!loaderSRecordParse(line, length, &text->record))
        return LOADER_MSG_SRECORD_FORMAT;
    constexpr uint8_t FIRST_DATA = 1;
    constexpr uint8_t LAST_DATA = 3;
    if (text->record.type < FIRST_DATA || text->record.type > LAST_DATA || text->record.length == 0)
        return 0;
    return loaderSRecordWrite(text);
}
