// What the rows of the CALL/CHECK table share: the answer writer, the
// argument checks and the field reader over the GUI tokenizer.
#pragma once

#include <cstdint>

// Writes text as the row's answer, cut to 49 characters.
void guiCallAnswer(char *result, const char *text);
// The check every row with an argument makes first: 1 when there is a
// non-empty argument, else 0 with "paramString is NULL" or "paramString is
// empty" as the answer.
uint32_t guiCallArgumentPresent(char *result, const char *argument);

// The fields of an argument, split by the GUI tokenizer in one of its two
// modes (GUI_TOKEN_RUNS, GUI_TOKEN_SINGLE); a field the text does not hold
// reads as "". The tokenizer's state is dropped when the record goes, so a
// row leaves it as it found it on every way out.
inline constexpr uint32_t GUI_CALL_FIELDS_MAX = 3;
inline constexpr uint32_t GUI_CALL_FIELD_SIZE = 256;
struct guiCallFieldsT {
    char field[GUI_CALL_FIELDS_MAX][GUI_CALL_FIELD_SIZE];
};
void guiCallFieldsSplit(const char *argument, const char *separators, uint32_t mode, uint32_t count,
                        guiCallFieldsT *fields);

// The rows built in their own files.
void guiCallVlanAssocDelete(char *result, const char *argument);  // row 2
void guiCallNvsLogClear(char *result, const char *argument);      // row 4
void guiCallVlanGetPorts(char *result, const char *argument);     // row 5
void guiCallVlanAdd(char *result, const char *argument);          // row 6
void guiCallVlanSet(char *result, const char *argument);          // row 7
void guiCallVlanDelete(char *result, const char *argument);       // row 8
