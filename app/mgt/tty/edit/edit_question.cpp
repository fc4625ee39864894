// The y/n questions on row 24 and what their answers do: leaving with or
// without saving, and opening another file (saving or dropping the text,
// then loading the file named at "Open filename : ").
#include <cstring>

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

void nameTake_f(editSessionT *ed, const char *name)
{
    std::strncpy(ed->fileName, name, EDIT_NAME_SIZE - 1);
    ed->fileName[EDIT_NAME_SIZE - 1] = '\0';
}

void fileClose_f(editSessionT *ed)
{
    if (ed->file != nullptr) {
        fileClose(ed->file);
        ed->file = nullptr;
    }
}

// The text is dropped (it was saved or given up): an empty, unmodified text
// with the cursor home; the block and the paste buffer stay.
void textEmpty_f(editSessionT *ed)
{
    fileClose_f(ed);
    editTextClear(ed);
    ed->column = 1;
    ed->lineNumber = 1;
    ed->screenColumn = 1;
    ed->screenRow = 1;
    ed->modified = 0;
    editRedrawWanted_g = 1;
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
        fileClose_f(ed);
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
    if (fileExists(name)) {
        uint32_t lines = 0;
        if (editFileCheck(name, &lines) != EDIT_FILE_OK) {
            editMessageShow(ed, EDIT_OPEN_FAILED_NOTICE);
            return;
        }
        if (!editFileBuffersEnough(lines)) {
            editMessageShow(ed, EDIT_NO_BUFFERS_NOTICE);
            return;
        }
    }
    textEmpty_f(ed);
    nameTake_f(ed, name);
    ed->mode = EDIT_MODE_EDIT;
    ed->escapeState = EDIT_ESCAPE_NONE;
    ed->secondKeyPending = 0;
    editFileLoad(ed);
    ed->current = editLineFirst(ed);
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
        nameTake_f(ed, name);
        if (editFileSave(ed))
            editExit(ed->tty);
        break;
    case EDIT_MODE_SAVE_OPEN_NAME:
        nameTake_f(ed, name);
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
