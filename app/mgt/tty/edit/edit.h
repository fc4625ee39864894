// The full-screen editor of a TTY session: EDIT turns a VT100 session into
// an 80 x 24 text editor for one file of the unit's file devices. While it
// runs the session's `editorState` holds its record (a pool buffer), the
// session is in TTY_STATE_HANDLER and every received buffer goes to
// editInput.
#pragma once

#include <cstdint>

struct cmdContextT;
struct switchPktT;
struct utlCmdEntryT;
struct utlCmdItemT;

// The handler of the EDIT verb: EDIT [filename]. 1 when the editor was
// started, 0 when a check refused it (with its message).
int32_t editCommand(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// Takes the session over and shows the text: the file is loaded (isNew 0),
// or created at once when isNew is 1 and a name is given. 1 on success, 0
// when the TTY number is 0x2000 or more, has no session, no pool buffer is
// free for the record or the file cannot be loaded (nothing is taken over).
uint32_t editStart(uint32_t tty, const char *fileName, uint32_t isNew);
// The session's raw input handler while the editor runs: every character of
// the chain goes to the routine of the editor's input mode.
uint32_t editInput(uint32_t tty, uint32_t reserved, const switchPktT *chain);
// Leaves the editor without saving: the record goes back to the pool, the
// screen is cleared and the session is back at the command line with its
// saved prompt mode. Nothing when no editor runs on the TTY. Returns 0.
uint32_t editExit(uint32_t tty);
// Releases a running editor without any output and without changing the
// session's state (the session is being closed). Returns 0.
uint32_t editFree(uint32_t tty);
