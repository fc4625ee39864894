// The full-screen editor of a TTY session. While it runs the session's
// `editorState` holds its record (a pool buffer); no command starts it yet,
// so only leaving and releasing exist.
#pragma once

#include <cstdint>

// The editor's record on a session.
struct editStateT;

// Leaves the editor without saving: its record goes back to the pool, the
// screen is cleared and the session is back at the command line with its
// saved prompt mode. Nothing when no editor runs on the TTY. Returns 0.
uint32_t editExit(uint32_t tty);
// Releases a running editor without any output and without changing the
// session's state (the session is being closed). Returns 0.
uint32_t editFree(uint32_t tty);
