// Help and completion's private face: the texts they print and the custom
// parsers' help table.
#pragma once

#include <cstdint>

#include "utlcmd.h"

// Texts of the listings.
extern const char *const utlHelpTextEnter_g;          // label of an entry that ends the command
extern const char *const utlHelpTextNoValue_g;        // the same in a value's table
extern const char *const utlHelpTextEnterLine_g;      // the last line of a parameter list (format)
extern const char *const utlHelpTextValueNotAllowed_g;
extern const char *const utlHelpTextRequired_g;
extern const char *const utlHelpTextNone_g;           // an empty keyword or syntax list

// Value descriptions by type: a print format whose arguments the value help
// supplies (minimum and maximum, the separator, an interface type name);
// nullptr where the description is built from the variants below or from
// the keyword list alone.
extern const char *const utlHelpTypeText_g[UTL_CMD_TYPE_COUNT];
// The string variants of types 2 and 22 (22's end in a space, keywords follow).
extern const char *const utlHelpTextStringBoth_g;
extern const char *const utlHelpTextStringMin_g;
extern const char *const utlHelpTextStringAny_g;
extern const char *const utlHelpTextStringBothKeywords_g;
extern const char *const utlHelpTextStringMinKeywords_g;
extern const char *const utlHelpTextStringAnyKeywords_g;
// Type 28 when the interface type has no name.
extern const char *const utlHelpTextPhysicalUnknown_g;

// The custom parsers' help: pair 0 is the default; the others are filled
// with their parsers by the modules that own them (utlCmdCustomHelpRegister).
inline constexpr uint32_t UTL_HELP_CUSTOM_COUNT = 65;
struct utlHelpCustomT {
    utlCmdTypeParserT parser;
    const char *text;
};
extern utlHelpCustomT utlHelpCustomTable_g[UTL_HELP_CUSTOM_COUNT];

// Keyword display forms.
inline constexpr uint32_t UTL_HELP_KEYWORD_WIDTH = 12;
inline constexpr uint32_t UTL_HELP_TEXT_WIDTH = 66;
// Lists wrap before this column and continue at the indent.
inline constexpr uint32_t UTL_HELP_LINE_END = 78;
inline constexpr uint32_t UTL_HELP_WRAP_INDENT = 3;

// The keyword padded or cut to 12 characters, the minimum abbreviation in
// upper case and the rest in lower case, NUL-terminated.
struct utlHelpLabelT {
    char text[UTL_HELP_KEYWORD_WIDTH + 1];
};
utlHelpLabelT utlHelpLabelMake(const char *keyword);
// The level of a privilege or access byte.
inline uint32_t utlHelpLevel(uint32_t privilege) { return privilege & UTL_CMD_LEVEL_MASK; }
// One keyword of a list: " " and the mandatory part, then the rest in lower
// case, wrapping first when it would reach the line end; column in and out.
void utlHelpListWordPrint(utlPrintHandleT handle, const char *keyword, uint32_t *column);
