// The module side of page objects: an object begun, its fields added and
// converted at once, and the finished object placed into the list being
// created by its selection list, its join, or its arrival.
#include "guiobject.h"

#include <cstdarg>
#include <cstring>

#include "guidebug.h"
#include "guiobject_int.h"
#include "guimain.h"
#include "mono.h"
#include "utldtmsg.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t GUI_MAC_SIZE = 6;

guiObjectContextT &context_f = guiObjectContext_g;

void spoil_f(uint32_t bits) { context_f.state |= GUI_CREATE_ERROR | bits; }

// The pool is down to its level-2 reserve, which a page must not eat into.
// A process without a pool (a component test) has nothing to exhaust.
bool poolShort_f() { return guiPoolRoomFor(0) == 0; }

void dropBuilding_f()
{
    if (context_f.building != nullptr)
        guiGetObjectFree(context_f.building);
    context_f.building = nullptr;
}

// Places the finished object after every object of its order or below.
void insert_f(guiObjectListT *list, guiObjectT *object)
{
    if (list->last == nullptr || list->last->order <= object->order) {
        (list->last != nullptr ? list->last->next : list->objects) = object;
        list->last = object;
    } else if (list->objects->order > object->order) {
        object->next = list->objects;
        list->objects = object;
    } else {
        guiObjectT *after = list->objects;
        while (after->next->order <= object->order)
            after = after->next;
        object->next = after->next;
        after->next = object;
    }
    ++list->count;
}

// The text a join compares: a converted value (lists and data messages
// never match).
const char *joinText_f(const guiFieldT *field)
{
    const uint32_t type = guiFieldType(field);
    return type >= GUI_FIELD_DATA_MESSAGE || type == GUI_FIELD_LIST ? nullptr : field->text;
}

// The parent object the finished object joins: 1 with *order set, else 0.
uint32_t joinOrder_f(const guiObjectT *object, uint32_t *order)
{
    const guiFieldT *child = guiObjectFieldFind(object, context_f.childFieldId);
    if (child == nullptr) {
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiEndObject: new object does not contain field [%u]\r\n",
                      context_f.childFieldId);
        return 0;
    }
    const char *text = joinText_f(child);
    const guiObjectListT *parent = context_f.parentList;
    for (const guiObjectT *candidate = parent->objects; text != nullptr && candidate != nullptr;
         candidate = candidate->next) {
        const guiFieldT *field = guiObjectFieldFind(candidate, context_f.parentFieldId);
        const char *parentText = field != nullptr ? joinText_f(field) : nullptr;
        if (parentText != nullptr && std::strcmp(parentText, text) == 0) {
            *order = candidate->order;
            return 1;
        }
    }
    guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiEndObject: Object [%u].[%u].[%u]=[%s] not joined to [%u].[%u].[%u]\r\n",
                  context_f.buildingModule, context_f.buildingType, context_f.childFieldId, text != nullptr ? text : "",
                  parent->module, parent->objectType, context_f.parentFieldId);
    return 0;
}

// Stores the value: a list parsed into items, a data message (the engine's
// copy unless the caller keeps it), a reference, or the converted text
// inline or in a pool buffer. FALSE when memory is short.
bool store_f(guiFieldT *field, uint32_t type, const void *value, uint32_t length)
{
    field->text = field->inlineValue;
    if (type == GUI_FIELD_LIST) {
        // The pairs end at the given length even without a NUL.
        char text[GUI_FIELD_TEXT_MAX + 1];
        const void *end = std::memchr(value, '\0', length);
        const uint32_t count = end != nullptr ? static_cast<uint32_t>(static_cast<const char *>(end) -
                                                                      static_cast<const char *>(value))
                                              : length;
        std::memcpy(text, value, count);
        text[count] = '\0';
        guiGetListFieldParse(&field->list, text, nullptr);
        return true;
    }
    if (type == GUI_FIELD_DATA_MESSAGE) {
        auto *message = static_cast<utlDtmsgT *>(const_cast<void *>(value));
        if ((field->typeFlags & GUI_FIELD_CALLER_OWNS) != 0) {
            field->message = message;
            return true;
        }
        // The copy takes a buffer per block: it must leave the level-2 reserve.
        if (guiPoolRoomFor(utlDtmsgLengthGet(message)) == 0)
            return false;
        utlDtmsgT *copy = utlDtmsgCreate();
        if (copy == nullptr)
            return false;
        field->message = copy;
        field->messageOwned = true;
        return utlDtmsgAppend(copy, message) != nullptr;
    }
    if (type > GUI_FIELD_DATA_MESSAGE) {
        field->reference = value;
        // A text by reference is read where it lies, as it is when read.
        if (type == GUI_FIELD_BY_REFERENCE)
            field->text = static_cast<const char *>(value);
        return true;
    }
    char *text = field->inlineValue;
    uint32_t size = GUI_FIELD_INLINE_SIZE;
    if (length > GUI_FIELD_INLINE_MAX) {
        field->poolBuffer = monoAppBufferTryGet();
        if (field->poolBuffer == nullptr)
            return false;
        text = static_cast<char *>(field->poolBuffer);
        size = MONO_APP_BUFFER_USER_SIZE;
    }
    field->length = guiFieldTextMake(type, value, length, text, size);
    field->text = text;
    return true;
}

void traceField_f(const guiFieldT *field, uint32_t type, uint32_t length)
{
    if (!guiDebugEnabled(GUI_DEBUG_OBJECT))
        return;
    if (type == GUI_FIELD_DATA_MESSAGE) {
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n+ field %U len=%U val=[DATA MESSAGE]", field->id, 3, length, -4);
        // The message's first bytes, "..." after them when there are more.
        char text[GUI_FIELD_INLINE_MAX + 4] = {};
        uint32_t used = 0;
        for (const utlDtmsgBlockT *block = field->message->first; block != nullptr && used < GUI_FIELD_INLINE_MAX;
             block = block->next)
            for (uint32_t i = 0; i < block->length && used < GUI_FIELD_INLINE_MAX; ++i)
                text[used++] = static_cast<char>(block->data[i]);
        if (utlDtmsgLengthGet(field->message) > GUI_FIELD_INLINE_MAX)
            std::memcpy(text + used, "...", 4);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n+ field %U len=%U val=[%s]", field->id, 3, length, -4, text);
    } else if (type > GUI_FIELD_DATA_MESSAGE || type == GUI_FIELD_LIST)
        return;
    else if (length > GUI_FIELD_INLINE_MAX)
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n+ field %U len=%U val=[TOO LONG TO DISPLAY]", field->id, 3, length, -4);
    else
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n+ field %U len=%U val=[%s]", field->id, 3, length, -4, field->text);
}

}  // namespace

uint32_t guiStartObject(uint32_t module, uint32_t objectType)
{
    if (context_f.state != GUI_CREATE_IDLE || context_f.listBuilding == nullptr) {
        spoil_f(0);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiStartObject: ERROR in objectCreationState");
        return 0;
    }
    auto *object = static_cast<guiObjectT *>(guiRecordTake(&guiObjectPool_g));
    if (object == nullptr) {
        spoil_f(GUI_CREATE_LOW_MEMORY);
        return 0;
    }
    context_f.building = object;
    context_f.buildingModule = static_cast<uint16_t>(module);
    context_f.buildingType = static_cast<uint8_t>(objectType);
    context_f.state = GUI_CREATE_STARTED;
    guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiStartObject: [%u].[%u]", module, objectType);
    return 1;
}

uint32_t guiAddField(uint32_t field, uint32_t length, uint32_t typeFlags, const void *value, uint32_t callerWord)
{
    const uint32_t type = typeFlags & GUI_FIELD_TYPE_MASK;
    if (value == nullptr) {
        spoil_f(0);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n ERROR adding field [%u] NULL valuePt", field);
        return 0;
    }
    if ((length > GUI_FIELD_TEXT_MAX && type != GUI_FIELD_DATA_MESSAGE) ||
        (context_f.state & GUI_CREATE_STARTED) == 0 || (context_f.state & GUI_CREATE_ERROR) != 0) {
        spoil_f(0);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n ERROR adding field [%u] length=[%u]", field, length);
        return 0;
    }
    if ((typeFlags & GUI_FIELD_CALLER_OWNS) != 0 && type != GUI_FIELD_DATA_MESSAGE) {
        spoil_f(0);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n ERROR adding field:%u: incorrect type flags %y", field, typeFlags);
        return 0;
    }
    if (type == GUI_FIELD_DATA_MESSAGE && utlDtmsgIsValid(value) == 0) {
        spoil_f(0);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n ERROR adding field [%u] NULL valuePt", field);
        return 0;
    }
    auto *record = poolShort_f() ? nullptr : static_cast<guiFieldT *>(guiRecordTake(&guiFieldPool_g));
    if (record != nullptr) {
        record->id = static_cast<uint16_t>(field);
        record->length = length;
        record->typeFlags = typeFlags;
        record->callerWord = callerWord;
        if (!store_f(record, type, value, length)) {
            guiGetFieldFree(record);
            record = nullptr;
        }
    }
    if (record == nullptr) {
        spoil_f(GUI_CREATE_LOW_MEMORY);
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\n ERROR adding field:%u: Low memory", field);
        return 0;
    }
    traceField_f(record, type, length);
    record->next = context_f.building->fields;
    context_f.building->fields = record;
    context_f.state |= GUI_CREATE_FIELD_ADDED;
    return 1;
}

uint32_t guiAddText(uint32_t field, const char *text)
{
    const uint32_t length = text != nullptr ? static_cast<uint32_t>(std::strlen(text)) : 0;
    return guiAddField(field, length, GUI_FIELD_TEXT, text, 0);
}

uint32_t guiAddNumber(uint32_t field, uint32_t value)
{
    return guiAddField(field, sizeof value, GUI_FIELD_NUMBER, &value, 0);
}

uint32_t guiAddNumberShort(uint32_t field, uint32_t value)
{
    const auto half = static_cast<uint16_t>(value);
    return guiAddField(field, sizeof half, GUI_FIELD_NUMBER, &half, 0);
}

uint32_t guiAddNumberByte(uint32_t field, uint32_t value)
{
    const auto byte = static_cast<uint8_t>(value);
    return guiAddField(field, sizeof byte, GUI_FIELD_NUMBER, &byte, 0);
}

uint32_t guiAddAddress(uint32_t field, uint32_t address)
{
    return guiAddField(field, sizeof address, GUI_FIELD_ADDRESS, &address, 0);
}

uint32_t guiAddFlag(uint32_t field, uint32_t on)
{
    return guiAddField(field, sizeof on, GUI_FIELD_FLAG, &on, 0);
}

uint32_t guiAddFlagByte(uint32_t field, uint32_t on)
{
    const uint8_t byte = on != 0 ? 1 : 0;
    return guiAddField(field, sizeof byte, GUI_FIELD_FLAG, &byte, 0);
}

uint32_t guiAddMac(uint32_t field, const uint8_t *mac)
{
    return guiAddField(field, GUI_MAC_SIZE, GUI_FIELD_MAC, mac, 0);
}

uint32_t guiAddInterface(uint32_t field, uint32_t ifId, uint32_t logical)
{
    const uint32_t pair[2] = {ifId, logical};
    return guiAddField(field, sizeof pair, GUI_FIELD_INTERFACE, pair, 0);
}

uint32_t guiAddTextf(uint32_t field, const char *format, ...)
{
    char text[GUI_FIELD_TEXTF_SIZE];
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    return guiAddText(field, text);
}

uint32_t guiEndObject()
{
    if ((context_f.state & GUI_CREATE_FIELD_ADDED) == 0 || (context_f.state & GUI_CREATE_ERROR) != 0) {
        spoil_f(0);
        dropBuilding_f();
        return (context_f.state & GUI_CREATE_LOW_MEMORY) != 0 ? GUI_END_ERROR | GUI_END_LOW_MEMORY : GUI_END_ERROR;
    }
    guiObjectT *object = context_f.building;
    context_f.building = nullptr;
    context_f.state = GUI_CREATE_IDLE;
    uint32_t order = 0;
    if (context_f.selection != nullptr) {
        if (guiSelectionOrder(object, &order) == 0) {
            guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiEndObject: Not adding object to list\r\n");
            guiGetObjectFree(object);
            return GUI_END_DROPPED;
        }
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiEndObject: Adding object to list using selection list, order = [%u]\r\n",
                      order);
    } else {
        if (context_f.parentList != nullptr) {
            if (joinOrder_f(object, &order) == 0) {
                guiGetObjectFree(object);
                return GUI_END_DROPPED;
            }
        } else {
            order = context_f.nextOrder++;
        }
        guiDebugPrint(GUI_DEBUG_OBJECT, "\r\nguiEndObject: Adding object to list order=[%u]\r\n", order);
    }
    object->order = order;
    insert_f(context_f.listBuilding, object);
    return 0;
}
