// Reads "config.gui" back. The whole file is parsed before anything is
// applied, so a file that is cut short or whose counts and lengths do not
// fit it leaves the GUI as it was; entries that parse but match no
// non-volatile global variable are skipped one by one.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "guicfg.h"
#include "guimain.h"
#include "guirez.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t MSG_READ_ERROR = 0x10E;
constexpr uint32_t MSG_MISMATCH = 0x10F;

struct savedItemT {
    std::string name;
    std::string value;
    uint32_t order;
};
struct savedVariableT {
    uint8_t number;
    std::string name;
    uint8_t type;
    std::string value;  // not a list
    std::vector<savedItemT> items;
};
struct savedT {
    uint32_t optionWord;
    std::vector<uint32_t> clients;
    std::vector<savedVariableT> variables;
};

// A cursor over the file's bytes; every read fails past the end.
struct cursorT {
    const std::vector<uint8_t> &bytes;
    size_t at;
};

bool left_f(const cursorT &cursor, uint64_t count)
{
    return cursor.at <= cursor.bytes.size() && count <= cursor.bytes.size() - cursor.at;
}

bool u8Get_f(cursorT *cursor, uint8_t *value)
{
    if (!left_f(*cursor, 1))
        return false;
    *value = cursor->bytes[cursor->at++];
    return true;
}

bool u32Get_f(cursorT *cursor, uint32_t *value)
{
    if (!left_f(*cursor, 4))
        return false;
    *value = UtlWireGetU32(cursor->bytes.data() + cursor->at);
    cursor->at += 4;
    return true;
}

// A text stored as its length (NUL included, at most `limit`) and bytes
// ending in that NUL; the text is what stands before the first NUL.
bool textGet_f(cursorT *cursor, uint32_t limit, std::string *text)
{
    uint32_t length = 0;
    if (!u32Get_f(cursor, &length) || length == 0 || length > limit || !left_f(*cursor, length) ||
        cursor->bytes[cursor->at + length - 1] != 0)
        return false;
    const auto *start = reinterpret_cast<const char *>(cursor->bytes.data() + cursor->at);
    text->assign(start, strnlen(start, length));
    cursor->at += length;
    return true;
}

bool variableGet_f(cursorT *cursor, savedVariableT *variable)
{
    if (!u8Get_f(cursor, &variable->number) || !textGet_f(cursor, GUI_CONFIG_NAME_MAX, &variable->name) ||
        !u8Get_f(cursor, &variable->type))
        return false;
    if (variable->type != GUI_VARIABLE_LIST)
        return textGet_f(cursor, UINT32_MAX, &variable->value);
    uint32_t count = 0;
    // Each item takes at least 14 bytes: two lengths, two NULs, the order.
    if (!u32Get_f(cursor, &count) || !left_f(*cursor, static_cast<uint64_t>(count) * 14))
        return false;
    variable->items.resize(count);
    for (savedItemT &item : variable->items) {
        if (!textGet_f(cursor, GUI_LIST_TEXT_MAX + 1, &item.name) ||
            !textGet_f(cursor, GUI_LIST_TEXT_MAX + 1, &item.value) || !u32Get_f(cursor, &item.order))
            return false;
    }
    return true;
}

// The parse of a file of version 1 whole; false at the first thing that
// does not fit.
bool parse_f(const std::vector<uint8_t> &bytes, savedT *saved)
{
    cursorT cursor{bytes, GUI_CONFIG_OPTION_AT};
    uint32_t count = 0;
    if (!u32Get_f(&cursor, &saved->optionWord) || !u32Get_f(&cursor, &count) ||
        !left_f(cursor, static_cast<uint64_t>(count) * 4))
        return false;
    saved->clients.resize(count);
    for (uint32_t &address : saved->clients)
        u32Get_f(&cursor, &address);
    // Each entry takes at least 11 bytes: number, length, NUL, type, length.
    if (!u32Get_f(&cursor, &count) || !left_f(cursor, static_cast<uint64_t>(count) * 11))
        return false;
    saved->variables.resize(count);
    for (savedVariableT &variable : saved->variables) {
        if (!variableGet_f(&cursor, &variable))
            return false;
    }
    return true;
}

bool fileLoad_f(std::vector<uint8_t> *bytes)
{
    fileDescT *file = nullptr;
    // A write cut short between its renames left the file under another
    // name.
    fileReplaceRecover(GUI_CONFIG_FILE_NAME);
    if (fileOpen(GUI_CONFIG_FILE_NAME, FILE_OPEN_READ, &file, 0) != FILE_OK)
        return false;
    const uint32_t size = std::min(fileSizeGet(file), GUI_CONFIG_FILE_MAX);
    bytes->resize(size);
    uint32_t got = 0;
    const bool read = size == 0 || (fileRead(bytes->data(), size, &got, file) == FILE_OK && got == size);
    fileClose(file);
    return read;
}

// The saved items in ascending order of their order words (a stable
// insert: equal words keep the file's order), the first one current.
void itemsRestore_f(guiListValueT *list, const std::vector<savedItemT> &items)
{
    guiListValueClear(list);
    for (const savedItemT &saved : items) {
        auto *item = new guiListItemT{};
        std::memcpy(item->name, saved.name.c_str(), saved.name.size());
        std::memcpy(item->value, saved.value.c_str(), saved.value.size());
        item->order = saved.order;
        guiListItemT **link = &list->first;
        while (*link != nullptr && (*link)->order <= item->order)
            link = &(*link)->next;
        item->next = *link;
        *link = item;
        list->count += 1;
    }
    guiListValueRewind(list);
}

// Restores one entry; false when it matches no non-volatile global
// variable or its value does not fit.
bool variableRestore_f(const savedVariableT &saved)
{
    guiVariableT *variable = guiGlobalVariableFind(saved.number);
    if (variable == nullptr || saved.name != variable->name || saved.type != variable->type ||
        variable->nonVolatile == 0)
        return false;
    if (variable->list != nullptr) {
        itemsRestore_f(variable->list, saved.items);
        return true;
    }
    // File variables are written but their contents are not restored.
    if (variable->file != nullptr)
        return true;
    if (variable->text == nullptr || saved.value.size() > variable->maxLength)
        return false;
    std::memcpy(variable->text, saved.value.c_str(), saved.value.size() + 1);
    return true;
}

}  // namespace

uint32_t guiConfigFileRead(uint32_t *writtenFlag, uint32_t *noticeWord)
{
    *writtenFlag = 0;
    *noticeWord = 0;
    std::vector<uint8_t> bytes;
    if (!fileLoad_f(&bytes))
        return 0;
    if (bytes.size() < 4 || UtlWireGetU32(bytes.data()) != GUI_CONFIG_VERSION)
        return bytes.size() < 4 && !bytes.empty() ? MSG_READ_ERROR : 0;
    savedT saved{};
    if (!parse_f(bytes, &saved))
        return MSG_READ_ERROR;
    *noticeWord = saved.optionWord;
    // 0.0.0.0 is no client (and no item a list can hold).
    for (uint32_t address : saved.clients) {
        if (address != 0)
            utlListAdd(guiMain_g.loggedInClients, address);
    }
    bool mismatched = false;
    for (const savedVariableT &variable : saved.variables)
        mismatched = !variableRestore_f(variable) || mismatched;
    return mismatched ? MSG_MISMATCH : 0;
}
