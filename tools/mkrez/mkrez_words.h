// Words of a page source line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkrez_int.h"

// The blank-separated words of the line, a double-quoted stretch (with its
// quotes) kept inside its word; false when a quote is left open.
bool MkrezWords(const std::string &line, std::vector<std::string> *words);
// The text of a word in double quotes, escapes resolved; false when the
// word is not one quoted string.
bool MkrezUnquote(const std::string &word, std::string *text);
// "key=value" or "key=\"value\"" (or a bare "key", with an empty value);
// false for a broken quote.
bool MkrezAttribute(const std::string &word, std::string *key, std::string *value);
// The index of value among names, or the decimal number up to max; -1 for
// anything else.
int MkrezChoice(const std::string &value, const char *const *names, uint32_t count, uint32_t max);
