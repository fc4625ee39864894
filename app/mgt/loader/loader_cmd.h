// The loader's commands: SET LOADER, SHOW LOADER, LOAD, UPLOAD, RESET
// LOADER, SHOW PATCH and DELETE PATCH, their parameter collection and
// tables, and the loader's configuration lines.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "loaderint.h"
#include "tty.h"
#include "utlcmd.h"

// Parameter numbers: the descriptors' ids and the slots of `present`.
inline constexpr uint32_t LOADER_PARAM_FILE = 1;
inline constexpr uint32_t LOADER_PARAM_DESTINATION = 2;
inline constexpr uint32_t LOADER_PARAM_SERVER = 3;
inline constexpr uint32_t LOADER_PARAM_DELAY = 4;
inline constexpr uint32_t LOADER_PARAM_LOADER = 6;
inline constexpr uint32_t LOADER_PARAM_ASYN = 7;
inline constexpr uint32_t LOADER_PARAM_METHOD = 8;
inline constexpr uint32_t LOADER_PARAM_PROXYPORT = 9;
inline constexpr uint32_t LOADER_PARAM_HTTPPROXY = 10;
inline constexpr uint32_t LOADER_PARAM_SERVPORT = 11;
inline constexpr uint32_t LOADER_PARAM_USERNAME = 12;
inline constexpr uint32_t LOADER_PARAM_PASSWORD = 13;
inline constexpr uint32_t LOADER_PARAM_BASEOBJECT = 14;
inline constexpr uint32_t LOADER_PARAM_DESTFILE = 15;
inline constexpr uint32_t LOADER_PARAM_ATTRIBUTE = 16;
inline constexpr uint32_t LOADER_PARAM_KEYID = 17;
inline constexpr uint32_t LOADER_PARAM_COUNT = 18;

// The DEFAULT keyword's value of the SET LOADER numbers that take it.
inline constexpr uint32_t LOADER_DEFAULT_DELAY = 0;
inline constexpr uint32_t LOADER_DEFAULT_SERVPORT = 0;

// The parameter collection of one loader command line.
struct loaderCmdParamsT {
    uint8_t present[LOADER_PARAM_COUNT];
    uint32_t delay;
    uint32_t destination;
    uint32_t asynPort;
    uint32_t proxyPort;
    uint32_t method;
    uint32_t fileDevice;                    // the device FILE names: 0 none, else LOADER_DEST_*
    char source[LOADER_FILE_SIZE];          // FILE as typed
    char destName[LOADER_FILE_SIZE];        // FILE's name part, or DESTFILE
    char server[LOADER_HOST_MAX + 1];
    char proxy[LOADER_HOST_MAX + 1];
    char userName[LOADER_USER_SIZE];
    char password[LOADER_USER_SIZE];
    char baseObject[LOADER_BASE_OBJECT_SIZE];
    uint32_t serverPort;
    uint32_t ldapAttribute;
    uint32_t keyId;
};

// The collection of the line being parsed or run.
loaderCmdParamsT *loaderCmdParams(cmdContextT *context);
// Every record's begin: clears the present flags; 1.
int32_t loaderCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
// Every record's store: common message 0 for a repeated parameter, else
// marks it present and keeps its value (the limits and name rules of each).
int32_t loaderCmdParamSet(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// DESTFILE's parser: a valid name goes on as (start << 16 | length), an
// empty or overlong one as a parameter without a value, an invalid one is
// refused with message 280.
int32_t loaderDestFileParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);

// The handlers: 1 on success, 0 after the refusal's message.
int32_t loaderCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t loaderCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t loaderCmdLoadParams(cmdContextT *context, const utlCmdRecordT *record);
int32_t loaderCmdUploadParams(cmdContextT *context, const utlCmdRecordT *record);
int32_t loaderCmdLoadDefault(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t loaderCmdUploadDefault(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t loaderCmdReset(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t loaderCmdShowPatch(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t loaderCmdDeletePatch(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// The security-wrapped bodies of LOAD and UPLOAD.
int32_t loaderCmdLoad(cmdContextT *context, void *argument);
int32_t loaderCmdUpload(cmdContextT *context, void *argument);

// The SHOW LOADER report on the handle.
void loaderShow(utlPrintHandleT handle);
// Module 48's configuration writer (module table slot 2).
void loaderConfigWrite(uint16_t handle, uint8_t pass);
// Lists the patch files matching pattern (empty: "*:*.pat" then
// "*:*.paz"); message 284 when there is none.
void loaderPatchList(utlPrintHandleT handle, const char *pattern);

// UPLOAD's names: request->file holds FILE as typed and destName FILE's
// name part or the DESTFILE value. When destName is the last component of
// the file (after its last '/' or '\\') nothing changes; otherwise that
// component becomes the local name and the file keeps its directory part
// with destName in place of it as the remote name. The local name goes to
// request->destFile. 1, or 0 when a name would not fit its field.
uint32_t loaderUploadNamesResolve(loaderRequestT *request, const char *destName);

// Display names: methods ("" for 0, "Unknown" above 8), LDAP attributes
// and their LDAP attribute names.
const char *loaderMethodName(uint32_t method);
const char *loaderLdapAttributeName(uint32_t attribute);
const char *loaderLdapAttributeLdapName(uint32_t attribute);

// Server texts of the commands. The DEFAULT keyword as SET LOADER takes
// it: "DEF" to "DEFAULT" in any case.
bool loaderCmdIsDefault(const char *text);

// The records and tables the verb tables select.
extern const utlCmdRecordT loaderCmdSetRecord_g;
extern const utlCmdRecordT loaderCmdShowRecord_g;
extern const utlCmdEntryT loaderCmdLoadTable_g[];
extern const utlCmdEntryT loaderCmdUploadTable_g[];
// LOAD's and UPLOAD's parameterised records, for the forms without
// parameters.
const utlCmdRecordT *loaderCmdLoadRecord();
const utlCmdRecordT *loaderCmdUploadRecord();

// What a SERVER or HTTPPROXY text names.
inline constexpr uint32_t LOADER_HOST_IPV4 = 0;
inline constexpr uint32_t LOADER_HOST_IPV6 = 1;
inline constexpr uint32_t LOADER_HOST_NAME = 2;
// The kind of the text: an IPv6 address (only with ipv6Allowed) into
// ipv6, a dotted IPv4 address into ipv4, else a host name.
uint32_t loaderHostTextParse(const char *text, bool ipv6Allowed, uint32_t *ipv4, uint8_t ipv6[16]);

// Steps LOAD and UPLOAD share. Each refusal prints its message; the
// functions that refuse return false (or 0) then.
//
// The text, cut to fit a field of `size` bytes with its NUL.
void loaderCmdCopy(char *to, const char *from, uint32_t size);
// Prints the loader's message as an Error on the command's handle; 0.
int32_t loaderCmdRefuse(const cmdContextT *context, uint32_t number, uintptr_t a1 = 0, uintptr_t a2 = 0,
                        uintptr_t a3 = 0);
// The status allows a new transfer (Idle, Complete or Aborted), else 258.
bool loaderCmdIdleCheck(const cmdContextT *context);
// The asyn port ASYN names, or the default's: below the port count and
// with a terminal session, else 286. The session's TTY into *tty.
bool loaderCmdAsynGet(const cmdContextT *context, const loaderCmdParamsT *params, uint32_t *port, uint32_t *tty);
// Gives the port's session to the loader: no prompt, unedited input to handler.
void loaderCmdAsynTake(uint32_t tty, ttyRawInputHandlerT handler);
// Gives it back: command state, no handler, the saved prompt.
void loaderCmdAsynGive(uint32_t tty);
// The TFTP and SCP server: SERVER as an IPv6 or IPv4 address or a name
// (which needs a name server, 301), else the defaults' (281 "SERVER" when
// they have none).
bool loaderCmdServerTake(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *request);
// The IP (or IPv6) module must be on and an IPv4 server routed.
bool loaderCmdRouteCheck(const cmdContextT *context, const loaderRequestT *request);
// Message 280 with the name (20 characters of it shown).
bool loaderCmdBadName(const cmdContextT *context, const char *name);
// The destination file from a name the line gave: it must fit the field
// and stay in the destination's volume.
bool loaderCmdDestFileSet(const cmdContextT *context, loaderRequestT *load, const char *name);
// LOAD's fields of HTTP and HTTPS (server or proxy, port, request path,
// credentials) and of LDAP (server, port, credentials, object, file).
bool loaderCmdHttpSet(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *load);
bool loaderCmdLdapSet(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *load);
// SCP's user name, password and key id from the line or the defaults.
bool loaderCmdScpCredentials(const cmdContextT *context, const loaderCmdParamsT *params, loaderRequestT *request);
