// One dotted item of the SSH and SCP counter displays.
#include <cstring>

#include "ssh_cmd.h"
#include "utlprint.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t ITEM_WIDTH = 37;
constexpr uint32_t VALUE_ROOM = 20;  // 19 characters and the NUL
constexpr uint32_t LABEL_COLUMN = 2; // 0-based: after two spaces
constexpr uint32_t RIGHT_INDENT = 4;

}  // namespace

void sshCounterLinePrint(uint16_t handle, uint32_t kind, const char *label, const char *format, uint32_t value)
{
    if (kind == SSH_COUNTER_RIGHT)
        utlPrint(handle, "%r", ' ', RIGHT_INDENT);
    char text[VALUE_ROOM];
    const uint32_t valueLength = utlSnprint(text, sizeof text, format, value);

    char item[ITEM_WIDTH + 1];
    std::memset(item, '.', ITEM_WIDTH);
    item[0] = ' ';
    item[1] = ' ';
    const char *name = label != nullptr ? label : "";
    uint32_t at = LABEL_COLUMN;
    for (; *name != '\0' && at < ITEM_WIDTH; ++name, ++at)
        item[at] = *name;
    if (at < ITEM_WIDTH)
        item[at] = ' ';
    // The value ends in the last column with one space before it.
    item[ITEM_WIDTH - 1 - valueLength] = ' ';
    std::memcpy(item + ITEM_WIDTH - valueLength, text, valueLength);
    item[ITEM_WIDTH] = '\0';
    utlPrint(handle, "%s", item);
    if (kind == SSH_COUNTER_RIGHT)
        utlPrintString(handle, "\r\n");
}
