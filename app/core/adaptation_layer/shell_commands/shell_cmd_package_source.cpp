// The packages and their partitions as the software manager describes
// them, decoded from its records.
#include <algorithm>
#include <cstring>

#include "sms_interface.h"
#include "shell_cmd_package.h"
#include "time_interface.h"
#include "utl_wire.h"

namespace {

// A package record's fields (big-endian): the name first, then kind, size,
// version, build number, release type and the creation time record.
constexpr uint32_t PACKAGE_KIND = 264;
constexpr uint32_t PACKAGE_SIZE = 268;
constexpr uint32_t PACKAGE_MAJOR = 272;
constexpr uint32_t PACKAGE_MINOR = 276;
constexpr uint32_t PACKAGE_PATCH = 278;
constexpr uint32_t PACKAGE_BUILD = 280;
constexpr uint32_t PACKAGE_TYPE = 284;
constexpr uint32_t PACKAGE_CREATED = 288;
static_assert(PACKAGE_CREATED + TIME_RECORD_SIZE == SMS_PACKAGE_RECORD_SIZE);
// A member record's fields: name, size and the creation time record.
constexpr uint32_t MEMBER_SIZE = 28;
constexpr uint32_t MEMBER_CREATED = 32;
static_assert(MEMBER_CREATED + TIME_RECORD_SIZE == SMS_RELEASE_CONTENT_RECORD_SIZE);

void timeDecode_f(const uint8_t *image, utlDateTimeT *created)
{
    uint8_t record[TIME_RECORD_SIZE];
    std::copy(image, image + TIME_RECORD_SIZE, record);
    utlCalendarTimeT clock{};
    TimeRecordDecode(record, &clock);
    utlDateTimeFromClock(&clock, created);
}

void packageDecode_f(const uint8_t *image, pkgInfoT *package)
{
    *package = {};
    std::memcpy(package->name, image, strnlen(reinterpret_cast<const char *>(image), SMS_FILE_NAME_SIZE - 1));
    package->kind = UtlWireGetU32(image + PACKAGE_KIND);
    package->size = UtlWireGetU32(image + PACKAGE_SIZE);
    package->major = UtlWireGetU32(image + PACKAGE_MAJOR);
    package->minor = UtlWireGetU16(image + PACKAGE_MINOR);
    package->patch = UtlWireGetU16(image + PACKAGE_PATCH);
    package->build = UtlWireGetU32(image + PACKAGE_BUILD);
    package->releaseType = UtlWireGetU32(image + PACKAGE_TYPE);
    timeDecode_f(image + PACKAGE_CREATED, &package->created);
}

void partitionDecode_f(const uint8_t *image, pkgPartitionT *partition)
{
    *partition = {};
    std::memcpy(partition->name, image, strnlen(reinterpret_cast<const char *>(image), PKG_PARTITION_NAME_MAX));
    partition->size = UtlWireGetU32(image + MEMBER_SIZE);
    timeDecode_f(image + MEMBER_CREATED, &partition->created);
}

// Without the software manager's client (a unit test's command processor)
// nothing can be read.
smsStatusT listGet_f(std::vector<pkgInfoT> *packages)
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return PKG_STATUS_ACCESS_FAILED;
    utlContainerT *list = nullptr;
    const smsStatusT status = SmsPackageListGet(&list);
    if (status != SMS_STATUS_SUCCESS)
        return status;
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    while (auto *record = static_cast<const smsPackageRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        packages->emplace_back();
        packageDecode_f(record->image, &packages->back());
    }
    UtlContainerSortedIteratorRelease(&iterator);
    SmsPackageListFree(&list);
    return SMS_STATUS_SUCCESS;
}

smsStatusT infoGet_f(const char *name, pkgInfoT *package)
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return PKG_STATUS_ACCESS_FAILED;
    smsPackageRecordT record{};
    const smsStatusT status = SmsPackageInfoGet(name, &record);
    if (status == SMS_STATUS_SUCCESS)
        packageDecode_f(record.image, package);
    return status;
}

smsStatusT partitionsGet_f(const char *name, std::vector<pkgPartitionT> *partitions)
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return PKG_STATUS_ACCESS_FAILED;
    utlContainerT *list = nullptr;
    const smsStatusT status = SmsReleaseContentsGet(name, &list);
    if (status != SMS_STATUS_SUCCESS)
        return status;
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    while (auto *record = static_cast<const smsReleaseContentT *>(UtlContainerSortedIteratorNext(&iterator))) {
        partitions->emplace_back();
        partitionDecode_f(record->image, &partitions->back());
    }
    UtlContainerSortedIteratorRelease(&iterator);
    SmsReleaseContentsFree(&list);
    return SMS_STATUS_SUCCESS;
}

}  // namespace

const pkgSourceT pkgSourceUnit_g = {listGet_f, infoGet_f, partitionsGet_f};

bool pkgRunningGet(pkgInfoT *package)
{
    *package = {};
    if (SmsInterfaceIsInitialised() == FALSE)
        return false;
    smsInstallInfoT install{};
    if (SmsInstallInfoGet(SMS_INSTALL_CURRENT, &install) != SMS_STATUS_SUCCESS)
        return false;
    if (pkgSourceUnit_g.infoGet(install.releaseFileName, package) != SMS_STATUS_SUCCESS) {
        *package = {};
        return false;
    }
    return true;
}
