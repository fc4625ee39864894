// The DHCP commands: the parameter block every DHCP command record fills
// through its two callbacks, the list value parsers, the handlers, the
// displays, the value formats the displays and the configuration output
// share, and the tables the verbs' DHCP entries point at.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "dhcpint.h"
#include "utlcmd.h"

// Parameter ids (the descriptors' numbers). An option's id is its code
// (1 to 66).
enum : uint8_t {
    DHCP_P_BOOTP = 0,
    DHCP_P_DEBUG = 67,
    DHCP_P_RANGE = 70,
    DHCP_P_POLICY = 71,
    DHCP_P_INHERIT = 72,
    DHCP_P_IP = 73,  // also CLIENT
    DHCP_P_ADDRESS = 74,
    DHCP_P_NUMBER = 75,
    DHCP_P_GATEWAY = 76,
    DHCP_P_EXTENDID = 77,
    DHCP_P_PROBE = 78,
};
inline constexpr uint32_t DHCP_CMD_SLOTS = 80;

// The keywords (count byte, upper case) that the tables, the messages and
// the configuration output name.
inline constexpr char DHCP_KW_POLICY[] = "\004POLICY";
inline constexpr char DHCP_KW_RANGE[] = "\003RANGE";
inline constexpr char DHCP_KW_INHERIT[] = "\003INHERIT";
inline constexpr char DHCP_KW_LEASETIME[] = "\005LEASETIME";
inline constexpr char DHCP_KW_IP[] = "\002IP";
inline constexpr char DHCP_KW_NUMBER[] = "\003NUMBER";
inline constexpr char DHCP_KW_GATEWAY[] = "\004GATEWAY";
inline constexpr char DHCP_KW_PROBE[] = "\003PROBE";
inline constexpr char DHCP_KW_ADDRESS[] = "\001ADDRESS";
inline constexpr char DHCP_KW_CLIENT[] = "\004CLIENT";
inline constexpr char DHCP_KW_EXTENDID[] = "\003EXTENDID";
inline constexpr char DHCP_KW_BOOTP[] = "\004BOOTP";
inline constexpr char DHCP_KW_DEBUG[] = "\003DEBUG";

// The keyword-value tables of the module.
extern const utlKeywordT dhcpCmdOnOff_g[];
extern const utlKeywordT dhcpCmdDisabledEnabled_g[];
extern const utlKeywordT dhcpCmdNodeType_g[];
extern const utlKeywordT dhcpCmdProbe_g[];
extern const utlKeywordT dhcpCmdInfinity_g[];
// The switch table of an option code: disabled/enabled, node type or on/off.
const utlKeywordT *dhcpCmdSwitchTable(uint32_t code);

// The value area holds the copied values of one line: a line never holds
// more value bytes than characters, so the line's own limit bounds it.
inline constexpr uint32_t DHCP_CMD_VALUE_AREA_SIZE = CMD_QUEUED_TEXT_MAX;
// The most values a list option holds: 32 addresses; 127 MTU values fit
// the option's one-byte length.
inline constexpr uint32_t DHCP_CMD_ADDRESSES_MAX = 32;
inline constexpr uint32_t DHCP_CMD_MTU_VALUES_MAX = 127;

// One parameter slot.
struct dhcpCmdSlotT {
    uint32_t value;    // a word value
    uint8_t given;     // the parameter appeared
    uint8_t hasValue;  // with a value
    uint8_t length;    // bytes of the value (a string: characters + 1)
};

// One DHCP command line's parameters.
struct dhcpCmdParamsT {
    dhcpCmdSlotT slot[DHCP_CMD_SLOTS];
    char range[DHCP_NAME_SIZE];
    char policy[DHCP_NAME_SIZE];
    char inherit[DHCP_NAME_SIZE];
    uint8_t hardwareAddress[6];
    uint16_t valueAt[DHCP_OPTION_CODES];  // where a copied option's value starts in valueArea
    uint16_t valueUsed;
    uint8_t valueArea[DHCP_CMD_VALUE_AREA_SIZE];
};

// The parameter block of the line the context runs.
dhcpCmdParamsT *dhcpCmdParams(cmdContextT *context);
// Before parsing: every slot, text and value cleared; 1.
int32_t dhcpCmdParamsReset(cmdContextT *context, const utlCmdRecordT *record);
// Files one parameter: 1, or 0 after the message of a parameter given
// twice, a quote inside a text, or a value the area cannot hold.
int32_t dhcpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// The bytes of a copied option value in the block.
const uint8_t *dhcpCmdValueBytes(const dhcpCmdParamsT *params, uint32_t code);

// The list value parsers: up to 32 addresses (4 bytes each, most
// significant first), and IPPLATEAU's up to 127 numbers (2 bytes each).
int32_t dhcpCmdAddressListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                utlCmdItemT *item);
int32_t dhcpCmdMtuListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                            utlCmdItemT *item);

// A message of the module (common below 256) to the command's output.
void dhcpCmdMessage(const cmdContextT *context, utlMsgCodeT code, ...);
// Common message 3 "Operation successful".
void dhcpCmdDone(const cmdContextT *context);

// The handlers: 1 when done, 0 after the message of a refusal.
int32_t dhcpCmdEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t dhcpCmdDisable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t dhcpCmdEnableBootp(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdDisableBootp(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdSetExtendId(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdCreatePolicy(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdDestroyPolicy(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdAddPolicy(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdSetPolicy(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdDeletePolicy(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdCreateRange(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdDestroyRange(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdSetRange(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdAddRangeAddress(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdDeleteRangeAddress(cmdContextT *context, const utlCmdRecordT *record);

// The displays.
int32_t dhcpCmdShowHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
void dhcpCmdShow(utlPrintHandleT out);
int32_t dhcpCmdShowPolicy(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdShowRange(cmdContextT *context, const utlCmdRecordT *record);
int32_t dhcpCmdShowClient(cmdContextT *context, const utlCmdRecordT *record);
// One policy as SHOW DHCP POLICY lists it.
void dhcpCmdPolicyPrint(utlPrintHandleT out, const dhcpPolicyT *policy);
// One range as SHOW DHCP RANGE lists it.
void dhcpCmdRangePrint(utlPrintHandleT out, const dhcpRangeT *range);
// An entry's state ("unused", "reclaim", "inuse", "offered") and type
// ("unused", "auto", "dyn", "static") as the displays name them.
const char *dhcpEntryStateText(uint16_t state);
const char *dhcpEntryTypeText(uint16_t type);
// An entry's line of SHOW DHCP CLIENT.
void dhcpCmdEntryLinePrint(utlPrintHandleT out, const dhcpEntryT *entry);

// The value of option `code` that `supplier` sets, in the display form
// from `column` (wrapping before column 80 under it) or in the
// configuration form; the column after it.
inline constexpr uint32_t DHCP_FORM_DISPLAY = 0;
inline constexpr uint32_t DHCP_FORM_CONFIG = 1;
uint32_t dhcpCmdValuePrint(utlPrintHandleT out, const dhcpPolicyT *supplier, uint32_t code, uint32_t form,
                           uint32_t column);

// Walks that survive a display's pause for its reader: the policy after
// the named one in list order and the range after the named one in name
// order (nullptr name: the first), nullptr at the end or when the named
// policy is gone.
const dhcpPolicyT *dhcpCmdPolicyAfter(const char *name);
const dhcpRangeT *dhcpCmdRangeAfter(const char *name);
// Calls `show` for every range in name order, taking the walk up again by
// name after each; stops when `show` answers false (the reader quit).
void dhcpCmdRangesWalk(utlPrintHandleT out, bool (*show)(utlPrintHandleT out, const dhcpRangeT *range));
// The range a SHOW line names, or nullptr after "RANGE name not found".
const dhcpRangeT *dhcpCmdRangeNamed(const cmdContextT *context, const dhcpCmdParamsT *params);
// Starts a walk of a list of the module (false for a list not made yet).
bool dhcpCmdIterStart(utlListIterT *iterator, utlListT list);

// The tables under the verbs' DHCP entries.
extern const utlCmdEntryT dhcpCmdAddTable_g[];
extern const utlCmdEntryT dhcpCmdCreateTable_g[];
extern const utlCmdEntryT dhcpCmdDeleteTable_g[];
extern const utlCmdEntryT dhcpCmdDestroyTable_g[];
extern const utlCmdEntryT dhcpCmdDisableTable_g[];
extern const utlCmdEntryT dhcpCmdEnableTable_g[];
extern const utlCmdEntryT dhcpCmdSetTable_g[];
extern const utlCmdEntryT dhcpCmdShowTable_g[];
