// The web GUI's page objects. When a page asks for the objects of one type of
// one module, the engine calls that module's GUI page dispatcher (slot 5 of
// the module table), which hands its rows over one object at a time:
// guiStartObject, guiAddField once per value, guiEndObject. Every value is
// converted to its text at once; the objects of one (module, object type)
// form an object list, kept in ascending order number until the page ends.
#pragma once

#include <cstdint>

#include "guiget.h"

struct utlDtmsgT;
struct moduleEntryT;

// ---------------------------------------------------------------- field types

// Bits 0-8 of a field's type flags are its type; the text each becomes:
inline constexpr uint32_t GUI_FIELD_TYPE_MASK = 0x1FF;
inline constexpr uint32_t GUI_FIELD_TEXT_READY = 0;  // a text with its NUL (3 and 4 alike)
inline constexpr uint32_t GUI_FIELD_TEXT = 1;        // bytes, NUL appended
inline constexpr uint32_t GUI_FIELD_ADDRESS = 2;     // IPv4 address, 4 bytes: dotted
inline constexpr uint32_t GUI_FIELD_NUMBER = 5;      // unsigned, 1, 2 or 4 bytes: decimal
inline constexpr uint32_t GUI_FIELD_FLAG = 6;        // boolean, up to 4 bytes: "1" or "0"
inline constexpr uint32_t GUI_FIELD_MAC = 7;         // MAC address, 6 bytes: "<nobr>%E</nobr>"
inline constexpr uint32_t GUI_FIELD_MONTH = 8;       // 1 byte, 1 to 12: "Jan" to "Dec"
inline constexpr uint32_t GUI_FIELD_DAY = 9;         // 1 byte, 0 to 31: two digits from 0 to 9
inline constexpr uint32_t GUI_FIELD_YEAR = 10;       // 1 byte, below 100: "20" and two digits
// An interface: its interface id, then its logical interface number (4
// bytes each): the interface name ("%j").
inline constexpr uint32_t GUI_FIELD_INTERFACE = 11;
// "name=value,name=value": parsed into the field's list value; its text is
// empty.
inline constexpr uint32_t GUI_FIELD_LIST = 12;
// A utility data message (utlDtmsgT), never converted. The engine keeps a
// copy of its own, so the caller may free its message after the call; with
// GUI_FIELD_CALLER_OWNS the field refers to the caller's message, which must
// then stay valid until the page ends.
inline constexpr uint32_t GUI_FIELD_DATA_MESSAGE = 0x100;
inline constexpr uint32_t GUI_FIELD_CALLER_OWNS = 0x10000000;
// Types 0x101 to 0x1FF: the caller's bytes, neither copied nor converted
// (valid until the page ends). Type 0x101 is a NUL-ended text of the
// caller's that inserts read as it is when they read it.
inline constexpr uint32_t GUI_FIELD_BY_REFERENCE = 0x101;
// The longest value a field takes (a data message excepted), and the
// longest held inside the field itself; longer ones take a pool buffer.
inline constexpr uint32_t GUI_FIELD_TEXT_MAX = 2000;
inline constexpr uint32_t GUI_FIELD_INLINE_MAX = 100;
inline constexpr uint32_t GUI_FIELD_INLINE_SIZE = 104;

// ---------------------------------------------------------------- records

// One value of an object. `text` is the value's text (types below 0x100):
// the inline value, or a pool buffer for a longer one; "" for a list field.
struct guiFieldT {
    guiFieldT *next;      // the object's fields, the newest first
    uint16_t id;          // chosen by the module; pages name it in server inserts
    uint32_t length;      // the text's length with its NUL (types below 0x100)
    uint32_t typeFlags;
    uint32_t callerWord;  // stored, never interpreted
    const char *text;
    const void *reference;   // types 0x101 to 0x1FF: the caller's bytes
    utlDtmsgT *message;      // type 0x100: the message the field refers to
    bool messageOwned;       // the engine's copy, freed with the field
    void *poolBuffer;        // the buffer a long value took
    guiListValueT list;      // type 12 only
    char inlineValue[GUI_FIELD_INLINE_SIZE];
};

// One row: its order number and fields.
struct guiObjectT {
    guiObjectT *next;  // the list's objects, ascending order number
    uint32_t order;
    guiFieldT *fields;
};

// The objects of one (module, object type) for the page being built.
struct guiObjectListT {
    guiObjectListT *next;  // the registry
    uint16_t module;
    uint8_t objectType;
    uint32_t savedOrder;    // the current object's order kept by an inner FOR_EACH
    guiObjectT *current;    // the object that field retrieval reads
    guiObjectT *objects;    // ascending order number; equal orders by arrival
    guiObjectT *last;
    uint32_t count;
    guiObjectListT *nextJoined;  // the chain of lists joined to the chain's head
};

// A selection list orders and filters the objects of one creation: an
// object whose field `fieldId` matches no item is dropped; one that matches
// takes the item's order. A URI's records chain, one per selection field.
inline constexpr uint32_t GUI_SELECTION_URI_MAX = 49;
inline constexpr uint32_t GUI_SELECTION_ITEM_MAX = 100;
struct guiSelectionItemT {
    guiSelectionItemT *next;  // text order
    uint32_t order;           // position in the list from 0
    uint32_t length;          // 0 for an item too long to keep (its text empty)
    uint8_t used;
    char text[GUI_SELECTION_ITEM_MAX + 1];
};
struct guiSelectionListT {
    guiSelectionListT *next;  // the registry (chain heads only)
    char uri[GUI_SELECTION_URI_MAX + 1];
    uint16_t fieldId;
    guiSelectionItemT *items;
    uint32_t itemCount;
    guiSelectionListT *nextRecord;  // the next selection field of the URI
};

// What a CREATE statement or a browser's selection request gives: per
// selection field, its id and its items separated by ",".
inline constexpr uint32_t GUI_SELECTION_FIELDS_MAX = 3;
inline constexpr uint32_t GUI_SELECTION_TEXT_MAX = 255;
struct guiSelectionEntryT {
    uint16_t fieldId;
    char items[GUI_SELECTION_TEXT_MAX + 1];
};
struct guiSelectionDescT {
    uint8_t count;
    guiSelectionEntryT entries[GUI_SELECTION_FIELDS_MAX];
};

// Creation state bits.
inline constexpr uint32_t GUI_CREATE_IDLE = 0x1;
inline constexpr uint32_t GUI_CREATE_STARTED = 0x2;
inline constexpr uint32_t GUI_CREATE_FIELD_ADDED = 0x4;
inline constexpr uint32_t GUI_CREATE_ERROR = 0x80;
inline constexpr uint32_t GUI_CREATE_LOW_MEMORY = 0x100;

// guiEndObject's result bits: 0 added.
inline constexpr uint32_t GUI_END_DROPPED = 0x1;
inline constexpr uint32_t GUI_END_ERROR = 0x2;
inline constexpr uint32_t GUI_END_LOW_MEMORY = 0x4;

// The object engine's context, one for the engine (the FOR_EACH loop context
// is the data access layer's, reset with it).
struct guiObjectContextT {
    uint32_t listsCreated;  // successful creations since the reset
    guiSelectionListT *selection;  // in use for the list being created
    uint32_t nextOrder;
    uint8_t selectionExhausted;
    uint32_t highestOrder;
    guiObjectListT *parentList;  // set while a joined list is created
    uint16_t parentFieldId;
    uint16_t childFieldId;
    uint32_t state;
    guiObjectT *building;
    guiObjectListT *listBuilding;
    uint16_t buildingModule;  // traces only
    uint8_t buildingType;
};
extern guiObjectContextT guiObjectContext_g;

// The module table whose GUI page slots the engine calls (moduleTable_g;
// a test gives its own).
extern const moduleEntryT *guiObjectModuleTable_g;

// ---------------------------------------------------------------- module side

// Begins an object of the list being created. 1, or 0 when no list is
// being created or the creation state was not idle (the creation is then
// spoiled).
uint32_t guiStartObject(uint32_t module, uint32_t objectType);
// Adds one field to the object begun, converting the value at once. A
// missing value, a length above GUI_FIELD_TEXT_MAX (data messages
// excepted), no object begun, GUI_FIELD_CALLER_OWNS on another type, or the
// buffer pool down to level 2 spoils the creation. 1 added, else 0.
uint32_t guiAddField(uint32_t field, uint32_t length, uint32_t typeFlags, const void *value, uint32_t callerWord);
// The usual fields, each added by guiAddField: a text up to its NUL, a
// 4-byte, a 2-byte and a 1-byte number, an IPv4 address, a boolean of 4
// bytes and of 1 byte, a MAC address and an interface.
uint32_t guiAddText(uint32_t field, const char *text);
uint32_t guiAddNumber(uint32_t field, uint32_t value);
uint32_t guiAddNumberShort(uint32_t field, uint32_t value);
uint32_t guiAddNumberByte(uint32_t field, uint32_t value);
uint32_t guiAddAddress(uint32_t field, uint32_t address);
uint32_t guiAddFlag(uint32_t field, uint32_t on);
uint32_t guiAddFlagByte(uint32_t field, uint32_t on);
uint32_t guiAddMac(uint32_t field, const uint8_t *mac);
uint32_t guiAddInterface(uint32_t field, uint32_t ifId, uint32_t logical);
// A text field formatted by the print conversions (%I, %D, %u ...), cut
// to GUI_FIELD_TEXTF_SIZE - 1 characters.
inline constexpr uint32_t GUI_FIELD_TEXTF_SIZE = 128;
uint32_t guiAddTextf(uint32_t field, const char *format, ...);
// Finishes the object begun: 0 added, else GUI_END_* bits (dropped by its
// selection list or join; a spoiled creation, every later object of the
// list refused too; low memory). A dispatcher stops on GUI_END_ERROR.
uint32_t guiEndObject();

// ---------------------------------------------------------------- engine side

// Free lists and registries empty, context reset (module start; again at
// any time, dropping everything).
void guiGetInitialise();
// Builds the object list of (module, object type) for the page through the
// module's dispatcher, ordered by the URI's selection list when it has one.
// The number of objects; 0 for none and for every failure (module 0 or above
// 140, no dispatcher, a type it does not serve, a spoiled creation; low
// memory also marks the page's error).
uint32_t guiGetCreateObjectList(uint16_t module, uint8_t objectType, const char *uri);
// Builds the child's list joined to the parent's existing list: a child
// object is kept only when its field child->field has the text of field
// parent->field of a parent object, whose order number it takes. Nothing
// happens when the parent has no list. The number of child objects.
uint32_t guiGetCreateJoinedObjectList(const guiInsertSpecT *child, const guiInsertSpecT *parent, const char *uri);
// Registers the URI's selection lists, replacing any it had. 1, or 0 when
// the URI is empty or longer than GUI_SELECTION_URI_MAX or the descriptor
// has more than GUI_SELECTION_FIELDS_MAX entries.
uint32_t guiGetMakeSelectionList(const guiSelectionDescT *descriptor, const char *uri);
// The items of the URI's first selection list, each followed by ",", cut to
// size - 1 characters; "" when it has none. Returns `output`.
char *guiGetSelectionList(const char *uri, char *output, uint32_t size);
// Gives objects, their fields and their value storage back.
void guiGetObjectFree(guiObjectT *object);
void guiGetObjectListFree(guiObjectListT *list);
void guiGetObjectListsFreeAll();
// The context back to idle: no creation, counters 0, the loops reset.
void guiGetContextReset();
// The page is finished: its object lists and the URI's selection list are
// freed and the context reset.
void guiGetPageEnd(const char *uri);

// ---------------------------------------------------------------- reading

// The object list of (module, object type) of this page, or nullptr.
guiObjectListT *guiObjectListFind(uint16_t module, uint8_t objectType);
// The first object of the list with the order number, or nullptr.
guiObjectT *guiObjectFindOrder(const guiObjectListT *list, uint32_t order);
// The object's field with the id (the one added last when several share
// it), or nullptr.
guiFieldT *guiObjectFieldFind(const guiObjectT *object, uint16_t id);
// The field's type (bits 0-8 of its flags).
inline uint32_t guiFieldType(const guiFieldT *field) { return field->typeFlags & GUI_FIELD_TYPE_MASK; }
// Records in use, by kind: for the displays and the leak checks.
struct guiObjectCountsT {
    uint32_t lists;
    uint32_t objects;
    uint32_t fields;
    uint32_t selections;
    uint32_t selectionItems;
};
guiObjectCountsT guiObjectCountsGet();

// ---------------------------------------------------------------- conversion

// Writes the text of a value of a type below 0x100 (but not a list) into
// `text` (size bytes, at least GUI_FIELD_INLINE_SIZE): a value of a length
// its type does not take gives "error: length %u incorrect" (types 2, 5, 6,
// 7, 11) or "error: length %u or value %u incorrect" (a month). Numbers are
// in the unit's own byte order. The text's length with its NUL.
uint32_t guiFieldTextMake(uint32_t type, const void *value, uint32_t length, char *text, uint32_t size);
