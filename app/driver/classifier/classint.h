// The classifier's own operations: the module's lists, making and freeing
// rule records, and the helpers its commands, display and configuration
// writer share.
#pragma once

#include <cstdint>

#include "class.h"
#include "utlcmd.h"
#include "utllist.h"
#include "utlprint.h"

struct cmdContextT;

// Module initialiser: the rule and user free lists and the empty rule list.
// Called again it first frees every rule, so the module starts empty.
void classInit();
// The rule list, ascending by rule number (null before classInit).
utlListT classRuleListGet();

// A zeroed rule with that number and an empty user list, not yet in the
// list; null when no buffer is left.
classRuleT *classRuleCreate(uint32_t rule);
// Puts a created rule into the list; 1, 0 when that number already exists.
uint32_t classRuleInsert(classRuleT *rule);
// Takes the rule out of the list and frees it with its DSCP list and users; 1, 0 when none.
uint32_t classRuleDestroy(uint32_t rule);
// Frees a rule that is not in the list, with its DSCP list and users.
void classRuleFree(classRuleT *rule);

// A DSCP list for the rule of these code points (ended by 0 in the
// buffer), replacing any it had; count 0 gives the buffer back. 1, or 0
// with the rule unchanged when no buffer is left.
uint32_t classRuleDscpSet(classRuleT *rule, const uint32_t *codePoints, uint32_t count);

// Asks each user of the rule, in user-list order, to accept its new
// contents; `previous` is the whole record before the change. The first
// refusal puts `previous` back exactly (its DSCP list too) and is the
// result; CLASS_CHANGE_ACCEPTED when every user accepts (or there are
// none). Whichever DSCP buffer loses, when the two differ, is given back.
uint32_t classRuleUsersAsk(classRuleT *rule, const classRuleT *previous, uint32_t handle);

// ---------------------------------------------------------------------------
// The commands' parsed parameters.

// Parameter ids: they index the parsed block and order some checks.
enum : uint8_t {
    CLASS_P_CLASSIFIER = 0,
    CLASS_P_MACDADDR = 3,
    CLASS_P_MACSADDR = 4,
    CLASS_P_MACTYPE = 5,
    CLASS_P_ETHFORMAT = 6,
    CLASS_P_PROTOCOL = 7,
    CLASS_P_IPDADDR = 8,
    CLASS_P_IPSADDR = 9,
    CLASS_P_IPTOS = 10,
    CLASS_P_IPDSCP = 11,
    CLASS_P_IPPROTOCOL = 12,
    CLASS_P_TCPDPORT = 13,
    CLASS_P_TCPSPORT = 14,
    CLASS_P_TCPFLAGS = 15,
    CLASS_P_UDPDPORT = 16,
    CLASS_P_UDPSPORT = 17,
    CLASS_P_IPXDADDR = 18,
    CLASS_P_IPXDSOCKET = 20,
    CLASS_P_IPXSSOCKET = 21,
    CLASS_P_VLAN = 33,
    CLASS_P_ICMPCODE = 44,
    CLASS_P_ICMPTYPE = 45,
    CLASS_P_L4DMASK = 46,
    CLASS_P_L4SMASK = 47,
    CLASS_P_VLANPRIORITY = 48,
    CLASS_P_TPID = 49,
    CLASS_P_INNERVLANID = 50,
    CLASS_P_INNERVLANPRIORITY = 51,
    CLASS_P_INNERTPID = 52,
    CLASS_P_L5BYTE01 = 53,  // .. L5BYTE16 = 68
    CLASS_P_MACDMASK = 72,
    CLASS_P_MACSMASK = 73,
    CLASS_P_IGMPTYPE = 74,
    CLASS_P_EIPBYTE01 = 75,  // .. EIPBYTE16 = 90
};
inline constexpr uint32_t CLASS_P_COUNT = 91;

// What the CLASSIFIER value of a line named.
inline constexpr uint32_t CLASS_RULES_LIST = 0;
inline constexpr uint32_t CLASS_RULES_ALL = 1;
inline constexpr uint32_t CLASS_RULES_DYNAMIC = 2;
inline constexpr uint32_t CLASS_RULES_NONE = 3;  // the keyword without a value

inline constexpr uint32_t CLASS_RULE_RANGES_MAX = 256;
inline constexpr uint32_t CLASS_DSCP_MAX = 64;
inline constexpr uint32_t CLASS_VLAN_NAME_MAX = 32;
inline constexpr uint32_t CLASS_PROTOCOL_TEXT_MAX = 10;

// The TCP/UDP port ranges of a line, by parameter.
inline constexpr uint32_t CLASS_PORT_TCPD = 0;
inline constexpr uint32_t CLASS_PORT_TCPS = 1;
inline constexpr uint32_t CLASS_PORT_UDPD = 2;
inline constexpr uint32_t CLASS_PORT_UDPS = 3;

// One command line's parameters. A byte match's value word packs
// offset << 16 | value << 8 | mask.
struct classCmdParamsT {
    uint32_t value[CLASS_P_COUNT];
    uint8_t given[CLASS_P_COUNT];
    uint8_t any[CLASS_P_COUNT];
    uint32_t ruleKind;   // CLASS_RULES_*
    uint32_t ruleWords;  // words of ruleList: [low, high] pairs
    uint32_t ruleList[2 * CLASS_RULE_RANGES_MAX];
    uint32_t dscp[CLASS_DSCP_MAX];
    uint32_t dscpCount;
    char vlanName[CLASS_VLAN_NAME_MAX + 1];
    classIpAddrValueT dAddr;
    classIpAddrValueT sAddr;
    uint8_t macDAddr[6];
    uint8_t macSAddr[6];
    uint8_t macDMask[6];
    uint8_t macSMask[6];
    uint32_t portLow[4];   // CLASS_PORT_*
    uint32_t portHigh[4];
    char protocol[CLASS_PROTOCOL_TEXT_MAX + 1];  // hex digits or a pseudo-protocol text
    uint32_t protocolLength;
    uint32_t dhcpSnoopFlags;  // never set by a command line
};
extern classCmdParamsT classCmdParams_g;

// Given with a value (not as ANY).
inline bool classCmdValued(const classCmdParamsT &p, uint32_t id)
{
    return p.given[id] != 0 && p.any[id] == 0;
}

// The layers a command line describes.
struct classLayersT {
    bool l2, ip, ipv4, ipv6, ipx, tcp, udp, icmp, igmp, eipByte, l5Byte;
};

// The record callbacks the four commands share.
int32_t classCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t classCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t kind);

// The layer summary of the parsed line.
classLayersT classCmdLayersGet(const classCmdParamsT &p);
// The checks of CREATE and SET in their order; they may complete the block
// (implied IP protocol and PROTOCOL). 1 when all pass, else 0 after the message.
uint32_t classCheckCmdParameters(const cmdContextT *context, classCmdParamsT *p, classLayersT *layers);

// Fills a rule from the parsed line, layer by layer: 1, or 0 when no
// buffer is left for its DSCP list.
uint32_t classRuleFill(classRuleT *rule, const classCmdParamsT &p);
// Sets the rule's protocol from its PROTOCOL text; 1, or 0 after the
// internal error for a "-" text that is no pseudo-protocol.
uint32_t classConvertL2EthProt(classRuleT *rule, uint32_t digits, const char *text, utlPrintHandleT handle);
// The duplicate test: 1 when the two rules test the same fields with the
// same values. With `only`, a flag per parameter id, only the fields of the
// flagged parameters are compared (SHOW's filter).
uint32_t classRuleSpecMatch(const classRuleT &rule, const classRuleT &candidate, const uint8_t *only);
// The first operator rule (1..9999) in list order with the candidate's fields and values; 0 if none.
uint32_t classRuleFindSameSpec(const classRuleT &candidate);

// Messages of module 100 to the command's output (severity, number, arguments).
void classMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// Installs the module's message texts.
void classMsgInit();

// ---------------------------------------------------------------------------
// Keyword tables and texts the commands, the display and the writer share.

extern const utlKeywordT classMacTypeKeywords_g[];
extern const utlKeywordT classEthFormatKeywords_g[];
extern const utlKeywordT classIpProtocolKeywords_g[];
extern const utlKeywordT classTcpFlagKeywords_g[];
extern const utlKeywordT classIpxSocketKeywords_g[];
extern const utlKeywordT classIgmpTypeKeywords_g[];
// The PROTOCOL keywords: `value` indexes classProtocolTexts_g.
extern const utlKeywordT classProtocolKeywords_g[];
extern const char *const classProtocolTexts_g[];
// The parameter descriptor of an id (its keyword for "%k"), or null.
const utlCmdParamT *classParamGet(uint32_t id);

// The keyword name of a value in a table, or the value in decimal.
void classKeywordNameByValue(const utlKeywordT *table, uint32_t value, char *text, uint32_t size);
// The PROTOCOL keyword name standing for a text; 1 and the name, else 0 and the text itself.
uint32_t classKeywordNameByText(const char *protocolText, char *text, uint32_t size);
// A list of numbers as text: "None" when empty, runs as "a-b", joined by ",".
void classValueListFormat(const uint32_t *values, uint32_t count, char *text, uint32_t size);
// The TCP flag names of a flag set joined by "," (URG, ACK, RST, SYN, FIN).
void classTcpFlagsFormat(uint32_t flags, char *text, uint32_t size);

// The detail of one rule (SHOW CLASSIFIER=n).
void classRuleShowDetail(const classRuleT &rule, utlPrintHandleT handle);
