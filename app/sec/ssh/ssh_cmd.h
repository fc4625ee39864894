// Helpers of the SSH server's commands: the parser of a host address
// parameter (an IPv6 address with an optional "%" zone, a dotted IPv4
// address, or a name of the IPv4 or IPv6 host table) and the printer of one
// dotted item of the SSH and SCP counter displays.
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct cmdContextT;

inline constexpr uint32_t SSH_MODULE_ID = 75;
// Parameter numbers of the SSH command tables (the descriptors' ids and the
// slots of `given`).
inline constexpr uint32_t SSH_PARAM_SSH = 0;
inline constexpr uint32_t SSH_PARAM_USER = 1;
inline constexpr uint32_t SSH_PARAM_PASSWORD = 2;
inline constexpr uint32_t SSH_PARAM_KEYID = 3;
inline constexpr uint32_t SSH_PARAM_COMMAND = 4;
inline constexpr uint32_t SSH_PARAM_SERVER = 5;
inline constexpr uint32_t SSH_PARAM_CLIENT = 6;
inline constexpr uint32_t SSH_PARAM_DEBUG = 7;
inline constexpr uint32_t SSH_PARAM_HOST = 8;        // the client command's keywordless host
inline constexpr uint32_t SSH_PARAM_HOSTKEY = 9;
inline constexpr uint32_t SSH_PARAM_SERVERKEY = 10;
inline constexpr uint32_t SSH_PARAM_EXPIRYTIME = 11;
inline constexpr uint32_t SSH_PARAM_LOGINTIMEOUT = 12;
inline constexpr uint32_t SSH_PARAM_IPADDRESS = 13;  // IPADDRESS of ADD and SET SSH USER
inline constexpr uint32_t SSH_PARAM_MASK = 14;
inline constexpr uint32_t SSH_PARAM_IDLETIMEOUT = 15;
inline constexpr uint32_t SSH_PARAM_MAXSESSIONS = 16;
inline constexpr uint32_t SSH_PARAM_SCP = 17;
inline constexpr uint32_t SSH_PARAM_PRESERVEMTIME = 18;
inline constexpr uint32_t SSH_PARAM_SESSION = 19;
inline constexpr uint32_t SSH_PARAM_COUNTER = 20;
inline constexpr uint32_t SSH_PARAM_COUNT = 32;
// Address families of a parsed host: the module ids of IP and IPv6.
inline constexpr uint32_t SSH_FAMILY_NONE = 0;
inline constexpr uint32_t SSH_FAMILY_IPV4 = 5;
inline constexpr uint32_t SSH_FAMILY_IPV6 = 66;
inline constexpr uint32_t SSH_IPV6_INTERFACE_NONE = 0;
// "The hostname or IP address is invalid".
inline constexpr uint32_t SSH_MSG_BAD_HOST = 268;
// The help text of the address parser's value type.
inline constexpr char SSH_ADDRESS_VALUE_HELP[] = "an IP address in dotted decimal notation";

// Bounds of the values.
inline constexpr uint32_t SSH_CMD_NAME_MAX = 15;
inline constexpr uint32_t SSH_CMD_PASSWORD_MAX = 32;
inline constexpr uint32_t SSH_CMD_COMMAND_MAX = 80;
inline constexpr uint32_t SSH_CMD_SESSION_ITEMS_MAX = 16;  // numbers or ranges of SESSION

// The parameter block of an SSH command, the command context's value area.
// `given` marks a parameter typed on the line (the address parser marks
// IPADDRESS), `valued` one typed with a value. The default-filling routine
// starts every line from the current settings.
struct sshCmdParamsT {
    uint32_t given[SSH_PARAM_COUNT];  // by parameter number
    uint32_t family;                  // SSH_FAMILY_*
    uint8_t address[16];              // IPv6, or IPv4 in network order in the first four bytes
    uint32_t ipv6Interface;           // the IPv6 interface a link-local address is bound to
    uint8_t valued[SSH_PARAM_COUNT];
    char user[SSH_CMD_NAME_MAX + 1];
    char password[SSH_CMD_PASSWORD_MAX + 1];
    char command[SSH_CMD_COMMAND_MAX + 1];
    uint32_t keyId;         // all ones when none
    uint32_t method;        // 0 none, 2 RSA, 3 password
    uint32_t mask;          // IPv4 mask, all ones by default
    uint32_t shell;
    uint32_t hostKey;
    uint32_t serverKey;
    uint32_t lifetime;      // seconds
    uint32_t loginTimeout;  // seconds
    uint32_t idleTimeout;   // seconds
    uint32_t maxSessions;
    uint32_t scp;           // 1 enabled
    uint32_t preserve;      // 1 enabled
    uint32_t debug;         // debug flag bits
    uint32_t selector;      // display selector of SESSION or COUNTER: SSH_SHOW_*
    uint32_t sessionAll;    // SESSION=ALL
    uint32_t sessionWords;  // words of `sessions`: pairs low, high
    uint32_t sessions[2 * SSH_CMD_SESSION_ITEMS_MAX];
};

// The value parser of IPADDRESS (parameter 13: the value after "=") and of
// the client's host (parameter 8: the word itself). Marks IPADDRESS given
// (common 0 when the line gave it before),
// writes the family, the address and the IPv6 interface, and answers 1;
// else prints one message (common 4 for a bad zone, common 49 for the IP
// or IPv6 module not enabled, SSH_MSG_BAD_HOST) and answers 0.
int32_t sshCmdIpAddressParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);

// Kinds of a counter item: the left and the right column of a row.
inline constexpr uint32_t SSH_COUNTER_LEFT = 1;
inline constexpr uint32_t SSH_COUNTER_RIGHT = 2;
// Prints one counter item, 37 characters: two spaces, the label, a space,
// dots, a space and the value (formatted with `format`, at most 19
// characters) ending in column 37; the value overwrites the label's end
// when both do not fit. A right item comes after four spaces and ends the
// line; any other kind prints as a left one.
void sshCounterLinePrint(uint16_t handle, uint32_t kind, const char *label, const char *format, uint32_t value);

// Installs the SSH module's numbered message texts unless the module has
// installed a table of its own.
void sshMessagesInstall();
