// The name and file-type primitives: parse, compose, merge, expand and
// normalise names, their device and simple name, and the type table's rows.
#include "file_server_int.h"
#include "utl_string.h"

namespace {

// The parts merged from the defaults by mask and composed into size characters.
void mergeCompose(const char *text, const char *defaults, uint32_t mask, char *out,
                  uint32_t size, fileStatusT *status)
{
    fileNameT parts{};
    fileNameT fill{};
    if (!FileNameParseInto(text, &parts, status) || !FileNameParseInto(defaults, &fill, status))
        return;
    FileNameMerge(&parts, &fill, mask);
    FileStatusSet(status, FileNameCompose(&parts, out, size));
}

// The name with an empty unit, device and path taken from "flash:/".
void expand(const char *text, char *out, uint32_t size, fileStatusT *status)
{
    mergeCompose(text, FILE_DEFAULT_DIRECTORY, FILE_PART_UNIT | FILE_PART_DEVICE | FILE_PART_PATH,
                 out, size, status);
}

uint32_t namesSame(const char *text1, const char *text2, fileStatusT *status)
{
    char name1[FILE_NAME_MAX + 1] = {};
    char name2[FILE_NAME_MAX + 1] = {};
    expand(text1, name1, FILE_NAME_MAX, status);
    expand(text2, name2, FILE_NAME_MAX, status);
    return status->code == FILE_CODE_SUCCESS && UtlStringCaseEqual(name1, name2) ? TRUE : FALSE;
}

// Primitive 0x33: name, defaults, {mask}, {size}.
void mergeText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    mergeCompose(args.text[0], args.text[1], args.word[0], out, size, status);
}

void expandText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    expand(args.text[0], out, size, status);
}

void normaliseText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    FileStatusSet(status, FileNameNormalise(args.text[0], out, size, FALSE));
}

void dirFormText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    FileStatusSet(status, FileNameNormalise(args.text[0], out, size, TRUE));
}

void defaultDirText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    FileTextCut(FILE_DEFAULT_DIRECTORY, out, size, status);
}

void deviceText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    fileNameT parts{};
    if (FileNameParseInto(args.text[0], &parts, status))
        FileTextCut(parts.device[0] != '\0' ? parts.device : FILE_DEFAULT_DEVICE, out, size,
                    status);
}

// The base name, "." and the extension.
void simpleText(const fileArgsT &args, char *out, uint32_t size, fileStatusT *status)
{
    fileNameT parts{};
    if (!FileNameParseInto(args.text[0], &parts, status))
        return;
    char simple[FILE_SIMPLE_NAME_MAX + 2];
    UtlStringCopyBounded(simple, parts.base, FILE_BASE_MAX);
    if (parts.extension[0] != '\0') {
        UtlStringAppendBounded(simple, ".", sizeof simple);
        UtlStringAppendBounded(simple, parts.extension, sizeof simple);
    }
    FileTextCut(simple, out, size, status);
}

uint32_t hasWildcard(const char *text, fileStatusT *status)
{
    return FileNameHasWildcard(text);
}

uint32_t isLocalUnit(const char *text, fileStatusT *status)
{
    fileNameT parts{};
    return FileNameParseInto(text, &parts, status) && FileNameIsLocal(&parts) ? TRUE : FALSE;
}

uint32_t isValid(const char *text, fileStatusT *status)
{
    fileNameT parts{};
    return FileNameParseInto(text, &parts, status);
}

// The type row of a name's extension; code 31 when it has none.
const fileTypeT *typeRow(const char *text, uint32_t *type, fileStatusT *status)
{
    fileNameT parts{};
    *type = 0;
    if (!FileNameParseInto(text, &parts, status))
        return nullptr;
    const fileTypeT *row = FileTypeFind(parts.extension, type);
    if (row == nullptr)
        FileStatusSet(status, FILE_CODE_NOT_FOUND);
    return row;
}

uint32_t typeGet(const char *text, fileStatusT *status)
{
    uint32_t type = 0;
    typeRow(text, &type, status);
    return type;
}

uint32_t classGet(const char *text, fileStatusT *status)
{
    uint32_t type = 0;
    const fileTypeT *row = typeRow(text, &type, status);
    return row != nullptr ? row->typeClass : 0;
}

template <uint32_t Flag>
uint32_t flagGet(const char *text, fileStatusT *status)
{
    uint32_t type = 0;
    const fileTypeT *row = typeRow(text, &type, status);
    return row != nullptr ? row->flags[Flag] : 0;
}

// Primitive 0x3b: {size}, fileNameT -> the text form.
void composeHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileNameT parts{};
    uint32_t size = FileRequestWordTake(request, &status);
    if (FileMsgNameRemove(request, &parts) != SVR_STATUS_SUCCESS)
        FileStatusSet(&status, FILE_CODE_MISSING_ARGUMENT);
    FileRequestClose(request);
    size = size < FILE_NAME_MAX ? size : FILE_NAME_MAX;
    char out[FILE_NAME_MAX + 1] = {};
    if (status.code == FILE_CODE_SUCCESS)
        FileStatusSet(&status, FileNameCompose(&parts, out, size));
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgTextAdd(reply, out, size);
    FileReplySend(transaction, reply);
}

// Primitive 0x40: name -> its parts.
void parseHandle(svrHandleT transaction, svrHandleT request)
{
    fileStatusT status{};
    fileArgsT args;
    FileRequestArgsTake(request, 1, 0, &args, &status);
    fileNameT parts{};
    if (status.code == FILE_CODE_SUCCESS)
        FileNameParseInto(args.text[0], &parts, &status);
    const svrHandleT reply = FileReplyCreate(&status);
    FileMsgNameAdd(reply, &parts);
    FileReplySend(transaction, reply);
}

constexpr storageHandlerEntryT fileNameHandlers_f[] = {
    {FILE_PRIM_NAMES_SAME, FileOpHandle<namesSame>},
    {FILE_PRIM_DEFAULT_DIR_GET, FileTextOpHandle<0, 1, FILE_NAME_MAX, defaultDirText>},
    {FILE_PRIM_NAME_MERGE, FileTextOpHandle<2, 2, FILE_NAME_MAX, mergeText>},
    {FILE_PRIM_NAME_DEVICE_GET, FileTextOpHandle<1, 1, FILE_DEVICE_MAX, deviceText>},
    {FILE_PRIM_NAME_HAS_WILDCARD, FileOpHandle<hasWildcard>},
    {FILE_PRIM_TYPE_FLAG0_GET, FileOpHandle<flagGet<0>>},
    {FILE_PRIM_TYPE_FLAG1_GET, FileOpHandle<flagGet<1>>},
    {FILE_PRIM_NAME_IS_LOCAL_UNIT, FileOpHandle<isLocalUnit>},
    {FILE_PRIM_TYPE_FLAG2_GET, FileOpHandle<flagGet<2>>},
    {FILE_PRIM_NAME_IS_VALID, FileOpHandle<isValid>},
    {FILE_PRIM_NAME_COMPOSE, composeHandle},
    {FILE_PRIM_NAME_EXPAND, FileTextOpHandle<1, 1, FILE_NAME_MAX, expandText>},
    {FILE_PRIM_NAME_NORMALISE, FileTextOpHandle<1, 1, FILE_NAME_MAX, normaliseText>},
    {FILE_PRIM_NAME_DIR_FORM, FileTextOpHandle<1, 1, FILE_NAME_MAX, dirFormText>},
    {FILE_PRIM_NAME_SIMPLE_GET, FileTextOpHandle<1, 1, FILE_SIMPLE_NAME_MAX, simpleText>},
    {FILE_PRIM_NAME_PARSE, parseHandle},
    {FILE_PRIM_TYPE_GET, FileOpHandle<typeGet>},
    {FILE_PRIM_CLASS_GET, FileOpHandle<classGet>},
};

}  // namespace

std::span<const storageHandlerEntryT> FileNameHandlers()
{
    return fileNameHandlers_f;
}
