// The package display: a heading, each package's version, kind, size and
// creation time with its process partitions below it, and a closing rule.
#include <array>
#include <cstdio>
#include <cstring>

#include "shell_cmd_help.h"
#include "shell_cmd_package.h"
#include "shell_cmd_system.h"
#include "utlmsg.h"

namespace {

constexpr char HEADING[] = "\r\nPackage%rVersion%rType%rSize%rCreated\r\n  Process Partition\r\n%r\r\n";
constexpr uint32_t HEADING_GAPS[] = {21, 3, 7, 5};
constexpr uint32_t RULE_WIDTH = 79;
constexpr char RULE[] = "%r\r\n";
constexpr char BETWEEN_PACKAGES[] = "\r\n";
constexpr char NO_PACKAGES[] = "There are no packages to display\r\n";

constexpr uint32_t NAME_FIELD = 28;
// A longer name is printed whole and the row goes on under the field.
constexpr char NAME_OVERFLOW[] = "%s\r\n%r";
constexpr char PACKAGE_ROW[] = "%w%w%U  %T %D\r\n";
constexpr uint32_t VERSION_FIELD = 10;
constexpr uint32_t KIND_FIELD = 9;
constexpr uint32_t PACKAGE_SIZE_WIDTH = 9;
constexpr const char *KIND_NAMES[] = {"Base", "Update", "Fallback"};
constexpr char KIND_UNKNOWN[] = "Unknown";

constexpr char PARTITION_ROW[] = "  %w%r%U  %T %D\r\n";
constexpr uint32_t PARTITION_FIELD = 26;
constexpr uint32_t PARTITION_GAP = 18;
constexpr uint32_t PARTITION_SIZE_WIDTH = 10;

const pkgSourceT *source_f = &pkgSourceUnit_g;

const char *kindName_f(uint32_t kind)
{
    return kind < std::size(KIND_NAMES) ? KIND_NAMES[kind] : KIND_UNKNOWN;
}

void failureReport_f(uint32_t handle, smsStatusT status, const char *name)
{
    const bool named = name[0] != '\0';
    if (status == PKG_STATUS_NOT_FOUND) {
        if (named)
            helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_FILE_MISSING, name);
        else
            utlPrint(handle, NO_PACKAGES);
        return;
    }
    // Access and read failures, and any answer the display does not know.
    helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_READ_ERROR, named ? name : "packages");
}

}  // namespace

void pkgVersionFormat(const pkgInfoT *package, char *text, size_t size)
{
    if (package->releaseType == PKG_RELEASE_TYPE_RELEASE)
        std::snprintf(text, size, "%u.%u.%u-%u", package->major, unsigned{package->minor},
                      unsigned{package->patch}, package->build);
    else
        std::snprintf(text, size, "%u.%u.%u-%c%u", package->major, unsigned{package->minor},
                      unsigned{package->patch}, sysReleaseLetter(package->releaseType),
                      package->build);
}

void pkgSourceSet(const pkgSourceT *source) { source_f = source != nullptr ? source : &pkgSourceUnit_g; }

const pkgSourceT *pkgSourceGet() { return source_f; }

smsStatusT pkgEntryShow(uint32_t handle, const pkgInfoT *package)
{
    if (std::strlen(package->name) > NAME_FIELD)
        utlPrint(handle, NAME_OVERFLOW, package->name, ' ', NAME_FIELD);
    else
        utlPrint(handle, "%w", package->name, NAME_FIELD);
    std::array<char, 64> version{};
    pkgVersionFormat(package, version.data(), version.size());
    utlPrint(handle, PACKAGE_ROW, version.data(), VERSION_FIELD, kindName_f(package->kind), KIND_FIELD,
             package->size, PACKAGE_SIZE_WIDTH, &package->created, &package->created);
    std::vector<pkgPartitionT> partitions;
    const smsStatusT status = source_f->partitionsGet(package->name, &partitions);
    for (const pkgPartitionT &partition : partitions)
        utlPrint(handle, PARTITION_ROW, partition.name, PARTITION_FIELD, ' ', PARTITION_GAP, partition.size,
                 PARTITION_SIZE_WIDTH, &partition.created, &partition.created);
    return status;
}

void pkgShow(uint32_t handle, const char *name)
{
    const char *wanted = name != nullptr ? name : "";
    std::vector<pkgInfoT> packages;
    smsStatusT status = SMS_STATUS_SUCCESS;
    if (wanted[0] == '\0') {
        status = source_f->listGet(&packages);
    } else {
        packages.emplace_back();
        status = source_f->infoGet(wanted, &packages.back());
    }
    if (status != SMS_STATUS_SUCCESS) {
        failureReport_f(handle, status, wanted);
        return;
    }
    utlPrint(handle, HEADING, ' ', HEADING_GAPS[0], ' ', HEADING_GAPS[1], ' ', HEADING_GAPS[2], ' ', HEADING_GAPS[3],
             '-', RULE_WIDTH);
    for (size_t i = 0; i < packages.size(); ++i) {
        if (i != 0)
            utlPrint(handle, BETWEEN_PACKAGES);
        if (pkgEntryShow(handle, &packages[i]) != SMS_STATUS_SUCCESS)
            break;
    }
    utlPrint(handle, RULE, '-', RULE_WIDTH);
}
