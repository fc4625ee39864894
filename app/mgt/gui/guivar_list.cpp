// List values from a form: "item=value,item=value" into the items of a
// list variable, in the order the text gives them.
#include <cstring>
#include <new>

#include "guidebug.h"
#include "guiget.h"
#include "guivar.h"
#include "http.h"
#include "utldtmsg.h"

namespace {

// The most bytes of a list value read.
constexpr uint32_t LIST_VALUE_MAX_f = 255;

// The entry being read: its item and value texts (cut to
// GUI_LIST_TEXT_MAX) and whether an "=" gave it a value.
struct entryT {
    char item[GUI_LIST_TEXT_MAX + 1];
    char value[GUI_LIST_TEXT_MAX + 1];
    uint32_t itemLength;
    uint32_t valueLength;
    bool inValue;
};

void byteAdd_f(entryT *entry, char byte)
{
    char *text = entry->inValue ? entry->value : entry->item;
    uint32_t &length = entry->inValue ? entry->valueLength : entry->itemLength;
    if (length < GUI_LIST_TEXT_MAX)
        text[length++] = byte;
}

// An entry with an item becomes the list's next item; 1 added.
uint32_t entryComplete_f(guiListValueT *list, entryT *entry, const char *owner)
{
    const entryT done = *entry;
    *entry = {};
    if (done.itemLength == 0)
        return 0;
    auto *item = new (std::nothrow) guiListItemT{};
    if (item == nullptr)
        return 0;
    std::memcpy(item->name, done.item, done.itemLength);
    if (done.valueLength != 0)
        std::memcpy(item->value, done.value, done.valueLength);
    else
        std::memcpy(item->value, done.item, done.itemLength);
    item->order = list->count;
    guiListItemAppend(list, item);
    guiDebugPrint(GUI_DEBUG_VARIABLE, "\r\nStoring list type: order=[%u], item=[%s], value=[%s]", item->order,
                  item->name, guiDebugValue(owner, guiDebugValue(item->name, item->value)));
    return 1;
}

}  // namespace

uint32_t guiVariableListParse(guiListValueT *list, const httpParamT *param, const char *owner)
{
    if (param->value == nullptr)
        return 0;
    utlDtmsgReaderT *reader = utlDtmsgReaderCopy(param->value);
    if (reader == nullptr)
        return 0;
    char text[LIST_VALUE_MAX_f];
    const uint32_t length =
        utlDtmsgBytesGet(reader, param->valueLength < LIST_VALUE_MAX_f ? param->valueLength : LIST_VALUE_MAX_f, text);
    utlDtmsgReaderFree(reader);

    uint32_t added = 0;
    entryT entry{};
    for (uint32_t at = 0; at < length; ++at) {
        const char byte = text[at];
        if (byte == '\\') {
            if (++at < length)
                byteAdd_f(&entry, text[at]);
        } else if (byte == '=') {
            // A further "=" starts the value again.
            entry.inValue = true;
            entry.valueLength = 0;
            std::memset(entry.value, 0, sizeof entry.value);
        } else if (byte == ',') {
            added += entryComplete_f(list, &entry, owner);
        } else {
            byteAdd_f(&entry, byte);
        }
    }
    added += entryComplete_f(list, &entry, owner);
    return added;
}
