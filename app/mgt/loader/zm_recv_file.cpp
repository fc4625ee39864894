// The receiver's checks of a file offered in a file-information subpacket
// (name, type, existing destination, length, room) and the start of the
// file: opened for writing, or queued for the text-form installer.
#include <cstdio>
#include <cstring>

#include "file_interface.h"
#include "loaderint.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "utlmsg.h"
#include "zmint.h"

namespace {

// File types a transfer never brings in.
constexpr uint32_t TYPE_REFUSED_A = 24;
constexpr uint32_t TYPE_REFUSED_B = 27;
constexpr uint32_t TYPE_REFUSED_C = 28;
// Room the flash keeps besides the file.
constexpr uint32_t FLASH_SPARE = 512;

// The name's length up to its NUL within the subpacket, or -1 when the
// subpacket holds no NUL.
int32_t nameLength_f(const zmSessionT *session)
{
    const void *nul = std::memchr(session->data, '\0', session->infoLength);
    if (nul == nullptr)
        return -1;
    return static_cast<int32_t>(static_cast<const uint8_t *>(nul) - session->data);
}

// A name that could leave the destination's volume or name another device.
bool nameEscapes_f(const char *name)
{
    return name[0] == '\0' || std::strstr(name, "..") != nullptr || std::strpbrk(name, ":/\\") != nullptr;
}

// The decimal number that starts the text after the name's NUL; 0 when
// there is none.
uint32_t lengthGet_f(const zmSessionT *session, uint32_t from)
{
    uint64_t value = 0;
    for (uint32_t i = from; i < session->infoLength; ++i) {
        const uint8_t digit = session->data[i];
        if (digit < '0' || digit > '9')
            break;
        value = value * 10 + (digit - '0');
        if (value > UINT32_MAX)
            return UINT32_MAX;
    }
    return static_cast<uint32_t>(value);
}

// The file a received file is written to: the loader's destination file
// when LOAD named one, else the received name on the destination device.
void destinationGet_f(const zmSessionT *session, char *destination)
{
    if (loader_g.current.destFile[0] != '\0')
        loaderDestPathGet(destination, &loader_g.current);
    else
        std::snprintf(destination, FILE_NAME_MAX + 1, "%s", session->path);
}

bool roomFor_f(const zmSessionT *session, uint32_t length)
{
    if (std::strncmp(session->device, "nvs", 3) == 0)
        return nvsIsPresent() && length <= nvsFreeSpaceGet();
    return static_cast<uint64_t>(length) + FLASH_SPARE <= fileFlashFreeSpaceGet();
}

// The file's checks; true when it may be taken. The session's name and
// path are set either way (the name cut to its field).
bool acceptable_f(zmSessionT *session, uint32_t *type)
{
    const int32_t length = nameLength_f(session);
    const uint32_t copied = length < 0 ? session->infoLength : static_cast<uint32_t>(length);
    const uint32_t kept = copied < ZM_NAME_MAX ? copied : ZM_NAME_MAX;
    std::memcpy(session->name, session->data, kept);
    session->name[kept] = '\0';
    std::snprintf(session->path, sizeof session->path, "%s:%s", session->device, session->name);
    if (length < 0 || static_cast<uint32_t>(length) > ZM_RECEIVED_NAME_MAX || nameEscapes_f(session->name))
        return false;
    if ((session->zf0 != ZM_ZCBIN && (session->zf1 & 0x1f) == ZM_ZMAPND))
        return false;
    // The type is the written file's: LOAD's destination file when it
    // named one.
    char destination[FILE_NAME_MAX + 1];
    destinationGet_f(session, destination);
    uint32_t attribute = 0;
    uint32_t error = 0;
    if (fileNameTypeGet(destination, type, &attribute) != 0 || *type == TYPE_REFUSED_A ||
        *type == TYPE_REFUSED_B || *type == TYPE_REFUSED_C || FileIfaceTypeFlag1Get(destination, &error) == 0)
        return false;
    if (fileExists(destination))
        return false;
    const uint32_t fileLength = lengthGet_f(session, static_cast<uint32_t>(length) + 1);
    if (fileLength == 0)
        return false;
    return loaderTypeIsRelease(*type) || roomFor_f(session, fileLength);
}

}  // namespace

uint32_t zmReceivedFileOpen(zmSessionT *session)
{
    uint32_t type = 0;
    // The installer takes one release-type file a load: a further one is
    // refused, and the lines of the first stay queued for it.
    if (!acceptable_f(session, &type) || (loaderTypeIsRelease(type) && session->releaseTaken != 0)) {
        if (zmReportsWanted(session))
            loaderReport(UTL_MSG_SEVERITY_INFO, LOADER_MSG_FILE_SKIPPED, reinterpret_cast<uintptr_t>(session->path));
        return 1;
    }
    if (session->releaseTaken == 0) {
        loader_g.byteCount = 0;
        loaderQueueEmpty();
        loader_g.fileType = type;
        loader_g.fileTypeResult = 0;
    }
    if (loaderTypeIsRelease(type)) {
        session->queued = 1;
        session->releaseTaken = 1;
        std::snprintf(session->releasePath, sizeof session->releasePath, "%s", session->path);
        loader_g.directWrite = 0;
        // The image takes LOAD's destination file name, else the received
        // name; the load's own name stays as given, for the batch's other
        // files.
        const char *imageName = loader_g.current.destFile[0] != '\0' ? loader_g.current.destFile : session->name;
        loaderTextLoadStart(loader_g.current.destination, imageName);
        return 0;
    }
    std::snprintf(loader_g.current.file, sizeof loader_g.current.file, "%s", session->name);
    char destination[FILE_NAME_MAX + 1];
    destinationGet_f(session, destination);
    if (zmLoaderFileCreate(destination) != FILE_OK) {
        loaderLoadAbort(LOADER_MSG_OPEN_FAILED, reinterpret_cast<uintptr_t>(session->path));
        return 2;
    }
    session->fileOpen = 1;
    return 0;
}
