// The unit's serial number, SHOW SYSTEM SERIALNUMBER, and the letter of a
// release type in version texts.
#include <cstdio>

#include "cmd.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_int.h"
#include "shim_board_info.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr char INVALID_SERIAL[] = "*** Invalid ***";

const utlKeywordT serialValues_f[] = {
    {"\003ALL", EXACT, 0, 0},
    {"\004MASTER", EXACT, 0, 1},
    {nullptr, 0, 0, 0},
};

const utlCmdParamT params_f[] = {
    {"\002SERIALNUMBER", EXACT, 0, SYS_TYPE_KEYWORD, SYS_PARAM_SERIALNUMBER, 0, serialValues_f, 0,
     0, "Display the serial number of the unit", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// ALL and MASTER show the same: this unit's number.
int32_t sysSerialNumberShow(cmdContextT *context, const utlCmdRecordT *)
{
    char serial[BOARD_SERIAL_LENGTH + 1];
    sysSerialNumberGet(serial, sizeof serial);
    utlPrint(context->handle, "%s\r\n", serial);
    return 1;
}

}  // namespace

bool sysSerialNumberValid()
{
    const boardRecordT *base = boardRecordGet(0);
    return base != nullptr &&
           (base->serialForm == BOARD_SERIAL_FORM_RAW || base->serialValid != FALSE);
}

void sysSerialNumberGet(char *buffer, size_t size)
{
    if (buffer == nullptr || size == 0)
        return;
    const char *text = sysSerialNumberValid() ? boardRecordGet(0)->serial : INVALID_SERIAL;
    std::snprintf(buffer, size, "%.*s", static_cast<int>(BOARD_SERIAL_LENGTH), text);
}

char sysReleaseLetter(uint32_t type)
{
    switch (type) {
    case 0:
        return 'A';
    case 1:
        return 'B';
    case 2:
        return '\0';
    default:
        return static_cast<char>(type);
    }
}

const utlCmdRecordT sysSerialNumberShowRecord_g{
    "SHOW SYSTEM SERIALNUMBER", params_f, sysCmdParamsInit, sysCmdParamStore,
    sysSerialNumberShow, nullptr};
