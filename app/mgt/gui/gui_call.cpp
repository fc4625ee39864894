// The CALL/CHECK table: the rows that need no other module's checks, the
// address check of the IPv4 interfaces, and what every row shares.
#include <cstring>

#include "guicall.h"
#include "guicallint.h"
#include "guidebug.h"
#include "guimain.h"
#include "guitext.h"
#include "http.h"
#include "ipggui.h"
#include "user.h"
#include "utlsprint.h"

char guiPortListText_g[GUI_PORT_LIST_TEXTS][GUI_PORT_LIST_TEXT_SIZE];

void guiCallAnswer(char *result, const char *text)
{
    std::strncpy(result, text, GUI_CALL_RESULT_SIZE - 1);
    result[GUI_CALL_RESULT_SIZE - 1] = '\0';
}

uint32_t guiCallArgumentPresent(char *result, const char *argument)
{
    if (argument == nullptr) {
        guiCallAnswer(result, "paramString is NULL");
        return 0;
    }
    if (argument[0] == '\0') {
        guiCallAnswer(result, "paramString is empty");
        return 0;
    }
    return 1;
}

void guiCallFieldsSplit(const char *argument, const char *separators, uint32_t mode, uint32_t count,
                        guiCallFieldsT *fields)
{
    std::memset(fields, 0, sizeof *fields);
    const char *field = guiTokenGet(argument, separators, mode);
    for (uint32_t k = 0; k < count && k < GUI_CALL_FIELDS_MAX && field != nullptr; ++k) {
        std::strncpy(fields->field[k], field, GUI_CALL_FIELD_SIZE - 1);
        if (k + 1 < count)
            field = guiTokenGet(nullptr, separators, mode);
    }
    guiTokenGet(nullptr, nullptr, GUI_TOKEN_END);
}

uint32_t guiCallRequestMayChange()
{
    if (guiMain_g.pageState == 0)
        return 1;
    return guiMain_g.requestMethod == HTTP_METHOD_POST && guiMain_g.requestPrivilege >= USER_CLASS_MANAGER ? 1 : 0;
}

namespace {

// Row 0: "number,text" answers "There are %u %s"; "" when the first field is
// not a number.
void parameterForm_f(char *result, const char *argument)
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    guiCallFieldsT fields;
    guiCallFieldsSplit(argument, ",", GUI_TOKEN_RUNS, 2, &fields);
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nDoing 'CALL' param1 = %s, param2 = %s", fields.field[0], fields.field[1]);
    uint32_t number = 0;
    if (guiNumberGet(fields.field[0], &number) == 0) {
        guiCallAnswer(result, "");
        return;
    }
    utlSnprint(result, GUI_CALL_RESULT_SIZE, "There are %u %s", number, fields.field[1]);
}

// Row 1: "entry,event" gives the event to a step entry. The update check
// (entry 2) changes the unit's files and install, so a page may drive it
// only from a form a Manager or a Security Officer submitted.
void stepEvent_f(char *result, const char *argument)
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    guiCallAnswer(result, "Success");
    guiCallFieldsT fields;
    guiCallFieldsSplit(argument, ",", GUI_TOKEN_RUNS, 2, &fields);
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nDoing 'CALL' index = [%s], event = [%s]\r\n", fields.field[0],
                  fields.field[1]);
    uint32_t entry = 0;
    uint32_t event = 0;
    if (guiNumberGet(fields.field[0], &entry) == 0 || entry >= GUI_CALL_ENTRIES ||
        guiNumberGet(fields.field[1], &event) == 0) {
        guiCallAnswer(result, "Failed");
        return;
    }
    if (entry == GUI_CALL_ENTRY_UPDATE && guiCallRequestMayChange() == 0) {
        guiCallAnswer(result, "Failed");
        return;
    }
    guiCallEvent(entry, event);
}

// Copies the next comma-separated value of *text into value (size bytes)
// and moves *text past its comma; 0 when the value does not fit.
uint32_t addressValueNext_f(const char **text, char *value, uint32_t size)
{
    const char *end = std::strchr(*text, ',');
    const size_t length = end != nullptr ? static_cast<size_t>(end - *text) : std::strlen(*text);
    if (length >= size)
        return 0;
    std::memcpy(value, *text, length);
    value[length] = '\0';
    *text += end != nullptr ? length + 1 : length;
    return 1;
}

// Row 3: "interface,address,mask" answers "1" when the IPv4 interface takes
// the address and mask; a text of more or fewer values, or a value too long
// to be one, answers "0".
void addressCheck_f(char *result, const char *argument)
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    constexpr uint32_t VALUE_SIZE = 64;
    char interfaceText[VALUE_SIZE];
    char address[VALUE_SIZE];
    char mask[VALUE_SIZE];
    const char *text = argument;
    const uint32_t allowed = addressValueNext_f(&text, interfaceText, VALUE_SIZE) != 0 &&
                             addressValueNext_f(&text, address, VALUE_SIZE) != 0 &&
                             addressValueNext_f(&text, mask, VALUE_SIZE) != 0 && *text == '\0' &&
                             ipGuiAddressCheck(interfaceText, address, mask) != 0;
    guiCallAnswer(result, allowed ? "1" : "0");
}

// Row 9.
void alwaysTrue_f(char *result, const char *)
{
    guiCallAnswer(result, "1");
}

}  // namespace

const guiCallHandlerT guiCallHandlers_g[GUI_CALL_ROWS] = {
    parameterForm_f,       stepEvent_f,         guiCallVlanAssocDelete, addressCheck_f,     guiCallNvsLogClear,
    guiCallVlanGetPorts,   guiCallVlanAdd,      guiCallVlanSet,         guiCallVlanDelete,  alwaysTrue_f,
};

uint32_t guiCallRun(uint32_t row, const char *argument)
{
    if (row >= GUI_CALL_ROWS) {
        guiCallAnswer(guiMain_g.callResultText, "");
        return 0;
    }
    guiCallHandlers_g[row](guiMain_g.callResultText, argument);
    return 1;
}
