// File names and file types: the server parses, composes and classifies;
// the client carries the texts and, for a name built from parts, reports the
// parts that did not fit.
#include "file_interface_int.h"
#include "utl_string.h"

namespace {

uint32_t nameWordGet(uint16_t primitive, const char *name, uint32_t *errorWord)
{
    const fileRequestT request = {primitive, 1, name};
    return FileIfaceWordGet(&request, errorWord);
}

// A text derived from one name, at most size characters.
char *nameTextGet(uint16_t primitive, const char *name, char *buffer, uint32_t size,
                  uint32_t *errorWord)
{
    const auto sizeImage = FileWordImage(size);
    const fileRequestT request = {primitive, 1, name, nullptr, sizeImage.data(), FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

}  // namespace

BOOL FileIfaceNamesSame(const char *name1, const char *name2, uint32_t *errorWord)
{
    const fileRequestT request = {FILE_PRIM_NAMES_SAME, 2, name1, name2};
    return FileIfaceWordGet(&request, errorWord) != 0;
}

char *FileIfaceDefaultDirGet(char *buffer, uint32_t size, uint32_t *errorWord)
{
    const auto sizeImage = FileWordImage(size);
    const fileRequestT request = {FILE_PRIM_DEFAULT_DIR_GET, 0,  nullptr, nullptr,
                                  sizeImage.data(),          FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

char *FileIfaceNameMerge(const char *name, const char *defaults, uint32_t mask, char *buffer,
                         uint32_t size, uint32_t *errorWord)
{
    const auto maskImage = FileWordImage(mask);
    const auto sizeImage = FileWordImage(size);
    const fileRequestT request = {FILE_PRIM_NAME_MERGE, 2,
                                  name,                 defaults,
                                  maskImage.data(),     FILE_WORD_SIZE,
                                  sizeImage.data(),     FILE_WORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

char *FileIfaceNameDeviceGet(const char *name, char *buffer, uint32_t size, uint32_t *errorWord)
{
    return nameTextGet(FILE_PRIM_NAME_DEVICE_GET, name, buffer, size, errorWord);
}

BOOL FileIfaceNameHasWildcard(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_NAME_HAS_WILDCARD, name, errorWord) != 0;
}

uint32_t FileIfaceTypeFlag0Get(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_TYPE_FLAG0_GET, name, errorWord);
}

uint32_t FileIfaceTypeFlag1Get(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_TYPE_FLAG1_GET, name, errorWord);
}

uint32_t FileIfaceTypeFlag2Get(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_TYPE_FLAG2_GET, name, errorWord);
}

BOOL FileIfaceNameIsLocalUnit(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_NAME_IS_LOCAL_UNIT, name, errorWord) != 0;
}

BOOL FileIfaceNameIsValid(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_NAME_IS_VALID, name, errorWord) != 0;
}

char *FileIfaceNameCompose(const fileNameT *parts, char *buffer, uint32_t size,
                           uint32_t *errorWord)
{
    if (parts == nullptr) {
        FileIfaceRefuseNull(errorWord);
        return buffer;
    }
    const auto sizeImage = FileWordImage(size);
    uint8_t partsImage[FILE_NAME_RECORD_SIZE];
    FileNameEncode(parts, partsImage);
    const fileRequestT request = {FILE_PRIM_NAME_COMPOSE, 0,          nullptr,
                                  nullptr,                sizeImage.data(), FILE_WORD_SIZE,
                                  partsImage,             FILE_NAME_RECORD_SIZE};
    return FileIfaceTextGet(&request, buffer, size, errorWord);
}

char *FileIfaceNameExpand(const char *name, char *buffer, uint32_t size, uint32_t *errorWord)
{
    return nameTextGet(FILE_PRIM_NAME_EXPAND, name, buffer, size, errorWord);
}

char *FileIfaceNameNormalise(const char *name, char *buffer, uint32_t size, uint32_t *errorWord)
{
    return nameTextGet(FILE_PRIM_NAME_NORMALISE, name, buffer, size, errorWord);
}

char *FileIfaceNameDirForm(const char *name, char *buffer, uint32_t size, uint32_t *errorWord)
{
    return nameTextGet(FILE_PRIM_NAME_DIR_FORM, name, buffer, size, errorWord);
}

char *FileIfaceNameSimpleGet(const char *name, char *buffer, uint32_t size, uint32_t *errorWord)
{
    return nameTextGet(FILE_PRIM_NAME_SIMPLE_GET, name, buffer, size, errorWord);
}

BOOL FileIfaceNameParse(const char *name, fileNameT *parts, uint32_t *errorWord)
{
    if (parts == nullptr)
        return FileIfaceRefuseNull(errorWord);
    uint8_t image[FILE_NAME_RECORD_SIZE] = {};
    const fileRequestT request = {FILE_PRIM_NAME_PARSE, 1, name};
    const BOOL parsed = FileIfaceImageGet(&request, image, sizeof image, errorWord);
    FileNameDecode(image, parts);
    return parsed;
}

uint32_t FileIfaceTypeGet(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_TYPE_GET, name, errorWord);
}

uint32_t FileIfaceClassGet(const char *name, uint32_t *errorWord)
{
    return nameWordGet(FILE_PRIM_CLASS_GET, name, errorWord);
}

char *FileIfaceNameBuild(const char *unit, const char *device, const char *path,
                         const char *base, const char *extension, char *buffer, uint32_t size,
                         uint32_t *errorWord)
{
    fileNameT parts = {};
    struct partT {
        const char *text;
        char *field;
        uint32_t limit;
        uint32_t tooLong;
    };
    const partT partList[] = {
        {unit, parts.unit, FILE_UNIT_MAX, FILE_STATUS_UNIT_TOO_LONG},
        {device, parts.device, FILE_DEVICE_MAX, FILE_STATUS_DEVICE_TOO_LONG},
        {path, parts.path, FILE_PATH_MAX, FILE_STATUS_PATH_TOO_LONG},
        {base, parts.base, FILE_BASE_MAX, FILE_STATUS_BASE_TOO_LONG},
        {extension, parts.extension, FILE_EXTENSION_MAX, FILE_STATUS_EXTENSION_TOO_LONG},
    };
    // The last part that did not fit names the fault.
    uint32_t cutCode = FILE_STATUS_SUCCESS;
    for (const partT &part : partList)
        if (part.text != nullptr && UtlStringCopyBounded(part.field, part.text, part.limit) != 0)
            cutCode = part.tooLong;

    FileIfaceNameCompose(&parts, buffer, size, nullptr);
    if (fileIfaceLastStatus_g.code == FILE_STATUS_SUCCESS && cutCode != FILE_STATUS_SUCCESS)
        fileIfaceLastStatus_g = {cutCode, 0};
    FileIfaceFinish(errorWord);
    return buffer;
}
