// The software tables: the installs (releases), the install events and the
// packages the software manager knows.
#include <cstring>

#include "mib_vek_sysinfo_int.h"
#include "shell_cmd_install.h"
#include "sms_interface.h"
#include "utl_container.h"
#include "utl_wire.h"

namespace {

enum : uint32_t {
    RELEASE_INDEX = 1,
    RELEASE_KIND,
    RELEASE_FILE,
    RELEASE_MAJOR,
    RELEASE_MINOR,
    RELEASE_CONSTANT,
    RELEASE_EMPTY,
    RELEASE_PATCH,
};
enum : uint32_t { EVENT_INDEX = 1, EVENT_TEXT };
enum : uint32_t {
    PACKAGE_CONSTANT = 2,
    PACKAGE_NAME,
    PACKAGE_MAJOR_COLUMN,
    PACKAGE_MINOR_COLUMN,
    PACKAGE_PATCH_COLUMN = 8,
};
constexpr uint32_t RELEASE_ROWS = 3;
constexpr int32_t RELEASE_KIND_VALUE = 3;
// The package record's version fields.
constexpr uint32_t PACKAGE_MAJOR = 272;
constexpr uint32_t PACKAGE_MINOR = 276;
constexpr uint32_t PACKAGE_PATCH = 278;
constexpr uint32_t EVENT_TEXT_SIZE = 128;

struct versionT {
    uint32_t major;
    uint32_t minor;
    uint32_t patch;
};

// What the last request read, kept for the value it returns.
char name_f[SMS_FILE_NAME_SIZE];
char eventText_f[EVENT_TEXT_SIZE];

bool smsReady() { return SmsInterfaceIsInitialised() != FALSE; }

// The version of a package (all 0 when its information cannot be read).
versionT versionOf(const char *package)
{
    smsPackageRecordT record{};
    if (package[0] == '\0' || !smsReady() ||
        SmsPackageInfoGet(package, &record) != SMS_STATUS_SUCCESS)
        return {};
    const uint8_t *image = record.image;
    return {UtlWireGetU32(image + PACKAGE_MAJOR), UtlWireGetU16(image + PACKAGE_MINOR),
            UtlWireGetU16(image + PACKAGE_PATCH)};
}

// One number of the version: the major or minor one by the column, else the patch.
int32_t versionPart(const versionT &version, uint32_t column, uint32_t majorColumn,
                    uint32_t minorColumn)
{
    const uint32_t part = column == majorColumn   ? version.major
                          : column == minorColumn ? version.minor
                                                  : version.patch;
    return static_cast<int32_t>(part);
}

// The index of a dense table with rows 1..count that a request addresses, 0 for none.
uint32_t rowIndexOf(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t mode,
                    uint32_t count)
{
    sysinfoPickT pick;
    sysinfoPickStart(&pick, descriptor, binding, mode);
    for (uint32_t n = 1; n <= count; ++n)
        sysinfoPickOffer(&pick, &n, 1, &pick);
    return pick.row != nullptr ? pick.index[0] : 0;
}

uint32_t rowMissing(uint32_t pduType)
{
    return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
}

// The n-th package name (from 1) of the software manager's list into name_f.
bool packageNameGet(uint32_t n, uint32_t *count)
{
    *count = 0;
    utlContainerT *list = nullptr;
    if (!smsReady() || SmsPackageListGet(&list) != SMS_STATUS_SUCCESS)
        return false;
    bool found = false;
    utlContainerIteratorT iterator{};
    UtlContainerSortedIteratorCreate(&iterator, list, UTL_ITERATOR_FORWARD);
    while (auto *record =
               static_cast<const smsPackageRecordT *>(UtlContainerSortedIteratorNext(&iterator))) {
        if (++*count != n)
            continue;
        const char *text = reinterpret_cast<const char *>(record->image);
        const size_t length = strnlen(text, sizeof name_f - 1);
        std::memcpy(name_f, text, length);
        name_f[length] = '\0';
        found = true;
    }
    UtlContainerSortedIteratorRelease(&iterator);
    SmsPackageListFree(&list);
    return found;
}

}  // namespace

uint32_t sysinfoReleaseHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                               uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t n = rowIndexOf(descriptor, binding, mode, RELEASE_ROWS);
    if (n == 0)
        return rowMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    if (pduType == SNMP_PDU_GETNEXT)
        sysinfoNameSet(binding, descriptor, &n, 1);
    smsInstallInfoT install{};
    if (!smsReady() || SmsInstallInfoGet(n - 1, &install) != SMS_STATUS_SUCCESS)
        install = {};
    install.releaseFileName[SMS_FILE_NAME_SIZE - 1] = '\0';
    std::memcpy(name_f, install.releaseFileName, sizeof name_f);
    switch (descriptor->tag) {
    case RELEASE_INDEX:
        sysinfoIntegerSet(value, static_cast<int32_t>(n));
        break;
    case RELEASE_KIND:
        sysinfoIntegerSet(value, RELEASE_KIND_VALUE);
        break;
    case RELEASE_FILE:
        sysinfoStringSet(value, name_f, sizeof name_f);
        break;
    case RELEASE_CONSTANT:
        sysinfoIntegerSet(value, 1);
        break;
    case RELEASE_EMPTY:
        sysinfoStringSet(value, "", 0);
        break;
    default:
        sysinfoIntegerSet(value, versionPart(versionOf(name_f), descriptor->tag, RELEASE_MAJOR,
                                             RELEASE_MINOR));
        break;
    }
    return SNMP_HANDLER_OK;
}

uint32_t sysinfoInstallTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                                    uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t n = rowIndexOf(descriptor, binding, mode, installEventCount());
    if (n == 0)
        return rowMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    if (pduType == SNMP_PDU_GETNEXT)
        sysinfoNameSet(binding, descriptor, &n, 1);
    if (descriptor->tag == EVENT_INDEX) {
        sysinfoIntegerSet(value, static_cast<int32_t>(n));
        return SNMP_HANDLER_OK;
    }
    installEventText(eventText_f, sizeof eventText_f, installEventGet(n - 1));
    installEventMark(n - 1);
    sysinfoStringSet(value, eventText_f, sizeof eventText_f);
    return SNMP_HANDLER_OK;
}

uint32_t sysinfoInstallHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                               uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    uint32_t count = 0;
    packageNameGet(0, &count);
    const uint32_t n = rowIndexOf(descriptor, binding, mode, count);
    if (n == 0 || !packageNameGet(n, &count))
        return rowMissing(pduType);
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    if (pduType == SNMP_PDU_GETNEXT)
        sysinfoNameSet(binding, descriptor, &n, 1);
    if (descriptor->tag == PACKAGE_CONSTANT) {
        sysinfoIntegerSet(value, 1);
    } else if (descriptor->tag == PACKAGE_NAME) {
        sysinfoStringSet(value, name_f, sizeof name_f);
    } else {
        sysinfoIntegerSet(value, versionPart(versionOf(name_f), descriptor->tag,
                                             PACKAGE_MAJOR_COLUMN, PACKAGE_MINOR_COLUMN));
    }
    return SNMP_HANDLER_OK;
}
