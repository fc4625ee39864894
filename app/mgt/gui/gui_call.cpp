// The GUI engine's numbered calls, which pages make to ask a module a
// question before they change something.
#include <cstring>

#include "gui.h"
#include "ipggui.h"

namespace {

// The longest value of a call's comma-separated parameters, its NUL included.
constexpr uint32_t VALUE_SIZE = 64;

// Copies the next comma-separated value of *text into value and moves *text
// past its comma; 0 when the value is too long.
uint32_t valueNext_f(const char **text, char *value)
{
    const char *end = std::strchr(*text, ',');
    const size_t length = end != nullptr ? static_cast<size_t>(end - *text) : std::strlen(*text);
    if (length >= VALUE_SIZE)
        return 0;
    std::memcpy(value, *text, length);
    value[length] = '\0';
    *text += end != nullptr ? length + 1 : length;
    return 1;
}

void answer_f(char *answer, uint32_t size, const char *text)
{
    if (size == 0)
        return;
    std::strncpy(answer, text, size - 1);
    answer[size - 1] = '\0';
}

// Call 4: interface, address and mask.
void addressCheckCall_f(const char *parameters, char *answer, uint32_t size)
{
    char interfaceText[VALUE_SIZE];
    char address[VALUE_SIZE];
    char mask[VALUE_SIZE];
    const char *text = parameters;
    const uint32_t allowed = valueNext_f(&text, interfaceText) != 0 && valueNext_f(&text, address) != 0 &&
                             valueNext_f(&text, mask) != 0 && *text == '\0' &&
                             ipGuiAddressCheck(interfaceText, address, mask) != 0;
    answer_f(answer, size, allowed ? "1" : "0");
}

}  // namespace

const guiCallHandlerT guiCallHandlers_g[GUI_CALL_COUNT] = {
    nullptr, nullptr, nullptr, nullptr, addressCheckCall_f,
};

uint32_t guiCallRun(uint32_t number, const char *parameters, char *answer, uint32_t size)
{
    if (number >= GUI_CALL_COUNT || guiCallHandlers_g[number] == nullptr || parameters == nullptr) {
        answer_f(answer, size, "");
        return 0;
    }
    guiCallHandlers_g[number](parameters, answer, size);
    return 1;
}
