// The file-name prompts on row 24: "Enter filename : " (save, then leave or
// open another file) and "Open filename : ". The name is typed into a copy;
// the file name changes only when Enter accepts a valid name.
#include <cstring>

#include "edit_int.h"
#include "utlprint.h"

namespace {

constexpr uint32_t SAVE_FIELD_START = 18;
constexpr uint32_t OPEN_FIELD_START = 17;
// The arrows do not move the cursor beyond this screen column.
constexpr uint32_t ARROW_COLUMN_LIMIT = 42;
constexpr uint32_t NAME_LENGTH_MAX = EDIT_NAME_SIZE - 1;

constexpr char INVALID_NAME_NOTICE[] =
    "The filename or file type is invalid.    Press <RETURN> to continue";

void fieldReprint_f(const editSessionT *ed)
{
    utlPrint(ed->tty, "\x1b[24;%uH\x1b[K%s\x1b[24;%uH", ed->promptStart, ed->promptName,
             ed->promptCursor);
}

// Enter: nothing typed keeps the current name.
void enter_f(editSessionT *ed)
{
    const char *typed = ed->promptLength == 0 ? ed->fileName : ed->promptName;
    char name[EDIT_NAME_SIZE];
    if (editFileNameCheck(typed, name, 1) != EDIT_NAME_OK) {
        utlPrint(ed->tty, "\x1b[24;1H\x1b[K%s", INVALID_NAME_NOTICE);
        ed->resumeMode = ed->mode;
        ed->mode = EDIT_MODE_NAME_INVALID;
        ed->promptCursor = sizeof(INVALID_NAME_NOTICE);
        return;
    }
    editNameAccept(ed, name);
}

void delete_f(editSessionT *ed)
{
    if (ed->promptCursor <= ed->promptStart)
        return;
    const uint32_t at = ed->promptCursor - ed->promptStart - 1;
    std::memmove(ed->promptName + at, ed->promptName + at + 1, ed->promptLength - at);
    --ed->promptLength;
    --ed->promptCursor;
    ed->promptName[ed->promptLength] = '\0';
    fieldReprint_f(ed);
}

void character_f(editSessionT *ed, uint8_t character)
{
    if (ed->promptLength >= NAME_LENGTH_MAX)
        return;
    const uint32_t at = ed->promptCursor - ed->promptStart;
    const bool atEnd = at >= ed->promptLength;
    if (!atEnd)
        std::memmove(ed->promptName + at + 1, ed->promptName + at, ed->promptLength - at);
    ed->promptName[atEnd ? ed->promptLength : at] = static_cast<char>(character);
    ++ed->promptLength;
    ++ed->promptCursor;
    ed->promptName[ed->promptLength] = '\0';
    if (atEnd)
        utlPrint(ed->tty, "%c", character);
    else
        fieldReprint_f(ed);
}

}  // namespace

void editPromptStart(editSessionT *ed, uint32_t mode)
{
    const bool open = mode == EDIT_MODE_OPEN_NAME;
    ed->mode = mode;
    ed->escapeState = EDIT_ESCAPE_NONE;
    ed->promptLength = 0;
    ed->promptName[0] = '\0';
    ed->promptStart = open ? OPEN_FIELD_START : SAVE_FIELD_START;
    ed->promptCursor = ed->promptStart;
    utlPrint(ed->tty, "\x1b[24;1H\x1b[K\x1b[0m%s\x1b[24;%uH",
             open ? "Open filename : " : "Enter filename : ", ed->promptStart);
}

void editPromptCursorRight(editSessionT *ed)
{
    if (ed->promptCursor - ed->promptStart < ed->promptLength &&
        ed->promptCursor < ARROW_COLUMN_LIMIT) {
        ++ed->promptCursor;
        utlPrint(ed->tty, "\x1b[C");
    }
}

void editPromptCursorLeft(editSessionT *ed)
{
    if (ed->promptCursor > ed->promptStart) {
        --ed->promptCursor;
        utlPrint(ed->tty, "\x1b[D");
    }
}

void editPromptInput(editSessionT *ed, uint8_t character)
{
    if (ed->escapeState != EDIT_ESCAPE_NONE) {
        editEscapeInput(ed, character);
        return;
    }
    switch (character) {
    case EDIT_KEY_CTRL_C:
        ed->mode = EDIT_MODE_EDIT;
        editStatusShow(ed);
        break;
    case EDIT_KEY_CR:
        enter_f(ed);
        break;
    case EDIT_KEY_ESC:
        ed->escapeState = EDIT_ESCAPE_AFTER_ESC;
        break;
    case EDIT_KEY_CSI:
        ed->escapeState = EDIT_ESCAPE_AFTER_CSI;
        break;
    case EDIT_KEY_DEL:
        delete_f(ed);
        break;
    default:
        if (character >= 32)
            character_f(ed, character);
        break;
    }
}
