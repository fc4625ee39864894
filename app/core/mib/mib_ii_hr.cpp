// The two host-resources scalars answered from the clock and the software
// manager: hrSystemDate (read) and hrSystemInitialLoadParameters.
#include <cstring>

#include "mib_ii.h"
#include "mib_ii_int.h"
#include "shim_file.h"
#include "shim_nvs.h"
#include "sms_interface.h"
#include "sys.h"
#include "utldate.h"

namespace {

constexpr uint32_t DATE_LENGTH = 8;

// The answers' octets live here until the agent has encoded them.
uint8_t date_f[DATE_LENGTH];
char initialLoad_f[SMS_FILE_NAME_SIZE];  // empty until read
bool initialLoadKnown_f = false;

constexpr char CONFIG_POINTER_NVS[] = "nvs:/config.ins";
constexpr char CONFIG_POINTER_FLASH[] = "flash:/config.ins";

bool configPointerExists_f()
{
    if (nvsIsPresent())
        return fileExists(CONFIG_POINTER_NVS);
    return fileFlashPresent() && fileExists(CONFIG_POINTER_FLASH);
}

// The configuration the software manager chose for this start, in the
// file name's full form; empty when there is none. It does not change while
// the unit runs, so it is read once, when the software manager is up.
void initialLoadRead_f()
{
    if (initialLoadKnown_f || SmsInterfaceIsInitialised() == FALSE)
        return;
    initialLoadKnown_f = true;
    if (!configPointerExists_f())
        return;
    char name[SMS_FILE_NAME_SIZE] = {};
    if (SmsNameQuery(name, sizeof name, TRUE) != SMS_STATUS_SUCCESS || name[0] == '\0')
        return;
    char text[FILE_NAME_MAX + 1] = {};
    const char *shown = fileNameToText(name, text) == 0 ? text : name;
    std::strncpy(initialLoad_f, shown, sizeof initialLoad_f - 1);
    initialLoad_f[sizeof initialLoad_f - 1] = '\0';
}

}  // namespace

uint32_t mibHrSystemDateGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t status = mibScalarInstance(descriptor, binding, mode);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    const uint32_t year = utlDateTimeFullYear(now.year);
    date_f[0] = static_cast<uint8_t>(year >> 8);
    date_f[1] = static_cast<uint8_t>(year);
    date_f[2] = now.month;
    date_f[3] = now.day;
    date_f[4] = now.hour;
    date_f[5] = now.minute;
    date_f[6] = now.second;
    date_f[7] = 0;
    mibValueOctets(value, date_f, DATE_LENGTH);
    return SNMP_HANDLER_OK;
}

uint32_t mibHrInitialLoadGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                             uint32_t pduType, uint32_t mode, snmpValueT *value)
{
    const uint32_t status = mibScalarInstance(descriptor, binding, mode);
    if (status != SNMP_HANDLER_OK)
        return status;
    if (pduType == SNMP_PDU_SET)
        return mibSetAccess(descriptor);
    initialLoadRead_f();
    mibValueOctets(value, initialLoad_f, static_cast<uint32_t>(std::strlen(initialLoad_f)));
    return SNMP_HANDLER_OK;
}
