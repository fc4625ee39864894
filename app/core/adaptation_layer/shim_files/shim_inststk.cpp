// The boot configuration and install queries over the software manager.
#include "shim_inststk.h"

#include "sms_interface.h"

bool instStkBootScriptNameGet(char *buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return false;
    buffer[0] = '\0';
    // A process without the software manager's interface (a test of one
    // module) has no boot script.
    if (!SmsInterfaceIsInitialised())
        return false;
    const bool ok = SmsNameQuery(buffer, size, FALSE) == SMS_STATUS_SUCCESS;
    buffer[size - 1] = '\0';
    return ok;
}

bool instStkBootScriptNameGet2(char *buffer, uint32_t size)
{
    if (buffer == nullptr || size == 0)
        return true;
    buffer[0] = '\0';
    if (!SmsInterfaceIsInitialised())
        return true;
    if (SmsNameQuery(buffer, size, TRUE) != SMS_STATUS_SUCCESS)
        buffer[0] = '\0';
    buffer[size - 1] = '\0';
    return true;
}

bool instStkBootScriptApply(const char *name)
{
    if (!SmsInterfaceIsInitialised())
        return false;
    return SmsBootConfigSet(name != nullptr ? name : "") == SMS_STATUS_SUCCESS;
}

uint32_t instStkInstallKindGet()
{
    smsInstallInfoT record{};
    if (SmsInstallInfoGet(SMS_INSTALL_CURRENT, &record) != SMS_STATUS_SUCCESS)
        return 0;
    return record.firstWord <= SMS_INSTALL_FALLBACK ? record.firstWord + 1 : 0;
}
