// The command tables of module Ping: the parameters of PING and SET PING,
// of TRACE and SET TRACE, SHOW and PURGE, their records, and the tables that
// send SET PING and SHOW PING lines naming POLL to the poll commands.
#include "pingcmd.h"
#include "pingcmdint.h"
#include "pingpoll.h"

namespace {

using namespace utlCmdRow;

constexpr uint8_t MODULE_f = PING_MODULE_ID;
constexpr uint8_t CATCH_ALL_f = 0;

constexpr utlKeywordT YES_NO_f[] = {
    {"\001YES", EXACT, 0, 1},
    {"\001NO", EXACT, 0, 0},
    {"\002ON", EXACT, 0, 1},
    {"\002OFF", EXACT, 0, 0},
    {nullptr, 0, 0, 0},
};
constexpr utlKeywordT CONTINUOUS_f[] = {
    {"\001CONTINUOUS", EXACT, 0, PING_NUMBER_CONTINUOUS},
    {nullptr, 0, 0, 0},
};

constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr const char *DESTINATION_HELP_f = "Destination address for ping packets for IP";
constexpr const char *TRACE_DESTINATION_HELP_f = "Specifies the destination IP address";
constexpr const char *SCREEN_HELP_f = "Specifies whether the output is sent to the terminal";
constexpr const char *TOS_HELP_f = "Value of the TOS (Type Of Service) field in the IP header";

// PING and SET PING. The AppleTalk, IPX and OSI-CLNS addresses are kept,
// shown and written to the configuration; no packet is sent to them.
constexpr utlCmdParamT PING_PARAMS_f[] = {
    {"\004PING", EXACT, 0, T_FLAG, PING_P_PING, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\002IPADDRESS", EXACT, 0, T_CUSTOM, PING_P_IPADDRESS, REQUIRED, pingDestParse, 0, 0, DESTINATION_HELP_f,
     nullptr},
    {"\004SIPADDRESS", EXACT, 0, T_CUSTOM, PING_P_SIPADDRESS, REQUIRED, pingSipAddressParse, 0, 0,
     "Source address for ping packets for IP", nullptr},
    {"\003NUMBER", EXACT, 0, T_KEYWORD_OR_DECIMAL, PING_P_NUMBER, REQUIRED | RANGE, CONTINUOUS_f, 1,
     PING_NUMBER_CONTINUOUS, "Number of ping packets to transmit", nullptr},
    {"\001LENGTH", EXACT, 0, T_DECIMAL, PING_P_LENGTH, REQUIRED | RANGE, 0, 0, 1500,
     "Number of data bytes of specified pattern ", nullptr},
    {"\005TIMEOUT", EXACT, 0, T_DECIMAL, PING_P_TIMEOUT, REQUIRED | RANGE, 0, 1, 65535,
     "Time in seconds to wait for a response to a ping packet", nullptr},
    {"\002DELAY", EXACT, 0, T_DECIMAL, PING_P_DELAY, REQUIRED | RANGE, 0, 0, 0xFFFFFFFF,
     "Time interval in seconds between ping packets", nullptr},
    {"\004PATTERN", EXACT, 0, T_CUSTOM, PING_P_PATTERN, REQUIRED, pingPatternParse, 0, 0,
     "Data to use to fill the data portion of the ping packet", "A hexadecimal number of up to 8 digits or NONE"},
    {"\003TOS", EXACT, 0, T_DECIMAL, PING_P_TOS, REQUIRED | RANGE, 0, 0, 255, TOS_HELP_f, nullptr},
    {"\003SCREENOUTPUT", EXACT, 0, T_KEYWORD, PING_P_SCREENOUTPUT, REQUIRED, YES_NO_f, 0, 0, SCREEN_HELP_f,
     nullptr},
    {"\002APPLEADDR", EXACT, 0, T_CUSTOM, PING_P_APPLEADDR, REQUIRED, pingOtherAddrParse, 0, 0,
     "Destination address for ping packets for AppleTalk", "network:node"},
    {"\003SAPPLEADDRESS", EXACT, 0, T_CUSTOM, PING_P_SAPPLEADDRESS, REQUIRED, pingOtherAddrParse, 0, 0,
     "Source address for ping packets for AppleTalk", "network:node"},
    {"\004IPXADDR", EXACT, 0, T_CUSTOM, PING_P_IPXADDR, REQUIRED, pingOtherAddrParse, 0, 0,
     "Destination address for ping packets for IPX", "network:node in hexadecimal"},
    {"\005SIPXADDRESS", EXACT, 0, T_CUSTOM, PING_P_SIPXADDRESS, REQUIRED, pingOtherAddrParse, 0, 0,
     "Source address for ping packets for IPX", "network:node in hexadecimal"},
    {"\002OSIADDR", EXACT, 0, T_CUSTOM, PING_P_OSIADDR, REQUIRED, pingOtherAddrParse, 0, 0,
     "Destination address for ping packets for OSI", "An NSAP in hexadecimal"},
    {"\003SOSIADDRESS", EXACT, 0, T_CUSTOM, PING_P_SOSIADDRESS, REQUIRED, pingOtherAddrParse, 0, 0,
     "Source address for ping packets for OSI", "An NSAP in hexadecimal"},
    {"", 0, 0, T_CUSTOM, PING_P_IPADDRESS, 0, pingDestParse, 0, 0, DESTINATION_HELP_f, nullptr},
    END_P,
};

// TRACE and SET TRACE.
constexpr utlCmdParamT TRACE_PARAMS_f[] = {
    {"\003TRACE", EXACT, 0, T_FLAG, PING_P_TRACE, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\002IPADDRESS", EXACT, 0, T_CUSTOM, PING_P_IPADDRESS, REQUIRED, pingDestParse, 0, 0,
     TRACE_DESTINATION_HELP_f, nullptr},
    {"\003NUMBER", EXACT, 0, T_DECIMAL, PING_P_NUMBER, REQUIRED | RANGE, 0, 1, 100,
     "Number of packets to send in each hop", nullptr},
    {"\005TIMEOUT", EXACT, 0, T_DECIMAL, PING_P_TIMEOUT, REQUIRED | RANGE, 0, 1, 255,
     "Time to wait for response before sending packets to next hop", nullptr},
    {"\002SOURCE", EXACT, 0, T_CUSTOM, PING_P_SOURCE, REQUIRED, pingSourceParse, 0, 0,
     "IP address to use as source address in the packets", nullptr},
    {"\003TOS", EXACT, 0, T_DECIMAL, PING_P_TOS, REQUIRED | RANGE, 0, 0, 255, TOS_HELP_f, nullptr},
    {"\002PORT", EXACT, 0, T_DECIMAL, PING_P_PORT, REQUIRED | RANGE, 0, 0, 65535,
     "UDP destination port number for packets being transmitted", nullptr},
    {"\004MAXTTL", EXACT, 0, T_DECIMAL, PING_P_MAXTTL, REQUIRED | RANGE, 0, 1, 255,
     "Maximum value for TTL(Time To Live) field in the IP packet", nullptr},
    {"\004MINTTL", EXACT, 0, T_DECIMAL, PING_P_MINTTL, REQUIRED | RANGE, 0, 1, 255,
     "Initial value for TTL(Time To Live) field in the IP packet", nullptr},
    {"\005ADDRONLY", EXACT, 0, T_KEYWORD, PING_P_ADDRONLY, REQUIRED, YES_NO_f, 0, 0,
     "Whether the trace output is presented as IP addresses only", nullptr},
    {"\003SCREENOUTPUT", EXACT, 0, T_KEYWORD, PING_P_SCREENOUTPUT, REQUIRED, YES_NO_f, 0, 0, SCREEN_HELP_f,
     nullptr},
    {"", 0, 0, T_CUSTOM, PING_P_IPADDRESS, 0, pingDestParse, 0, 0, TRACE_DESTINATION_HELP_f, nullptr},
    END_P,
};

constexpr utlCmdParamT PURGE_PARAMS_f[] = {
    {"\004PING", EXACT, 0, T_FLAG, PING_P_PING, NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\004TOTALLY", EXACT, 0, T_FLAG, PING_P_TOTALLY, NO_VALUE, 0, 0, 0,
     "Purge even while other users' pings or traces exist", nullptr},
    END_P,
};

constexpr utlCmdRecordT SET_PING_f{"SET PING", PING_PARAMS_f, pingCmdBlockClear, pingCmdParamStore, pingCmdSetPing,
                                   nullptr};

constexpr const char *DEBUG_HELP_f = "Displays internal Ping information for debugging purposes";

}  // namespace

const utlCmdRecordT pingCmdPingRecord_g{"PING", PING_PARAMS_f, pingCmdBlockClear, pingCmdParamStore, pingCmdPing,
                                        nullptr};
const utlCmdRecordT pingCmdTraceRecord_g{"TRACE", TRACE_PARAMS_f, pingCmdBlockClear, pingCmdParamStore,
                                         pingCmdTrace, nullptr};
const utlCmdRecordT pingCmdSetTraceRecord_g{"SET TRACE", TRACE_PARAMS_f, pingCmdBlockClear, pingCmdParamStore,
                                            pingCmdSetTrace, nullptr};
const utlCmdRecordT pingCmdPurgeRecord_g{"PURGE PING", PURGE_PARAMS_f, pingCmdBlockClear, pingCmdParamStore,
                                         pingCmdPurge, nullptr};

// SET PING's first word after PING decides: POLL goes to the poll command,
// any other word is the first of the defaults' parameters.
const utlCmdEntryT pingCmdSetPingTable_g[] = {
    {"\004POLL", EXACT, 0x02, UTL_CMD_KIND_RECORD, MODULE_f, "Modifies Ping POLL functionality settings",
     &pingPollSetRecord_g},
    {"", CATCH_ALL_f, 0x02, UTL_CMD_KIND_RECORD, MODULE_f, "Enter defaults for the PING command to use",
     &SET_PING_f},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

// SHOW PING alone shows the defaults and this terminal's ping.
const utlCmdEntryT pingCmdShowPingTable_g[] = {
    {"\004POLL", EXACT, 0x00, UTL_CMD_KIND_RECORD, MODULE_f, "Display the ping poll instances",
     &pingPollShowRecord_g},
    {"\003DEBUG", EXACT, 0x00, UTL_CMD_KIND_HANDLER_END, MODULE_f, DEBUG_HELP_f, pingCmdShowPing},
    {"", EXACT, 0x00, UTL_CMD_KIND_HANDLER_END, MODULE_f,
     "Display PING configuration and results of the latest PING command", pingShow},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};

const utlCmdEntryT pingCmdShowTraceTable_g[] = {
    {"\003DEBUG", EXACT, 0x00, UTL_CMD_KIND_HANDLER_END, MODULE_f,
     "Displays internal Trace information for debugging purposes", pingCmdShowTrace},
    {"", EXACT, 0x00, UTL_CMD_KIND_HANDLER_END, MODULE_f,
     "Display TRACE configuration and results of the latest command", traceShow},
    {nullptr, 0, 0, 0, 0, nullptr, nullptr},
};
