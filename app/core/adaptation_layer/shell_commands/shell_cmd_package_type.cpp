// The release-file and release-version value types. A file value must be
// a plain file name of the type its parameter wants; it then goes to the
// parser's string type, which applies the descriptor's length limits and
// calls the command's store callback.
#include "shell_cmd_package_type.h"

#include <array>
#include <cstring>
#include <strings.h>

#include "cmd.h"
#include "shell_cmd_help.h"
#include "shim_file.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlval.h"

namespace {

constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t EXACT = 1;
// Common message of a value that is not recognised, and the characters of
// the value it shows.
constexpr uint32_t MSG_NOT_RECOGNISED = 31;
constexpr uint32_t SHOWN_WIDTH = 20;
constexpr uint32_t VERSION_PARTS = 3;

constexpr char TYPE_PACKAGE[] = ".pkg";
constexpr char TYPE_UPDATE[] = ".upd";
// GUI resource files end ".rez", the type the file system keeps for them;
// ".rsc", the older name of the install parameter, is still taken.
constexpr char TYPE_RESOURCE[] = ".rez";
constexpr char TYPE_RESOURCE_OLD[] = ".rsc";
constexpr uint32_t WANTS_MASK = PKG_WANTS_PACKAGE | PKG_WANTS_UPDATE;

constexpr uint32_t WORD_VALUE = 1;
constexpr utlKeywordT ANY_WORD[] = {{"\003ANY", EXACT, 0, WORD_VALUE}, {nullptr, 0, 0, 0}};
constexpr utlKeywordT NONE_WORD[] = {{"\004NONE", EXACT, 0, WORD_VALUE}, {nullptr, 0, 0, 0}};

bool hasValue_f(const utlCmdItemT *item) { return item->value.length > 0 || item->error == UTL_CMD_ERR_QUOTED; }

bool isWord_f(const utlTokenT *token, const utlKeywordT *word)
{
    return token->length > 0 && utlCmdKeywordMatch(token, word) != nullptr;
}

bool textIsWord_f(const char *text, const utlKeywordT *word)
{
    if (text == nullptr)
        return false;
    const utlTokenT token{text, static_cast<uint32_t>(std::strlen(text))};
    return isWord_f(&token, word);
}

// The type part of a name, with its dot: after the last dot that follows
// every device and directory separator; "" without one.
const char *typeOf_f(const char *name)
{
    const char *type = nullptr;
    for (const char *at = name; *at != '\0'; ++at) {
        if (*at == '.')
            type = at;
        else if (*at == '/' || *at == '\\' || *at == ':')
            type = nullptr;
    }
    return type != nullptr ? type : "";
}

bool typeIs_f(const char *type, const char *wanted) { return strcasecmp(type, wanted) == 0; }

// The type the parameter wants that the name's type is not; nullptr when
// the type suits it.
const char *typeRefusal_f(const char *type, const char *wanted)
{
    if (wanted == TYPE_RESOURCE)
        return typeIs_f(type, TYPE_RESOURCE) || typeIs_f(type, TYPE_RESOURCE_OLD) ? nullptr : wanted;
    if (wanted != nullptr)
        return typeIs_f(type, wanted) ? nullptr : wanted;
    // Any release file: only the update and resource types belong elsewhere.
    return typeIs_f(type, TYPE_UPDATE) || typeIs_f(type, TYPE_RESOURCE) || typeIs_f(type, TYPE_RESOURCE_OLD)
               ? TYPE_PACKAGE
               : nullptr;
}

const char *wantedOf_f(const utlCmdParamT *param)
{
    switch (param->flags & WANTS_MASK) {
    case PKG_WANTS_PACKAGE: return TYPE_PACKAGE;
    case PKG_WANTS_UPDATE: return TYPE_UPDATE;
    default: return nullptr;
    }
}

// Checks the value as a file name of the wanted type (nullptr: any release
// file); false after message 286 or 312.
bool fileCheck_f(const cmdContextT *context, const utlCmdParamT *param, const utlCmdItemT *item,
                 const char *wanted)
{
    std::array<char, FILE_NAME_MAX + 1> name{};
    const uint32_t length = item->value.length;
    const bool fits = length <= FILE_NAME_MAX && std::memchr(item->value.strPt, '\0', length) == nullptr;
    if (fits)
        std::memcpy(name.data(), item->value.strPt, length);
    if (!fits || fileNameCheck(name.data()) != 0) {
        helpSystemMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_BAD_FILE_NAME, utlCmdParamName(param));
        return false;
    }
    const char *refused = typeRefusal_f(typeOf_f(name.data()), wanted);
    if (refused != nullptr) {
        helpSystemMsgPrint(context->handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_BAD_FILE_TYPE, utlCmdParamName(param),
                           refused);
        return false;
    }
    return true;
}

// The string type's limits and the store call.
int32_t textStore_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item)
{
    return utlCmdTypeParserGet(TYPE_STRING)(context, record, param, item);
}

int32_t fileParse_f(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                    utlCmdItemT *item, const utlKeywordT *word, const char *wanted)
{
    if (hasValue_f(item) && !(word != nullptr && isWord_f(&item->value, word)) && !fileCheck_f(context, param, item, wanted))
        return 0;
    return textStore_f(context, record, param, item);
}

}  // namespace

int32_t pkgFileNameType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                        utlCmdItemT *item)
{
    return fileParse_f(context, record, param, item, nullptr, wantedOf_f(param));
}

int32_t pkgFileNameOrAnyType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item)
{
    return fileParse_f(context, record, param, item, ANY_WORD, wantedOf_f(param));
}

int32_t pkgResourceNameType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item)
{
    return fileParse_f(context, record, param, item, NONE_WORD, TYPE_RESOURCE);
}

int32_t pkgVersionType(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                       utlCmdItemT *item)
{
    if (!hasValue_f(item))
        return record->store != nullptr ? record->store(context, param, 0, nullptr, 0, item->op) : 1;
    uint32_t parts[VERSION_PARTS] = {};
    if (utlCmdDottedNumbersGet(&item->value, VERSION_PARTS, parts) == 0) {
        utlCmdParamError(context, MSG_NOT_RECOGNISED, utlCmdParamName(param), item->value.strPt, item->value.length,
                         SHOWN_WIDTH);
        return 0;
    }
    const pkgVersionT version{parts[0], parts[1], parts[2]};
    return record->store != nullptr ? record->store(context, param, 1, &version, sizeof version, item->op) : 1;
}

bool pkgValueIsAny(const char *text) { return textIsWord_f(text, ANY_WORD); }

bool pkgValueIsNone(const char *text) { return textIsWord_f(text, NONE_WORD); }
