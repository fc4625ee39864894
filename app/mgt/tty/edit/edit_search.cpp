// Searching the text: the "Search for ? " entry on row 24, and the forward
// search for the search text from the character after the cursor, letters
// compared without case. There is no wrap to the start of the text.
#include "edit_int.h"

#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr uint32_t SEARCH_FIELD_COLUMN = 14;  // after "Search for ? "
constexpr uint32_t SEARCH_TEXT_MAX = EDIT_SEARCH_SIZE - 1;

char upper_f(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// DEL takes the last typed character away.
void searchCharRemove_f(editSessionT *ed)
{
    if (ed->promptLength == 0)
        return;
    --ed->promptLength;
    --ed->promptCursor;
    ed->searchText[ed->promptLength] = '\0';
    utlPrint(ed->tty, "\x1b[24;%uH\x1b[K%s\x1b[24;%uH", SEARCH_FIELD_COLUMN, ed->searchText,
             ed->promptCursor);
}

// The first typed character starts a new search text; Enter on an untouched
// field searches again for the previous one. The arrows do not move the
// cursor in this field, so characters always go at its end.
void searchCharAdd_f(editSessionT *ed, uint8_t character)
{
    if (ed->promptLength >= SEARCH_TEXT_MAX)
        return;
    ed->searchText[ed->promptLength] = static_cast<char>(character);
    ed->searchText[ed->promptLength + 1] = '\0';
    ++ed->promptLength;
    ++ed->promptCursor;
    utlPrint(ed->tty, "%c", character);
}

// The cursor goes to column m of the current line. It moves on the screen
// when the column shows at `screenColumn` in the present view, else the
// view is paged to it.
void matchShow_f(editSessionT *ed, uint32_t column, int64_t screenColumn, bool fits)
{
    ed->column = column;
    if (fits && screenColumn >= 1 && screenColumn < EDIT_SCREEN_COLUMNS) {
        ed->screenColumn = static_cast<uint32_t>(screenColumn);
        editCursorShow(ed);
        return;
    }
    ed->screenColumn = editScreenColumnOf(column);
    editRedrawWanted_g = 1;
    editCursorShow(ed);
}

}  // namespace

const char *editStrFindNoCase(const char *text, const char *searchText)
{
    const uint32_t searchLength = utlStrLen(searchText);
    const uint32_t length = utlStrLen(text);
    if (searchLength == 0 || searchLength > length)
        return nullptr;
    const char first = upper_f(searchText[0]);
    for (uint32_t at = 0; at + searchLength <= length; ++at) {
        if (upper_f(text[at]) == first &&
            utlStrNCaseMatch(text + at, searchText, searchLength) == 0)
            return text + at;
    }
    return nullptr;
}

void editSearchStart(editSessionT *ed)
{
    utlPrint(ed->tty, "\x1b[24;1H\x1b[K\x1b[0mSearch for ? \x1b[24;%uH", SEARCH_FIELD_COLUMN);
    ed->promptStart = ed->promptCursor = SEARCH_FIELD_COLUMN;
    ed->promptLength = 0;
    ed->mode = EDIT_MODE_SEARCH;
}

void editSearchInput(editSessionT *ed, uint8_t character)
{
    if (ed->escapeState != EDIT_ESCAPE_NONE) {
        editEscapeInput(ed, character);
        return;
    }
    switch (character) {
    case EDIT_KEY_CR:
        if (ed->searchText[0] != '\0')
            editFindNext(ed);
        ed->mode = EDIT_MODE_EDIT;
        editStatusShow(ed);
        return;
    case EDIT_KEY_ESC:
        ed->escapeState = EDIT_ESCAPE_AFTER_ESC;
        return;
    case EDIT_KEY_CSI:
        ed->escapeState = EDIT_ESCAPE_AFTER_CSI;
        return;
    case EDIT_KEY_DEL:
        searchCharRemove_f(ed);
        return;
    default:
        if (character >= ' ')
            searchCharAdd_f(ed, character);
        return;
    }
}

void editFindNext(editSessionT *ed)
{
    if (ed->current == nullptr || ed->searchText[0] == '\0')
        return;
    // On the cursor's line the search starts after the cursor: a match at
    // the cursor itself is the one found last time.
    editLineT *line = ed->current;
    if (ed->column < line->length) {
        const char *match = editStrFindNoCase(line->text + ed->column, ed->searchText);
        if (match != nullptr) {
            const auto column = static_cast<uint32_t>(match - line->text) + 1;
            const uint32_t distance = column - ed->column;
            matchShow_f(ed, column, int64_t{ed->screenColumn} + distance,
                        distance < EDIT_SCREEN_COLUMNS - ed->screenColumn);
            return;
        }
    }
    uint32_t below = 0;
    for (line = editLineNext(ed, line); line != nullptr; line = editLineNext(ed, line)) {
        ++below;
        const char *match = editStrFindNoCase(line->text, ed->searchText);
        if (match == nullptr)
            continue;
        const auto column = static_cast<uint32_t>(match - line->text) + 1;
        const uint32_t row = ed->screenRow + below;
        ed->screenRow = row < EDIT_TEXT_ROWS ? row : EDIT_TEXT_ROWS;
        ed->lineNumber += below;
        ed->current = line;
        matchShow_f(ed, column, int64_t{column} - ed->column + ed->screenColumn,
                    row < EDIT_TEXT_ROWS);
        return;
    }
}
