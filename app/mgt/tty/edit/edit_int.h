// The editor's own records and the routines its files share: the editor
// record and its text of line records, the screen, the input modes, the
// keys of the editing mode, blocks, the paste buffer and search.
#pragma once

#include <cstdint>

#include "edit.h"
#include "shim_file.h"
#include "utlfree.h"
#include "utlqueue.h"

// ---------------------------------------------------------------- limits

inline constexpr uint32_t EDIT_LINE_MAX = 1000;          // characters of a line
inline constexpr uint32_t EDIT_COLUMN_MAX = EDIT_LINE_MAX + 1;
inline constexpr uint32_t EDIT_SCREEN_COLUMNS = 80;
inline constexpr uint32_t EDIT_TEXT_ROWS = 23;           // rows 1 to 23 show text
inline constexpr uint32_t EDIT_STATUS_ROW = 24;
inline constexpr uint32_t EDIT_NAME_SIZE = 260;           // file name and its NUL
inline constexpr uint32_t EDIT_SEARCH_SIZE = 64;          // search text and its NUL
inline constexpr uint32_t EDIT_TTY_LIMIT = 0x2000;        // TTY numbers at or above are refused
// What a line record takes of its arena, against the pool's buffer stride:
// the copy and paste buffer checks count n x 1013 / 2080 buffers.
inline constexpr uint32_t EDIT_LINE_RECORD_BYTES = 1013;
inline constexpr uint32_t EDIT_POOL_BUFFER_STRIDE = 2080;

// ---------------------------------------------------------------- input modes

inline constexpr uint32_t EDIT_MODE_EDIT = 0;             // the editing keys
inline constexpr uint32_t EDIT_MODE_SAVE_NAME = 1;        // "Enter filename : ", save and leave
inline constexpr uint32_t EDIT_MODE_SEARCH = 2;           // "Search for ? "
inline constexpr uint32_t EDIT_MODE_SAVE_ASK = 3;         // "Save file ( y/n ) ? "
inline constexpr uint32_t EDIT_MODE_NAME_INVALID = 4;     // invalid-name notice, Enter resumes
inline constexpr uint32_t EDIT_MODE_LOSE_ASK = 5;         // "Lose changes ( y/n ) ? "
inline constexpr uint32_t EDIT_MODE_HELP = 6;             // the help screen
inline constexpr uint32_t EDIT_MODE_SAVE_CURRENT_ASK = 7; // "Save current file ( y/n ) ? "
inline constexpr uint32_t EDIT_MODE_OPEN_ASK = 8;         // "Open (another) file ( y/n ) ? "
inline constexpr uint32_t EDIT_MODE_SAVE_OPEN_NAME = 9;   // "Enter filename : ", then save and open
inline constexpr uint32_t EDIT_MODE_OPEN_NAME = 10;       // "Open filename : "
inline constexpr uint32_t EDIT_MODE_NOTICE = 11;          // a notice, any key ends it

// ---------------------------------------------------------------- keys

inline constexpr uint8_t EDIT_KEY_CTRL_C = 3;
inline constexpr uint8_t EDIT_KEY_CR = 13;
inline constexpr uint8_t EDIT_KEY_ESC = 27;
inline constexpr uint8_t EDIT_KEY_DEL = 127;
inline constexpr uint8_t EDIT_KEY_CSI = 155;

// escapeState: idle, after ESC, after ESC [ or CSI, after ESC [ ?.
inline constexpr uint32_t EDIT_ESCAPE_NONE = 0;
inline constexpr uint32_t EDIT_ESCAPE_AFTER_ESC = 1;
inline constexpr uint32_t EDIT_ESCAPE_AFTER_CSI = 2;
inline constexpr uint32_t EDIT_ESCAPE_PRIVATE = 3;

// The notices on row 24 that any key ends: an operation refused because
// the pool would fall below its buffer level 2, and the failures of a save
// or of opening another file.
inline constexpr char EDIT_NO_BUFFERS_NOTICE[] =
    "Insufficent free buffers for operation. Hit ENTER to continue... ";
inline constexpr char EDIT_NO_SPACE_NOTICE[] =
    "Insufficent free storage space for operation. Hit ENTER to continue... ";
inline constexpr char EDIT_OPEN_FAILED_NOTICE[] =
    "File open of file failed. Hit ENTER to continue... ";
inline constexpr char EDIT_WRITE_FAILED_NOTICE[] = "File write failed. Hit ENTER to continue... ";

// ---------------------------------------------------------------- records

// A line of the text, or a piece of the paste buffer: the links of its
// queue, the length and the characters, NUL-terminated. Control characters
// of a loaded file are kept as they are (the screen shows them as spaces).
struct editLineT {
    utlQueueT link;
    uint16_t length;
    char text[EDIT_COLUMN_MAX];
};

// The editor record of one session, in one pool buffer.
struct editSessionT {
    char fileName[EDIT_NAME_SIZE];    // empty: untitled
    uint32_t tty;                     // the session, also the output handle
    uint32_t mode;                    // EDIT_MODE_*
    uint32_t resumeMode;              // the name prompt to re-enter after the invalid-name notice
    fileDescT *file;                  // kept open while it is edited, or null
    uint32_t lineCount;
    utlQueueT lines;                  // editLineT records in text order
    editLineT *current;               // the cursor's line; null only while the text has no line
    utlFreeArenaT lineArena;
    uint32_t overstrike;              // 0 insert, 1 overstrike
    uint32_t column;                  // 1 to 1001
    uint32_t lineNumber;              // from 1
    uint32_t screenColumn;            // 1 to 80
    uint32_t screenRow;               // 1 to 23
    uint32_t escapeState;             // 0 to 3
    uint32_t secondKeyPending;        // 1 after Ctrl+K
    uint32_t modified;
    uint32_t promptCursor;            // screen column of the cursor in a row-24 field
    uint32_t promptStart;             // first screen column of the field
    uint32_t promptLength;            // characters typed into the field
    char promptName[EDIT_NAME_SIZE];  // the name typed; fileName changes only on a valid Enter
    uint32_t blockStartLine;          // 0: no block
    uint32_t blockStartColumn;
    uint32_t blockStartScreenColumn;
    uint32_t blockEndLine;
    uint32_t blockEndColumn;          // exclusive
    utlQueueT paste;                  // editLineT pieces in order
    utlFreeArenaT pasteArena;
    uint32_t pasteFirstToEnd;
    uint32_t pasteLastToEnd;
    uint32_t pasteValid;
    uint32_t pasteCount;
    char searchText[EDIT_SEARCH_SIZE];
};

// Asks for a redraw of the whole text area when the input batch is done.
extern uint32_t editRedrawWanted_g;

// The editor of a session, or null.
editSessionT *editSessionGet(uint32_t tty);

// ---------------------------------------------------------------- the text (edit_text.cpp)

// TRUE when the pool may give `needed` more buffers: with F its free
// buffers and L2 its buffer level 2, refused when needed >= F or
// F - needed < L2.
bool editPoolAllows(uint32_t needed);
// TRUE when `count` more line records may be taken: needed =
// count x 1013 / 2080 under the pool rule above; a refusal shows the
// notice EDIT_NO_BUFFERS_NOTICE (mode 11). Every operation that takes line
// records or pieces asks this first and changes nothing when it is
// refused.
bool editRecordsCheck(editSessionT *ed, uint32_t count);
// A new line record from the text's arena holding the first `length`
// characters of text (text may be null for an empty line), not yet in the
// text.
editLineT *editLineMake(editSessionT *ed, const char *text, uint32_t length);
// Puts a made line into the text after `after` (null: at the front);
// lineCount + 1.
void editLineInsertAfter(editSessionT *ed, editLineT *after, editLineT *line);
// Takes the line out of the text (lineCount - 1); its record stays in the
// arena until the text is emptied.
void editLineRemove(editSessionT *ed, editLineT *line);
// The first and last lines, and the neighbours of a line; null past either
// end and on an empty text.
editLineT *editLineFirst(editSessionT *ed);
editLineT *editLineLast(editSessionT *ed);
editLineT *editLineNext(editSessionT *ed, editLineT *line);
editLineT *editLinePrevious(editSessionT *ed, editLineT *line);
// The line `count` lines after (count > 0) or before (count < 0) `line`,
// stopping at the first or last line of the text.
editLineT *editLineWalk(editSessionT *ed, editLineT *line, int32_t count);
// Appends text (NUL-terminated after count characters) to the line; what
// passes 1000 characters becomes a new line after it. Returns the last
// line touched.
editLineT *editLineAppend(editSessionT *ed, editLineT *line, const char *text, uint32_t count);
// Pads the line with spaces up to (not including) the column.
void editLinePad(editLineT *line, uint32_t column);
// Empties the text at once: every line record goes back with the arena,
// lineCount 0, current null.
void editTextClear(editSessionT *ed);

// ---------------------------------------------------------------- the screen (edit_screen.cpp)

// The screen column of a text column by the 80-column paging rule.
uint32_t editScreenColumnOf(uint32_t column);
// The status line on row 24, then the cursor.
void editStatusShow(editSessionT *ed);
// The position field of the status line, then the cursor.
void editCursorShow(editSessionT *ed);
// Draws one line from wherever the terminal cursor stands: the characters
// from column `firstColumn` that fit from screen column `screenColumn`, the
// marked block's part in reverse video, control characters as spaces;
// "\r\n" after it when newLine is set.
void editLineDraw(editSessionT *ed, const editLineT *line, uint32_t lineNumber,
                  uint32_t firstColumn, uint32_t screenColumn, uint32_t newLine);
// Redraws rows 1 to 23 and shows the cursor.
void editRedraw(editSessionT *ed);
// A notice on row 24 that the next key, whatever it is, ends (mode 11).
void editMessageShow(editSessionT *ed, const char *text);
// A y/n question on row 24 with the cursor at `cursorColumn`; `mode` takes
// the answer.
void editQuestionAsk(editSessionT *ed, const char *question, uint32_t cursorColumn, uint32_t mode);
// Marks the text modified; the first change redraws the status line.
void editModifiedSet(editSessionT *ed);
// The character the screen shows for a character of the text: control
// characters (below 32, 127 and 128 to 159) as a space, so that a byte of
// a file never acts on the terminal.
char editCharShown(char character);

// ---------------------------------------------------------------- files (edit_file.cpp)

// What editFileNameCheck finds of a typed name.
inline constexpr uint32_t EDIT_NAME_OK = 0;
inline constexpr uint32_t EDIT_NAME_INVALID = 1;   // no single file of this unit's devices
inline constexpr uint32_t EDIT_NAME_NOT_TEXT = 2;  // a type that may not be edited
// The typed name in its full form into `name` (EDIT_NAME_SIZE bytes) and
// whether the editor may take it: a valid name without wildcards on a
// device of this unit, whose type may be edited and uploaded (type flags 2
// and 0) and, when `loadable` is set, loaded (flag 1). EDIT_NAME_* above.
uint32_t editFileNameCheck(const char *typed, char *name, uint32_t loadable);
// Sets the text's file name (empty: untitled).
void editFileNameSet(editSessionT *ed, const char *name);
// TRUE when the file exists, once a replacement of it that was cut short
// between its renames has been put back in place.
bool editFileExists(const char *name);
// TRUE when the device of the named file has `needed` bytes free.
bool editDeviceRoomFor(const char *name, uint64_t needed);
// Closes the file kept open while it is edited, if any (file = null).
void editFileClose(editSessionT *ed);
// Opens the named file and puts its lines in place of the text under that
// name, leaving the file open. FALSE when it cannot be opened, with the
// text, its file and its name as they were; FALSE too, with an empty text
// and the name unchanged, when a line is longer than 1000 characters or a
// read or the pool fails on the way.
bool editFileLoad(editSessionT *ed, const char *name);
// Writes the text to fileName; TRUE on success, else a notice was shown
// (nothing for a text without lines) and the file is as it was.
bool editFileSave(editSessionT *ed);
// What editFileCheck finds of a file.
inline constexpr uint32_t EDIT_FILE_OK = 0;
inline constexpr uint32_t EDIT_FILE_OPEN_FAILED = 1;  // it cannot be opened or read
inline constexpr uint32_t EDIT_FILE_NOT_TEXT = 2;     // a line over 1000 characters or a NUL byte
// Reads the file through once (opened for reading and closed again) and
// counts its lines into *lines; EDIT_FILE_* above.
uint32_t editFileCheck(const char *name, uint32_t *lines);
// TRUE when a text of that many lines may be loaded: needed = lines / 2
// under the pool rule, less the `returning` buffers the current text gives
// back when it is emptied for the load ((lineCount + 1) / 2). Opening another
// file asks this (and editFileCheck) before it empties the current text.
bool editFileBuffersEnough(uint32_t lines, uint32_t returning);

// ---------------------------------------------------------------- prompts and questions
// (edit_prompt.cpp, edit_question.cpp)

// Starts the file-name prompt of mode 1, 9 or 10.
void editPromptStart(editSessionT *ed, uint32_t mode);
// The arrows of a file-name prompt (called by the escape parser).
void editPromptCursorRight(editSessionT *ed);
void editPromptCursorLeft(editSessionT *ed);
// One character of a file-name prompt (modes 1, 9 and 10).
void editPromptInput(editSessionT *ed, uint8_t character);
// The valid Enter of a file-name prompt, with the expanded name: mode 1
// takes the name, saves and leaves; mode 9 takes the name, saves, empties
// the text and asks for the file to open; mode 10 checks the file, then
// empties the text and loads the file under that name (a file that cannot
// be read or would take too many buffers gives a notice and keeps the text
// and the name).
void editNameAccept(editSessionT *ed, const char *name);
// One character of a y/n question (modes 3, 5, 7 and 8). FALSE when the
// answer opened a file-name prompt and the rest of the input batch is to be
// discarded.
bool editQuestionInput(editSessionT *ed, uint8_t character);

// ---------------------------------------------------------------- keys
// (edit_key.cpp, edit_escape.cpp, edit_cursor.cpp, edit_line.cpp)

// One character of the editing mode.
void editKey(editSessionT *ed, uint8_t character);
// The escape-sequence parser, while escapeState is not 0 (editing mode,
// name prompts and the search entry).
void editEscapeInput(editSessionT *ed, uint8_t character);
void editCursorUp(editSessionT *ed);
// The cursor has moved to the line above (`current`): lineNumber - 1 and
// the screen follows, one row up or, on row 1, the text area scrolls down
// and the new current line is drawn at row 1.
void editScreenRowUp(editSessionT *ed);
void editCursorDown(editSessionT *ed);
void editCursorRight(editSessionT *ed);
void editCursorLeft(editSessionT *ed);
void editWordRight(editSessionT *ed);
void editPageUp(editSessionT *ed);
void editPageDown(editSessionT *ed);
// Ctrl+A, Ctrl+E, Ctrl+B and Ctrl+D: start and end of the line, start and
// end of the text.
void editCursorLineStart(editSessionT *ed);
void editCursorLineEnd(editSessionT *ed);
void editCursorTextStart(editSessionT *ed);
void editCursorTextEnd(editSessionT *ed);
// The column where word movement from `column` stops: over a word, past it
// and the spaces after it; over a space, past the spaces; at most the end of
// the line. `column` itself when it stands at or beyond the end.
uint32_t editWordEnd(const editLineT *line, uint32_t column);
void editCharInsert(editSessionT *ed, uint8_t character);
void editEnter(editSessionT *ed);
void editBackspace(editSessionT *ed);
void editWordDelete(editSessionT *ed);
void editLineDelete(editSessionT *ed);

// ---------------------------------------------------------------- blocks, paste, search, help
// (edit_block.cpp, edit_paste.cpp, edit_search.cpp, edit_help.cpp)

void editBlockBegin(editSessionT *ed);
// Drops the block marks (no output).
void editBlockClear(editSessionT *ed);
void editBlockUnmark(editSessionT *ed);
// FALSE when the copy was refused for lack of buffers.
bool editBlockCopy(editSessionT *ed, uint32_t unmark);
void editBlockCut(editSessionT *ed);
void editBlockDelete(editSessionT *ed);
void editPaste(editSessionT *ed);
void editSearchStart(editSessionT *ed);
void editSearchInput(editSessionT *ed, uint8_t character);
void editFindNext(editSessionT *ed);
// The first match of searchText in text, letters compared without case;
// null when none.
const char *editStrFindNoCase(const char *text, const char *searchText);
void editHelpShow(editSessionT *ed);
