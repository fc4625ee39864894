// The TTY module's numbered messages: its own texts from 256 up and the
// routine the commands print them with.
#include <array>

#include "tty_cmd.h"

namespace {

const std::array<const char *, 39> texts_f = {
    /* 256 */ "Specified TTY %s is too long",
    /* 257 */ "%s Command: SET TTY [HISTORY=history] [PAGE=page] \r\n[PROMPT=prompt] [TYPE=type]",
    /* 258 */ "Specified TTY instance is not configured",
    /* 259 */ "%s Command: SHOW TTY {[={ALL|n}]|SUMMARY}",
    /* 260 */ nullptr,
    /* 261 */ "CONNECT, no service name specified",
    /* 262 */ "CONNECT, invalid service name \"%w\"",
    /* 263 */ "CONNECT, no free sessions available",
    /* 264 */ "CONNECT, service requested not found",
    /* 265 */ nullptr,
    /* 266 */ "Local port ( %s ) assigned to service ( %s )",
    /* 267 */ nullptr,
    /* 268 */ "Invalid reconnect command\r\n%s",
    /* 269 */ "Not enough privilege to %s, must be MANAGER privilege",
    /* 270 */ "Session %u not currently connected",
    /* 271 */ "Reconnected to session %u ( %s )",
    /* 272 */ "Invalid disconnect command\r\n%s",
    /* 273 */ "Invalid session number\r\n%s",
    /* 274 */ "Session %u not currently connected",
    /* 275 */ "Disconnected from session %u ( %s )",
    /* 276 */ "Invalid show session command\r\n%s",
    /* 277 */ "Command number not found",
    /* 278 */ "The history list is empty",
    /* 279 */ "Not permitted to show TTY(s), unless with MANAGER privilege",
    /* 280 */ nullptr,
    /* 281 */ nullptr,
    /* 282 */ "Local port ( asyn%u ) is busy, try again later",
    /* 283 */ "Invalid port number",
    /* 284 */ "The filename given is invalid",
    /* 285 */ "This file is not a text file and can't be edited",
    /* 286 */ "The terminal type for this TTY is set to dumb",
    /* 287 */ "Syntax : EDIT [ filename ]",
    /* 288 */ nullptr,
    /* 289 */ "Insufficient storage space to edit this file",
    /* 290 */ nullptr,
    /* 291 */ nullptr,
    /* 292 */ "Invalid GUI Command - editing files is not available from the GUI Command Line",
    /* 293 */ "Insufficient free buffers to edit this file",
    /* 294 */ "The specified file could not be opened",
};

}  // namespace

void ttyCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...)
{
    // The table is put in place before every message, so that it is there
    // whichever module start or test set the message tables up.
    utlMsgModuleTableSet(TTY_MODULE_ID, utlMsgTableT(texts_f.data(), texts_f.size()));
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(handle), utlMsgCodeMake(severity, TTY_MODULE_ID, number), arguments);
    va_end(arguments);
}
