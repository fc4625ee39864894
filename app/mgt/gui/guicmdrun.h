// Command lines the GUI runs through the command processor as if typed:
// at once on the GUI's command channel (TTY 9, whose numbered messages come
// back through guiCommandResponse), queued for CLI_Shell, or as a page
// command on a session of the GUI's own whose output returns to the page;
// and the WAIT statement's wait for a command response or a time.
//
// Who may run what: a line asked for while a page request is served runs
// with the privilege of the request's user (User unprivileged, Manager and
// Security Officer privileged), so the command processor refuses what a
// User terminal may not run with its own message; and only while that
// request is a POST: a GET (a link, an image on another site) runs no
// command line. Lines asked for outside a request (the update check, timers)
// run privileged.
#pragma once

#include <algorithm>
#include <cstdint>

#include "cmd.h"

struct httpRequestT;
struct switchPktT;

// The TTY of the lines the GUI runs at once.
inline constexpr uint32_t GUI_COMMAND_TTY = 9;
// The longest command text a command record takes; a longer one is refused
// with a command error, never cut.
inline constexpr uint32_t GUI_COMMAND_TEXT_MAX = std::min<uint32_t>(1956, CMD_QUEUED_TEXT_MAX);

// The command error texts of the lines refused before they reach the
// command processor.
inline constexpr char GUI_COMMAND_NOT_POST_TEXT[] = "Command not run: a page changes the switch only from a submitted form";
inline constexpr char GUI_COMMAND_TOO_LONG_TEXT[] = "Command not run: the line is longer than %u characters";
inline constexpr char GUI_COMMAND_LINE_BREAK_TEXT[] = "Command not run: the line holds a line break";
// A line refused before it reaches the command processor is reported as the
// command processor's own refusals are: a command error (severity 3) with
// the text.
void guiCommandRefusal(const char *text);

// Runs one line on the TTY: queued = 1 hands it to the command processor's
// queue (CLI_Shell runs it later), queued = 0 runs it at once on the calling
// thread (responseReceived = 0 first). 1 run or queued; 0 refused (a GET
// request, a line too long or holding a CR or LF, no pool buffer): the
// refusal is a command error.
uint32_t guiRunCommand(uint32_t tty, const char *text, uint32_t queued);
// The same with the privilege given (1 privileged, 0 as a User) instead of
// the request's, and without the POST rule: the delayed batches, which keep
// the privilege of the request that queued them.
uint32_t guiRunCommandAs(uint32_t tty, const char *text, uint32_t queued, uint32_t privileged);
// guiRunCommand(GUI_COMMAND_TTY, text, 0).
uint32_t guiRunSystemCommand(const char *text);
// guiRunSystemCommand while the command error list is empty; otherwise the
// line is not run (0), with a COMMAND trace.
uint32_t guiRunCommandChecked(const char *text);

// The rules for the origin of the next line: 1 when command lines may run
// now (no page request served, or a POST), else 0 with the command error of
// a refused line listed; and the privilege they run with (1 privileged).
uint32_t guiCommandsAllowed();
uint32_t guiCommandPrivilege();

// guiRunPageCommand results: the command runs and the request is answered
// with the command result page once its output is complete; no session
// could be made (the event bit is cleared again and an Error Event counted:
// the caller answers with the internal-error page); the rules refused the
// line (a GET): nothing runs, the refusal is a command error and the caller
// serves its page at once.
inline constexpr uint32_t GUI_PAGE_COMMAND_STARTED = 1;
inline constexpr uint32_t GUI_PAGE_COMMAND_NO_SESSION = 0;
inline constexpr uint32_t GUI_PAGE_COMMAND_REFUSED = 2;
// Starts a page command for the request: the line, then "show http
// endofoutput", queued on a session of the GUI's own (owner module 93,
// kind 9) whose output collects in guiMain_g.commandOutput.
uint32_t guiRunPageCommand(httpRequestT *request, const char *text);
// The page command session's output routine (the TTY layer's write
// routine; context names the page command): each piece is appended to
// commandOutput until the piece with "ENDOFOUTPUT", which is left out and
// marks the output complete. Takes the chain always: 1.
uint32_t guiHandleCliOutput(uint32_t context, switchPktT *chain);
// The page command is over (its page served, or its request gone): the
// output emptied and the session closed. The GUI_Agent thread calls it.
void guiPageCommandEnd();

// Module start: an empty commandOutput, no page command, no wait.
void guiCommandInit();

// WAIT: parameter 1 waits for a command response, 2 for time units of
// 100 ms; any other with type 0 up to 30 s. The GUI thread yields to the
// main loop until the wait ends.
void guiWait(uint32_t type, uint32_t parameter, uint32_t time);
// The wait timer's expiry (main loop): the wait ends timed out.
void guiWaitTimeout(uintptr_t argument);
uint8_t guiWaitDoneGet();
