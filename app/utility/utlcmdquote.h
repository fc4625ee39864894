// How a configuration writer puts a name or a free text on its line so that
// the command line reads the value back whole at the next boot. A double
// quote cannot stand between double quotes; the command line carries one
// only in a bare word, so a value that holds one was typed as one word
// (without a blank) and is written bare. Commands that cannot take a value
// back bare refuse the double quote at entry instead.
#pragma once

#include <cstdint>

// The quote to write on both sides of the value: a double quote when the
// value is empty or holds a character the command line would otherwise take
// as the end of the value or a request (a blank, a tab, "=", ",", "'" or
// "?"); nothing when it holds none of them or holds a double quote.
const char *utlCmdQuote(const char *text, uint32_t length);
const char *utlCmdQuote(const char *text);
// What to write after the value: the closing double quote of a quoted
// value; a blank after a bare value that ends in "?", since a "?" right
// before the end of the line asks for help while "? " is read as data;
// otherwise nothing. For values that can end their line.
const char *utlCmdQuoteClose(const char *text, uint32_t length);
const char *utlCmdQuoteClose(const char *text);
// For writers that always quote their text: a double quote, or nothing
// when the text holds a double quote.
const char *utlCmdQuoteAlways(const char *text);
