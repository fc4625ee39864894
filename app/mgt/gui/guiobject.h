// The web GUI's page objects: a module's GUI page builds numbered objects of
// typed fields, one at a time, into the page's object list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Field value kinds.
inline constexpr uint32_t GUI_FIELD_TEXT = 1;
inline constexpr uint32_t GUI_FIELD_ADDRESS = 2;  // IPv4 address, 4 bytes
inline constexpr uint32_t GUI_FIELD_NUMBER = 5;   // unsigned, 1, 2 or 4 bytes
inline constexpr uint32_t GUI_FIELD_FLAG = 6;     // boolean, 1 or 4 bytes
inline constexpr uint32_t GUI_FIELD_MAC = 7;      // MAC address, 6 bytes
// An interface: its interface id, then its logical interface number (4
// bytes each).
inline constexpr uint32_t GUI_FIELD_INTERFACE = 11;
// A utility data message (utlDtmsgT); the length is the message's, the
// value points at the message, whose bytes are copied.
inline constexpr uint32_t GUI_FIELD_DATA_MESSAGE = 0x100;
// The longest text a field takes.
inline constexpr uint32_t GUI_FIELD_TEXT_MAX = 2000;

struct guiFieldT {
    uint32_t field;
    uint32_t kind;
    std::vector<uint8_t> value;  // the bytes as given
};
struct guiObjectT {
    uint32_t module;
    uint32_t kind;
    std::vector<guiFieldT> fields;
};

// Begins an object of the module's page; an object left open is dropped.
// 1, or 0 when one was left open.
uint32_t guiStartObject(uint32_t module, uint32_t kind);
// Adds one field to the open object, copying the value. A missing value, an
// unknown kind, a length the kind does not take (a data message's own
// length), a text longer than GUI_FIELD_TEXT_MAX marks the object failed instead, and so does a buffer
// pool down to its level-2 reserve. 1 added, else 0.
uint32_t guiAddField(uint32_t field, uint32_t length, uint32_t kind, const void *value, uint32_t reserved);
// The usual fields, each added by guiAddField: a text up to its NUL, a
// 4-byte, a 2-byte and a 1-byte number, an IPv4 address, a boolean of 4
// bytes and of 1 byte, and a MAC address.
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
// Finishes the open object and adds it to the page's list; a failed
// object is discarded. 1 added, else 0.
uint32_t guiEndObject();
// The objects of the page built since the last take; taking empties it.
std::vector<guiObjectT> guiObjectsTake();
// A field's value read back: a number of up to 4 bytes, or a text.
uint32_t guiFieldNumber(const guiFieldT &field);
// A field's value as the GUI shows it: a text up to its first NUL, an
// address in dotted form, a number in decimal, a boolean as "1" or "0", a
// MAC address as six hyphenated pairs of lower-case hex digits, an interface
// as its id in hex and its logical number ("0x80100/2").
std::string guiFieldText(const guiFieldT &field);
