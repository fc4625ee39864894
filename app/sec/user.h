// The User module (module 45): the local account database with its
// built-in "manager" account, the terminal login dialogue, the security
// settings that govern logins, and the list of network peers locked out
// after failed logins.
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct cmdContextT;

inline constexpr uint32_t USER_MODULE_ID = 45;
// The login script of ordinary users.
inline constexpr char USER_LOGIN_SCRIPT[] = "flash:autoexec.scp";

// The default password of the built-in "manager" account: 6 lower-case
// letters. The environment variable QUILLON_MANAGER_PASSWORD overrides it
// when it holds 6 lower-case letters (read at every purge and start-up).
inline constexpr const char *USER_MANAGER_PASSWORD_DEFAULT = "friend";
inline constexpr const char *USER_MANAGER_PASSWORD_ENV = "QUILLON_MANAGER_PASSWORD";
inline constexpr const char *USER_MANAGER_NAME = "manager";
// A test unit may be given a Security Officer account besides "manager":
// QUILLON_TEST_SECURITY_OFFICER=<name>:<password> (a name of 1 to 64
// characters without ':', a password of 1 to 32), read at every purge and
// start-up. Without the variable the database holds no Security Officer.
inline constexpr const char *USER_TEST_OFFICER_ENV = "QUILLON_TEST_SECURITY_OFFICER";

inline constexpr uint32_t USER_NAME_MAX = 64;
inline constexpr uint32_t USER_DESCRIPTION_MAX = 24;
inline constexpr uint32_t USER_PASSWORD_SIZE = 32;
inline constexpr uint32_t USER_APPLE_ZONE_MAX = 31;
inline constexpr uint32_t USER_CALLBACK_NUMBER_MAX = 31;
inline constexpr uint32_t USER_CALLING_NUMBER_MAX = 32;
inline constexpr uint16_t USER_MTU_DEFAULT = 1500;
// The netmask of an account made without one.
inline constexpr uint32_t USER_NETMASK_DEFAULT = 0xFFFFFFFF;
inline constexpr uint16_t USER_MTU_MIN = 40;

// One local account. A manager-class account keeps only the MD5 digest of
// its password (passwordIsDigest 1, the first 16 bytes); a user-class one
// keeps it masked by userPasswordMask, because challenge-response needs the
// clear password back. The mask is obfuscation, not protection: the masked
// form is never shown by a display.
struct userRecordT {
    uint16_t disabled;
    char description[USER_DESCRIPTION_MAX + 1];
    uint32_t logins;
    uint32_t loginFails;
    uint32_t authentications;
    uint32_t authenticationFails;
    uint32_t bytesSent;
    uint32_t bytesReceived;
    uint16_t manager;          // 1 manager class
    uint16_t securityOfficer;  // 1 security officer (with manager 1)
    uint16_t mtu;
    uint32_t ipAddress;
    uint32_t netmask;
    uint32_t telnet;           // 1 the account may use TELNET
    char name[USER_NAME_MAX + 1];
    uint8_t password[USER_PASSWORD_SIZE];
    uint32_t ipxNetwork;
    uint32_t appleNetwork;
    uint32_t appleZoneSet;
    char appleZone[USER_APPLE_ZONE_MAX + 1];
    char callbackNumber[USER_CALLBACK_NUMBER_MAX + 1];
    uint32_t passwordIsDigest; // 1 password holds the MD5 digest of the password
    char callingNumber[USER_CALLING_NUMBER_MAX + 1];
    uint32_t login;            // 1 the account may log in on a terminal
    uint32_t radiusBackup;     // 1 used only while no RADIUS server answers
};

// Privilege classes as callers ask for them.
inline constexpr uint32_t USER_CLASS_NONE = 0;
inline constexpr uint32_t USER_CLASS_USER = 1;
inline constexpr uint32_t USER_CLASS_MANAGER = 2;
inline constexpr uint32_t USER_CLASS_SECURITY_OFFICER = 3;

// The security settings (16-bit values).
struct userSecurityParamsT {
    uint16_t loginFail;            // failed logins before a device is locked out
    uint16_t lockoutPeriod;        // seconds a device stays locked out
    uint16_t managerPasswordFail;  // failures before the login-failure trap / security logoff
    uint16_t secureDelay;          // seconds security commands need no new password
    uint16_t minPasswordLength;    // least length of a new password
    uint16_t tacacsRetries;        // attempts per TACACS server for one request
    uint16_t tacacsTimeout;        // seconds to wait for a TACACS answer
};

inline constexpr userSecurityParamsT USER_SECURITY_PARAMS_DEFAULT{5, 600, 3, 60, 6, 3, 5};
inline constexpr uint16_t USER_LOGINFAIL_MIN = 1, USER_LOGINFAIL_MAX = 10;
inline constexpr uint16_t USER_LOCKOUTPD_MIN = 1, USER_LOCKOUTPD_MAX = 30000;
inline constexpr uint16_t USER_MANPWDFAIL_MIN = 1, USER_MANPWDFAIL_MAX = 5;
inline constexpr uint16_t USER_SECUREDELAY_MIN = 10, USER_SECUREDELAY_MAX = 3600;
inline constexpr uint16_t USER_MINPWDLEN_MIN = 1, USER_MINPWDLEN_MAX = 23;
inline constexpr uint16_t USER_TACRETRIES_MIN = 0, USER_TACRETRIES_MAX = 10;
inline constexpr uint16_t USER_TACTIMEOUT_MIN = 1, USER_TACTIMEOUT_MAX = 60;

// The seventeen global security counters, in display order; the last three
// are kept for the display and nothing counts them.
struct userCountersT {
    uint32_t logins;
    uint32_t managerPwdChanges;
    uint32_t unknownLoginNames;
    uint32_t totalPwdFails;
    uint32_t managerPwdFails;
    uint32_t securityCmdLogoffs;
    uint32_t loginLockouts;
    uint32_t databaseClearTotallys;
    uint32_t defaultAcctRecoveries;
    uint32_t tacacsLoginReqs;
    uint32_t tacacsLoginRejs;
    uint32_t tacacsReqTimeouts;
    uint32_t tacacsReqFails;
    uint32_t authentications;
    uint32_t spare[3];
};

// Address families of the lockout list.
inline constexpr uint8_t USER_ADDRESS_IPV4 = 4;
inline constexpr uint8_t USER_ADDRESS_IPV6 = 6;
// A network peer's address: the family and its bytes (IPv4 in the first
// four, network order).
struct userAddressT {
    uint8_t family;
    uint8_t bytes[16];
};
// The peer address of an IPv4 address (host order).
userAddressT userAddressIpv4(uint32_t address);

// The module's numbered messages used by the login path: the refusal of a
// login on a locked-out device, a security command without a login, the
// logoff after too many wrong security passwords, and the warnings of one
// user logged in on two sessions.
inline constexpr uint32_t USER_MSG_LOCKED = 274;
inline constexpr uint32_t USER_MSG_NOT_LOGGED_IN = 283;
inline constexpr uint32_t USER_MSG_PASSWORD_LOGOFF = 292;
inline constexpr uint32_t USER_MSG_ALREADY_LOGGED_IN = 301;
inline constexpr uint32_t USER_MSG_HAS_LOGGED_IN = 302;

// ---------------------------------------------------------------- module

// The module's initialiser (module table slot of module 45): the account
// database with "manager", the default security settings, the lockout list.
// Returns 0.
uint32_t userModuleInit();
// Back to the state after start-up: every lockout record freed, only
// "manager" with the default password, counters 0, default settings.
// Returns 0.
uint32_t userPurge();

// The account of that name (case ignored), or nullptr.
userRecordT *userFindByName(const char *name);
// 1 for an account the unit makes itself at start-up and purge ("manager",
// and a test unit's Security Officer), which a configuration sets rather
// than adds; else 0.
uint32_t userAccountBuiltIn(const userRecordT *record);
// The accounts in ascending order of name (bytes as signed characters, case
// counting): the first for nullptr, else the one after `previous`; nullptr
// past the last (or for a record not in the database). A nonzero
// securityOfficer word marks a Security Officer.
const userRecordT *userDatabaseList(const userRecordT *previous);
// A new account: a copy of `filled` (its name set, 1 to 64 characters) put
// into the database by name. Returns the stored record; nullptr when an
// account of that name exists (case ignored) or the name is empty or
// unterminated.
userRecordT *userAccountAdd(const userRecordT *filled);
// Removes the account and frees its record; a session logged in with it
// keeps running without an account record. Returns 1, or 0 for a record
// not in the database.
uint32_t userAccountDelete(userRecordT *record);
// Every account freed and the built-in one made again (PURGE USER).
void userAccountsClear();
// The number of accounts.
uint32_t userAccountCount();
// The built-in account: made with the default password when no account
// "manager" exists; an existing one that is user class or disabled becomes
// an enabled manager again with its password kept.
void userDefaultManagerCreate();
// The default password's digest stored into "manager" when it exists;
// defaultAcctRecoveries is counted either way.
void userDefaultManagerPasswordSet();
// Successful logins counted since start-up or the last purge.
uint32_t userLoginCount();

// The working security settings and the global counters.
const userSecurityParamsT *userSecurityParamsGet();
userCountersT *userCountersGet();
// All seventeen global counters to 0.
void userGlobalCountersClear();
// Writes the default settings into `params`.
void userSecurityParamsDefault(userSecurityParamsT *params);
// Copies the staging copy `params` (the working settings with the changes
// of a command) over the working settings and re-sets the fixed timeouts of
// the lockout, security-delay and TACACS queues, so running timers expire
// at the new timeout. Returns 1; 0, with nothing changed, when a value is
// outside its range.
uint32_t userSecurityParamsApply(const userSecurityParamsT *params);

// ---------------------------------------------------------------- authentication service

// Methods of a request, tried in the order userAuthenticateNext gives.
inline constexpr uint32_t USER_METHOD_LOCAL = 1;
inline constexpr uint32_t USER_METHOD_RADIUS = 2;
inline constexpr uint32_t USER_METHOD_TACACS = 4;
inline constexpr uint32_t USER_METHOD_TACACS_PLUS = 8;
inline constexpr uint32_t USER_METHODS_ALL = 15;

// Result codes; USER_AUTH_NO_ANSWER is internal (RADIUS gave no answer).
inline constexpr uint32_t USER_AUTH_NOT_AUTHENTICATED = 0;
inline constexpr uint32_t USER_AUTH_OK = 1;
inline constexpr uint32_t USER_AUTH_NO_SUCH_USER = 2;
inline constexpr uint32_t USER_AUTH_BAD_PASSWORD = 3;
inline constexpr uint32_t USER_AUTH_NO_ANSWER = 6;
// The text of a result code ("Not authenticated", "Ok", "No such user",
// "Bad password"); "" for any other code.
const char *userAuthCodeText(uint32_t code);

// Attributes a requester wants in the result.
inline constexpr uint32_t USER_ATTR_ADDRESS = 1;  // address, netmask, MTU
inline constexpr uint32_t USER_ATTR_IPX = 2;
inline constexpr uint32_t USER_ATTR_APPLE = 4;

// Requesters (module ids) the service treats apart.
inline constexpr uint32_t USER_REQUESTER_PPP = 3;
inline constexpr uint32_t USER_REQUESTER_TTY = 36;
inline constexpr uint32_t USER_REQUESTER_LOGIN = USER_MODULE_ID;
inline constexpr uint32_t USER_REQUESTER_L2TP = 67;
inline constexpr uint32_t USER_REQUESTER_ISAKMP = 82;
inline constexpr uint32_t USER_REQUESTER_HTTP = 84;
inline constexpr uint32_t USER_REQUESTER_PORTAUTH = 118;

// authType 1: challenge-response (MD5 of identifier, password, challenge).
inline constexpr uint32_t USER_AUTH_TYPE_CHAP = 1;

inline constexpr uint32_t USER_AUTH_PASSWORD_MAX = 64;
inline constexpr uint32_t USER_AUTH_CHALLENGE_MAX = 64;
inline constexpr uint32_t USER_AUTH_DOMAIN_MAX = 64;
inline constexpr uint32_t USER_AUTH_SESSION_ID_MAX = 16;
inline constexpr uint32_t USER_AUTH_ROUTES = 2;

struct userAuthResultT;
using userAuthCallbackT = void (*)(uintptr_t callbackArg, userAuthResultT *result);

// A request of the authentication service; userAuthenticateRequest copies
// it, so the caller's may live on its stack.
struct userAuthRequestT {
    uint32_t tty;  // 0 when no terminal session is involved
    char name[USER_NAME_MAX + 1];
    char password[USER_AUTH_PASSWORD_MAX + 1];  // the 16-byte response for challenge-response
    uint8_t challenge[USER_AUTH_CHALLENGE_MAX];
    char domain[USER_AUTH_DOMAIN_MAX + 1];
    uint8_t chapId;
    uint32_t challengeLength;
    uint32_t methods;
    uint32_t attributesWanted;
    uint32_t requester;
    uint32_t authType;
    uintptr_t callbackArg;
    userAuthCallbackT callback;
    userAuthResultT *result;
    char callingNumber[USER_CALLING_NUMBER_MAX + 1];
    // The requester's network peer (family 0 for none): a security officer
    // in secure mode is checked against the remote security officer list
    // from it, whatever road the request came by.
    userAddressT peer;
};

struct userAuthRouteT {
    uint32_t destination;
    uint32_t mask;
    uint32_t nextHop;
    uint32_t metric;
};

// The result delivered to the request's callback, freed when it returns.
struct userAuthResultT {
    uint32_t code;
    uint32_t source;  // the method that answered; 0 when all failed
    uint32_t authType;
    char name[USER_NAME_MAX + 1];
    uint32_t idleTimeout;
    uint32_t ipAddress;
    uint32_t netmask;
    uint32_t mtu;
    uint32_t ipxNetwork;
    uint32_t appleNetwork;
    uint32_t appleZoneLength;
    char appleZone[USER_APPLE_ZONE_MAX + 1];
    char accountingSessionId[USER_AUTH_SESSION_ID_MAX + 1];
    char callbackNumber[USER_CALLBACK_NUMBER_MAX + 1];
    userAuthRouteT routes[USER_AUTH_ROUTES];
    uint32_t sessionTimeout;
    uint32_t requester;
    uint32_t serviceType;
};

// Starts an asynchronous authentication and returns at once; the result
// comes through the request's callback, possibly before this returns.
// Nothing happens without a callback.
void userAuthenticateRequest(const userAuthRequestT *request);
// Ends a method's turn for the service's own copy of a request (RADIUS and
// TACACS call it with the request they were handed): codes 1 and 3 are
// final, any other tries the next method.
void userAuthenticateDone(userAuthResultT *result, userAuthRequestT *request);
// The callback of a terminal login's request (argument: the TTY).
void userLoginDone(uintptr_t tty, userAuthResultT *result);
// The completion of an address look-up the service started for a request.
void userAddressLookupDone(uint32_t found, userAuthRequestT *request, uint32_t address);

// userLoginCheck's answers.
inline constexpr uint32_t USER_CHECK_ACCEPTED = 1;
inline constexpr uint32_t USER_CHECK_UNKNOWN = 2;
inline constexpr uint32_t USER_CHECK_BAD_PASSWORD = 3;
inline constexpr uint32_t USER_CHECK_SENT_TO_TACACS = 4;
// A synchronous check of name and password against the local database,
// falling back to TACACS+ and TACACS for a name it does not hold.
// `callbackOut` (may be null) receives the account's callback number.
uint32_t userLoginCheck(uint32_t tty, uintptr_t context, uint32_t requester, const char *name, const char *password,
                        char *callbackOut);

// ---------------------------------------------------------------- stored password forms

// The masked form of a user-class password: byte i of the text XOR byte i
// of a fixed mask for i below `length`, the mask byte alone after; always
// 32 bytes. The mask hides the password from a casual look at a stored
// configuration only: it is obfuscation, not protection.
void userPasswordMask(const char *text, uint32_t length, uint8_t *output);
// The text back from the masked form, stopping before the first byte that
// yields 0 or after 32 bytes; sets `length` and terminates `text` (33
// bytes at least).
void userPasswordUnmask(const uint8_t *stored, uint32_t *length, char *text);
// The older 16-byte form of a masked password in a configuration (32
// hexadecimal digits): converted, unmasked with its own mask and stored
// again in the masked form into `password` (32 bytes). 0 when a character
// is not a hexadecimal digit, else 1.
uint32_t userHexPasswordImport(uint8_t *password, const char *text);
// 0 when the 32-digit older form is valid hexadecimal and yields printable
// characters, else 1.
uint32_t userHexPasswordCheck(const char *text);
// The first 16 bytes of the account's password (nothing for no record).
void userPasswordDigestGet(const userRecordT *record, uint8_t *digest);
// Stores a clear password of up to 32 characters in the form of the
// account's class: the digest for manager class, else the masked form.
// Returns 1; 0, with nothing changed, for a longer one.
uint32_t userPasswordStore(userRecordT *record, const char *text, uint32_t length);
// After a change of class: a masked password of an account now manager
// class is replaced by its digest. Returns 1; 0 when a user-class account
// holds a digest, which gives no clear text back (it needs a new password).
uint32_t userPasswordClassChange(userRecordT *record);
// The configuration forms of a stored password: the digest as 32 lower-case
// hexadecimal digits and "ff", the masked form as the 64 digits of
// userHexKeyEncode; the older masked form is 32 digits.
inline constexpr uint32_t USER_PASSWORD_FORM_DIGEST_LENGTH = 34;
inline constexpr uint32_t USER_PASSWORD_FORM_MASKED_LENGTH = 64;
inline constexpr uint32_t USER_PASSWORD_FORM_MAX = 64;
// Writes the account's password in its configuration form and a NUL;
// returns the form's length.
uint32_t userPasswordFormWrite(const userRecordT *record, char (&text)[USER_PASSWORD_FORM_MAX + 1]);
// userPasswordFormRead's answers.
inline constexpr uint32_t USER_FORM_INVALID = 0;  // a stored form's length, but not its digits
inline constexpr uint32_t USER_FORM_STORED = 1;
inline constexpr uint32_t USER_FORM_CLEAR = 2;    // no stored form: the text is a clear password
// Reads a password value of a configuration (`length` characters): the
// digest form, the 64-digit masked form, or the older 32-digit form when it
// yields printable characters, stored into the account (a masked form as
// its digest for a manager-class account). Any other text of up to 32
// characters is USER_FORM_CLEAR; a longer one, or bad digits in the digest
// or 64-digit form, USER_FORM_INVALID with the account unchanged.
uint32_t userPasswordFormRead(userRecordT *record, const char *text, uint32_t length);
// For a session logged in with a local account: its address, netmask and
// MTU, and 1; else 0.
uint32_t userAddressGet(uint32_t tty, uint32_t *address, uint32_t *netmask, uint32_t *mtu);
// For a session logged in with a local account: adds the session's byte
// counts to the account's.
void userByteCountAdd(uint32_t tty, uint32_t bytesSent, uint32_t bytesReceived);
// The number of accounts with radiusBackup set, counted at each call so it
// follows every change of the flag.
uint32_t userRadiusBackupCount();

// ---------------------------------------------------------------- login

// The login-prompt input handler of every session: mode 2 takes the login
// name, mode 3 the password (echo off); then checks the local database.
// Returns 0.
uint32_t userLoginInput(uint32_t tty, const char *line);
// Completes a successful login of `name` on `tty`. Returns 0.
uint32_t userLoginSuccess(uint32_t tty, const char *name, uint32_t serviceType);
// Logs the session's user off and ends the session through its owner; a
// session nobody is logged in on only loses its history and privilege.
// Returns 1 when a user was logged off, 0 otherwise.
uint32_t userLogoff(uint32_t tty);
// The session of `tty` is ending: forgets anything pending for it.
void userSessionEnded(uint32_t tty);
// One more (1) or one fewer (2) security officer is active.
void userSecOffCountUpdate(uint32_t change);
// The number of active security officers.
uint32_t userSecOffCountGet();
// The remote IPv4 address of a network login's peer; 0 when unknown or
// not IPv4.
uint32_t userTtyPeerAddressGet(uint32_t tty);
// The peer of a network login with its family (IPv4 or IPv6): 1, or 0 and
// an empty address when the session has none.
uint32_t userTtyPeerGet(uint32_t tty, userAddressT *address);
// The peer whose address a network login's failures count against and
// whose address a lockout lists: 1 with it; 0 and an empty address for any
// other session, and for one that came through a host forward of the
// management port's user-mode wire, whose address all the host's users
// share (such a session counts its own failures and is locked out alone).
uint32_t userTtyPeerCountedGet(uint32_t tty, userAddressT *address);

// 1 when the command may run: always for a non-interactive command, in
// normal mode and for a remote unit's line without a session here; in
// secure mode only from the console port, SSH or a session the remote
// security officer's list admits (else message 299), and only for a
// security officer whose security window is open. Else common message 64
// (not a security officer) or 65 (window closed, with the command) under
// the command's module, and 0.
uint32_t userSecurityOfficerCheck(cmdContextT *context);
// The entry of a security command. A non-interactive command runs its
// handler at once, as does any command in normal mode but those of the
// User and Asyn modules. Else the session must be logged in (message 283
// and 0). In normal mode, or in secure mode with the window open (then
// restarted), the handler runs. With the window closed: a user who is no
// security officer gets message 64 and 0, a remote session message 65 and
// 1; otherwise the command is held, the password is asked for and the
// handler runs after the right one (result 1 meanwhile). Returns the
// handler's result when it ran.
using userSecurityHandlerT = int32_t (*)(cmdContextT *context, void *argument);
int32_t userSecurityCmdPasswordPrompt(cmdContextT *context, void *argument, userSecurityHandlerT handler);
// The input handler of the security-command password prompt: the right
// password of the session's user opens the window (for a manager in normal
// mode, a security officer in secure mode) and runs the held command;
// after MANPWDFAIL wrong ones the next line logs the user off with message
// 292. Returns 0.
uint32_t userSecurityPasswordInput(uint32_t tty, const char *line);

// ---------------------------------------------------------------- lockout list

// Puts a network peer on the lockout list for the lockout period. A peer
// already on the list is not added twice; address 0 (all bytes 0) and an
// unknown family are never recorded. Returns 1 when the peer is (now) on
// the list, 0 when refused.
uint32_t userLockoutAddressAdd(const userAddressT *address);
// 1 when the peer is on the lockout list, else 0.
uint32_t userLockoutAddressCheck(const userAddressT *address);
uint32_t userLockoutAddressCheck(uint32_t ipv4Address);
// The end of a peer's lockout: its record is unlinked and freed.
void userLockoutAddressEnd(const userAddressT *address);
// The end of a device's lockout (expiry of a session's lockout timer):
// the session's locked-out flag is cleared.
void userLockoutDeviceEnd(uint32_t tty);
// The number of peers on the lockout list.
uint32_t userLockoutCount();

// ---------------------------------------------------------------- failures by address

// Failed logins of network peers are counted per address across their
// connections, in a table of this many addresses; a count is forgotten one
// lockout period after its address's last failure, and when the table is
// full the address whose last failure is oldest makes room.
inline constexpr uint32_t USER_FAILURE_RECORDS = 64;
// Counts one more failed login of the peer: its count now; 0 for address 0
// or an unknown family, which are never counted.
uint32_t userLoginFailureAdd(const userAddressT *address);
// The peer's count of failed logins (0 when none is kept).
uint32_t userLoginFailureCount(const userAddressT *address);
// Forgets the peer's failed logins (a login succeeded, or it is locked out).
void userLoginFailureClear(const userAddressT *address);

// The User commands' records: ADD, DELETE, DISABLE, ENABLE, PURGE, RESET
// and SET USER (each with its RSO form where it has one).
extern const utlCmdRecordT userAddRecord_g;
extern const utlCmdRecordT userDeleteRecord_g;
extern const utlCmdRecordT userDisableRecord_g;
extern const utlCmdRecordT userEnableRecord_g;
extern const utlCmdRecordT userPurgeRecord_g;
extern const utlCmdRecordT userResetRecord_g;
extern const utlCmdRecordT userSetRecord_g;
// SET PASSWORD: the session's user changes the account's password in a
// dialogue of old, new and confirmed password (one at a time).
int32_t userSetPasswordCommand(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// The input handler of the SET PASSWORD dialogue (modes 1 old, 2 new and
// 3 confirm). Returns 0.
uint32_t userPasswordChangeInput(uint32_t tty, const char *line);
// The session of `tty` is ending: a SET PASSWORD dialogue of its own ends
// with it, so that it holds no other session up.
void userPasswordChangeForget(uint32_t tty);
// LOGIN and LOGON [name]: the session logs off and starts the login
// dialogue, at the password when a name is given.
int32_t userLoginCommand(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// The SHOW USER command record: the account list, or with CONFIGURATION
// the security display.
extern const utlCmdRecordT userShowRecord_g;
// The security display: the security settings and the login counters.
void userConfigShow(uint16_t handle);
// One account of a listing (`accounting` 1: its address and byte counts),
// after the listing's heading unless the heading is marked done.
void userRecordShow(uint16_t handle, const userRecordT *record, uint32_t accounting);
// Marks the listing's heading done (printed or not wanted) or to be printed.
void userShowHeaderDoneSet(bool done);
// The account's class as displays name it: "Sec Off", "manager", or "user"
// ("user   " when `padded` is 1, as wide as the others).
const char *userPrivilegeText(const userRecordT *record, uint32_t padded);
// The module's configuration writer: a SET USER line of the security
// settings that differ from their defaults, every account with its
// password in its stored form (never the clear text), then the TACACS
// servers and the remote security officer's list.
void userConfigWrite(uint16_t handle, uint8_t pass);
// The module's GUI pages (module table slot 5): 1 the accounts that may not
// log in, 2 the lockout settings, 3 the accounts that may; 1 when the page
// exists, else 0.
uint32_t userGuiPage(uint8_t page);
// LOGOFF and LOGOUT: logs the user of the command's session off.
int32_t userLogoffCommand(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The completion of a name look-up the module asked for (an authentication
// server's name): the look-up's status, the module's own handle and the
// IPv4 address found. The last completion is kept for the servers that
// will read it.
struct userDnsCompletionT {
    uint32_t count;
    uint32_t status;
    uint32_t handle;
    uint32_t ipv4;
};
extern userDnsCompletionT userDnsLast_g;
void userDnsResolved(uint32_t status, uint32_t handle, uint32_t ipv4);
