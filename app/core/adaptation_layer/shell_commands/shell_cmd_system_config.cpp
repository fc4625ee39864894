// The System module's configuration writer: the commands that bring the
// System settings, the clock's offset, the core dump and exception log
// settings, changed environment thresholds and the packet generator back.
#include "mib_ii.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_env.h"
#include "shell_cmd_system_settings.h"
#include "shim_board_info.h"
#include "shim_rtc.h"
#include "sysmod.h"
#include "utlgen.h"
#include "utllayout.h"
#include "utlprint.h"

namespace {

void textLineWrite_f(uint16_t handle, const char *keyword, const sysGroupTextT &text)
{
    if (text.length != 0)
        utlPrint(handle, "set system %s=\"%w\"\r\n", keyword, text.text, text.length);
}

// Thresholds that differ from the monitors' defaults, each monitor named by
// its number among the monitors of its type.
void thresholdsWrite_f(uint16_t handle)
{
    sysEnvListT list;
    sysEnvListGet(&list);
    uint32_t previousType = 0;
    uint8_t ordinal = 1;
    for (uint32_t i = 0; i < list.count; ++i) {
        const envmonRecordT *record = list.records[i];
        if (record->type != previousType)
            ordinal = 1;
        previousType = record->type;
        if (record->thresholdsChanged != 0) {
            switch (record->type) {
            case ENVMON_TYPE_VOLTAGE:
                utlPrint(
                    handle,
                    "set system environment=voltage id=%u upperthreshold=%s lowerthreshold=%s\r\n",
                    unsigned{ordinal}, record->upperText, record->lowerText);
                break;
            case ENVMON_TYPE_TEMPERATURE:
                utlPrint(handle, "set system environment=temperature id=%u upperthreshold=%s\r\n",
                         unsigned{ordinal}, record->upperText);
                break;
            case ENVMON_TYPE_FAN:
                utlPrint(handle, "set system environment=fan id=%u lowerthreshold=%s\r\n",
                         unsigned{ordinal}, record->lowerText);
                break;
            default:
                break;
            }
        }
        ++ordinal;
    }
}

}  // namespace

void sysConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, MODULE_ID_SYSTEM);
    const uint32_t hostId = sysHostIdGet();
    if (hostId != 0 && sysSerialNumberValid()) {
        char serial[BOARD_SERIAL_LENGTH + 1];
        sysSerialNumberGet(serial, sizeof serial);
        utlPrint(handle, "set system hostid=%u serialnumber=%s\r\n", hostId, serial);
    } else if (hostId != 0) {
        utlPrint(handle, "set system hostid=%u\r\n", hostId);
    }
    textLineWrite_f(handle, "name", sysGroup_g.sysName);
    textLineWrite_f(handle, "location", sysGroup_g.sysLocation);
    textLineWrite_f(handle, "contact", sysGroup_g.sysContact);
    const uint32_t territory = sysTerritoryGet();
    if (territory != sysTerritoryDefaultGet())
        utlPrint(handle, "set system territory=%z\r\n", sysTerritoryName(territory));
    rtcConfigWrite(handle);
    char distName[SYS_DIST_NAME_TEXT_SIZE];
    if (sysDistNameGet() != nullptr) {
        const uint32_t length = sysDistNameFormat(distName, sizeof distName);
        utlPrint(handle, "set system dist=%c%w%c\r\n", '"', distName, length, '"');
    }
    sysCoreConfigWrite(handle);
    thresholdsWrite_f(handle);
    utlGenConfigWrite(handle);
}
