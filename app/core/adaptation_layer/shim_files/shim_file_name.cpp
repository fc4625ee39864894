// Operations on files by name, and the checks and forms of names.
#include "shim_file_int.h"
#include "utl_string.h"

namespace {

constexpr char DEVICE_SEPARATOR = ':';
constexpr char EXTENSION_SEPARATOR = '.';

// Results of the name checks.
constexpr uint32_t NAME_VALID = 0;
constexpr uint32_t NAME_WILDCARD = 1;
constexpr uint32_t NAME_INVALID = 2;

const char *find_f(const char *text, char wanted)
{
    for (; *text != '\0'; ++text) {
        if (*text == wanted)
            return text;
    }
    return nullptr;
}

}  // namespace

bool fileExists(const char *name)
{
    return FileIfaceExists(name, nullptr) != FALSE;
}

int32_t fileDelete(const char *name)
{
    uint32_t error = 0;
    FileIfaceDelete(name, &error);
    return fileStatusConvert(error);
}

int32_t fileRename(const char *from, const char *to)
{
    uint32_t error = 0;
    FileIfaceRename(from, to, &error);
    return fileStatusConvert(error);
}

int32_t fileCopy(const char *from, const char *to)
{
    uint32_t error = 0;
    FileIfaceCopy(from, to, &error);
    return fileStatusConvert(error);
}

bool fileDeleteMatching(const char *pattern)
{
    return FileIfaceDeleteMatching(pattern, nullptr) != FALSE;
}

bool filePatternValid(const char *pattern)
{
    fileDirListT listing{};
    if (FileIfaceDirOpen(pattern, &listing, nullptr) == FALSE)
        return false;
    FileIfaceDirClose(&listing, nullptr);
    return true;
}

bool fileIsUploadable(const char *name)
{
    uint32_t error = 0;
    const uint32_t flag = FileIfaceTypeFlag0Get(name, &error);
    return error == 0 && flag != 0;
}

uint32_t fileNameCheck(const char *name)
{
    if (name == nullptr || FileIfaceNameIsValid(name, nullptr) == FALSE)
        return NAME_INVALID;
    if (FileIfaceNameHasWildcard(name, nullptr) != FALSE)
        return NAME_WILDCARD;
    return NAME_VALID;
}

uint32_t fileNameTypeGet(const char *name, uint32_t *type, uint32_t *attribute)
{
    constexpr uint32_t INVALID = 1;
    constexpr uint32_t LOOKUP_FAILED = 2;
    if (name == nullptr)
        return INVALID;
    uint32_t foundType = FILE_TYPE_NONE;
    uint32_t foundAttribute = 0;
    if (find_f(name, EXTENSION_SEPARATOR) != nullptr) {
        if (FileIfaceNameIsValid(name, nullptr) == FALSE)
            return INVALID;
        uint32_t error = 0;
        foundType = FileIfaceTypeGet(name, &error);
        if (error != 0)
            return LOOKUP_FAILED;
        foundAttribute = FileIfaceTypeFlag2Get(name, &error);
        if (error != 0)
            return LOOKUP_FAILED;
    }
    if (type != nullptr)
        *type = foundType;
    if (attribute != nullptr)
        *attribute = foundAttribute;
    return 0;
}

uint32_t fileNameDeviceStrip(char *text, const char *name)
{
    if (text == nullptr || fileNameCheck(name) != NAME_VALID)
        return NAME_INVALID;
    const char *separator = find_f(name, DEVICE_SEPARATOR);
    UtlStringCopyBounded(text, separator != nullptr ? separator + 1 : name, FILE_NAME_MAX);
    return NAME_VALID;
}

void *fileNameInfoGet(const char *)
{
    return nullptr;
}

void *fileNameExpand(const char *name, char *, char *)
{
    return fileNameInfoGet(name);
}
