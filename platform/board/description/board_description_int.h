// The small JSON reader of the board description, shared by its sections:
// it walks the text once, hands each member of an object to the section
// that names it, and checks the rest for syntax only. Internal to the
// board description.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "utl_types.h"

// A value as the keys need it: a number's, a string's or a literal's text
// (objects and lists leave it empty).
struct boardJsonScalarT {
    std::string text;
    BOOL isString = FALSE;
};

struct boardJsonReaderT {
    std::string_view text;
    size_t at;
    std::string *reason;
};

// FALSE with the reason "WHAT at byte N".
BOOL BoardJsonFail(boardJsonReaderT *reader, const char *what);
// FALSE with the reason naming the value by its path: "\"PATH\" WHAT".
BOOL BoardJsonPathFail(boardJsonReaderT *reader, const std::string &path, const std::string &what);
void BoardJsonSpaceSkip(boardJsonReaderT *reader);
// The next character, or NUL at the end of the text.
char BoardJsonPeek(const boardJsonReaderT &reader);
// Skips blanks and takes `wanted`.
BOOL BoardJsonExpect(boardJsonReaderT *reader, char wanted);
// A string from its opening quote; escapes are kept as written (key names
// carry none), \" does not end it.
BOOL BoardJsonStringRead(boardJsonReaderT *reader, std::string *out);
// One value; a number's, a string's or a literal's text goes to *scalar,
// an object or a list is checked and leaves it empty.
BOOL BoardJsonValueRead(boardJsonReaderT *reader, int depth, boardJsonScalarT *scalar);
// Steps into an object or a list: TRUE when the next value opens with `open`.
BOOL BoardJsonCompositeOpen(boardJsonReaderT *reader, char open);
// A whole number of at most ten digits that fits 32 bits.
BOOL BoardJsonWholeNumberGet(const std::string &text, uint32_t *value);
// Each key of an object once: FALSE (with the reason) for a repeated one.
BOOL BoardJsonKeyFirst(boardJsonReaderT *reader, std::vector<std::string> *seen,
                       const std::string &path);
// true or false.
BOOL BoardJsonFlagGet(const boardJsonScalarT &value, BOOL *flag);

// The members of an object or the elements of a list after the opening
// bracket; member(key, depth) reads each value (the key is empty for a
// list's elements) and applies it.
template <typename memberT>
BOOL BoardJsonCompositeRead(boardJsonReaderT *reader, char close, int depth, memberT member)
{
    BoardJsonSpaceSkip(reader);
    if (BoardJsonPeek(*reader) == close) {
        ++reader->at;
        return TRUE;
    }
    for (;;) {
        std::string key;
        if (close == '}' && !(BoardJsonStringRead(reader, &key) && BoardJsonExpect(reader, ':')))
            return FALSE;
        if (!member(key, depth + 1))
            return FALSE;
        BoardJsonSpaceSkip(reader);
        const char next = BoardJsonPeek(*reader);
        if (next != ',' && next != close)
            return BoardJsonFail(reader, "expected ',' or the closing bracket");
        ++reader->at;
        if (next == close)
            return TRUE;
    }
}

// The "switch" section (board_description_switch.cpp).
struct boardSwitchT;
BOOL BoardSwitchRead(boardJsonReaderT *reader, int depth, boardSwitchT *switchModel);

// The "ethernet" section (board_description_ethernet.cpp).
struct boardEthernetT;
BOOL BoardEthernetRead(boardJsonReaderT *reader, int depth, boardEthernetT *ethernet);
