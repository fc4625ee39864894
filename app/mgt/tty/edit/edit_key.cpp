// The keys of the editing mode: an escape sequence in progress takes the
// character first, then the second key of a Ctrl+K pair, then the editing
// table of control keys; every other character of code 32 or more is typed
// into the text.
#include "edit_int.h"

#include <array>

namespace {

using editKeyFnT = void (*)(editSessionT *ed);

constexpr char LOSE_ASK[] = "Lose changes ( y/n ) ? ";
constexpr uint32_t LOSE_ASK_COLUMN = 24;
constexpr char SAVE_ASK[] = "Save file ( y/n ) ? ";
constexpr uint32_t SAVE_ASK_COLUMN = 21;
constexpr char OPEN_ASK[] = "Open a file ( y/n ) ? ";
constexpr uint32_t OPEN_ASK_COLUMN = 23;
constexpr char OPEN_ANOTHER_ASK[] = "Open another file ( y/n ) ? ";
constexpr uint32_t OPEN_ANOTHER_ASK_COLUMN = 29;

// Ctrl+C: leave, asking first when the text was changed.
void abort_f(editSessionT *ed)
{
    if (ed->modified)
        editQuestionAsk(ed, LOSE_ASK, LOSE_ASK_COLUMN, EDIT_MODE_LOSE_ASK);
    else
        editExit(ed->tty);
}

void insertMode_f(editSessionT *ed)
{
    ed->overstrike = 0;
    editStatusShow(ed);
}

void overstrikeMode_f(editSessionT *ed)
{
    ed->overstrike = 1;
    editStatusShow(ed);
}

void secondKeyWait_f(editSessionT *ed)
{
    ed->secondKeyPending = 1;
}

void findAgain_f(editSessionT *ed)
{
    if (ed->searchText[0] != '\0')
        editFindNext(ed);
}

void refresh_f(editSessionT *)
{
    editRedrawWanted_g = 1;
}

void escape_f(editSessionT *ed)
{
    ed->escapeState = EDIT_ESCAPE_AFTER_ESC;
}

// Ctrl+K Ctrl+C: copy and unmark.
void blockCopy_f(editSessionT *ed)
{
    editBlockCopy(ed, 1);
}

// Ctrl+K Ctrl+O: asks whether to open a(nother) file.
void openAsk_f(editSessionT *ed)
{
    if (ed->fileName[0] == '\0')
        editQuestionAsk(ed, OPEN_ASK, OPEN_ASK_COLUMN, EDIT_MODE_OPEN_ASK);
    else
        editQuestionAsk(ed, OPEN_ANOTHER_ASK, OPEN_ANOTHER_ASK_COLUMN, EDIT_MODE_OPEN_ASK);
}

// Ctrl+K Ctrl+X: leave, offering to save a changed text.
void exitSave_f(editSessionT *ed)
{
    if (ed->modified)
        editQuestionAsk(ed, SAVE_ASK, SAVE_ASK_COLUMN, EDIT_MODE_SAVE_ASK);
    else
        editExit(ed->tty);
}

// The editing table for codes 0 to 31; null entries are ignored keys.
constexpr std::array<editKeyFnT, 32> EDIT_KEYS = {
    nullptr,               // 0
    editCursorLineStart,   // Ctrl+A
    editCursorTextStart,   // Ctrl+B
    abort_f,               // Ctrl+C
    editCursorTextEnd,     // Ctrl+D
    editCursorLineEnd,     // Ctrl+E
    editWordRight,         // Ctrl+F
    nullptr,               // Ctrl+G
    nullptr,               // Ctrl+H (backspace)
    insertMode_f,          // Ctrl+I
    nullptr,               // Ctrl+J (line feed)
    secondKeyWait_f,       // Ctrl+K
    findAgain_f,           // Ctrl+L
    editEnter,             // Ctrl+M (Enter)
    nullptr,               // Ctrl+N
    overstrikeMode_f,      // Ctrl+O
    nullptr,               // Ctrl+P
    nullptr,               // Ctrl+Q
    nullptr,               // Ctrl+R
    nullptr,               // Ctrl+S
    editWordDelete,        // Ctrl+T
    editPageUp,            // Ctrl+U
    editPageDown,          // Ctrl+V
    refresh_f,             // Ctrl+W
    editCursorDown,        // Ctrl+X
    editLineDelete,        // Ctrl+Y
    editCursorUp,          // Ctrl+Z
    escape_f,              // ESC
    nullptr,               // 28
    nullptr,               // 29
    nullptr,               // 30
    nullptr,               // 31
};

// The second key of a Ctrl+K pair; only codes 0 to 25 can match.
constexpr std::array<editKeyFnT, 26> SECOND_KEYS = {
    nullptr,          // 0
    nullptr,          // Ctrl+A
    editBlockBegin,   // Ctrl+B
    blockCopy_f,      // Ctrl+C
    editBlockUnmark,  // Ctrl+D
    nullptr,          // Ctrl+E
    editSearchStart,  // Ctrl+F
    nullptr,          // Ctrl+G
    editHelpShow,     // Ctrl+H
    nullptr,          // Ctrl+I
    nullptr,          // Ctrl+J
    nullptr,          // Ctrl+K
    nullptr,          // Ctrl+L
    nullptr,          // Ctrl+M
    nullptr,          // Ctrl+N
    openAsk_f,        // Ctrl+O
    nullptr,          // Ctrl+P
    nullptr,          // Ctrl+Q
    nullptr,          // Ctrl+R
    nullptr,          // Ctrl+S
    nullptr,          // Ctrl+T
    editBlockCut,     // Ctrl+U
    editPaste,        // Ctrl+V
    nullptr,          // Ctrl+W
    exitSave_f,       // Ctrl+X
    editBlockDelete,  // Ctrl+Y
};

// An escape sequence as the second key (an arrow, say) is read to its end
// by the parser, so that its remaining characters are not typed.
void secondKey_f(editSessionT *ed, uint8_t character)
{
    ed->secondKeyPending = 0;
    if (character == EDIT_KEY_ESC)
        ed->escapeState = EDIT_ESCAPE_AFTER_ESC;
    else if (character == EDIT_KEY_CSI)
        ed->escapeState = EDIT_ESCAPE_AFTER_CSI;
    else if (character < SECOND_KEYS.size() && SECOND_KEYS[character] != nullptr)
        SECOND_KEYS[character](ed);
}

}  // namespace

void editKey(editSessionT *ed, uint8_t character)
{
    if (ed->escapeState != EDIT_ESCAPE_NONE) {
        editEscapeInput(ed, character);
        return;
    }
    if (ed->secondKeyPending) {
        secondKey_f(ed, character);
        return;
    }
    if (character < EDIT_KEYS.size()) {
        if (EDIT_KEYS[character] != nullptr)
            EDIT_KEYS[character](ed);
        return;
    }
    if (character == EDIT_KEY_DEL) {
        editBackspace(ed);
        return;
    }
    if (character == EDIT_KEY_CSI) {
        ed->escapeState = EDIT_ESCAPE_AFTER_CSI;
        return;
    }
    editCharInsert(ed, character);
}
