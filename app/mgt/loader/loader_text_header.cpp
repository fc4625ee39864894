// The header lines of a text-form file (TYPE, RELEASE, MODEL, SIZE,
// VERSION), STARTCODE, which creates the destination, and ENDCODE, which
// closes the last segment.
#include "cmd.h"
#include "loader_textint.h"
#include "utlval.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t HALF_MAX = 0xFFFF;

constexpr utlKeywordT types_f[] = {
    {"\007RELEASE", EXACT, 0, LOADER_TYPE_RELEASE}, {"\005PATCH", EXACT, 0, LOADER_TYPE_PATCH},
    {"\010ZRELEASE", EXACT, 0, LOADER_TYPE_ZRELEASE}, {"\006ZPATCH", EXACT, 0, LOADER_TYPE_ZPATCH},
    {"\006CONFIG", EXACT, 0, LOADER_TYPE_CONFIG},   {"\003DDO", EXACT, 0, LOADER_TYPE_DDO},
    {"\003DMP", EXACT, 0, LOADER_TYPE_DMP},         {"\004ZDMP", EXACT, 0, LOADER_TYPE_ZDMP},
    {"\004EDMP", EXACT, 0, LOADER_TYPE_EDMP},       {"\010BOOTCODE", EXACT, 0, LOADER_TYPE_BOOTCODE},
    {nullptr, 0, 0, 0},
};

// The product line's model codes by model number; this unit is model 9.
constexpr utlKeywordT models_f[] = {
    {"\003QL8", EXACT, 0, 1},     {"\004QL8P", EXACT, 0, 2},   {"\004QL12", EXACT, 0, 3},
    {"\005QL12P", EXACT, 0, 4},   {"\004QL16", EXACT, 0, 5},   {"\005QL16P", EXACT, 0, 6},
    {"\004QL20", EXACT, 0, 7},    {"\005QL20P", EXACT, 0, 8},  {"\004QL24", EXACT, 0, LOADER_MODEL_NUMBER},
    {"\005QL24P", EXACT, 0, 10},  {"\004QL32", EXACT, 0, 11},  {"\005QL32P", EXACT, 0, 12},
    {"\004QL48", EXACT, 0, 13},   {"\005QL48E", EXACT, 0, 13}, {"\005QL48P", EXACT, 0, 14},
    {"\006QL48PE", EXACT, 0, 14}, {nullptr, 0, 0, 0},
};

uint8_t *seenFlag_f(loaderTextT *text, uint32_t keyword)
{
    switch (keyword) {
    case LOADER_KEY_TYPE:
        return &text->typeSeen;
    case LOADER_KEY_RELEASE:
        return &text->releaseSeen;
    case LOADER_KEY_MODEL:
        return &text->modelSeen;
    case LOADER_KEY_SIZE:
        return &text->sizeSeen;
    default:
        return &text->versionSeen;
    }
}

// The keyword's one value: the part after "=" or the next word, and
// nothing after it.
bool valueTake_f(const utlCmdItemT *first, cmdContextT *context, utlTokenT *value)
{
    if (first->value.length != 0) {
        *value = first->value;
    } else {
        utlCmdItemT item{};
        if (utlCmdTokenGet(context, &item) == 0 || item.value.length != 0)
            return false;
        *value = item.par;
    }
    utlCmdItemT more{};
    return utlCmdTokenGet(context, &more) == 0 && more.error == UTL_CMD_ERR_END_OF_LINE;
}

bool releaseTake_f(loaderTextT *text, const utlTokenT *value)
{
    uint32_t numbers[3] = {};
    if (utlCmdDottedNumbersGet(value, 3, numbers) != 0) {
        if (numbers[1] > HALF_MAX || numbers[2] > HALF_MAX)
            return false;
        text->header.releaseMajor = numbers[0];
        text->header.releaseMinor = static_cast<uint16_t>(numbers[1]);
        text->header.releaseThird = static_cast<uint16_t>(numbers[2]);
        return true;
    }
    if (utlCmdNumberPairGet(value, &numbers[0], &numbers[1]) == 0)
        return false;
    // Two numbers: the second fills both 16-bit fields.
    text->header.releaseMajor = numbers[0];
    text->header.releaseThird = static_cast<uint16_t>(numbers[1] >> 16);
    text->header.releaseMinor = static_cast<uint16_t>(numbers[1]);
    return true;
}

bool valueStore_f(loaderTextT *text, uint32_t keyword, const utlTokenT *value)
{
    const utlKeywordT *match = nullptr;
    switch (keyword) {
    case LOADER_KEY_TYPE:
        match = utlCmdKeywordMatch(value, types_f);
        if (match == nullptr)
            return false;
        text->header.type = match->value;
        text->trailer = match->value;
        return true;
    case LOADER_KEY_RELEASE:
        return releaseTake_f(text, value);
    case LOADER_KEY_MODEL:
        match = utlCmdKeywordMatch(value, models_f);
        if (match == nullptr)
            return false;
        text->header.model = match->value;
        return true;
    case LOADER_KEY_SIZE:
        return utlCmdNumberGet(value, &text->expectedSize) != 0;
    default:
        return utlCmdNumberGet(value, &text->header.version) != 0;
    }
}

}  // namespace

uint32_t loaderHeaderKeyword(loaderTextT *text, uint32_t keyword, cmdContextT *context,
                             const utlCmdItemT *first)
{
    uint8_t *seen = seenFlag_f(text, keyword);
    utlTokenT value{};
    if (*seen != 0 || text->inCode != 0 || text->codeEnded != 0 ||
        !valueTake_f(first, context, &value) || !valueStore_f(text, keyword, &value))
        return LOADER_MSG_HEADER_INVALID;
    *seen = 1;
    return 0;
}

uint32_t loaderStartCode(loaderTextT *text)
{
    if (text->inCode != 0 || text->codeEnded != 0)
        return LOADER_MSG_CONTENTS_INVALID;
    if (text->typeSeen == 0 || text->releaseSeen == 0 || text->modelSeen == 0 ||
        text->sizeSeen == 0 || text->versionSeen == 0)
        return LOADER_MSG_HEADER_INVALID;
    if (text->header.model != LOADER_MODEL_NUMBER)
        return LOADER_MSG_WRONG_MODEL;
    // Too small for the header and the trailer: no image can fit.
    if (text->expectedSize < LOADER_IMAGE_HEADER_SIZE + LOADER_TRAILER_SIZE)
        return LOADER_MSG_NO_MEMORY;
    text->inCode = 1;
    text->writePosition = LOADER_IMAGE_HEADER_SIZE;
    text->segment = loaderSegmentT{};
    text->header.segmentCount = 0;
    text->nextAddress = 0;
    text->segmentHeaderPosition = 0;
    text->dataSeen = 0;
    return loaderDestCreate(text);
}

uint32_t loaderEndCode(loaderTextT *text)
{
    if (text->inCode == 0)
        return LOADER_MSG_TRAILER_INVALID;
    text->inCode = 0;
    text->codeEnded = 1;
    if (text->dataSeen != 0) {
        text->header.segmentCount++;
        const uint32_t message = loaderSegmentHeaderWrite(text);
        if (message != 0)
            return message;
    }
    // The trailer waits for the end of the data (loaderTextDataEnd), so
    // that every line after ENDCODE is checked before the image is whole.
    return loaderPadPlan(text);
}

uint32_t loaderTextDataEnd(loaderTextT *text)
{
    if (text->dataEnded != 0)
        return 0;
    text->dataEnded = 1;
    if (text->codeEnded != 0) {
        text->work |= LOADER_WORK_TRAILER;
        return 0;
    }
    const bool header = text->typeSeen != 0 && text->releaseSeen != 0 && text->modelSeen != 0 &&
                        text->sizeSeen != 0 && text->versionSeen != 0;
    return header ? LOADER_MSG_TRAILER_INVALID : LOADER_MSG_HEADER_INVALID;
}
