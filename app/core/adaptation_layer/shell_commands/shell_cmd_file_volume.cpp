// The volume display of a device (label, files in the root folder, used,
// free and total space) and the two commands that show it for flash and
// NVS.
#include <array>

#include "cmd.h"
#include "file_interface.h"
#include "shell_cmd_file.h"
#include "shell_cmd_file_volume.h"
#include "shim_file.h"
#include "utlmsg.h"

namespace {

constexpr char NOT_PRESENT[] = "Device is not present";
// The folder whose files the display counts.
constexpr char ROOT_FOLDER[] = "/";
constexpr int32_t FIGURE_WIDTH = 10;

constexpr char FLASH_DEVICE[] = "flash";
constexpr char FLASH_TITLE[] = "Flash";
constexpr char NVS_DEVICE[] = "nvs";
constexpr char NVS_TITLE[] = "NVS";

// What the file server tells of one volume.
struct volumeFiguresT {
    std::array<char, FILE_LABEL_MAX + 1> label;
    uint64_t totalSpace;
    uint64_t freeSpace;
    uint32_t files;      // in the root folder
    uint64_t filesSize;  // of those files
};

// The file count and total size of the root folder: its listing's summary.
bool rootSummaryGet_f(const char *device, volumeFiguresT *figures)
{
    std::array<char, FILE_NAME_MAX + 1> pattern{};
    uint32_t error = 0;
    FileIfaceNameBuild(nullptr, device, ROOT_FOLDER, nullptr, nullptr, pattern.data(),
                       FILE_NAME_MAX, &error);
    if (error != 0)
        return false;
    fileDirListT listing{};
    if (FileIfaceDirOpen(pattern.data(), &listing, nullptr) == FALSE)
        return false;
    figures->files = listing.files;
    figures->filesSize = listing.totalSize;
    FileIfaceDirClose(&listing, nullptr);
    return true;
}

// Every figure of the display; false as soon as one request fails.
bool figuresGet_f(const char *device, volumeFiguresT *figures)
{
    uint32_t error = 0;
    FileIfaceVolumeLabelGet(device, figures->label.data(), FILE_LABEL_MAX, &error);
    if (error != 0)
        return false;
    figures->totalSpace = FileIfaceDeviceSizeGet(device, &error);
    if (error != 0)
        return false;
    figures->freeSpace = FileIfaceDeviceFreeSpaceGet(device, &error);
    if (error != 0)
        return false;
    return rootSummaryGet_f(device, figures);
}

// The display shows the low 32 bits of each figure.
uint32_t low32_f(uint64_t value)
{
    return static_cast<uint32_t>(value);
}

void figuresPrint_f(uint32_t handle, const volumeFiguresT &figures)
{
    if (figures.label[0] != '\0')
        utlPrint(handle, "Volume label .........  %s\r\n", figures.label.data());
    utlPrint(handle, "Files total size ..... %U bytes  (%u %s", low32_f(figures.filesSize),
             FIGURE_WIDTH, figures.files, figures.files == 1 ? "file" : "files");
    utlPrint(handle, ")\r\n");
    const uint64_t used =
        figures.totalSpace > figures.freeSpace ? figures.totalSpace - figures.freeSpace : 0;
    utlPrint(handle, "Used space ........... %U bytes\r\n", low32_f(used), FIGURE_WIDTH);
    utlPrint(handle, "Free space ........... %U bytes\r\n", low32_f(figures.freeSpace),
             FIGURE_WIDTH);
    utlPrint(handle, "Total space .......... %U bytes\r\n", low32_f(figures.totalSpace),
             FIGURE_WIDTH);
}

int32_t deviceShow_f(cmdContextT *context, const char *device, const char *title)
{
    utlPrint(context->handle, "\r\n");
    return fileVolumeShow(context->handle, device, title) ? 1 : 0;
}

}  // namespace

bool fileVolumeShow(uint32_t handle, const char *device, const char *title)
{
    // A device is ready when its medium answers (the file server's ready
    // query); a card slot without a card is present but not ready.
    if (device == nullptr || FileIfaceDevicePresent(device, nullptr) == FALSE ||
        FileIfaceDeviceMediumPresent(device, nullptr) == FALSE) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_FAILED, title != nullptr ? title : "",
                     NOT_PRESENT);
        return false;
    }
    volumeFiguresT figures{};
    if (!figuresGet_f(device, &figures))
        return false;
    figuresPrint_f(handle, figures);
    return true;
}

int32_t fileShowFlashCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return deviceShow_f(context, FLASH_DEVICE, FLASH_TITLE);
}

int32_t fileShowNvsCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    return deviceShow_f(context, NVS_DEVICE, NVS_TITLE);
}
