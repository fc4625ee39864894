// Text helpers of the web GUI's page engine: a tokenizer whose
// tokenizations nest, the content type of a file name, a bounded substring
// test, decimal-number, IPv4 network and VLAN-id readers, the display names
// of privilege levels and character classes, and list searches by a
// three-word key.
#pragma once

#include <cstdint>

#include "utllist.h"

// Tokenizer modes: end the current tokenization; tokens separated by runs
// of delimiters; tokens separated by single delimiters (empty tokens).
inline constexpr uint32_t GUI_TOKEN_END = 0;
inline constexpr uint32_t GUI_TOKEN_RUNS = 1;
inline constexpr uint32_t GUI_TOKEN_SINGLE = 2;

// Creates the tokenizer's context free list and stack; called again it ends
// every tokenization still open.
void guiTokenInit();
// The next token of the current tokenization, or nullptr. With a text
// (modes 1 and 2) a new tokenization of a private copy of it starts and
// becomes current until mode 0 ends it and the one it interrupted goes on;
// with nullptr the current one goes on. A mode above 2 returns nullptr and
// changes nothing. A text longer than a pool buffer is cut to its size.
char *guiTokenGet(const char *text, const char *delimiters, uint32_t mode);
// The tokenizations open now (for the tests and the leak checks).
uint32_t guiTokenDepthGet();

// The content type of a file name by its extension (the text after the
// first full stop, to the next one), compared case-sensitively on up to
// three characters; "text/plain" when none matches.
const char *guiContentTypeGet(const char *fileName);

// 1 when the NUL-ended needle lies wholly within the first length bytes of
// text, else 0.
uint32_t guiTextContains(const char *text, uint32_t length, const char *needle);

// 1 and *out set when the whole text is a decimal of 1 to 10 digits up to
// 4294967295, else 0 with *out untouched.
uint32_t guiNumberGet(const char *text, uint32_t *out);
// Comparison operators of guiNumberCompare; any other value compares equal.
inline constexpr uint32_t GUI_NUMBER_LESS = 1;
inline constexpr uint32_t GUI_NUMBER_GREATER = 2;
// 1 when both texts are numbers and a op b holds (unsigned), else 0.
uint32_t guiNumberCompare(const char *a, const char *b, uint32_t op);

// 1 when both texts are dotted IPv4 addresses that form a valid address and
// mask pair and the address has no bits outside the mask, else 0.
uint32_t guiNetworkAddressCheck(const char *address, const char *mask);

// Reads text as guiNumberGet does into *out, keeps its low 12 bits and
// returns them; a text that is no number leaves *out's old value, reduced
// to 12 bits.
uint32_t guiVlanIdGet(const char *text, uint32_t *out);

// Privilege keys and character-class masks the pages name.
inline constexpr uint32_t GUI_PRIVILEGE_USER = 1;
inline constexpr uint32_t GUI_PRIVILEGE_MANAGER = 2;
inline constexpr uint32_t GUI_PRIVILEGE_SECURITY_OFFICER = 3;
inline constexpr uint32_t GUI_CHAR_CLASS_ALL = 0x40;
inline constexpr uint32_t GUI_CHAR_CLASS_DIGIT = 0x08;
inline constexpr uint32_t GUI_CHAR_CLASS_PRINTABLE = 0x80;
// The display name of a privilege or character class, or nullptr.
const char *guiPrivilegeName(uint32_t privilege);
const char *guiCharClassName(uint32_t mask);

// The key guiListFindByKey and guiListRemoveByKey hand the list's own
// match callback (as the address of this record).
struct guiListKeyT {
    uint32_t a;
    uint32_t b;
    uint32_t c;
};
// The first item the list's match callback matches to the key {a, b, c}
// (found, or taken off the list), or 0.
uintptr_t guiListFindByKey(utlListT list, uint32_t a, uint32_t b, uint32_t c);
uintptr_t guiListRemoveByKey(utlListT list, uint32_t a, uint32_t b, uint32_t c);

// The Basic authorisation credentials of an HTTP client session: the
// Base64 text of "user:password", NUL-ended, into out (size bytes; 181
// hold any pair of 67-character texts). The empty text when the user name
// or the password is empty, or when the text would not fit. Returns the
// characters written.
struct httpClientSessionT;
inline constexpr uint32_t HTTP_BASIC_CREDENTIALS_SIZE = 181;
uint32_t httpBasicCredentialsEncode(const httpClientSessionT *client, char *out, uint32_t size);
