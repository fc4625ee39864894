// The names of core files and the line of their text member. A core file is
// named after the AddressSpace, the log slot and the running release, and
// only names of that form are ever deleted on the log's word: the log is a
// file any client of the file server may write.
#include <cctype>
#include <cstring>

#include "file_interface.h"
#include "tms_core_file_int.h"
#include "utl_format.h"

namespace {

constexpr char stemFormat_f[] = "%s%d%d%d%d%d";
constexpr char stemLetterFormat_f[] = "%s%d%d%d%d%c%d";
constexpr char textFormat_f[] = "%s %s class: %u type: %u build: %D %T %s";
constexpr char unnamed_f[] = "unknown";
constexpr char archiveExtension_f[] = ".zip";

// Digits of the numbers in a stem: slot index, major, minor, patch, build.
constexpr int32_t slotDigits_f = 2;
constexpr int32_t versionDigits_f = 1;
constexpr int32_t buildDigits_f = 2;
constexpr size_t numberDigits_f = slotDigits_f + 3 * versionDigits_f;

// Release kinds that carry a letter.
constexpr uint32_t releaseAlpha_f = 0;
constexpr uint32_t releaseBeta_f = 1;

bool nameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The AddressSpace name lower-cased, every other character made '_'.
void nameReduce(const char *addressSpaceName, char (&reduced)[TMS_ADDRESS_SPACE_NAME_SIZE])
{
    size_t length = strnlen(addressSpaceName, TMS_ADDRESS_SPACE_NAME_SIZE - 1);
    if (length == 0) {
        addressSpaceName = unnamed_f;
        length = sizeof(unnamed_f) - 1;
    }
    for (size_t index = 0; index < length; ++index) {
        const char c = static_cast<char>(
            std::tolower(static_cast<unsigned char>(addressSpaceName[index])));
        reduced[index] = nameCharacter(c) ? c : '_';
    }
    reduced[length] = '\0';
}

bool digitsAt(const char *text, size_t count)
{
    for (size_t index = 0; index < count; ++index)
        if (!std::isdigit(static_cast<unsigned char>(text[index])))
            return false;
    return true;
}

}  // namespace

void TmsCoreFileStemForm(const char *addressSpaceName, uint32_t nextSlot,
                         const bootRecordT *release, char (&stem)[TMS_CORE_NAME_SIZE])
{
    char reduced[TMS_ADDRESS_SPACE_NAME_SIZE];
    nameReduce(addressSpaceName, reduced);
    const uint32_t slotIndex = nextSlot - 1;
    if (release->kind == releaseAlpha_f || release->kind == releaseBeta_f)
        UtlStringPrintf(stem, sizeof(stem) - 1, stemLetterFormat_f, reduced, slotIndex,
                        slotDigits_f, release->major, versionDigits_f, uint32_t{release->minor},
                        versionDigits_f, uint32_t{release->maintenance}, versionDigits_f,
                        release->kind == releaseAlpha_f ? 'a' : 'b', release->build,
                        buildDigits_f);
    else
        UtlStringPrintf(stem, sizeof(stem) - 1, stemFormat_f, reduced, slotIndex, slotDigits_f,
                        release->major, versionDigits_f, uint32_t{release->minor},
                        versionDigits_f, uint32_t{release->maintenance}, versionDigits_f,
                        release->build, buildDigits_f);
}

uint32_t TmsCoreFileTextForm(const char *coreMemberName, const char *threadName,
                             uint32_t exceptionClass, uint32_t type, const bootRecordT *release,
                             char (&text)[TMS_CORE_TEXT_MAX + 1])
{
    return UtlStringPrintf(text, TMS_CORE_TEXT_MAX, textFormat_f, coreMemberName, threadName,
                           exceptionClass, type, &release->built, &release->built, "");
}

BOOL TmsCoreFileNameIsOurs(const char *name)
{
    constexpr size_t extensionLength = sizeof(archiveExtension_f) - 1;
    constexpr size_t longest = (TMS_ADDRESS_SPACE_NAME_SIZE - 1) + numberDigits_f + 1 +
                               buildDigits_f + extensionLength;
    const size_t length = strnlen(name, longest + 1);
    if (length > longest || length < extensionLength + buildDigits_f + numberDigits_f + 1 ||
        std::strcmp(name + length - extensionLength, archiveExtension_f) != 0)
        return FALSE;
    size_t end = length - extensionLength - buildDigits_f;  // the build's digits
    if (!digitsAt(name + end, buildDigits_f))
        return FALSE;
    if (name[end - 1] == 'a' || name[end - 1] == 'b')
        --end;
    if (end < numberDigits_f + 1)
        return FALSE;
    end -= numberDigits_f;
    if (!digitsAt(name + end, numberDigits_f))
        return FALSE;
    for (size_t index = 0; index < end; ++index)
        if (!nameCharacter(name[index]))
            return FALSE;
    return TRUE;
}

void TmsCoreFilePathForm(const char *name, char (&path)[TMS_CORE_PATH_SIZE])
{
    UtlStringPrintf(path, sizeof(path) - 1, "%s%s", TMS_CORE_FILE_DEVICE, name);
}

BOOL TmsCoreFileDelete(const char *name)
{
    if (!TmsCoreFileNameIsOurs(name))
        return FALSE;
    char path[TMS_CORE_PATH_SIZE];
    TmsCoreFilePathForm(name, path);
    return FileIfaceDelete(path, nullptr);
}
