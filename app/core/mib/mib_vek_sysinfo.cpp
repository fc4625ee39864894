// The system-information scalars: CPU utilisation, restart control, the
// maker's text and the host id, and the registration of the tables the
// registry does not register itself.
#include <cstring>

#include "mib_vek_sysinfo_int.h"
#include "shell_cmd_system.h"
#include "sms_interface.h"
#include "snmp_branding.h"
#include "snmp_mib_tables.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

// CPU objects, by their sub-identifier under E1.8.4.4.3.3.
enum : uint32_t {
    CPU_MAXIMUM = 1,
    CPU_AVERAGE = 2,
    CPU_LAST_MINUTE = 3,
    CPU_MAXIMUM_5_MINUTES = 6,
    CPU_AVERAGE_5_MINUTES = 7,
};
enum : int32_t { RESTART_NONE = 0, RESTART_WARM = 1, RESTART_COLD = 2 };
constexpr uint32_t HOST_ID_MAX = 32;
// Where the device ids of the host-resources devices hang, by product family.
constexpr std::initializer_list<uint32_t> DEVICE_ID_BRANCH_A = {8, 4, 4, 1};
constexpr std::initializer_list<uint32_t> DEVICE_ID_BRANCH_OTHER = {2, 1};

utlTimerT restartTimer_f{};
bool restartTimerReady_f = false;
sysinfoRestartFunctionT restartFunction_f = nullptr;

void restartDefault(uint32_t kind) { sysRestartExecute(UTL_PRINT_HANDLE_DISCARD, "", kind); }

void restartExpired(uintptr_t kind)
{
    (restartFunction_f != nullptr ? restartFunction_f : restartDefault)(
        static_cast<uint32_t>(kind));
}

void restartStart(uint32_t kind)
{
    if (!restartTimerReady_f) {
        utlTimerInit(&restartTimer_f, UTL_TIMER_TICK_100MS, restartExpired, kind);
        restartTimerReady_f = true;
    }
    utlTimerStop(&restartTimer_f);
    utlTimerArgSet(&restartTimer_f, kind);
    utlTimerTimeoutSet(&restartTimer_f, SYSINFO_RESTART_DELAY_TICKS);
    utlTimerStart(&restartTimer_f);
}

// The integer of a set request's value; false for another type.
bool integerOf(const snmpMibObjectT *descriptor, const snmpValueT *value, int32_t *integer)
{
    if (value->type != descriptor->type)
        return false;
    *integer = value->u.integer;
    return true;
}

}  // namespace

uint32_t sysinfoScalarCheck(const snmpMibObjectT *descriptor, const snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode)
{
    if (mode != SNMP_MODE_EXACT || !sysinfoScalarIs(descriptor, binding))
        return SNMP_HANDLER_NO_INSTANCE;
    if (pduType == SNMP_PDU_SET)
        return sysinfoColumnSetCheck(descriptor);
    return SNMP_HANDLER_OK;
}

uint32_t sysinfoColumnSetCheck(const snmpMibObjectT *descriptor)
{
    return descriptor->access == SNMP_ACCESS_READ_WRITE && descriptor->setFunction != nullptr
               ? SNMP_HANDLER_OK
               : SNMP_HANDLER_NOT_WRITABLE;
}

uint32_t sysinfoDeviceIdPrefixGet(uint32_t *subIds, uint32_t max)
{
    const bool familyA = sysBrandingIsFamilyA() != 0;
    const std::initializer_list<uint32_t> enterprise =
        familyA ? SYSINFO_E1 : sysBrandingIsFamilyB() != 0 ? SYSINFO_E2 : SYSINFO_E3;
    const std::initializer_list<uint32_t> branch =
        familyA ? DEVICE_ID_BRANCH_A : DEVICE_ID_BRANCH_OTHER;
    uint32_t n = 0;
    for (const std::initializer_list<uint32_t> &part : {enterprise, branch})
        for (const uint32_t subId : part)
            if (n < max)
                subIds[n++] = subId;
    return n;
}

void sysinfoRestartFunctionSet(sysinfoRestartFunctionT function) { restartFunction_f = function; }

uint32_t sysinfoCpuGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t check = sysinfoScalarCheck(descriptor, binding, pduType, mode);
    if (check != SNMP_HANDLER_OK || pduType == SNMP_PDU_SET)
        return check;
    smsCpuUtilisationT cpu{};
    // Without the software manager a walk steps over the CPU objects.
    if (SmsInterfaceIsInitialised() == FALSE || !SmsCpuUtilisationGet(&cpu))
        return pduType == SNMP_PDU_GETNEXT ? SNMP_HANDLER_END : SYSINFO_HANDLER_FAILED;
    uint32_t percent = 0;
    switch (descriptor->tag) {
    case CPU_MAXIMUM:
        percent = cpu.maximumSinceStart;
        break;
    case CPU_AVERAGE:
        percent = cpu.averageSinceStart;
        break;
    case CPU_LAST_MINUTE:
        percent = cpu.averageLastMinute;
        break;
    case CPU_MAXIMUM_5_MINUTES:
        percent = cpu.maximumLast5Minutes;
        break;
    default:
        percent = cpu.averageLast5Minutes;
        break;
    }
    sysinfoIntegerSet(value, static_cast<int32_t>(percent));
    return SNMP_HANDLER_OK;
}

uint32_t sysinfoRestartGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t check = sysinfoScalarCheck(descriptor, binding, pduType, mode);
    if (check == SNMP_HANDLER_OK && pduType != SNMP_PDU_SET)
        sysinfoIntegerSet(value, RESTART_NONE);
    return check;
}

uint32_t sysinfoRestartSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           const snmpValueT *value, uint32_t phase)
{
    (void)binding;
    int32_t request = 0;
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (!integerOf(descriptor, value, &request))
        return SNMP_ERR_WRONG_TYPE;
    if (request != RESTART_NONE && request != RESTART_WARM && request != RESTART_COLD)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_COMMIT && request != RESTART_NONE)
        restartStart(request == RESTART_WARM ? SYS_RESTART_WARM : SYS_RESTART_COLD);
    return SNMP_ERR_NONE;
}

uint32_t sysinfoVendorGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t check = sysinfoScalarCheck(descriptor, binding, pduType, mode);
    if (check == SNMP_HANDLER_OK && pduType != SNMP_PDU_SET)
        sysinfoStringSet(value, SYS_MAKER_TEXT, sizeof SYS_MAKER_TEXT);
    return check;
}

uint32_t sysinfoHostIdGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t check = sysinfoScalarCheck(descriptor, binding, pduType, mode);
    if (check == SNMP_HANDLER_OK && pduType != SNMP_PDU_SET)
        sysinfoIntegerSet(value, static_cast<int32_t>(sysHostIdGet()));
    return check;
}

uint32_t sysinfoHostIdSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          const snmpValueT *value, uint32_t phase)
{
    (void)binding;
    int32_t hostId = 0;
    if (phase != SNMP_SET_CHECK && phase != SNMP_SET_COMMIT)
        return SNMP_ERR_NONE;
    if (!integerOf(descriptor, value, &hostId))
        return SNMP_ERR_WRONG_TYPE;
    if (hostId < 0 || static_cast<uint32_t>(hostId) > HOST_ID_MAX)
        return SNMP_ERR_WRONG_VALUE;
    if (phase == SNMP_SET_COMMIT)
        sysHostIdSet(static_cast<uint32_t>(hostId));
    return SNMP_ERR_NONE;
}

void sysinfoMibRegister()
{
    snmpMibObjectsRegister(sysinfoBoardObjects_g);
    snmpMibObjectsRegister(sysinfoFileObjectsE1_g);
    snmpMibObjectsRegister(sysinfoFileObjectsE2_g);
    snmpMibObjectsRegister(sysinfoFileObjectsE3_g);
}

namespace {
constexpr std::initializer_list<uint32_t> E1 = SYSINFO_E1;
constexpr uint8_t RO = SNMP_ACCESS_READ;
constexpr uint8_t RW = SNMP_ACCESS_READ_WRITE;
constexpr uint8_t INT = SNMP_TYPE_INTEGER;
}  // namespace

// Hangs from E1.8.4.4.3, which the registry places before any table.
const snmpMibObjectT mibSysinfoObjects_g[] = {
    sysinfoNode(E1, {8, 4, 4, 3, 3}),
    sysinfoNode(E1, {8, 4, 4, 3, 3, CPU_MAXIMUM}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 3, CPU_MAXIMUM, 0}, INT, RO, 0, CPU_MAXIMUM,
                      sysinfoCpuGet),
    sysinfoNode(E1, {8, 4, 4, 3, 3, CPU_AVERAGE}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 3, CPU_AVERAGE, 0}, INT, RO, 0, CPU_AVERAGE,
                      sysinfoCpuGet),
    sysinfoNode(E1, {8, 4, 4, 3, 3, CPU_LAST_MINUTE}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 3, CPU_LAST_MINUTE, 0}, INT, RO, 0, CPU_LAST_MINUTE,
                      sysinfoCpuGet),
    sysinfoNode(E1, {8, 4, 4, 3, 3, CPU_MAXIMUM_5_MINUTES}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 3, CPU_MAXIMUM_5_MINUTES, 0}, INT, RO, 0,
                      CPU_MAXIMUM_5_MINUTES, sysinfoCpuGet),
    sysinfoNode(E1, {8, 4, 4, 3, 3, CPU_AVERAGE_5_MINUTES}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 3, CPU_AVERAGE_5_MINUTES, 0}, INT, RO, 0,
                      CPU_AVERAGE_5_MINUTES, sysinfoCpuGet),
    SYSINFO_TABLE_END,
};

const snmpMibObjectT mibSysinfoRestartObjects_g[] = {
    sysinfoNode(E1, {8, 4, 4, 3, 2}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 2, 0}, INT, RW, 0, 0, sysinfoRestartGet,
                      sysinfoRestartSet),
    SYSINFO_TABLE_END,
};

const snmpMibObjectT mibSysinfoSystemObjects_g[] = {
    sysinfoNode(E1, {8, 4, 4, 3, 5}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 5, 0}, SNMP_TYPE_OCTET_STRING, RO, 0, 0,
                      sysinfoVendorGet),
    SYSINFO_TABLE_END,
};

const snmpMibObjectT mibSysinfoHostObjects_g[] = {
    sysinfoNode(E1, {8, 4, 4, 3, 9}),
    sysinfoDescriptor(E1, {8, 4, 4, 3, 9, 0}, INT, RW, 0, 0, sysinfoHostIdGet,
                      sysinfoHostIdSet),
    SYSINFO_TABLE_END,
};
