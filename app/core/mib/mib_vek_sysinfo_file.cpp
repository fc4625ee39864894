// The files of the default device and the configuration names: the file
// table (with deleting by its status column), the number of files, and the
// boot and written configuration names.
#include <cstring>

#include "file_interface.h"
#include "mib_vek_sysinfo_int.h"
#include "shell_cmd_config.h"
#include "shell_cmd_file.h"
#include "shim_file.h"
#include "sms_interface.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

enum : uint32_t {
    FILE_INDEX = 1,
    FILE_NAME,
    FILE_DEVICE,
    FILE_DATE,
    FILE_STATUS,
    FILE_SIZE,
};
// The status column: a file reads as present; writing absent deletes it.
enum : int32_t { FILE_PRESENT = 1, FILE_DELETE = 2 };
// The configuration objects, by their sub-identifier under .49.
constexpr uint32_t CONFIG_BOOT = 3;
constexpr uint32_t CONFIG_WRITE = 5;

constexpr uint32_t FILE_TEXT_MAX = 499;
constexpr uint32_t DATE_TEXT_SIZE = 32;
// Device codes of the directory's devices 0..3.
constexpr int32_t DEVICE_CODES[] = {0, 1, 2, 4};
constexpr char DEFAULT_PATTERN[] = "*.*";

// The file found for a request, copied out of the listing.
struct fileFoundT {
    char name[FILE_TEXT_MAX + 1];
    char fullName[FILE_NAME_MAX + 1];
    uint32_t device;
    char date[DATE_TEXT_SIZE];
    uint32_t size;
};
fileFoundT found_f{};
char configName_f[SMS_FILE_NAME_SIZE];

uint32_t defaultDeviceIndex()
{
    char device[FILE_NAME_MAX + 1] = {};
    uint32_t error = 0;
    if (FileIfaceDefaultDeviceGet(device, sizeof device - 1, &error) == nullptr || error != 0)
        return 0;
    return FileIfaceDeviceIndexGet(device, &error);
}

// Opens the default device's directory and reads entries until the n-th
// file (from 1); the directory is closed again. False when there is none.
bool sysinfoFileFind(uint32_t n, fileFoundT *found)
{
    fileDirListT listing{};
    if (n == 0 || FileIfaceDirOpen(DEFAULT_PATTERN, &listing, nullptr) == FALSE)
        return false;
    uint32_t count = 0;
    bool hit = false;
    for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
         entry = FileIfaceDirRead(&listing, nullptr)) {
        if (entry->kind != FILE_ENTRY_FILE || ++count != n)
            continue;
        *found = {};
        std::memcpy(found->name, entry->name, strnlen(entry->name, FILE_TEXT_MAX));
        if (entry->fullName != nullptr)
            std::memcpy(found->fullName, entry->fullName, strnlen(entry->fullName, FILE_NAME_MAX));
        utlDateTimeT stamp{};
        fileTimeToDateTime(&entry->time, &stamp);
        utlSprint(found->date, "%D %T", &stamp, &stamp);
        found->size = static_cast<uint32_t>(entry->size);
        hit = true;
        break;
    }
    FileIfaceDirClose(&listing, nullptr);
    return hit;
}

uint32_t fileCount()
{
    fileDirListT listing{};
    if (FileIfaceDirOpen(DEFAULT_PATTERN, &listing, nullptr) == FALSE)
        return 0;
    uint32_t count = 0;
    for (const fileDirEntryT *entry = FileIfaceDirRead(&listing, nullptr); entry != nullptr;
         entry = FileIfaceDirRead(&listing, nullptr))
        count += entry->kind == FILE_ENTRY_FILE ? 1 : 0;
    FileIfaceDirClose(&listing, nullptr);
    return count;
}

// The file index a request addresses (0 for none): the instance for an
// exact request, the next one for getnext, 1 for the first.
uint32_t fileIndexOf(const snmpMibObjectT *descriptor, const snmpVarBindT *binding,
                     uint32_t mode)
{
    if (mode == SNMP_MODE_FIRST)
        return 1;
    const sysinfoInstanceT instance = sysinfoInstanceOf(descriptor, binding);
    if (mode == SNMP_MODE_EXACT)
        return instance.subIds != nullptr && instance.count == 1 ? instance.subIds[0] : 0;
    if (instance.subIds == nullptr || instance.count == 0)
        return 1;
    return instance.subIds[0] == UINT32_MAX ? 0 : instance.subIds[0] + 1;
}

// A configuration name of a set request: at most 260 octets, copied with
// its NUL into configName_f. The SNMP error status.
uint32_t configNameTake(const snmpMibObjectT *descriptor, const snmpValueT *value)
{
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    const snmpOctetsT &text = value->u.string;
    if (text.length > SHELL_CONFIG_NAME_SIZE || (text.length != 0 && text.octets == nullptr))
        return SNMP_ERR_WRONG_LENGTH;
    if (text.length != 0)
        std::memcpy(configName_f, text.octets, text.length);
    configName_f[text.length] = '\0';
    return std::strlen(configName_f) == text.length ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
}

// A plain name of a configuration or script file.
bool configTypeName(const char *name)
{
    uint32_t type = 0;
    return fileNameCheck(name) == 0 && fileNameTypeGet(name, &type, nullptr) == 0 &&
           (type == SHELL_CONFIG_TYPE_CFG || type == SHELL_CONFIG_TYPE_SCP);
}

}  // namespace

uint32_t sysinfoFileHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t n = fileIndexOf(descriptor, binding, mode);
    if (n == 0 || !sysinfoFileFind(n, &found_f))
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    if (pduType == SNMP_PDU_GETNEXT)
        sysinfoNameSet(binding, descriptor, &n, 1);
    switch (descriptor->tag) {
    case FILE_INDEX:
        sysinfoIntegerSet(value, static_cast<int32_t>(n));
        break;
    case FILE_NAME:
        sysinfoStringSet(value, found_f.name, FILE_TEXT_MAX);
        break;
    case FILE_DEVICE: {
        const uint32_t device = defaultDeviceIndex();
        sysinfoIntegerSet(value, device < std::size(DEVICE_CODES) ? DEVICE_CODES[device] : 0);
        break;
    }
    case FILE_DATE:
        sysinfoStringSet(value, found_f.date, DATE_TEXT_SIZE);
        break;
    case FILE_STATUS:
        sysinfoIntegerSet(value, FILE_PRESENT);
        break;
    default:
        sysinfoIntegerSet(value, static_cast<int32_t>(found_f.size));
        break;
    }
    return SNMP_HANDLER_OK;
}

// Deleting refuses the files the next start needs, as DELETE FILE does.
uint32_t sysinfoFileSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                        const snmpValueT *value, uint32_t phase)
{
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (value->type != descriptor->type)
        return SNMP_ERR_WRONG_TYPE;
    if (value->u.integer != FILE_PRESENT && value->u.integer != FILE_DELETE)
        return SNMP_ERR_WRONG_VALUE;
    if (value->u.integer == FILE_PRESENT)
        return SNMP_ERR_NONE;
    const uint32_t n = fileIndexOf(descriptor, binding, SNMP_MODE_EXACT);
    if (n == 0 || !sysinfoFileFind(n, &found_f))
        return SNMP_ERR_GEN;
    fileProtectedT names{};
    fileProtectedRead(&names);
    if (fileProtectedCheck(&names, found_f.fullName) != 0)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_CHECK)
        return SNMP_ERR_NONE;
    return FileIfaceDelete(found_f.fullName, nullptr) != FALSE ? SNMP_ERR_NONE : SNMP_ERR_GEN;
}

uint32_t sysinfoFileCountGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                             uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t check = sysinfoScalarCheck(descriptor, binding, pduType, mode);
    if (check == SNMP_HANDLER_OK && pduType != SNMP_PDU_SET)
        sysinfoIntegerSet(value, static_cast<int32_t>(fileCount()));
    return check;
}

uint32_t sysinfoConfigGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t check = sysinfoScalarCheck(descriptor, binding, pduType, mode);
    if (check != SNMP_HANDLER_OK || pduType == SNMP_PDU_SET)
        return check;
    configName_f[0] = '\0';
    if (SmsInterfaceIsInitialised() != FALSE &&
        SmsNameQuery(configName_f, sizeof configName_f,
                     descriptor->tag == CONFIG_BOOT ? FALSE : TRUE) != SMS_STATUS_SUCCESS)
        configName_f[0] = '\0';
    configName_f[sizeof configName_f - 1] = '\0';
    sysinfoStringSet(value, configName_f, SHELL_CONFIG_NAME_SIZE);
    return SNMP_HANDLER_OK;
}

// .49.3 names the boot configuration (empty for none, else an existing cfg
// or scp file); .49.5 writes the running configuration into a cfg or scp
// file through the configuration writer, which replaces the file only once
// the whole configuration is written.
uint32_t sysinfoConfigSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          const snmpValueT *value, uint32_t phase)
{
    (void)binding;
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    const uint32_t status = configNameTake(descriptor, value);
    if (status != SNMP_ERR_NONE)
        return status;
    const bool none = configName_f[0] == '\0';
    if (descriptor->tag == CONFIG_BOOT) {
        if (!none && (!configTypeName(configName_f) || !fileExists(configName_f)))
            return SNMP_ERR_WRONG_VALUE;
        if (phase == SNMP_SET_CHECK)
            return SNMP_ERR_NONE;
        return shellConfigBootSet(UTL_PRINT_HANDLE_DISCARD, configName_f) ? SNMP_ERR_NONE
                                                                           : SNMP_ERR_COMMIT_FAILED;
    }
    if (none || !configTypeName(configName_f))
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_CHECK)
        return SNMP_ERR_NONE;
    uint8_t counters[SHELL_CONFIG_PASS_COUNTERS] = {};
    const shellConfigFileResultT result = shellConfigFileWrite(
        configName_f, UTL_PRINT_HANDLE_DISCARD, shellConfigPassCountersT(counters));
    utlPrintFlush();
    return result == SHELL_CONFIG_FILE_WRITTEN ? SNMP_ERR_NONE : SNMP_ERR_COMMIT_FAILED;
}
