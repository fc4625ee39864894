// What the update check does to the unit: the loads from the update
// server, the command lines on the GUI's command session, and the checks a
// downloaded release package passes before an install names it.
#include <cstring>
#include <vector>

#include <strings.h>

#include "guicmdrun.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "guiupdint.h"
#include "loader.h"
#include "shell_cmd_package.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

// The member of a release package that holds the kernel; members whose
// name holds "system" (any case) belong to the kernel image, every other
// member is an image the unit installs.
constexpr char KERNEL_MEMBER[] = "system.rel";

// The check runs its lines privileged: what starts it is a form only a
// Manager or a Security Officer may submit, and its timer and the loader
// run it from the main loop, outside any request.
uint32_t command_f(const char *text)
{
    guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nUpdate check runs [%s]", text);
    return guiRunCommandAs(GUI_COMMAND_TTY, text, 0, 1);
}

uint32_t commandQueued_f(const char *text)
{
    guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nUpdate check queues [%s]", text);
    return guiRunCommandAs(GUI_COMMAND_TTY, text, 1, 1);
}

uint32_t commandChecked_f(const char *text)
{
    if (guiCommandErrorCount() != 0) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nUpdate check does not run [%s]: command errors listed", text);
        return 0;
    }
    return command_f(text);
}

uint32_t loadStart_f(const char *server, const char *path, uint32_t releaseFlag,
                     void (*done)(uint32_t success, uint32_t code))
{
    return loaderHttpLoadStart(server, path, releaseFlag, "", 0, done);
}

const guiUpdateOpsT *ops_f = &guiUpdateUnitOps_g;

bool nameHolds_f(const char *name, const char *part)
{
    const size_t length = std::strlen(part);
    for (const char *at = name; *at != '\0'; ++at)
        if (strncasecmp(at, part, length) == 0)
            return true;
    return false;
}

}  // namespace

const guiUpdateOpsT guiUpdateUnitOps_g = {command_f, commandChecked_f, commandQueued_f, loadStart_f,
                                          guiUpdatePackageCheck};

void guiUpdateOpsSet(const guiUpdateOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &guiUpdateUnitOps_g;
}

const guiUpdateOpsT *guiUpdateOps()
{
    return ops_f;
}

namespace {

void formatted_f(uint32_t (*run)(const char *), const char *format, const char *text)
{
    char line[GUI_UPDATE_PATH_MAX + GUI_UPDATE_NAME_MAX + 64];
    if (utlSnprint(line, sizeof line, format, text) >= sizeof line - 1)
        return;
    run(line);
}

}  // namespace

void guiUpdateCommand(const char *format, const char *text)
{
    formatted_f(ops_f->command, format, text);
}

void guiUpdateQueuedCommand(const char *format, const char *text)
{
    formatted_f(ops_f->commandQueued, format, text);
}

void guiUpdateFileDelete(const char *format, const char *name, bool queued)
{
    char qualified[GUI_RESOURCE_FILE_NAME_WIDTH + 8];
    const bool hasDevice = std::strchr(name, ':') != nullptr;
    if (utlSnprint(qualified, sizeof qualified, hasDevice ? "%s" : "flash:%s", name) >= sizeof qualified - 1)
        return;
    if (queued)
        guiUpdateQueuedCommand(format, qualified);
    else
        guiUpdateCommand(format, qualified);
}

uint32_t guiUpdateFileLoad(const guiUpdateFileT *file, uint32_t releaseFlag)
{
    char path[GUI_UPDATE_PATH_MAX + GUI_UPDATE_NAME_MAX + 1];
    if (file->host[0] == '\0' || file->name[0] == '\0' ||
        utlSnprint(path, sizeof path, "%s%s", file->path, file->name) >= sizeof path - 1)
        return 0;
    return ops_f->loadStart(file->host, path, releaseFlag, guiUpdateLoadDone);
}

uint32_t guiUpdatePackageCheck(const char *name)
{
    const pkgSourceT *source = pkgSourceGet();
    pkgInfoT package{};
    if (source->infoGet(name, &package) != SMS_STATUS_SUCCESS || package.kind != PKG_KIND_BASE)
        return 0;
    std::vector<pkgPartitionT> members;
    if (source->partitionsGet(name, &members) != SMS_STATUS_SUCCESS)
        return 0;
    bool kernel = false;
    uint32_t images = 0;
    for (const pkgPartitionT &member : members) {
        if (utlStringCaseCompare(member.name, KERNEL_MEMBER) == 0)
            kernel = true;
        else if (!nameHolds_f(member.name, "system") && member.size != 0)
            ++images;
    }
    return kernel && images != 0 ? 1 : 0;
}

uint32_t guiUpdateReleaseInstall()
{
    const char *name = guiUpdate_g.releaseFile.name;
    if (ops_f->packageCheck(name) == 0) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nUpdate check: package [%s] fails the package checks", name);
        guiUpdateFileDelete("del file=%s", name);
        return 0;
    }
    guiUpdateQueuedCommand("set install=preferred basepackage=%s", name);
    return 1;
}
