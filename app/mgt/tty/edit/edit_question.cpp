// The y/n questions on row 24 and what their answers do: leaving with or
// without saving, and opening another file (saving or dropping the text,
// then loading the file named at "Open filename : ").
#include "edit_int.h"

namespace {

constexpr char SAVE_CURRENT_QUESTION[] = "Save current file ( y/n ) ? ";
constexpr uint32_t SAVE_CURRENT_COLUMN = 29;

enum class answerT { YES, NO, OTHER };

answerT answer_f(uint8_t character)
{
    if (character == 'y' || character == 'Y')
        return answerT::YES;
    if (character == 'n' || character == 'N')
        return answerT::NO;
    return answerT::OTHER;
}

// The cursor home on an unmodified text, redrawn once the batch is done.
void cursorHome_f(editSessionT *ed)
{
    ed->current = editLineFirst(ed);
    ed->column = 1;
    ed->lineNumber = 1;
    ed->screenColumn = 1;
    ed->screenRow = 1;
    ed->modified = 0;
    editRedrawWanted_g = 1;
}

// The text is dropped (it was saved or given up): an empty, unmodified text
// with the cursor home; the block and the paste buffer stay.
void textEmpty_f(editSessionT *ed)
{
    editFileClose(ed);
    editTextClear(ed);
    cursorHome_f(ed);
}

// "Save file ( y/n ) ? " (Ctrl+K Ctrl+X). FALSE when the name prompt opened.
bool saveAnswer_f(editSessionT *ed, answerT answer)
{
    if (ed->modified == 0 || answer == answerT::NO) {
        editExit(ed->tty);
        return true;
    }
    if (answer != answerT::YES)
        return true;
    if (ed->fileName[0] == '\0') {
        editPromptStart(ed, EDIT_MODE_SAVE_NAME);
        return false;
    }
    if (editFileSave(ed))
        editExit(ed->tty);
    return true;
}

// "Lose changes ( y/n ) ? " (Ctrl+C on a modified text).
void loseAnswer_f(editSessionT *ed, answerT answer)
{
    if (answer == answerT::YES) {
        editExit(ed->tty);
    } else if (answer == answerT::NO) {
        ed->mode = EDIT_MODE_EDIT;
        editStatusShow(ed);
    }
}

// "Save current file ( y/n ) ? " before another file is opened. FALSE when
// the name prompt opened.
bool saveCurrentAnswer_f(editSessionT *ed, answerT answer)
{
    if (answer == answerT::YES) {
        if (ed->fileName[0] == '\0') {
            editPromptStart(ed, EDIT_MODE_SAVE_OPEN_NAME);
            return false;
        }
        if (editFileSave(ed)) {
            textEmpty_f(ed);
            editPromptStart(ed, EDIT_MODE_OPEN_NAME);
        }
    } else if (answer == answerT::NO) {
        textEmpty_f(ed);
        editPromptStart(ed, EDIT_MODE_OPEN_NAME);
    }
    return true;
}

// "Open (another) file ( y/n ) ? " (Ctrl+K Ctrl+O).
void openAnswer_f(editSessionT *ed, answerT answer)
{
    if (answer == answerT::YES) {
        if (ed->modified != 0) {
            editQuestionAsk(ed, SAVE_CURRENT_QUESTION, SAVE_CURRENT_COLUMN,
                            EDIT_MODE_SAVE_CURRENT_ASK);
            return;
        }
        editFileClose(ed);
        editPromptStart(ed, EDIT_MODE_OPEN_NAME);
    } else if (answer == answerT::NO) {
        ed->mode = EDIT_MODE_EDIT;
        editStatusShow(ed);
        editCursorShow(ed);
    }
}

// Loads the named file in place of the text. The file is checked first, so
// that a file that cannot be read, holds a line over 1000 characters or
// would take too many buffers leaves the text and its name as they are; a
// file that does not exist gives an empty text under the new name.
void fileOpenNamed_f(editSessionT *ed, const char *name)
{
    const char *notice = nullptr;
    if (editFileExists(name)) {
        uint32_t lines = 0;
        // The current text's buffers come back when it is emptied for the
        // load.
        if (editFileCheck(name, &lines) != EDIT_FILE_OK)
            notice = EDIT_OPEN_FAILED_NOTICE;
        else if (!editFileBuffersEnough(lines, (ed->lineCount + 1) / 2))
            notice = EDIT_NO_BUFFERS_NOTICE;
        else if (!editFileLoad(ed, name))
            notice = EDIT_OPEN_FAILED_NOTICE;
        // A load that failed on the way has emptied the text.
        if (ed->lineCount == 0)
            cursorHome_f(ed);
    } else {
        textEmpty_f(ed);
        editFileNameSet(ed, name);
    }
    ed->escapeState = EDIT_ESCAPE_NONE;
    ed->secondKeyPending = 0;
    if (notice != nullptr) {
        editMessageShow(ed, notice);
        return;
    }
    ed->mode = EDIT_MODE_EDIT;
    cursorHome_f(ed);
    editStatusShow(ed);
    editCursorShow(ed);
}

}  // namespace

bool editQuestionInput(editSessionT *ed, uint8_t character)
{
    const answerT answer = answer_f(character);
    switch (ed->mode) {
    case EDIT_MODE_SAVE_ASK:
        return saveAnswer_f(ed, answer);
    case EDIT_MODE_LOSE_ASK:
        loseAnswer_f(ed, answer);
        break;
    case EDIT_MODE_SAVE_CURRENT_ASK:
        return saveCurrentAnswer_f(ed, answer);
    case EDIT_MODE_OPEN_ASK:
        openAnswer_f(ed, answer);
        break;
    default:
        break;
    }
    return true;
}

void editNameAccept(editSessionT *ed, const char *name)
{
    switch (ed->mode) {
    case EDIT_MODE_SAVE_NAME:
        editFileNameSet(ed, name);
        if (editFileSave(ed))
            editExit(ed->tty);
        break;
    case EDIT_MODE_SAVE_OPEN_NAME:
        editFileNameSet(ed, name);
        if (editFileSave(ed)) {
            textEmpty_f(ed);
            editPromptStart(ed, EDIT_MODE_OPEN_NAME);
        }
        break;
    case EDIT_MODE_OPEN_NAME:
        fileOpenNamed_f(ed, name);
        break;
    default:
        break;
    }
}
