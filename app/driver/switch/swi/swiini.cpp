// "switch.ini": the switch's INI file, whose one section chooses the
// enhanced operating mode of the chips before the chip driver starts.
#include "swiini.h"

#include "swmx.h"
#include "switch.h"
#include "switrace.h"
#include "utl_memory.h"
#include "utlini.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swi/swiini";
constexpr char INI_NAME[] = "switch";
constexpr char SECTION[] = "EnhancedOperatingModeOptions";
constexpr char SECTION_COMMENT[] = " Pre-script control ASIC Reconfiguration options";
constexpr char KEY[] = "EnhancedOperatingMode";
constexpr const char *HEADER[] = {" Switch INI file", " ---------------"};
constexpr const char *MODE_NAMES[] = {"NONE", "QOSCOUNTERS", "NEXTHOP"};
constexpr uint32_t MODE_COUNT = sizeof(MODE_NAMES) / sizeof(MODE_NAMES[0]);

uint32_t magnitude_f(int32_t code)
{
    return code < 0 ? static_cast<uint32_t>(-code) : static_cast<uint32_t>(code);
}

int32_t failClose_f(utlIniT **handle, int32_t result)
{
    utlIniFileClose(handle);
    return result;
}

// Removes every line of the key, then stores one with the mode's keyword.
int32_t modeStore_f(utlIniT *handle, uint32_t mode)
{
    const int32_t exists = utlIniSectionExists(handle, SECTION);
    if (exists < 0) {
        switchTraceError("switchEnhancedModeSet: utlIniSectionExists failed, code -%u\r\n", magnitude_f(exists));
        return SWITCH_ERR_GENERAL;
    }
    if (exists == 0) {
        int32_t result = utlIniSectionAdd(handle, SECTION);
        if (result >= 0)
            result = utlIniSectionCommentAdd(handle, SECTION, SECTION_COMMENT);
        if (result < 0) {
            switchTraceError("switchEnhancedModeSet: section/comment add failed, code -%u\r\n", magnitude_f(result));
            return SWITCH_ERR_GENERAL;
        }
    }
    uint32_t count = 0;
    const int32_t counted = utlIniKeyExists(handle, SECTION, KEY, &count);
    if (counted < 0) {
        switchTraceError("switchEnhancedModeSet: utlIniKeyExists failed, code -%u\r\n", magnitude_f(counted));
        return SWITCH_ERR_GENERAL;
    }
    for (uint32_t i = 0; i < count; ++i)
        utlIniKeyDelete(handle, SECTION, KEY, 1);
    const char *keyword = switchEnhancedModeGetCmdValString(mode);
    if (keyword == nullptr) {
        switchTraceError("switchEnhancedModeSet: failed to get pKeyValStr\r\n");
        return SWITCH_ERR_BAD_CONFIG;
    }
    const int32_t stored = utlIniKeyStore(handle, SECTION, KEY, keyword);
    if (stored < 0) {
        switchTraceError("switchEnhancedModeSet: utlIniKeyStore failed, code -%u\r\n", magnitude_f(stored));
        return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}

}  // namespace

const char *switchEnhancedModeGetCmdValString(uint32_t mode)
{
    return mode < MODE_COUNT ? MODE_NAMES[mode] : nullptr;
}

int32_t switchEnhancedModeKeyStringToVal(const char *text)
{
    for (uint32_t mode = 0; text != nullptr && mode < MODE_COUNT; ++mode) {
        if (utlStringCaseCompare(text, MODE_NAMES[mode]) == 0)
            return static_cast<int32_t>(mode);
    }
    return -1;
}

int32_t switchIniOpenFileForWrite(utlIniT **handle)
{
    const int32_t opened = utlIniFileOpen(handle, INI_NAME);
    if (opened < 0) {
        switchTraceError("switchIniOpenFileForWrite: utlIniFileOpen failed, code -%u\r\n", magnitude_f(opened));
        return SWITCH_ERR_GENERAL;
    }
    const int32_t present = utlIniFileCacheInFileSystem(*handle);
    if (present < 0) {
        switchTraceError("switchIniOpenFileForWrite: utlIniFileCacheInFileSystem failed, code -%u\r\n",
                         magnitude_f(present));
        return failClose_f(handle, SWITCH_ERR_GENERAL);
    }
    if (present == 0) {
        for (const char *line : HEADER) {
            const int32_t added = utlIniFileCommentAdd(*handle, line);
            if (added < 0) {
                switchTraceError("switchIniOpenFileForWrite: utlIniFileCommentAdd failed, code -%u\r\n",
                                 magnitude_f(added));
                return failClose_f(handle, SWITCH_ERR_GENERAL);
            }
        }
    }
    return SWITCH_OK;
}

int32_t switchIniFileSaveAndClose(utlIniT **handle)
{
    const int32_t saved = utlIniFileSave(*handle);
    if (saved < 0)
        switchTraceError("switchIniFileSaveAndClose: utlIniFileSave failed, code -%u\r\n", magnitude_f(saved));
    const int32_t closed = utlIniFileClose(handle);
    if (closed < 0)
        switchTraceError("switchIniFileSaveAndClose: utlIniFileClose failed, code -%u\r\n", magnitude_f(closed));
    return saved < 0 ? saved : (closed < 0 ? closed : SWITCH_OK);
}

int32_t switchEnhancedModeSet(uint32_t mode, uint32_t handle)
{
    switchTraceLine(SOURCE, "switchEnhancedModeSet: called with mode = %u\r\n", mode);
    if (mode >= MODE_COUNT) {
        switchTraceError("switchEnhancedModeSet: invalid mode, cannot save\r\n");
        return SWITCH_ERR_BAD_CONFIG;
    }
    utlIniT *ini = nullptr;
    const int32_t opened = switchIniOpenFileForWrite(&ini);
    if (opened < 0) {
        switchTraceError("switchEnhancedModeSet: switchIniOpenFileForWrite failed, code -%u\r\n", magnitude_f(opened));
        return opened;
    }
    const int32_t stored = modeStore_f(ini, mode);
    if (stored < 0)
        return failClose_f(&ini, stored);
    const int32_t saved = switchIniFileSaveAndClose(&ini);
    if (saved < 0) {
        switchTraceError("switchEnhancedModeSet: switchIniFileSaveAndClose failed, code -%u\r\n", magnitude_f(saved));
        return SWITCH_ERR_GENERAL;
    }
    utlPrint(handle, "\r\nChanges will take effect the next time the switch is restarted\r\n");
    return SWITCH_OK;
}

int32_t switchIniCallbackProcessEnhancedModeOptions(utlIniT *handle)
{
    if (utlIniSectionExists(handle, SECTION) != 1) {
        switchTraceLine(SOURCE, "switchIniCallbackProcessEnhancedModeOptions:\r\n    AsicPreScriptConfigOptions not "
                                "found, use defaults\r\n");
        return SWITCH_OK;
    }
    char *value = nullptr;
    const int32_t got = utlIniKeyGet(handle, SECTION, KEY, 1, &value);
    if (got < 0 && got != UTL_INI_NOT_FOUND) {
        switchTraceLine(SOURCE, "switchIniCallbackProcessEnhancedModeOptions:\r\n    failed during "
                                "ExtendedOperatingMode key retrieve\r\n");
        return SWITCH_ERR_GENERAL;
    }
    if (got != UTL_INI_OK || value == nullptr || value[0] == '\0') {
        UtlFree(value);
        switchTraceLine(SOURCE, "switchIniCallbackProcessEnhancedModeOptions:\r\n    ExtendedOperatingMode key not "
                                "found or has no value\r\n");
        return SWITCH_OK;
    }
    const int32_t mode = switchEnhancedModeKeyStringToVal(value);
    UtlFree(value);
    if (mode < 0) {
        switchTraceLine(SOURCE, "switchIniCallbackProcessEnhancedModeOptions:\r\n    invalid ExtendedOperatingMode "
                                "value, ignoring...\r\n");
        return SWITCH_OK;
    }
    switchTraceLine(SOURCE, "switchIniCallbackProcessEnhancedModeOptions:\r\n    setting "
                            "swmxInfo.iniFileInfo.ctrlMemoryConfigMode to %u\r\n", static_cast<uint32_t>(mode));
    const int32_t result = swmxChipOps_g.ctrlMemoryModeSet(static_cast<uint32_t>(mode));
    if (result < 0)
        return result;
    switchSettings_g.enhancedMode = static_cast<uint32_t>(mode);
    return SWITCH_OK;
}

int32_t switchInitialiseProcessIniFile()
{
    const int32_t exists = utlIniFileExists(INI_NAME);
    if (exists == 0)
        return SWITCH_OK;
    if (exists < 0) {
        switchTraceError("switchInitialiseProcessIniFile: utlIniFileExists failed, code -%u\r\n", magnitude_f(exists));
        return SWITCH_ERR_GENERAL;
    }
    utlIniT *ini = nullptr;
    const int32_t opened = utlIniFileOpen(&ini, INI_NAME);
    if (opened < 0) {
        switchTraceError("switchInitialiseProcessIniFile: utlIniFileOpen failed, code -%u\r\n", magnitude_f(opened));
        return SWITCH_ERR_GENERAL;
    }
    if (switchIniCallbackProcessEnhancedModeOptions(ini) < 0)
        switchTraceError("switchInitialiseProcessIniFile: switchIniCallbackProcessEnhancedModeOptions failed\r\n");
    const int32_t closed = utlIniFileClose(&ini);
    if (closed < 0) {
        switchTraceError("switchInitialiseProcessIniFile: utlIniFileClose failed, code -%u\r\n", magnitude_f(closed));
        return SWITCH_ERR_GENERAL;
    }
    return SWITCH_OK;
}
