// SHOW SYSTEM's installed software: the boot loader, the fallback and
// current packages, the GUI file and the help file, in the columns of the
// heading.
#include <cstdio>
#include <cstring>

#include "file_interface.h"
#include "shell_cmd_help.h"
#include "shell_cmd_package.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_show.h"
#include "sms_interface.h"
#include "utlprint.h"

namespace {

constexpr char HEADING[] =
    "Software Type      File Name                   Version       Size   Build date";
// The label field, and the column after the last letter of "Version".
constexpr uint32_t LABEL_WIDTH = 19;
constexpr uint32_t VERSION_END = 54;
// "File Name                   Version": a name and version that do not fit
// together take a line each.
constexpr uint32_t NAME_VERSION_WIDTH = 35;
constexpr uint32_t SIZE_FIELD = 10;
constexpr char DASH_LINE[] = "-                                 -          -             -";
constexpr uint32_t VERSION_SIZE = 48;

void label_f(uint32_t handle, const char *label)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(label));
    utlPrint(handle, "\r\n%s%r", label, ' ', length < LABEL_WIDTH ? LABEL_WIDTH - length : 0);
}

uint32_t spaces_f(uint32_t used, uint32_t end)
{
    return used < end ? end - used : 0;
}

void bootLoaderRow_f(uint32_t handle)
{
    label_f(handle, "Bootloader");
    smsBootLoaderInfoT info{};
    if (SmsInterfaceIsInitialised() == FALSE || SmsBootLoaderInfoGet(&info) != SMS_STATUS_SUCCESS)
        return;
    char version[VERSION_SIZE];
    if (info.releaseType == PKG_RELEASE_TYPE_RELEASE)
        std::snprintf(version, sizeof version, "%u-%d", info.major, static_cast<int>(info.build));
    else
        std::snprintf(version, sizeof version, "%u-%c%u", info.major,
                      sysReleaseLetter(info.releaseType), info.build);
    utlDateTimeT built{};
    built.day = info.built.day;
    built.month = static_cast<uint8_t>(info.built.month);
    built.year = static_cast<uint8_t>(info.built.year % 100);
    built.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    const uint32_t length = static_cast<uint32_t>(std::strlen(version));
    utlPrint(handle, "%s%r%s%r%s%r%D", "-", ' ', spaces_f(LABEL_WIDTH + 1 + length, VERSION_END),
             version, ' ', 10, "-", ' ', 3, &built);
}

void packageRow_f(uint32_t handle, const pkgInfoT &package)
{
    char version[VERSION_SIZE];
    pkgVersionFormat(&package, version, sizeof version);
    const char *name = FileIfaceNameFallbackStrip(package.name);
    const uint32_t nameLength = static_cast<uint32_t>(strnlen(name, SMS_FILE_NAME_SIZE - 1));
    const uint32_t versionLength = static_cast<uint32_t>(std::strlen(version));
    if (nameLength + versionLength + 1 < NAME_VERSION_WIDTH)
        utlPrint(handle, "%s%r", name, ' ',
                 spaces_f(LABEL_WIDTH + nameLength + versionLength, VERSION_END));
    else
        utlPrint(handle, "%s\r\n%r", name, ' ', spaces_f(versionLength, VERSION_END));
    utlPrint(handle, "%s%r%U%r%D", version, ' ', 1, package.size, SIZE_FIELD, ' ', 3,
             &package.created);
}

// The package of an install: false when there is no install or no
// information on its package.
bool installPackage_f(uint32_t kind, pkgInfoT *package)
{
    smsInstallInfoT install{};
    if (SmsInterfaceIsInitialised() == FALSE ||
        SmsInstallInfoGet(kind, &install) != SMS_STATUS_SUCCESS ||
        install.releaseFileName[0] == '\0')
        return false;
    *package = {};
    if (pkgSourceUnit_g.infoGet(install.releaseFileName, package) != SMS_STATUS_SUCCESS)
        return false;
    if (package->name[0] == '\0')
        std::snprintf(package->name, sizeof package->name, "%s", install.releaseFileName);
    return true;
}

}  // namespace

void sysSoftwareShow(uint32_t handle)
{
    utlPrint(handle, "\r\n\r\nInstalled Software\r\n%r\r\n%s\r\n%r", '-', SYS_RULE_WIDTH, HEADING,
             '-', SYS_RULE_WIDTH);
    bootLoaderRow_f(handle);

    pkgInfoT package{};
    label_f(handle, "Fallback Package");
    if (installPackage_f(SMS_INSTALL_FALLBACK, &package)) {
        if (package.kind == PKG_KIND_FALLBACK)
            packageRow_f(handle, package);
        else
            utlPrintString(handle, DASH_LINE);
    }
    label_f(handle, "Current Package");
    if (installPackage_f(SMS_INSTALL_CURRENT, &package))
        packageRow_f(handle, package);
    else
        utlPrintString(handle, DASH_LINE);
    label_f(handle, "Current GUI File");
    utlPrintString(handle, DASH_LINE);
    label_f(handle, "Current Help File");
    const char *help = helpFileNameGet();
    utlPrintString(handle, help != nullptr && help[0] != '\0' ? help : "-");
}
