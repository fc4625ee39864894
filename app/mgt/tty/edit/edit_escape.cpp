// The escape-sequence parser of the editor: ESC A / ESC B and the VT100
// arrow sequences ESC [ A to D (or CSI A to D), with parameter characters
// and private sequences (ESC [ ?) read and dropped. The arrows move the text
// cursor in the editing mode and the field cursor in a file-name prompt.
#include "edit_int.h"

namespace {

bool isParameter_f(uint8_t character)
{
    return (character >= '0' && character <= '9') || character == ';';
}

bool isNamePrompt_f(uint32_t mode)
{
    return mode == EDIT_MODE_SAVE_NAME || mode == EDIT_MODE_SAVE_OPEN_NAME ||
           mode == EDIT_MODE_OPEN_NAME;
}

// An arrow key, final character A to D, once the sequence has ended.
void arrow_f(editSessionT *ed, uint8_t final)
{
    if (ed->mode == EDIT_MODE_EDIT) {
        switch (final) {
        case 'A':
            editCursorUp(ed);
            break;
        case 'B':
            editCursorDown(ed);
            break;
        case 'C':
            editCursorRight(ed);
            break;
        case 'D':
            editCursorLeft(ed);
            break;
        default:
            break;
        }
    } else if (isNamePrompt_f(ed->mode)) {
        if (final == 'C')
            editPromptCursorRight(ed);
        else if (final == 'D')
            editPromptCursorLeft(ed);
    }
}

uint32_t afterEscape_f(editSessionT *ed, uint8_t character)
{
    switch (character) {
    case 'A':
    case 'B':
        arrow_f(ed, character);
        return EDIT_ESCAPE_NONE;
    case '[':
        return EDIT_ESCAPE_AFTER_CSI;
    case EDIT_KEY_ESC:
    case EDIT_KEY_CSI:
        return EDIT_ESCAPE_AFTER_ESC;
    default:
        return EDIT_ESCAPE_NONE;
    }
}

uint32_t afterControl_f(editSessionT *ed, uint8_t character)
{
    if (isParameter_f(character))
        return EDIT_ESCAPE_AFTER_CSI;
    if (character == '?')
        return EDIT_ESCAPE_PRIVATE;
    if (character >= 'A' && character <= 'D')
        arrow_f(ed, character);
    return EDIT_ESCAPE_NONE;
}

}  // namespace

void editEscapeInput(editSessionT *ed, uint8_t character)
{
    switch (ed->escapeState) {
    case EDIT_ESCAPE_AFTER_ESC:
        ed->escapeState = afterEscape_f(ed, character);
        return;
    case EDIT_ESCAPE_AFTER_CSI:
        ed->escapeState = afterControl_f(ed, character);
        return;
    case EDIT_ESCAPE_PRIVATE:
        ed->escapeState = isParameter_f(character) ? EDIT_ESCAPE_PRIVATE : EDIT_ESCAPE_NONE;
        return;
    default:
        ed->escapeState = EDIT_ESCAPE_NONE;
        return;
    }
}
