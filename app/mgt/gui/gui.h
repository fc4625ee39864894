// The web GUI's command channel (output handle 9) as numbered messages reach it.
#pragma once

#include <cstdint>

// Takes a numbered message of a command the GUI ran with its formatted
// text: an error (severity above 2, but for the IP module's "already
// enabled" and "already disabled") joins the command error list (guierr.h).
void guiCommandResponse(uint32_t code, uint32_t severity, uint32_t module, uint32_t number,
                        const char *text);

// The GUI's word in the main loop's work words (GUI_WORK_* of guiagent.h:
// requests queued, the temporary install's name to clear, the resource file
// to load): the main loop resumes "GUI_Agent" while it is non-zero. The
// agent's thread record (nullptr until guiAgentCreate).
struct threadRecordT;
extern volatile uint32_t guiWorkFlags_g;
extern threadRecordT *guiThread_g;
// The time-slice check of long GUI work (page statements, the modules' GUI
// walks): once more than 5000 microseconds of the main loop's current pass
// have gone by, the calling application thread yields to the main loop and
// goes on when it is resumed; Main never yields. Always 1. Until the main
// loop runs (start-up, a component test) there is no pass to measure, and a
// test's stand-in for the main loop's work (guiYieldWork_g, nullptr for
// none) runs at every check; once it runs, the stand-in takes the place of
// the hand-off.
uint32_t guiYieldCheck();
extern void (*guiYieldWork_g)();

// ---------------------------------------------------------------- resource file

// The GUI module's id, owner of its numbered messages (0x100 to 0x11B).
inline constexpr uint32_t GUI_MODULE_ID = 93;
inline constexpr uint32_t GUI_MSG_FIRST = 0x100;
inline constexpr uint32_t GUI_MSG_LAST = 0x11B;

// Resource statuses: why a resource file cannot be used (0 none).
inline constexpr uint32_t GUI_RESOURCE_OK = 0;
inline constexpr uint32_t GUI_RESOURCE_NOT_FOUND = 1;
inline constexpr uint32_t GUI_RESOURCE_READ_ERROR = 2;
inline constexpr uint32_t GUI_RESOURCE_NAME_MISMATCH = 3;
inline constexpr uint32_t GUI_RESOURCE_CHECKSUM = 4;
inline constexpr uint32_t GUI_RESOURCE_MODEL = 5;
inline constexpr uint32_t GUI_RESOURCE_RELEASE = 6;
inline constexpr uint32_t GUI_RESOURCE_NO_MAIN = 7;
inline constexpr uint32_t GUI_RESOURCE_DISABLED = 8;
inline constexpr uint32_t GUI_RESOURCE_NO_NAME = 9;
inline constexpr uint32_t GUI_RESOURCE_LOADING = 10;

// The longest resource file name the GUI keeps.
inline constexpr uint32_t GUI_RESOURCE_NAME_MAX = 260;

// The GUI module's initialiser (module table slot 0 of module 93): the
// module's records, its message table, its debug options off, the GUI task,
// and the first load of the resource file queued for the task.
void guiModuleInit();
// The GUI's part of the configuration script (module table slot 2):
// "disable gui" while the module is disabled, nothing else.
void guiConfigWrite(uint16_t handle, uint8_t pass);
// Reloads the resource file: GUI_RESOURCE_DISABLED while the module is
// disabled, else the status of the load (0 loaded, 1 to 9 why not). ENABLE
// and RESET GUI and the install commands call it.
uint32_t guiResourceFileReload(uint32_t check);
// The hand-over with the GUI task, around whatever changes or reloads the
// resource file from a command: the wait until no page is being built
// (new ones do not start until guiCmdDone), and its end.
void guiCmdWaitIdle();
void guiCmdDone();
// DISABLE GUI: drops what the resource file brought in, the logged-in
// clients and "config.gui"; SHOW GUI and RESET GUI then report the module
// disabled.
void guiModuleDisable();

// TRUE while the web GUI is enabled (the main record's enabled flag; TRUE
// once the main record is initialised); ENABLE GUI and DISABLE GUI set it.
bool guiIsEnabled();
void guiEnabledSet(bool enabled);

// The resource file the GUI serves (empty for none), as the running
// install names it.
const char *guiResourceFileNameGet();
void guiResourceFileNameSet(const char *name);

// Checks a file without loading it: GUI_RESOURCE_OK when it is a usable
// resource file (it exists, reads, has format 1 and a good checksum), else
// the resource status 1, 2, 4, 6 or 9 that says why.
uint32_t guiResourceFileCheck(const char *name);
// The resource status of the last load and whether a file is loaded.
uint32_t guiResourceStatusGet();
bool guiResourceLoaded();

// ---------------------------------------------------------------- HTTP hand-off

struct httpRequestT;
struct httpResponseT;
struct httpServerSessionT;

// Results of guiHandleHttpRequest: the page engine has taken the request
// and answers it later through httpServerResponseSend (1), or has answered
// it already (2); it cannot serve it and leaves an error response in
// *response (3); the path is neither a page nor an embedded file (4); the
// GUI is disabled (5). For 3 to 5 the server tries its file store first.
inline constexpr uint32_t GUI_HTTP_TAKEN = 1;
inline constexpr uint32_t GUI_HTTP_TAKEN_WAITING = 2;
inline constexpr uint32_t GUI_HTTP_ERROR = 3;
inline constexpr uint32_t GUI_HTTP_NOT_FOUND = 4;
inline constexpr uint32_t GUI_HTTP_NOT_AVAILABLE = 5;

// Offers an authorised HTTP request to the page engine (the main loop).
uint32_t guiHandleHttpRequest(httpRequestT *request, httpResponseT **response);
// The connection of a server session went away: its queued requests are
// freed, and a page being built for it will not be sent.
void guiHandleConnectionClosed(httpServerSessionT *session);
// Every client is logged out without a log line (DISABLE GUI, a reload):
// its next page request is a login again.
void guiLoggedInClientsClear();
// 1 when a user of the privilege class (USER_CLASS_* of user.h) may read
// pages and files of Manager privilege: a Security Officer always, a
// Manager while the system's security mode is off, a User never.
uint32_t guiFileAccessAllowed(uint32_t privilege);
