// Reads a module's GUI objects as a page gets them: the object list of
// (module, object type) created through the module's GUI page dispatcher,
// copied out object by object with every field's text, and the page ended.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "guiobject.h"
#include "sysmod.h"
#include "utldtmsg.h"

struct guiTestFieldT {
    uint32_t field;
    uint32_t kind;     // the field's type
    std::string text;  // a data message's bytes up to its first NUL
};
struct guiTestObjectT {
    uint32_t module;
    uint32_t kind;  // the object type
    uint32_t order;
    std::vector<guiTestFieldT> fields;  // in the order the dispatcher added them
};

inline std::string guiTestMessageText(const utlDtmsgT *message)
{
    std::string text;
    for (const utlDtmsgBlockT *block = message != nullptr ? message->first : nullptr; block != nullptr;
         block = block->next)
        text.append(reinterpret_cast<const char *>(block->data), block->length);
    return text.substr(0, text.find('\0'));
}

// The objects of the list already created for (module, object type), in
// order; none when there is no such list.
inline std::vector<guiTestObjectT> guiTestListRead(uint16_t module, uint8_t objectType)
{
    std::vector<guiTestObjectT> objects;
    const guiObjectListT *list = guiObjectListFind(module, objectType);
    for (const guiObjectT *object = list != nullptr ? list->objects : nullptr; object != nullptr;
         object = object->next) {
        guiTestObjectT copy{module, objectType, object->order, {}};
        for (const guiFieldT *field = object->fields; field != nullptr; field = field->next) {
            const uint32_t type = guiFieldType(field);
            copy.fields.insert(copy.fields.begin(),
                               {field->id, type, type == GUI_FIELD_DATA_MESSAGE ? guiTestMessageText(field->message)
                                                                                : std::string(field->text)});
        }
        objects.push_back(std::move(copy));
    }
    return objects;
}

// Creates the list of (module, object type) for a page, reads it and ends
// the page; empty when the creation gave no objects. *served, when given,
// tells whether a list was created at all: the dispatcher served the type
// and no object spoiled the creation.
inline std::vector<guiTestObjectT> guiTestObjects(uint16_t module, uint8_t objectType, bool *served = nullptr)
{
    constexpr const char *uri = "/test";
    guiGetCreateObjectList(module, objectType, uri);
    if (served != nullptr)
        *served = guiObjectListFind(module, objectType) != nullptr;
    std::vector<guiTestObjectT> objects = guiTestListRead(module, objectType);
    guiGetPageEnd(uri);
    return objects;
}

// The same through another dispatcher standing in the module's slot of the
// module table (a builder the table does not reach directly).
inline std::vector<guiTestObjectT> guiTestObjectsThrough(uint16_t module, uint8_t objectType,
                                                         moduleGuiPageT dispatcher)
{
    static moduleEntryT table[MODULE_COUNT];
    for (uint32_t i = 0; i < MODULE_COUNT; ++i)
        table[i] = moduleTable_g[i];
    table[module].guiPage = dispatcher;
    const moduleEntryT *const saved = guiObjectModuleTable_g;
    guiObjectModuleTable_g = table;
    std::vector<guiTestObjectT> objects = guiTestObjects(module, objectType);
    guiObjectModuleTable_g = saved;
    return objects;
}

// A number field's value read back from its decimal text (a flag's "1" or
// "0" alike); 0 for a text that is no number.
inline uint32_t guiTestNumber(const guiTestFieldT &field)
{
    uint32_t value = 0;
    for (const char c : field.text) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value;
}

// The text of the object's field with the id (the one added last when
// several share it), or "" when it has none.
inline std::string guiTestField(const guiTestObjectT &object, uint32_t field)
{
    for (auto it = object.fields.rbegin(); it != object.fields.rend(); ++it)
        if (it->field == field)
            return it->text;
    return {};
}
