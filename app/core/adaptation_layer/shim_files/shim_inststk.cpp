// The boot configuration and install queries over the software manager.
#include "shim_inststk.h"

#include <cstring>

#include "shim_corstk.h"
#include "sms_interface.h"
#include "stkint.h"
#include "sysmod.h"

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
    if (SmsBootConfigSet(name != nullptr ? name : "") != SMS_STATUS_SUCCESS)
        return false;
    // The board record carries the boot script to the other units.
    if (stkApiIsEnabled())
        corStkRefreshBoard();
    return true;
}

bool instStkSetBootScript(const char *name)
{
    if (name == nullptr)
        return false;
    stkUtilTrace(__func__, "new boot script is %s", reinterpret_cast<uintptr_t>(name));
    char current[INST_STK_NAME_SIZE];
    instStkBootScriptNameGet2(current, sizeof current);
    if (std::strcmp(current, name) == 0) {
        stkUtilTrace(__func__, "new boot script is the same as the old one");
        return true;
    }
    if (!instStkBootScriptApply(name)) {
        stkUtilError(__func__, "error setting new boot script");
        return false;
    }
    stkUtilTrace(__func__, "bootscript changed from %s to %s", reinterpret_cast<uintptr_t>(current),
                 reinterpret_cast<uintptr_t>(name));
    return true;
}

uint32_t instStkInstallKindGet()
{
    smsInstallInfoT record{};
    if (SmsInstallInfoGet(SMS_INSTALL_CURRENT, &record) != SMS_STATUS_SUCCESS)
        return 0;
    return record.firstWord <= SMS_INSTALL_FALLBACK ? record.firstWord + 1 : 0;
}
