// File variables: the name and contents of an upload, the check of its
// name and type, and the write of the contents to a file of flash.
//
// A multipart upload brings the file's bare name as its value and the
// contents apart; any other form sends the name and the contents in one
// value ("name.ext" then the bytes).
#include <cstring>

#include "file_interface.h"
#include "guidebug.h"
#include "guimain.h"
#include "guireq.h"
#include "guirez.h"
#include "guivar.h"
#include "guivarint.h"
#include "http.h"
#include "shim_file.h"
#include "utldtmsg.h"
#include "utlstr.h"

namespace {

// The full stop of a name in a combined value lies within its first bytes,
// and three extension characters follow it.
constexpr uint32_t NAME_DOT_WITHIN_f = 38;
constexpr uint32_t EXTENSION_LENGTH_f = 3;
// The check that asks for a configuration script, and that type's number
// in the file type table ("cfg").
constexpr uint8_t CHECK_CONFIG_SCRIPT_f = 3;
constexpr uint32_t FILE_TYPE_CONFIG_SCRIPT_f = 6;
constexpr char DEFAULT_DEVICE_f[] = "flash:";

// 1 when the name may be stored: a bare, plain file name of a type that may
// be put onto the unit. *type is its file type.
uint32_t nameAccepted_f(const char *name, uint32_t *type)
{
    uint32_t attribute = 0;
    if (name[0] == '\0' || guiVarNameIsBare(name) == 0 || fileNameCheck(name) != 0 ||
        fileNameTypeGet(name, type, &attribute) != 0)
        return 0;
    uint32_t error = 0;
    return FileIfaceTypeFlag1Get(name, &error) != 0 && error == 0 ? 1 : 0;
}

// The file name of the upload and whether it may be stored.
uint32_t uploadNameGet_f(const httpParamT *param, char *name, uint32_t *type)
{
    uint32_t tooLong = 0;
    const uint32_t length = guiVarUploadName(param, name, &tooLong);
    // A NUL inside the name would hide what follows it.
    return tooLong == 0 && std::strlen(name) == length && nameAccepted_f(name, type) != 0 ? 1 : 0;
}

void nameStore_f(guiFileValueT *file, const char *name)
{
    const size_t length = strnlen(name, sizeof file->name - 1);
    std::memcpy(file->name, name, length);
    file->name[length] = '\0';
}

// The contents of a combined value: its bytes after the name.
void contentsCopy_f(const httpParamT *param, uint32_t nameLength, utlDtmsgT *contents)
{
    if (param->value == nullptr || param->valueLength <= nameLength)
        return;
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(param->value);
    if (reader == nullptr)
        return;
    utlDtmsgSkip(reader, nameLength);
    utlDtmsgReaderCopyTo(reader, contents, param->valueLength - nameLength);
    utlDtmsgReaderFree(reader);
}

}  // namespace

uint32_t guiVarNameIsBare(const char *name)
{
    if (utlStrNCaseCmp(name, DEFAULT_DEVICE_f, sizeof DEFAULT_DEVICE_f - 1) == 0)
        name += sizeof DEFAULT_DEVICE_f - 1;
    return std::strstr(name, "..") == nullptr && std::strpbrk(name, "/\\:") == nullptr ? 1 : 0;
}

uint32_t guiFileNameExtract(const httpParamT *param, char *out, uint32_t size)
{
    out[0] = '\0';
    if (param->value == nullptr || size == 0)
        return 0;
    char start[NAME_DOT_WITHIN_f + EXTENSION_LENGTH_f];
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(param->value);
    if (reader == nullptr)
        return 0;
    const uint32_t wanted = param->valueLength < sizeof start ? param->valueLength : sizeof start;
    const uint32_t got = utlDtmsgBytesGet(reader, wanted, start);
    utlDtmsgReaderFree(reader);
    const void *dot = std::memchr(start, '.', got < NAME_DOT_WITHIN_f ? got : NAME_DOT_WITHIN_f);
    if (dot == nullptr)
        return 0;
    const uint32_t length = static_cast<uint32_t>(static_cast<const char *>(dot) - start) + 1 + EXTENSION_LENGTH_f;
    if (length > got || length >= size)
        return 0;
    std::memcpy(out, start, length);
    out[length] = '\0';
    return length;
}

uint32_t guiVarUploadName(const httpParamT *param, char *out, uint32_t *tooLong)
{
    *tooLong = 0;
    if (param->data == nullptr)
        return guiFileNameExtract(param, out, GUI_FILE_VARIABLE_NAME_WIDTH + 1);
    *tooLong = param->valueLength > GUI_UPLOAD_NAME_MAX ? 1 : 0;
    return guiParamValueCopy(param, out, GUI_UPLOAD_NAME_MAX + 1);
}

uint32_t guiVariableFileCheck(const guiVariableT *variable, const httpParamT *param)
{
    char name[GUI_FILE_VARIABLE_NAME_WIDTH + 1];
    uint32_t type = 0;
    if (uploadNameGet_f(param, name, &type) == 0)
        return GUI_FILE_CHECK_BAD_NAME;
    if (variable->checkType == CHECK_CONFIG_SCRIPT_f && type != FILE_TYPE_CONFIG_SCRIPT_f)
        return GUI_FILE_CHECK_WRONG_TYPE;
    return GUI_FILE_CHECK_GOOD;
}

void guiVariableFileStore(guiVariableT *variable, const httpParamT *param)
{
    guiFileValueT *file = variable->file;
    if (file == nullptr)
        return;
    char name[GUI_FILE_VARIABLE_NAME_WIDTH + 1];
    uint32_t type = 0;
    const uint32_t accepted = uploadNameGet_f(param, name, &type);
    nameStore_f(file, name);
    if (accepted == 0) {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nInvalid filename [%s]", name);
        return;
    }
    const uint32_t size = param->data != nullptr ? utlDtmsgLengthGet(param->data) : param->valueLength;
    if (guiPoolRoomFor(size) == 0)
        return;
    if (file->data == nullptr)
        file->data = utlDtmsgCreate();
    else
        utlDtmsgClear(file->data);
    if (file->data == nullptr)
        return;
    if (param->data != nullptr) {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nStoring filename [%s] and contents in variable [%s]", name,
                      variable->name);
        utlDtmsgAppend(file->data, param->data);
    } else {
        contentsCopy_f(param, static_cast<uint32_t>(std::strlen(name)), file->data);
    }
}

uint32_t guiVariableFileWrite(const guiInsertSpecT *reference, const char *fileName)
{
    const guiVariableT *variable = guiVariableFind(reference);
    if (variable == nullptr || variable->type != GUI_VARIABLE_FILE || variable->file == nullptr ||
        variable->file->data == nullptr)
        return 0;
    const char *name = fileName != nullptr ? fileName : variable->file->name;
    if (name[0] == '\0' || guiVarNameIsBare(name) == 0 || fileNameCheck(name) != 0) {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nInvalid filename [%s]", name);
        return 0;
    }
    return utlDtmsgFileWrite(name, 1, variable->file->data) == UTL_DTMSG_FILE_WRITTEN ? 1 : 0;
}
