// The form checks: a page's variables, last declared first, against the
// parameters of a request. Every failed check appends one invalid-input
// record, so the records come out in the reverse of the page's declaration
// order; the page's action decides what the user is shown.
#include <cstring>

#include "guidebug.h"
#include "guierr.h"
#include "guireq.h"
#include "guirez.h"
#include "guitext.h"
#include "guivar.h"
#include "guivarint.h"
#include "http.h"
#include "utldtmsg.h"
#include "utllist.h"
#include "utlsecret.h"
#include "utlval.h"

namespace {

// Requirements (GUI_REQUIREMENT_DEPENDENT between them).
constexpr uint8_t REQUIREMENT_REQUIRED_f = 1;
constexpr uint8_t REQUIREMENT_OPTIONAL_f = 3;

// Checks.
constexpr uint8_t CHECK_LENGTH_f = 1;
constexpr uint8_t CHECK_RANGE_f = 2;

// The class mask 0x20 (lower case) stands for the name characters.
constexpr uint32_t MASK_LOWER_CASE_f = 0x20;
constexpr uint32_t MASK_NAME_f = 0x100;
constexpr uint32_t CLASS_GRAPHIC_f = 0x80;

// A controlling value this long never equals a dependency value.
constexpr uint32_t DEPENDENT_VALUE_LIMIT_f = 2068;

constexpr uint32_t NETMASK_OCTETS_f[] = {0, 128, 192, 224, 240, 248, 252, 254, 255};

constexpr uint32_t SCAN_PIECE_f = 256;

// Records that could not be had for want of free items: they still count,
// so that a flood of bad input never passes for good input.
uint32_t lostRecords_f = 0;

void textCopy_f(char *target, size_t size, const char *text)
{
    const size_t length = strnlen(text, size - 1);
    std::memcpy(target, text, length);
    target[length] = '\0';
}

void errorAdd_f(uint32_t kind, const httpParamT *param, const guiVariableT *variable, const guiPageT *page)
{
    guiErrorItemT *item = guiErrorItemTake();
    if (item == nullptr) {
        ++lostRecords_f;
        return;
    }
    item->kind = kind;
    textCopy_f(item->text1, sizeof item->text1, variable->errorString);
    textCopy_f(item->text2, sizeof item->text2, page->name);
    if (kind != GUI_ERROR_MISSING && param != nullptr) {
        // The value goes back to the page: a secret's is masked.
        char value[GUI_ERROR_VALUE_MAX + 1];
        guiParamValueCopy(param, value, sizeof value);
        const bool secret = utlSecretNameIs(variable->name, std::strlen(variable->name));
        textCopy_f(item->text3, sizeof item->text3, secret ? UTL_SECRET_MASK : value);
    }
    item->number1 = variable->type;
    item->number2 = variable->validChars;
    item->number3 = variable->minimum;
    item->number4 = variable->maximum;
    guiInputErrorAppend(item);
}

// The classes of a byte; blanks are white space but not graphic.
uint32_t byteClasses_f(uint8_t byte)
{
    const uint32_t classes = utlCmdCharClassGet(byte);
    return byte == ' ' || byte == '\t' ? classes & ~CLASS_GRAPHIC_f : classes;
}

// 1 when every byte of the value has a class of the mask.
uint32_t valueInClasses_f(const httpParamT *param, uint32_t mask)
{
    if (mask == MASK_LOWER_CASE_f)
        mask = MASK_NAME_f;
    if (param->valueLength == 0 || param->value == nullptr)
        return 1;
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(param->value);
    if (reader == nullptr)
        return 0;
    uint32_t inside = 1;
    uint8_t piece[SCAN_PIECE_f];
    for (uint32_t left = param->valueLength; left != 0 && inside != 0;) {
        const uint32_t got = utlDtmsgBytesGet(reader, left < sizeof piece ? left : sizeof piece, piece);
        if (got == 0)
            break;
        for (uint32_t i = 0; i < got; ++i) {
            if ((byteClasses_f(piece[i]) & mask) == 0) {
                inside = 0;
                break;
            }
        }
        left -= got;
    }
    utlDtmsgReaderFree(reader);
    return inside;
}

// 1 when the controlling parameter's value is the variable's dependency
// value, byte for byte.
uint32_t dependentValueCompare_f(const guiVariableT *variable, const httpParamT *controlling)
{
    if (controlling->valueLength >= DEPENDENT_VALUE_LIMIT_f) {
        guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nDependent variable compare failed. Parameter value too long.");
        return 0;
    }
    const size_t wanted = std::strlen(variable->dependencyValue);
    if (controlling->valueLength != wanted)
        return 0;
    char value[GUI_VARIABLE_VALUE_WIDTH + 1];
    const uint32_t copied = guiParamValueCopy(controlling, value, sizeof value);
    return copied == wanted && std::memcmp(value, variable->dependencyValue, wanted) == 0 ? 1 : 0;
}

uint32_t rangeAccepts_f(const guiVariableT *variable, const httpParamT *param)
{
    char text[GUI_ERROR_VALUE_MAX + 1];
    guiParamValueCopy(param, text, sizeof text);
    uint32_t value = 0;
    if (param->valueLength > GUI_ERROR_VALUE_MAX || guiNumberGet(text, &value) == 0)
        return 0;
    if (variable->type == GUI_VARIABLE_NETMASK) {
        for (uint32_t octet : NETMASK_OCTETS_f) {
            if (value == octet)
                return 1;
        }
        return 0;
    }
    return variable->minimum <= value && value <= variable->maximum ? 1 : 0;
}

// The checks of one variable.
void variableCheck_f(const httpParamListT *params, const guiVariableT *variable, const guiPageT *page)
{
    bool required = variable->requirement <= REQUIREMENT_REQUIRED_f;
    bool checked = variable->requirement != GUI_REQUIREMENT_DEPENDENT;
    if (variable->requirement == GUI_REQUIREMENT_DEPENDENT && variable->dependency != nullptr) {
        const httpParamT *controlling = guiParamListFind(params, variable->dependency->name);
        required = controlling != nullptr && dependentValueCompare_f(variable, controlling) != 0;
        checked = required;
    } else if (variable->requirement >= REQUIREMENT_OPTIONAL_f) {
        required = false;
    }
    const httpParamT *param = guiParamListFind(params, variable->name);
    if (param == nullptr) {
        if (required)
            errorAdd_f(GUI_ERROR_MISSING, nullptr, variable, page);
        return;
    }
    if (variable->type == GUI_VARIABLE_NONE)
        return;
    if (variable->type == GUI_VARIABLE_FILE) {
        // The upload's name, whether or not a dependency holds.
        const uint32_t file = guiVariableFileCheck(variable, param);
        if (file == GUI_FILE_CHECK_BAD_NAME)
            errorAdd_f(GUI_ERROR_FILE_NAME, param, variable, page);
        else if (file == GUI_FILE_CHECK_WRONG_TYPE)
            errorAdd_f(GUI_ERROR_FILE_TYPE, param, variable, page);
        return;
    }
    // A control character is refused in any value that is stored, whatever
    // its classes and whether or not it is checked.
    if (guiVarValueHasControl(param) != 0) {
        errorAdd_f(GUI_ERROR_CHARACTERS, param, variable, page);
        return;
    }
    if (variable->type == GUI_VARIABLE_LIST || !checked)
        return;
    if (valueInClasses_f(param, variable->validChars) == 0) {
        errorAdd_f(GUI_ERROR_CHARACTERS, param, variable, page);
        return;
    }
    if (variable->checkType == CHECK_LENGTH_f) {
        if (param->valueLength < variable->minimum)
            errorAdd_f(GUI_ERROR_TOO_SHORT, param, variable, page);
        if (param->valueLength > variable->maximum)
            errorAdd_f(GUI_ERROR_TOO_LONG, param, variable, page);
    } else if (variable->checkType == CHECK_RANGE_f && rangeAccepts_f(variable, param) == 0) {
        errorAdd_f(GUI_ERROR_RANGE, param, variable, page);
    }
}

}  // namespace

uint32_t guiVarIsText(uint8_t type)
{
    return type == GUI_VARIABLE_TEXT || type == GUI_VARIABLE_NETMASK || type == GUI_VARIABLE_NUMBER ||
                   type == GUI_VARIABLE_NUMBER_2
               ? 1
               : 0;
}

uint32_t guiVarValueHasControl(const httpParamT *param)
{
    if (param->valueLength == 0 || param->value == nullptr)
        return 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(param->value);
    if (reader == nullptr)
        return 1;
    uint32_t control = 0;
    uint8_t piece[SCAN_PIECE_f];
    for (uint32_t left = param->valueLength; left != 0 && control == 0;) {
        const uint32_t got = utlDtmsgBytesGet(reader, left < sizeof piece ? left : sizeof piece, piece);
        if (got == 0)
            break;
        for (uint32_t i = 0; i < got && control == 0; ++i)
            control = piece[i] < 0x20 || piece[i] == 0x7F ? 1 : 0;
        left -= got;
    }
    utlDtmsgReaderFree(reader);
    return control;
}

uint32_t guiVariablesCheck(const httpParamListT *params, guiPageT *page)
{
    if (page == nullptr || page->variables == nullptr)
        return 0;
    lostRecords_f = 0;
    // The page's list holds its variables last declared first.
    utlListIterT iterator{};
    utlListIterInit(&iterator, page->variables);
    while (utlListIterValid(&iterator)) {
        const auto *variable = reinterpret_cast<const guiVariableT *>(utlListIterNext(&iterator));
        variableCheck_f(params, variable, page);
    }
    return guiInputErrorCount() + lostRecords_f;
}
