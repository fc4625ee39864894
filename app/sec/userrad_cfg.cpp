// The RADIUS module's configuration lines: the settings that differ from
// their defaults, then each server in list order (the order of failover)
// as the ADD RADIUS that makes it again. The secret is written in the
// clear between double quotes, the one place it is, so that the script
// reads back; ADD RADIUS refuses a secret with a double quote in it.
#include "userradint.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

constexpr uint32_t RETRANSMIT_DEFAULT = 3;
constexpr uint32_t TIMEOUT_DEFAULT = 6;

void settingsWrite_f(uint16_t handle)
{
    const radiusSettingsT &settings = radiusSettings_g;
    if (settings.retransmitCount == RETRANSMIT_DEFAULT && settings.timeout == TIMEOUT_DEFAULT &&
        settings.deadTimeEnabled == 0)
        return;
    utlPrint(handle, "set radius");
    if (settings.retransmitCount != RETRANSMIT_DEFAULT)
        utlPrint(handle, " retransmitcount=%u", settings.retransmitCount);
    if (settings.timeout != TIMEOUT_DEFAULT)
        utlPrint(handle, " timeout=%u", settings.timeout);
    if (settings.deadTimeEnabled != 0)
        utlPrint(handle, " deadtime=%u", settings.deadTime);
    utlPrint(handle, "\r\n");
}

}  // namespace

void radiusConfigWrite(uint16_t handle)
{
    printConfigHeaderModule(handle, RADIUS_MODULE_ID);
    settingsWrite_f(handle);
    for (const radiusServerT *server = radiusServerListNext(nullptr); server != nullptr;
         server = radiusServerListNext(server)) {
        utlPrint(handle, "add radius server=%I secret=\"%s\"", server->address, 0u, server->secret);
        if (server->authPort != RADIUS_AUTH_PORT_DEFAULT)
            utlPrint(handle, " port=%u", static_cast<uint32_t>(server->authPort));
        if (server->acctPort != RADIUS_ACCT_PORT_DEFAULT)
            utlPrint(handle, " accport=%u", static_cast<uint32_t>(server->acctPort));
        if (server->localInterface != RADIUS_LOCAL_INTERFACE_NONE)
            utlPrint(handle, " local=%u", static_cast<uint32_t>(server->localInterface));
        utlPrint(handle, "\r\n");
    }
}
