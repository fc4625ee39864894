// The editor's input handler: every character of a received buffer chain
// goes to the routine of the editor's input mode; the wanted redraw and the
// output follow once the batch is done.
#include "edit_int.h"
#include "tty.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

// Any key ends a notice. An escape sequence that ends it goes on to the
// parser, so that the rest of an arrow key is not taken as text.
void noticeInput_f(editSessionT *ed, uint8_t character)
{
    ed->mode = EDIT_MODE_EDIT;
    editBlockClear(ed);
    if (character == EDIT_KEY_ESC)
        ed->escapeState = EDIT_ESCAPE_AFTER_ESC;
    else if (character == EDIT_KEY_CSI)
        ed->escapeState = EDIT_ESCAPE_AFTER_CSI;
    editRedrawWanted_g = 1;
    editStatusShow(ed);
    editCursorShow(ed);
}

// The help screen waits for Enter, then the text comes back.
void helpInput_f(editSessionT *ed, uint8_t character)
{
    if (character != EDIT_KEY_CR)
        return;
    ed->mode = EDIT_MODE_EDIT;
    utlPrint(ed->tty, "\x1b[2J\x1b[1;23r");
    if (ed->lineCount != 0)
        editRedrawWanted_g = 1;
    editStatusShow(ed);
}

// The invalid-name notice waits for Enter, then the same prompt again.
void invalidNameInput_f(editSessionT *ed, uint8_t character)
{
    if (character == EDIT_KEY_CR)
        editPromptStart(ed, ed->resumeMode);
}

// One character in the editor's present mode; FALSE when the rest of the
// batch is to be discarded.
bool dispatch_f(editSessionT *ed, uint8_t character)
{
    switch (ed->mode) {
    case EDIT_MODE_EDIT:
        editKey(ed, character);
        break;
    case EDIT_MODE_SAVE_NAME:
    case EDIT_MODE_SAVE_OPEN_NAME:
    case EDIT_MODE_OPEN_NAME:
        editPromptInput(ed, character);
        break;
    case EDIT_MODE_SEARCH:
        editSearchInput(ed, character);
        break;
    case EDIT_MODE_SAVE_ASK:
    case EDIT_MODE_LOSE_ASK:
    case EDIT_MODE_SAVE_CURRENT_ASK:
    case EDIT_MODE_OPEN_ASK:
        return editQuestionInput(ed, character);
    case EDIT_MODE_NAME_INVALID:
        invalidNameInput_f(ed, character);
        break;
    case EDIT_MODE_HELP:
        helpInput_f(ed, character);
        break;
    case EDIT_MODE_NOTICE:
        noticeInput_f(ed, character);
        break;
    default:
        ed->mode = EDIT_MODE_EDIT;
        break;
    }
    return true;
}

}  // namespace

uint32_t editInput(uint32_t tty, uint32_t reserved, const switchPktT *chain)
{
    (void)reserved;
    editSessionT *ed = editSessionGet(tty);
    if (ed == nullptr)
        return 0;
    editRedrawWanted_g = 0;
    bool going = true;
    for (const switchPktT *buffer = chain; going && buffer != nullptr;
         buffer = buffer->nextBuffer) {
        for (uint32_t i = 0; going && buffer->data != nullptr && i < buffer->length; ++i) {
            going = dispatch_f(ed, buffer->data[i]);
            // A key may have left the editor: its record is gone.
            if (editSessionGet(tty) != ed)
                going = false;
        }
    }
    ed = editSessionGet(tty);
    // The help screen covers the text until it is left.
    if (ed != nullptr && editRedrawWanted_g != 0 && ed->mode != EDIT_MODE_HELP)
        editRedraw(ed);
    editRedrawWanted_g = 0;
    // A key that left the editor gives the operator the command prompt.
    if (ed == nullptr)
        ttyPromptPrint(tty);
    utlPrintFlush();
    return 0;
}
