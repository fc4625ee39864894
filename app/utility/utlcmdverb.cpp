// The verb table, root of the command-table tree, and the second-level
// tables of the verbs whose commands are in this image so far. A target
// that is still nullptr belongs to a command not yet in the image: the walk
// answers it with a numbered error (naming the module when the module
// itself is not built), but the entry's stack action already decides where
// the line runs.
#include "bgpcmd.h"
#include "bgpcmdshow.h"
#include "bootpcmd.h"
#include "classcmd.h"
#include "dhcpcmd.h"
#include "dvmrpcmd.h"
#include "edit.h"
#include "encocmd.h"
#include "ethcmd.h"
#include "fing.h"
#include "garpcmd.h"
#include "guicmd.h"
#include "httpmain_cmd.h"
#include "ipgcmd.h"
#include "ipgigmpsnoopcmd.h"
#include "loader_cmd.h"
#include "logcmd.h"
#include "portcmd.h"
#include "qoscmd.h"
#include "rsvpcmd.h"
#include "scr.h"
#include "tcpcmd.h"
#include "tmcmd.h"
#include "tmcomp.h"
#include "mail.h"
#include "telnet.h"
#include "shim_rtc.h"
#include "skey.h"
#include "shell_cmd_config.h"
#include "shell_cmd_debug.h"
#include "shell_cmd_file.h"
#include "shell_cmd_file_card.h"
#include "shell_cmd_file_flash.h"
#include "shell_cmd_file_redir.h"
#include "shell_cmd_file_volume.h"
#include "shell_cmd_help.h"
#include "shell_cmd_install.h"
#include "shell_cmd_interface.h"
#include "shell_cmd_nvs.h"
#include "shell_cmd_package.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_ctl_int.h"
#include "shell_cmd_system_exception.h"
#include "sho.h"
#include "snmp_agent.h"
#include "sshcmd.h"
#include "sslcmd.h"
#include "snmp_cmd.h"
#include "stkcmd.h"
#include "lacp.h"
#include "ldapcmd.h"
#include "mstpcmd.h"
#include "ntp.h"
#include "ospfcmd.h"
#include "pacmd.h"
#include "pashow.h"
#include "pim4cmd.h"
#include "pingcmd.h"
#include "pingpoll.h"
#include "pkicmd.h"
#include "stpcmd.h"
#include "swicmd.h"
#include "tacp.h"
#include "trgcmd.h"
#include "tty_cmd.h"
#include "user.h"
#include "userrad.h"
#include "user_tacacs.h"
#include "utlcmd.h"
#include "utlgen.h"
#include "vlancmd.h"
#include "vrrpcmd.h"
#include "zoltcmd.h"

namespace {

constexpr uint8_t EXACT_f = 1;
constexpr uint8_t CATCH_ALL_f = 0;

// Module ids of the verbs' owners.
constexpr uint8_t TERMINAL_SERVER_f = 25;
constexpr uint8_t FLASH_MEMORY_f = FLASH_MODULE_ID;
constexpr uint8_t TELNET_f = 33;
constexpr uint8_t TEST_f = TM_MODULE_ID;
constexpr uint8_t SYSTEM_f = 34;
constexpr uint8_t COMMAND_HANDLER_f = 35;
constexpr uint8_t TTY_f = 36;
constexpr uint8_t ASYN_f = 43;
constexpr uint8_t USER_f = 45;
constexpr uint8_t RADIUS_f = RADIUS_MODULE_ID;
constexpr uint8_t LOADER_f = 48;
constexpr uint8_t INSTALL_f = 49;
constexpr uint8_t FILE_f = 56;
constexpr uint8_t LOG_f = 57;
constexpr uint8_t PING_f = 58;
constexpr uint8_t PORTAUTH_f = 118;
constexpr uint8_t SCRIPT_f = 54;
constexpr uint8_t TRIGGER_f = 53;
constexpr uint8_t TCP_f = 22;
constexpr uint8_t SSH_f = 75;
constexpr uint8_t SSL_f = 108;
constexpr uint8_t MAIL_f = 78;
constexpr uint8_t FINGER_f = 83;
constexpr uint8_t HTTP_f = 84;
constexpr uint8_t GUI_f = 93;
constexpr uint8_t NTP_f = 40;
constexpr uint8_t OSPF_f = OSPF_MODULE_ID;
constexpr uint8_t BGP_f = BGP_MODULE_ID;
constexpr uint8_t IP_f = 5;
constexpr uint8_t DHCP_f = 70;
constexpr uint8_t BOOTP_f = BOOTP_MODULE_ID;
constexpr uint8_t STACK_f = 120;
constexpr uint8_t DVMRP_f = 98;
constexpr uint8_t ENCO_f = ENCO_MODULE_ID;
constexpr uint8_t PIM_f = 97;
constexpr uint8_t ETH_f = ETH_MODULE_ID;
constexpr uint8_t VLAN_f = 89;
constexpr uint8_t VRRP_f = VRRP_MODULE_ID;
constexpr uint8_t RSVP_f = RSVP_MODULE_ID;
constexpr uint8_t GARP_f = 91;
constexpr uint8_t STP_f = 92;
constexpr uint8_t LACP_f = 122;
constexpr uint8_t LDAP_f = 96;
constexpr uint8_t MSTP_f = 124;
constexpr uint8_t ZOLT_f = 136;
constexpr uint8_t SWITCH_f = SWITCH_MODULE_ID;
constexpr uint8_t SNMP_f = SNMP_MODULE_ID;
constexpr uint8_t TACP_f = TACP_MODULE_ID;
constexpr uint8_t SKEY_f = SKEY_MODULE_ID;
constexpr uint8_t PKI_f = 95;

constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};

const utlCmdEntryT activateTable_f[] = {
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Activate an MSTP protocol migration check", mstpCmdActivateTable_g},
    {"\005PORTAUTH", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f,
     "Reauthenticate any 802.1x supplicants authorised for a port", &paCmdActivateValues_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "For testing, send a RADIUS packet to the RADIUS client", &radiusActivateRecord_g},
    {"\003SCRIPT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SCRIPT_f,
     "Execute the commands in a script, which is a scp or cfg file", &scrActivateRecord_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f, "Start autonegotiation of port speed and duplex mode",
     switchCmdActivateTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f,
     "Activate the specified trigger, even if it has been disabled", &trgCmdActivateRecord_g},
    END_f,
};

const utlCmdEntryT addTable_f[] = {
    {"\003ALIAS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TTY_f, "Specify a short alternative to a longer command sequence",
     &ttyAliasAddRecord_g},
    {"\004BOOTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Add a BOOTP relay destination IP address of a BOOTP server", bootpCmdAddTable_g},
    {"\004DHCP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, DHCP_f,
     "Add an option to a DHCP policy or add a DHCP address or range", dhcpCmdAddTable_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f, "Start DVMRP on an interface, for multicast routing",
     &dvmrpCmdAddRecord_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Add to the encryption engine", &encoCmdAddRecord_g},
    {"\002FILE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, FILE_f,
     "Run a command or script and append its output to a text file", &redirAddRecord_g},
    {"\005IGMPSNOOPING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, IP_f,
     "Add reserved router addresses to IGMP snooping", &ipgIgmpSnoopAddRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f, "Add an IP address, subnet, route, filter, or other IP setting",
     ipgAddTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LACP_f,
     "Put one or more ports under LACP control for dynamic trunking", &lacpCmdAddRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Add an output log filter or an entry to the log reception table", &logCmdAddRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Place a VLAN under the control of an MSTP MSTI", mstpCmdAddTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Add the NTP peer", &ntpAddRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Add a BGP peer, peer template or confederation peer",
     bgpAddTable_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Add an OSPF area, interface, range, host, key, neighbour or other OSPF setting", ospfAddTable_g},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f,
     "Add interface to the PIM list, or configure RP or BRS candidate", pim4CmdAddTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Add a PING poll instance", &pingPollAddRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_ADD, &pkiCmdAddRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Add members to QoS policies, traffic classes and flow groups",
     qosCmdAddTable_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "Add a RADIUS server to the list of known RADIUS servers", &radiusAddRecord_g},
    {"\003SCRIPT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SCRIPT_f, "Add a line of text to an existing script",
     &scrAddRecord_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Add to the Simple Network Management Protocol configuration", snmpAddTable_g},
    {"\003SSH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSH_f, "Add an SSH user account",
     &sshCmdAddRecord_g},
    {"\002STACK", EXACT_f, 0x52, UTL_CMD_KIND_TABLE, STACK_f, "Add the stacking interface of this unit",
     stkCmdAddTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, STP_f, "Add a VLAN to the specified STP",
     &stpCmdAddRecord_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f,
     "Define filters, add filters to ports or add ports to trunk groups", switchCmdAddTable_g},
    {"\003TACACS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, USER_f, "Add a TACACS server", userTacacsAddTable_g},
    {"\004TACPLUS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TACP_f, "Add a TACACS+ server to the list of TACACS+ servers",
     tacpAddTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f,
     "Add a script, to specify the commands to run when triggered", &trgCmdAddRecord_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Add a user account, or an address of the remote security officer",
     &userAddRecord_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Add ports to the specified VLAN or enable bridging for the VLAN", &vlanCmdAddRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Add an IP address or a monitored interface to a virtual router", &vrrpCmdAddRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ZOLT_f, "Add a data VLAN to an ZOLT instance",
     &zoltCmdAddRecord_g},
    END_f,
};

const utlCmdEntryT deactivateTable_f[] = {
    {"\003SCRIPT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SCRIPT_f, "Stop the commands in a script from executing",
     &scrDeactivateRecord_g},
    END_f,
};

const utlCmdEntryT deleteTable_f[] = {
    {"\003ALIAS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TTY_f, "Delete an existing command alias",
     &ttyAliasDeleteRecord_g},
    {"\004BOOTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Delete a BOOTP relay destination IP address of a BOOTP server", bootpCmdDeleteTable_g},
    {"\004DHCP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, DHCP_f,
     "Delete a DHCP policy option or an address from a DHCP range", dhcpCmdDeleteTable_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f,
     "Stop DVMRP from managing multicast routes over an interface", &dvmrpCmdDeleteRecord_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Delete from the encryption engine", &encoCmdDeleteRecord_g},
    {"\002FILE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, FILE_f, "Delete the specified file or files",
     &fileDeleteRecord_g},
    {"\005IGMPSNOOPING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, IP_f,
     "Remove reserved router addresses from IGMP snooping", &ipgIgmpSnoopDeleteRecord_g},
    {"\003INSTALL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, INSTALL_f,
     "Delete a specific install from the install information", &installDeleteRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Remove an IP address, subnet, route, filter, or other IP setting", ipgDeleteTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LACP_f,
     "Remove ports from LACP control so they are not dynamically trunked", &lacpCmdDeleteRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Delete filter entry, or log receive entry", &logCmdDeleteRecord_g},
    {"\004MAIL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MAIL_f, "Delete a specified mail message from the transmission queue",
     &mailDeleteRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Remove a VLAN from the an MSTP MSTI to the control of MSTP CIST", mstpCmdDeleteTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Delete the NTP peer", &ntpDeleteRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Delete a BGP peer, peer templates or a confederation peer",
     bgpDeleteTable_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Remove an OSPF area, interface, range, host, key, neighbour or other OSPF setting", ospfDeleteTable_g},
    {"\003PATCH", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER, LOADER_f, "Delete a software patch from the file system",
     loaderCmdDeletePatch},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f,
     "Delete interface from PIM list or deconfigure RP or BRS candidate", pim4CmdDeleteTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Delete a PING poll instance",
     &pingPollDeleteRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_DELETE, &pkiCmdDeleteRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Delete members from QoS policies, traffic classes and flow groups",
     qosCmdDeleteTable_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "Delete a RADIUS server from the list of known RADIUS servers", &radiusDeleteRecord_g},
    {"\003SCRIPT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SCRIPT_f,
     "Delete a script file, or delete a line of text from a script", &scrDeleteRecord_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Delete items from Simple Network Management Protocol configuration", snmpDeleteTable_g},
    {"\003SSH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSH_f, "Delete an SSH user account or SSH sessions",
     &sshCmdDeleteRecord_g},
    {"\002STACK", EXACT_f, 0x52, UTL_CMD_KIND_TABLE, STACK_f, "Delete the stacking interface of this unit",
     stkCmdDeleteTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, STP_f, "Delete VLANs from the STP, and return the VLANs to default STP",
     &stpCmdDeleteRecord_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f,
     "Delete filters from ports or ports from trunk groups", switchCmdDeleteTable_g},
    {"\003TACACS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, USER_f, "Delete a TACACS server",
     userTacacsDeleteTable_g},
    {"\004TACPLUS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TACP_f,
     "Delete a TACACS+ server from the list of known TACACS+ servers", tacpDeleteTable_g},
    {"\003TCP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TCP_f, "Close or abort a TCP connection", &tcpDeleteRecord_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f, "Delete a script from a trigger",
     &trgCmdDeleteRecord_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Delete a user account, or an address of the remote security officer",
     &userDeleteRecord_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Delete ports from a VLAN or disable bridging for the VLAN", &vlanCmdDeleteRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Delete an IP address or a monitored interface from a virtual router", &vrrpCmdDeleteRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ZOLT_f, "Delete a data VLAN from an ZOLT instance",
     &zoltCmdDeleteRecord_g},
    END_f,
};

const utlCmdEntryT clearTable_f[] = {
    {"\002CARD", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Erase all files from the file storage card",
     &fileCardClearRecord_g},
    {"\002FLASH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, FLASH_MEMORY_f,
     "Erase all files from flash memory.  Not required for normal operation", &fileFlashClearRecord_g},
    {"\003NVS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Erase the whole NVS device", &nvsClearRecord_g},
    END_f,
};

const utlCmdEntryT createTable_f[] = {
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f, "Create a BGP route flap damping parameter set",
     bgpCreateTable_g},
    {"\005CLASSIFIER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, CLASS_MODULE_ID, "Create a classifier rule",
     &classCmdCreateRecord_g},
    {"\003CONFIG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Write the running configuration to a script file", &shellConfigCreateRecord_g},
    {"\004DHCP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, DHCP_f,
     "Make a new DHCP policy or set a range of addresses for DHCP to use", dhcpCmdCreateTable_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Create an encryption key", &encoCmdCreateRecord_g},
    {"\003ETH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ETH_f, "Create a Virtual Ethernet interface over an ATM interface",
     &ethCreateRecord_g},
    {"\002FILE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, FILE_f,
     "Run a command or script and write its output to a text file", &redirCreateRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Create a pool of IP addresses for dynamic connections to use", ipgCreateTable_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Create an output definition for filtering log messages", &logCmdCreateRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MSTP_f,
     "Create a new Multiple Spanning Tree Instance (MSTI)", &mstpCmdCreateRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_CREATE, &pkiCmdCreateRecord_g},
    {"\004RSVP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RSVP_f,
     "Create an RSVP proxy entry, for senders or receivers that do not speak RSVP", &rsvpCmdCreateRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Create QoS policies, traffic classes and flow groups",
     qosCmdCreateTable_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Create a Simple Network Management Protocol community", snmpCreateTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, STP_f, "Create a Spanning Tree Protocol entity to avoid network loops",
     &stpCmdCreateRecord_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f,
     "Create a trunk group and optionally add ports and set speed", switchCmdCreateTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, TRIGGER_f,
     "Create a new trigger and define activation events and conditions", &trgCmdCreateValues_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Create a VLAN with unique name and VID, and assign to default STP", &vlanCmdCreateRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Create a VRRP virtual router over an eth or vlan interface", &vrrpCmdCreateRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ZOLT_f, "Create an ZOLT instance",
     &zoltCmdCreateRecord_g},
    END_f,
};

const utlCmdEntryT destroyTable_f[] = {
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f, "Destroy BGP route flap damping parameter sets",
     bgpDestroyTable_g},
    {"\005CLASSIFIER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, CLASS_MODULE_ID, "Destroy classifier rules",
     &classCmdDestroyRecord_g},
    {"\004DHCP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, DHCP_f,
     "Delete a DHCP policy or stop DHCP from using an address range", dhcpCmdDestroyTable_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Destroy an encryption key", &encoCmdDestroyRecord_g},
    {"\003ETH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ETH_f, "Destroy a Virtual Ethernet interface over an ATM instance",
     &ethDestroyRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Destroy an existing IP address pool if no IP addresses are in use", ipgDestroyTable_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Destroy the specified output definition", &logCmdDestroyRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MSTP_f,
     "Destroy a Multiple Spanning Tree Instance (MSTI)", &mstpCmdDestroyRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_DESTROY, &pkiCmdDestroyRecord_g},
    {"\004RSVP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RSVP_f,
     "Destroy an RSVP proxy entry", &rsvpCmdDestroyRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Destroy QoS policies, traffic classes, flow groups and RED curves",
     qosCmdDestroyTable_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Destroy a Simple Network Management Protocol community", snmpDestroyTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, STP_f, "Destroy an STP instance, or all STPs except the default STP",
     &stpCmdDestroyRecord_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f,
     "Destroy a trunk group, which must not contain any ports", switchCmdDestroyTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f, "Destroy the specified trigger",
     &trgCmdDestroyRecord_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Destroy the specified static VLAN or all static VLANs", &vlanCmdDestroyRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Destroy a virtual router or all virtual routers", &vrrpCmdDestroyRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ZOLT_f, "Destroy an ZOLT instance",
     &zoltCmdDestroyRecord_g},
    END_f,
};

const utlCmdEntryT disableSystemTable_f[] = {
    {"\003SECURITY_MODE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Disable system security mode, and delete all sensitive data files", &sysSecurityModeDisableRecord_g},
    END_f,
};

const utlCmdEntryT enableSystemTable_f[] = {
    {"\003SECURITY_MODE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Turn on system security to protect sensitive files, such as keys", &sysSecurityModeEnableRecord_g},
    END_f,
};

const utlCmdEntryT disableTable_f[] = {
    {"\003ASYN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ASYN_f, "Disable an asyn port", &asynDisableRecord_g},
    {"\004BOOTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Turn off the BOOTP Relay Agent", bootpCmdDisableTable_g},
    {"\003DEBUG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Disable active debug or a subset of active debug currently enabled", &shellDebugDisableRecord_g},
    {"\004DHCP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, DHCP_f,
     "Disable the DHCP server, BOOTP server or DHCP debugging", dhcpCmdDisableTable_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f,
     "Stop DVMRP routing or disable debugging on an interface", &dvmrpCmdDisableRecord_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Disable encryption engine debugging or compression statistics", &encoCmdDisableRecord_g},
    {"\004GARP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, GARP_f, "Disable GVRP, GIP or debugging",
     &garpCmdDisableValue_g},
    {"\005IGMPSNOOPING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, IP_f, "Disable IGMP snooping", &ipgIgmpSnoopDisableRecord_g},
    {"\003INTERFACE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Stop generating link up/down traps for the specified interface", &intDisableRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Disable IP, IGMP or various advanced IP and multicast functions", ipgDisableTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LACP_f,
     "Disable LACP to stop automatic creation of trunk groups", &lacpCmdDisableRecord_g},
    {"\004LDAP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LDAP_f, "Disable LDAP client debugging",
     &ldapDisableRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Stop logging, log generation, reception or an output definition", &logCmdDisableRecord_g},
    {"\004MAIL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MAIL_f,
     "Disable the display of debugging information for email", &mailDisableRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Disable MSTP, or a port on the CIST or an MSTI, or debugging", mstpCmdDisableTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Disable the NTP client", &ntpDisableRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Disable a BGP peer, BGP debugging or a BGP switch",
     bgpDisableTable_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Disable OSPF, an OSPF interface, OSPF logging or debugging", ospfDisableTable_g},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f, "Stop PIM multicast routing, or disable debugging",
     pim4CmdDisableTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Disable a PING poll instance or its debugging",
     &pingPollDisableRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_DISABLE, &pkiCmdDisableRecord_g},
    {"\005PORTAUTH", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f,
     "Stop 802.1x or MAC-based port authentication, or disable debugging", &paCmdDisableValues_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "Stop displaying debugging information for RADIUS servers", &radiusDisableRecord_g},
    {"\003RTELNET", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TELNET_f, "Stop reverse telnet, or telnet debugging",
     &telnetDisableRecord_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Disable the Simple Network Management Protocol", snmpDisableTable_g},
    {"\003SSH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSH_f, "Disable the SSH server, an SSH user or SSH debugging",
     &sshCmdDisableRecord_g},
    {"\003SSL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSL_f, "Disable SSL debugging", &sslCmdDisableRecord_g},
    {"\004HTTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, HTTP_f, "Disable the HTTP server or HTTP server debugging",
     &httpCmdDisableRecord_g},
    {"\003GUI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, GUI_f, "Disable the web-based graphical user interface",
     &guiCmdDisableRecord_g},
    {"\002STACK", EXACT_f, 0x32, UTL_CMD_KIND_TABLE, STACK_f, "Disable stacking or stacking debugging on this unit",
     stkCmdDisableTable_g},
    {"\004RSVP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RSVP_f,
     "Disable RSVP, an RSVP interface, the proxy agent, a proxy entry or debugging", &rsvpCmdDisableRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Turn off QoS debugging", qosCmdDisableTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, STP_f, "Disable the Spanning Tree Algorithm or debug for an STP or ports",
     &stpCmdDisableValue_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f, "Disable ageing, debug, learning or ports",
     switchCmdDisableTable_g},
    {"\003SYSTEM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SYSTEM_f,
     "Disable system security mode, and delete all sensitive data files", disableSystemTable_f},
    {"\003TCP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TCP_f, "Disable TCP debugging", &tcpDisableRecord_g},
    {"\003TACACS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Disable TACACS debugging",
     &userTacacsDisableRecord_g},
    {"\004TACPLUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TACP_f,
     "Stop authenticating users with TACACS+ or turn off debugging", &tacpDisableRecord_g},
    {"\003TELNET", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TELNET_f, "Disable the telnet server or telnet debugging",
     &telnetDisableRecord_g},
    {"\004TEST", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TEST_f, "Stop any active tests on the specified interface",
     tmCmdDisableTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f,
     "Disable the trigger facility, or the specified trigger", &trgCmdDisableRecord_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Disable a user account, or the remote security officer option",
     &userDisableRecord_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Disable packet or all debugging for one or all VLANs", &vlanCmdDisableRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Disable VRRP, one or all virtual routers, or their debugging", &vrrpCmdDisableRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ZOLT_f, "Disable an ZOLT instance or turn off ZOLT debugging",
     &zoltCmdDisableRecord_g},
    END_f,
};

// ENABLE alone is a TACACS+ user's request for the privilege its server
// grants: the empty keyword matches only at the end of the line, so every
// ENABLE <keyword> still finds its own entry. Any user may give it, on the
// unit where it is typed.
const utlCmdEntryT enableTable_f[] = {
    {"\000", EXACT_f, 0x50, UTL_CMD_KIND_HANDLER_END, TACP_f,
     "Set a user's privilege level to the level set on a TACACS+ server", tacpEnableCommand},
    {"\003ASYN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ASYN_f, "Enable a disabled asyn port", &asynEnableRecord_g},
    {"\004BOOTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Enable the BOOTP Relay Agent", bootpCmdEnableTable_g},
    {"\004DHCP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, DHCP_f,
     "Enable the DHCP server, BOOTP server or turn on DHCP debugging", dhcpCmdEnableTable_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f,
     "Start DVMRP routing or enable debugging on an interface", &dvmrpCmdEnableRecord_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Enable encryption engine debugging or compression statistics", &encoCmdEnableRecord_g},
    {"\004GARP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, GARP_f,
     "Enable GVRP, which creates VLANs dynamically, or GIP or debugging", &garpCmdEnableValue_g},
    {"\005IGMPSNOOPING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, IP_f, "Enable IGMP snooping", &ipgIgmpSnoopEnableRecord_g},
    {"\003INTERFACE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Start generating link up/down traps for the specified interface", &intEnableRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Start IP, IGMP or various advanced IP and multicast functions", ipgEnableTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LACP_f,
     "Start LACP, to automatically create trunk groups", &lacpCmdEnableRecord_g},
    {"\004LDAP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LDAP_f, "Enable LDAP client debugging",
     &ldapEnableRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Enable logging, log generation, reception or an output definition", &logCmdEnableRecord_g},
    {"\004MAIL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MAIL_f, "Start debugging the progress of email messages",
     &mailEnableRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Enable MSTP, or a port on the CIST or an MSTI or turn on debugging", mstpCmdEnableTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Enable the NTP client", &ntpEnableRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Enable a BGP peer, BGP debugging or a BGP switch",
     bgpEnableTable_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Enable OSPF, an OSPF interface, OSPF logging or debugging", ospfEnableTable_g},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f, "Start PIM multicast routing, or enable debugging",
     pim4CmdEnableTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Enable a PING poll instance or its debugging",
     &pingPollEnableRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_ENABLE, &pkiCmdEnableRecord_g},
    {"\005PORTAUTH", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f,
     "Start 802.1x or MAC-based port authentication, or enable debugging", &paCmdEnableValues_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "Display debugging information for RADIUS servers on this terminal", &radiusEnableRecord_g},
    {"\003RTELNET", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TELNET_f, "Start reverse telnet, or telnet debugging",
     &telnetEnableRecord_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Enable the Simple Network Management Protocol", snmpEnableTable_g},
    {"\003SSH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSH_f, "Enable the SSH server, an SSH user or SSH debugging",
     &sshCmdEnableRecord_g},
    {"\003SSL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSL_f, "Enable SSL debugging", &sslCmdEnableRecord_g},
    {"\004HTTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, HTTP_f,
     "Enable the HTTP server or turn on HTTP server debugging", &httpCmdEnableRecord_g},
    {"\003GUI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, GUI_f,
     "Enable the web-based graphical user interface, to manage the unit", &guiCmdEnableRecord_g},
    {"\002STACK", EXACT_f, 0x52, UTL_CMD_KIND_TABLE, STACK_f, "Enable stacking or stacking debugging on this unit",
     stkCmdEnableTable_g},
    {"\004RSVP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RSVP_f,
     "Enable RSVP, an RSVP interface, the proxy agent, a proxy entry or debugging", &rsvpCmdEnableRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Turn on QoS debugging", qosCmdEnableTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, STP_f, "Start the Spanning Tree Algorithm or debug for an STP or ports",
     &stpCmdEnableValue_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f, "Enable ageing, BIST, debug, filters, learning, mirroring or ports",
     switchCmdEnableTable_g},
    {"\003SYSTEM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SYSTEM_f,
     "Turn on system security to protect sensitive files, such as keys", enableSystemTable_f},
    {"\003TCP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TCP_f, "Enable TCP debugging", &tcpEnableRecord_g},
    {"\003TACACS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Enable TACACS debugging on this terminal",
     &userTacacsEnableRecord_g},
    {"\004TACPLUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TACP_f,
     "Start authenticating users with TACACS+ or turn on debugging", &tacpEnableRecord_g},
    {"\003TELNET", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TELNET_f, "Enable the telnet server or telnet debugging",
     &telnetEnableRecord_g},
    {"\004TEST", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TEST_f, "Start interface tests", tmCmdEnableTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f,
     "Enable the trigger facility, or the specified trigger", &trgCmdEnableRecord_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Enable a user account, or the remote security officer option",
     &userEnableRecord_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Enable packet or all debugging for one or all VLANs", &vlanCmdEnableRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Enable VRRP, one or all virtual routers, or their debugging", &vrrpCmdEnableRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, ZOLT_f, "Enable an ZOLT instance or turn on ZOLT debugging",
     &zoltCmdEnableValue_g},
    END_f,
};

const utlCmdEntryT flushTable_f[] = {
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "FLUSH LOG", &logCmdFlushRecord_g},
    END_f,
};

const utlCmdEntryT purgeTable_f[] = {
    {"\003ASYN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ASYN_f, "Return asyn ports to their default settings",
     &asynPurgeRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Remove every BGP route flap damping parameter set and restore the default one", bgpPurgeTable_g},
    {"\004BOOTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Purge the BOOTP Relay Agent configuration", bootpCmdPurgeTable_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f,
     "Stop DVMRP and delete all DVMRP configuration information", &dvmrpCmdPurgeRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Purge all IP routing module configuration and reinitialise", ipgPurgeTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LACP_f,
     "Destroy all LACP configuration and restore defaults", &lacpCmdPurgeRecord_g},
    {"\004LDAP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LDAP_f, "End the newest open LDAP request",
     &ldapPurgeRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Remove Logging facility configuration and delete queued messages", &logCmdPurgeRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Remove all MSTP configuration and disable the module", mstpCmdPurgeTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Return the NTP configuration to its defaults",
     &ntpPurgeRecord_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Purge all OSPF configuration and disable OSPF", ospfPurgeTable_g},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f,
     "Remove all configurable data relating to PIM and disable PIM", pim4CmdPurgeTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Remove all PING configuration and restore defaults",
     &pingCmdPurgeRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_PURGE, &pkiCmdPurgeRecord_g},
    {"\005PORTAUTH", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f,
     "Purge all port auth. configurations for the specified port(s)", &paCmdPurgeValues_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, QOS_MODULE_ID,
     "Destroy the current switch port Quality of Service configuration", qosCmdPurge},
    {"\002SNMP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SNMP_f,
     "Disable the SNMP agent, and delete all SNMP configuration elements", snmpPurgeTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, STP_f, "Destroy all user created STPs, and reinitialises the default STP",
     &stpCmdPurgeRecord_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, TRIGGER_f, "Erase the trigger facility configuration",
     trgCmdPurge},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Delete every user account but the built-in manager account",
     &userPurgeRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ZOLT_f, "Destroy all ZOLT instances",
     &zoltCmdPurgeRecord_g},
    END_f,
};

constexpr uint8_t PKTGEN_f = UTL_GEN_MODULE;

const utlCmdEntryT resetTable_f[] = {
    {"\003ASYN", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, ASYN_f,
     "Reset an asyn port's session, command history or counters", &asynResetRecord_g},
    {"\002CARD", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Reset the Card file storage counters",
     &fileCardResetRecord_g},
    {"\003CPU", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, INSTALL_f, "Reset the CPU utilisation percentages back to 0%",
     &sysCpuResetRecord_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f,
     "Restart DVMP and reset timers and route info on an interface", &dvmrpCmdResetRecord_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Reset the encryption engine's counters", &encoCmdResetRecord_g},
    {"\004HTTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, HTTP_f,
     "Restart the HTTP server, disable debugging and reset counters", &httpCmdResetRecord_g},
    {"\003GUI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, GUI_f, "Reset the GUI resource file to the updated file",
     &guiCmdResetRecord_g},
    {"\003ETH", EXACT_f, 0x62, UTL_CMD_KIND_RECORD, ETH_f,
     "Reset the specified Ethernet interface or clear status counters", &ethResetRecord_g},
    {"\002FILE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, FILE_f, "End output redirections to text files",
     &redirResetRecord_g},
    {"\004GARP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, GARP_f,
     "Reset GARP counters and dynamically learnt information", &garpCmdResetValue_g},
    {"\003INTERFACE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Reset the counters for the interface specified or all interfaces", &intResetRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Reinitialise dynamic IP data structures, counters, or interfaces", ipgResetTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LACP_f,
     "Reset all LACP counters for the specified switch ports", &lacpCmdResetRecord_g},
    {"\004MAIL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MAIL_f, "Reset the email configuration", &mailResetRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Reinitialise the MSTP counters for a port", mstpCmdResetTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Restart the NTP client", &ntpResetRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Restart or soft-reset BGP peers",
     bgpResetTable_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Restart OSPF or an OSPF interface, or clear the OSPF counters", ospfResetTable_g},
    {"\003LOADER", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER, LOADER_f, "Abort the current file transfer being undertaken",
     loaderCmdReset},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f, "Restore a PIM Interface to its stored configuration",
     pim4CmdResetTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Reset the state and counters of a PING poll instance",
     &pingPollResetRecord_g},
    {"\005PORTAUTH", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f,
     "Reinitialise the port auth. functionality on the specified port(s)", &paCmdResetValues_g},
    {"\004RSVP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RSVP_f,
     "End the proxy sessions of all RSVP proxy entries or of one", &rsvpCmdResetRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Reset QoS counters of ports or port groups",
     qosCmdResetTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, STP_f, "Reset operation of the Spanning Tree Algorithm for specified STP",
     &stpCmdResetRecord_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f, "Reset switch module, a port, or group of ports",
     switchCmdResetTable_g},
    {"\004TEST", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TEST_f, "Clear all the results and result parameters from interface tests",
     tmCmdResetTable_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Reset the counters of user accounts or the global login counters",
     &userResetRecord_g},
    END_f,
};

// SET SYSTEM: its own commands first; the general settings' record takes
// every other first word as one of its parameters, so it stays last.
const utlCmdEntryT setSystemTable_f[] = {
    {"\003COREDUMP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Set the memory sections and threads that a core dump holds", &sysCoreDumpSetRecord_g},
    {"\003ENVIRONMENT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Set the thresholds of an environment monitor",
     &sysEnvThresholdSetRecord_g},
    {"\003EXCEPTIONLOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Set the devices that hold the exception log", &sysExceptionLogSetRecord_g},
    {"", CATCH_ALL_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Set general system information", &sysSetSystemRecord_g},
    END_f,
};

const utlCmdEntryT setTable_f[] = {
    {"\003ASYN", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, ASYN_f, "Change the settings of an asyn port",
     &asynSetRecord_g},
    {"\004BOOTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Set the hop count threshold for discarding BOOTP messages", bootpCmdSetTable_g},
    {"\005CLASSIFIER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, CLASS_MODULE_ID, "Redefine a classifier rule",
     &classCmdSetRecord_g},
    {"\003COMMAND", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, COMMAND_HANDLER_f, "Set command parser options",
     &utlCmdSetCommandRecord_g},
    {"\003CONFIG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Set the script file that configures the system at the next start", &shellConfigSetRecord_g},
    {"\004DATE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Set the system date", &rtcSetDateTimeRecord_g},
    {"\004DHCP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, DHCP_f,
     "Modify a DHCP policy option, probe method or extended ID option", dhcpCmdSetTable_g},
    {"\003DVMRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, DVMRP_f, "Modify the configuration and reset a DVMRP interface",
     &dvmrpCmdSetRecord_g},
    {"\003ENCO", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ENCO_f,
     "Set key fields, compression channels or the Diffie-Hellman settings", &encoCmdSetRecord_g},
    {"\003ETH", EXACT_f, 0x62, UTL_CMD_KIND_RECORD, ETH_f, "Impose a maximum bandwidth limit or set the link speed",
     &ethSetRecord_g},
    {"\004GARP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, GARP_f,
     "Set the port parameters or timeout values of a GARP application", &garpCmdSetValue_g},
    {"\005IGMPSNOOPING", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, IP_f,
     "Set IGMP snooping fast leave or router mode", &ipgIgmpSnoopSetRecord_g},
    {"\003INSTALL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, INSTALL_f,
     "Set up release, GUI and patch information for use on restart", &installSetRecord_g},
    {"\003INTERFACE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Set the MTU value or the max link up/down traps in one minute", &intSetRecord_g},
    {"\002IP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, IP_f,
     "Change an IP address, route, filter, IGMP, MVR or other IP setting", ipgSetTable_g},
    {"\004LACP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, LACP_f,
     "Modify LACP port parameters, or set LACP priority", lacpCmdSetTable_g},
    {"\003LOADER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOADER_f, "Enter defaults for the load command to use",
     &loaderCmdSetRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Modify an output definition, filter, reception entry or UTC offset", &logCmdSetRecord_g},
    {"\004MAIL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MAIL_f,
     "Set the mail system host name and the SMTP server IP address", &mailSetRecord_g},
    {"\003MANAGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ASYN_f, "Set the semi-permanent manager asyn port",
     &asynSetManagerRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Change the configuration identifier and CIST and MSTI settings", mstpCmdSetTable_g},
    {"\003NTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, NTP_f, "Set the UTC offset the NTP client uses", &ntpSetRecord_g},
    {"\003BGP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, BGP_f,
     "Change a BGP peer, peer template, the back-off or a global BGP setting",
     bgpSetTable_g},
    {"\004OSPF", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, OSPF_f,
     "Change an OSPF area, interface, range, host, neighbour or general setting", ospfSetTable_g},
    {"\004PASSWORD", EXACT_f, 0x60, UTL_CMD_KIND_HANDLER, USER_f, "Change the password of the current user",
     userSetPasswordCommand},
    {"\003PHY", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TEST_f, "SET PHY", &tmPhySetRecord_g},
    {"\003PIM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PIM_f,
     "Set timer, logging, BSR/RP candidate or interface configuration", pim4CmdSetTable_g},
    {"\004PING", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, PING_f, "Enter defaults for the PING command to use",
     pingCmdSetPingTable_g},
    {UTL_GEN_KEYWORD_PKT, EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKTGEN_f, UTL_GEN_HELP_SET, &utlGenSetPktRecord_g},
    {"\003PKI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_SET, &pkiCmdSetRecord_g},
    {"\005PORTAUTH", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f,
     "Modify port authentication configuration", &paCmdSetValues_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "Modify RADIUS retries, deadtime and timeout settings", &radiusSetRecord_g},
    {"\004RSVP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RSVP_f,
     "Change an RSVP interface or an RSVP proxy entry", &rsvpCmdSetRecord_g},
    {"\003QOS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, QOS_MODULE_ID, "Change QoS objects and the QoS settings of ports",
     qosCmdSetTable_g},
    {"\003RTELNET", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TELNET_f,
     "Set whether reverse-telnet users log in before reaching the port", &telnetSetRtelnetRecord_g},
    {"\003SCRIPT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SCRIPT_f,
     "Change the contents of a script file while in command line mode", &scrSetRecord_g},
    {"\004SKEY", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SKEY_f,
     "Choose the method and hash of the one-time passwords SHOW SKEY lists", &skeySetRecord_g},
    {"\002SNMP", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, SNMP_f,
     "Modify the Simple Network Management Protocol configuration", snmpSetTable_g},
    {"\003SSH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSH_f, "Change the settings of the SSH server, client or users",
     &sshCmdSetRecord_g},
    {"\003SSL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSL_f, "Change the SSL session cache and debug settings",
     &sslCmdSetRecord_g},
    {"\004HTTP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, HTTP_f, "Set the security options for the HTTP server",
     &httpCmdSetRecord_g},
    {"\003GUI", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, GUI_f,
     "Set internal GUI variables. Not required for normal operation", &guiCmdSetRecord_g},
    {"\002STACK", EXACT_f, 0x52, UTL_CMD_KIND_RECORD, STACK_f, "Change the stacking settings of this unit",
     &stkCmdSetRecord_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, STP_f, "Set parameters used by Spanning Tree Algorithm",
     &stpCmdSetValue_g},
    {"\003SWITCH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SWITCH_f, "Set ageing timer, filters, mirroring, port(s), QoS, trunk group",
     switchCmdSetTable_g},
    {"\003SYSTEM", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SYSTEM_f, "Set general system information", setSystemTable_f},
    {"\004TACPLUS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TACP_f,
     "Set TACACS+ key, server and telnet permission information", tacpSetTable_g},
    {"\003TELNET", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TELNET_f,
     "Change the telnet server's port, limits and timeout, or the client's settings", &telnetSetRecord_g},
    {"\004TEST", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TEST_f, "Configure the test facility for burn-in tests",
     tmCmdSetTable_g},
    {"\004TIME", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Set the system time", &rtcSetDateTimeRecord_g},
    {"\003TRACE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, PING_f, "Enter defaults for the trace route command to use",
     &pingCmdSetTraceRecord_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, TRIGGER_f, "Modify the definition of a trigger",
     &trgCmdSetValues_g},
    // Open to every level: the command itself tells a user without manager
    // privilege that the defaults are the manager's.
    {"\002TTY", EXACT_f, 0x60, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Set the default values for TTY devices created for Telnet sessions", &ttyTtySetRecord_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f, "Change the security settings of user logins",
     &userSetRecord_g},
    {"\004VLAN", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VLAN_f,
     "Change VLANs from tagged to untagged, or from untagged to tagged", &vlanCmdSetRecord_g},
    {"\004VRRP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, VRRP_f,
     "Change the settings of a virtual router", &vrrpCmdSetRecord_g},
    {"\004ZOLT", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, ZOLT_f, "Change the settings for an ZOLT instance",
     &zoltCmdSetValue_g},
    END_f,
};

const utlCmdEntryT startTable_f[] = {
    {UTL_GEN_KEYWORD_PKT, EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, PKTGEN_f, UTL_GEN_HELP_START,
     utlGenStartPktHandler},
    END_f,
};

const utlCmdEntryT stopTable_f[] = {
    {"\004PING", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, PING_f, "STOP PING", pingCmdStopPing},
    {UTL_GEN_KEYWORD_PKT, EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, PKTGEN_f, UTL_GEN_HELP_STOP,
     utlGenStopPktHandler},
    {"\003TRACE", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, PING_f, "STOP TRACE", pingCmdStopTrace},
    END_f,
};

const utlCmdEntryT showSystemTable_f[] = {
    {"", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, SYSTEM_f, "Display general system information", sysShowSystemCmd},
    {"\003BOARDS", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, SYSTEM_f, "Display information about the unit's boards",
     sysBoardInfoShowCmd},
    {"\003COREDUMP", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, SYSTEM_f,
     "Display the memory sections and threads that a core dump holds", sysCoreDumpShowCmd},
    {"\003CPU", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, INSTALL_f, "Display information about CPU utilisation",
     &sysCpuShowRecord_g},
    {"\003ENVIRONMENT", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SYSTEM_f, "Display the environment monitoring status",
     &sysEnvStatusShowRecord_g},
    {"\003EXCEPTION", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, SYSTEM_f,
     "Display the exceptions the switch has recorded", sysExceptionShowCmd},
    {"\003EXCEPTIONLOG", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Display the devices that hold the exception log", &sysExceptionLogShowRecord_g},
    {"\003MEMORY", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, SYSTEM_f,
     "Display the memory of the unit and the share of it in use", sysMemoryShowCmd},
    {"\003PACKAGE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Display the release packages and their partitions",
     &pkgShowRecord_g},
    {"\003PROCESSPARTITION", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Display the process partitions, their memory use and their threads", &sysPartitionShowRecord_g},
    {"\002SERIALNUMBER", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SYSTEM_f, "Display the serial number of the unit",
     &sysSerialNumberShowRecord_g},
    END_f,
};

const utlCmdEntryT showTable_f[] = {
    {"\003ALIAS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TTY_f,
     "List the currently-defined aliases for long command sequences", &ttyAliasShowRecord_g},
    {"\003ASYN", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, ASYN_f,
     "Display the settings, summary, history or counters of asyn ports", &asynShowRecord_g},
    {"\004BOOTP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, BOOTP_f,
     "Display the current configuration of the BOOTP Relay Agent", bootpCmdShowTable_g},
    {"\003BUFFER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Display information about the memory buffers currently in use", &shoBufferShowRecord_g},
    {"\002CARD", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Display Card file system information",
     &fileCardShowRecord_g},
    {"\005CLASSIFIER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, CLASS_MODULE_ID, "Display classifier rules",
     &classCmdShowRecord_g},
    {"\003COMMAND", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, COMMAND_HANDLER_f, "Display the interactive command history",
     &utlCmdShowCommandRecord_g},
    {"\003CONFIG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Display the boot configuration file, or the running configuration", &shellConfigShowRecord_g},
    {"\003CPU", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, INSTALL_f, "Display information about CPU utilisation",
     shoCpuShowHandler},
    {"\003DEBUG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Display settings and counters that are of use to customer support", &shellDebugShowRecord_g},
    {"\004DHCP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, DHCP_f,
     "Display general, client, policy or address range information", dhcpCmdShowTable_g},
    {"\003DVMRP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, DVMRP_f,
     "Display routing status, interfaces, counters or other information", dvmrpCmdShowTable_g},
    {"\003ENCO", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, ENCO_f,
     "Display the encryption engine's settings, channels, counters and keys", &encoCmdShowRecord_g},
    {"\003ETH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ETH_f,
     "Display config, counters, macaddress, receive addresses, or state", &ethShowRecord_g},
    {"\002FILE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, FILE_f, "List the files in the file subsystem",
     &fileShowRecord_g},
    {"\003FLASH", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, FILE_f, "Display Flash file system information",
     fileShowFlashCmd},
    {"\004GARP", EXACT_f, 0x00, UTL_CMD_KIND_VALUE_TABLE, GARP_f,
     "Display Generic Attribute Registration Protocol information", &garpCmdShowValue_g},
    {"\005IGMPSNOOPING", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, IP_f,
     "Display IGMP snooping groups, counters or router addresses", &ipgIgmpSnoopShowRecord_g},
    {"\003INSTALL", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER, INSTALL_f, "Display the system install information",
     installShowCmd},
    {"\003INTERFACE", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f,
     "Display the contents of the interface MIB or counters", &intShowRecord_g},
    {"\002IP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, IP_f,
     "Display IP address, route, filter, IGMP or other IP settings", ipgShowTable_g},
    {"\004LACP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, LACP_f,
     "Display LACP status, ports, counters or current trunks", lacpCmdShowTable_g},
    {"\004LDAP", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LDAP_f,
     "Display the LDAP client, its open requests or its debugging", &ldapShowRecord_g},
    {"\003LOADER", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, LOADER_f,
     "Display the default values and the progress of the current load", &loaderCmdShowRecord_g},
    {"\003LOG", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, LOG_f,
     "Display log messages, counters, output, queues, receive or status", &logShowRecord_g},
    {"\004MAIL", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, MAIL_f,
     "Display the current configuration and any queued email messages", &mailShowRecord_g},
    {"\003MANAGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, ASYN_f, "Display the semi-permanent manager asyn port",
     &asynShowManagerRecord_g},
    {"\003MSTP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, MSTP_f,
     "Display MSTP settings, trees, ports, counters and debugging", mstpCmdShowTable_g},
    {"\003NTP", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, NTP_f, "Display the NTP configuration and counters",
     &ntpShowRecord_g},
    {"\003BGP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, BGP_f,
     "Display BGP settings, peers, templates, routes and counters", bgpShowTable_g},
    {"\004OSPF", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, OSPF_f,
     "Display OSPF settings, state, link-state database and timers", ospfShowTable_g},
    {"\003NVS", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, FILE_f,
     "Display Non-Volatile Storage file system information", fileShowNvsCmd},
    {"\003PATCH", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER_END, LOADER_f,
     "Display patch files stored in NVS and FLASH, if any", loaderCmdShowPatch},
    {"\003PHY", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, TEST_f, "SHOW PHY", &tmPhyShowRecord_g},
    {"\003PIM", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, PIM_f, "Display PIM status, settings and counters",
     pim4CmdShowTable_g},
    {"\004PING", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, PING_f,
     "Display PING configuration and results of the latest PING command", pingCmdShowPingTable_g},
    {UTL_GEN_KEYWORD_PKT, EXACT_f, 0x02, UTL_CMD_KIND_HANDLER_END, PKTGEN_f, UTL_GEN_HELP_SHOW,
     utlGenShowPktHandler},
    {"\003PKI", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, PKI_f, PKI_CMD_HELP_SHOW, &pkiCmdShowRecord_g},
    {"\005PORTAUTH", EXACT_f, 0x00, UTL_CMD_KIND_VALUE_TABLE, PORTAUTH_f, "Display port authentication information",
     &paCmdShowValues_g},
    {"\003RADIUS", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, RADIUS_f,
     "Display information about the RADIUS configuration", &radiusShowRecord_g},
    {"\004RSVP", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, RSVP_f,
     "Display RSVP state, counters, interfaces, path and reservation state or the proxy agent", &rsvpCmdShowRecord_g},
    {"\003QOS", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, QOS_MODULE_ID,
     "Display QoS objects, maps, ports, port groups, counters and the fabric", qosCmdShowTable_g},
    {"\003SCRIPT", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SCRIPT_f,
     "Display the list of scripts, or the contents of the script file", &scrShowRecord_g},
    {"\003SESSIONS", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER, TTY_f,
     "Display the status of the five sessions for a port or Telnet login", ttyCmdSessionsShow},
    // The list's pass phrase is asked on the session that typed it.
    {"\004SKEY", EXACT_f, 0x50, UTL_CMD_KIND_RECORD, SKEY_f,
     "Display the S/KEY settings, or compute a list of one-time passwords", &skeyShowRecord_g},
    {"\002SNMP", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, SNMP_f,
     "Display Simple Network Management Protocol configuration or status", snmpShowTable_g},
    {"\003SSH", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SSH_f, "Display the status, sessions, users or counters of Secure Shell",
     &sshCmdShowRecord_g},
    {"\003SSL", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SSL_f, "Display the SSL configuration, counters or sessions",
     &sslCmdShowRecord_g},
    {"\004HTTP", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, HTTP_f,
     "Display the current state of the HTTP client or server", &httpCmdShowRecord_g},
    {"\003GUI", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, GUI_f,
     "Display the GUI's status and information about the resource file", &guiCmdShowRecord_g},
    {"\002STACK", EXACT_f, 0x52, UTL_CMD_KIND_TABLE, STACK_f, "Display stacking information, counters or records",
     stkCmdShowTable_g},
    {"\003STP", EXACT_f, 0x02, UTL_CMD_KIND_VALUE_TABLE, STP_f, "Display information about the Spanning Tree Protocol",
     &stpCmdShowValue_g},
    {"\003SWITCH", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, SWITCH_f, "Display configuration information for the switch functions",
     switchCmdShowTable_g},
    {"\002SYSTEM", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, SYSTEM_f, "Display general system information",
     showSystemTable_f},
    {"\004TIME", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SYSTEM_f, "Display the system time", &rtcShowTimeRecord_g},
    {"\003TACACS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, USER_f, "Display the TACACS servers or debug options",
     userTacacsShowTable_g},
    {"\004TACPLUS", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, TACP_f, "Display information about the TACACS+ configuration",
     tacpShowTable_g},
    {"\003TCP", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, TCP_f,
     "Display the TCP MIB, counters and connections, or one connection", &tcpShowRecord_g},
    {"\003TELNET", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, TELNET_f, "Display the telnet module's configuration",
     &telnetShowRecord_g},
    {"\004TEST", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, TEST_f, "Display the unit test status and results", tmCmdShowTable_g},
    {"\003TRACE", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, PING_f,
     "Display TRACE configuration and results of the latest command", pingCmdShowTraceTable_g},
    {"\004TRIGGER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, TRIGGER_f,
     "Display general trigger settings, or info about specific triggers", &trgCmdShowRecord_g},
    {"\002TTY", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, ASYN_f,
     "Display information about one or all of the TTY devices present", &ttyTtyShowRecord_g},
    {"\003USER", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, USER_f,
     "Display the user accounts, or the security settings of user logins", &userShowRecord_g},
    {"\004VLAN", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, VLAN_f,
     "Display information about the specified VLAN or the debug mode", &vlanCmdShowRecord_g},
    {"\004VRRP", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, VRRP_f,
     "Display the virtual routers, their settings and counters", &vrrpCmdShowRecord_g},
    {"\004ZOLT", EXACT_f, 0x00, UTL_CMD_KIND_VALUE_TABLE, ZOLT_f, "Display information about an ZOLT instance, counters or debug",
     &zoltCmdShowValue_g},
    END_f,
};


}  // namespace

const utlCmdEntryT utlCmdVerbTable_g[UTL_CMD_VERB_COUNT + 1] = {
    {"\003ACTIVATE", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Cause an action to be taken immediately",
     activateTable_f},
    {"\003ADD", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Add new items to existing objects or instances", addTable_f},
    {"\002CLEAR", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0,
     "Erase memory (NVS or FLASH) totally - use with extreme caution!", clearTable_f},
    {"\001CONNECT", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER, TERMINAL_SERVER_f,
     "Connect to a named Telnet or interactive host service or asyn port", ttyCmdConnect},
    {"\003COPY", EXACT_f, 0x82, UTL_CMD_KIND_HANDLER, TTY_f, "Copy a file in NVS or FLASH memory", fileCopyCmd},
    {"\003CREATE", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Make a new object or new instance of an object",
     createTable_f},
    {"\005DEACTIVATE", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Cause an action in progress to stop immediately",
     deactivateTable_f},
    {"\003DELETE", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Remove items from existing objects or instances",
     deleteTable_f},
    {"\004DESTROY", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Remove an object or an instance of an object",
     destroyTable_f},
    {"\003DISABLE", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0,
     "Suspend the operation of an object but keep its configuration", disableTable_f},
    {"\001DISCONNECT", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER, TTY_f,
     "Terminate a session to a Telnet or interactive host service", ttyCmdDisconnect},
    {"\002EDIT", EXACT_f, 0x52, UTL_CMD_KIND_HANDLER, TTY_f, "Invoke the built-in text editor to edit a file",
     editCommand},
    {"\003ENABLE", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, 0, "Allow an object to enter its operational state",
     enableTable_f},
    {"\004FINGER", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, FINGER_f,
     "Send a finger query to the finger server on the specified host", &fingerFingerRecord_g},
    {"\003FLUSH", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, LOG_f,
     "Force the queue of log messages to be processed and emptied", flushTable_f},
    {"\001HELP", EXACT_f, 0x50, UTL_CMD_KIND_HANDLER, SYSTEM_f, "Display online help for the command line interface",
     helpCmd},
    {"\003LOAD", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, LOADER_f,
     "Transfer a file from a remote server to FLASH or NVS memory", loaderCmdLoadTable_g},
    {"\005LOGIN", EXACT_f, 0x50, UTL_CMD_KIND_HANDLER, USER_f,
     "Log on to the CLI and be authenticated as an authorised user", userLoginCommand},
    {"\002LOGOFF", EXACT_f, 0x50, UTL_CMD_KIND_HANDLER_END, USER_f,
     "Log out of the CLI, to prevent unauthorised access to the CLI", userLogoffCommand},
    {"\005LOGON", EXACT_f, 0x50, UTL_CMD_KIND_HANDLER, USER_f,
     "Log in to the CLI and be authenticated as an authorised user", userLoginCommand},
    {"\002LOGOUT", EXACT_f, 0x50, UTL_CMD_KIND_HANDLER_END, USER_f,
     "Log off the CLI, to prevent unauthorised access to the CLI", userLogoffCommand},
    {"\004MAIL", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, MAIL_f, "Send an SMTP email message to a specified email address",
     &mailMailRecord_g},
    {"\004PING", EXACT_f, 0x60, UTL_CMD_KIND_RECORD, PING_f, "PING an IP, IPv6, IPX, OSI or AppleTalk address",
     &pingCmdPingRecord_g},
    {"\003PURGE", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Clear a module's configurable data and disable it",
     purgeTable_f},
    {"\001RECONNECT", EXACT_f, 0x00, UTL_CMD_KIND_HANDLER, TTY_f,
     "Switch between active connections to Telnet or host services", ttyCmdReconnect},
    {"\003RENAME", EXACT_f, 0x02, UTL_CMD_KIND_HANDLER, TTY_f, "Rename an existing file in NVS or FLASH memory",
     fileRenameCmd},
    {"\005RESET", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Restore a module or interface to its initial configuration",
     resetTable_f},
    {"\007RESTART", EXACT_f, 0x02, UTL_CMD_KIND_RECORD, SYSTEM_f, "Perform a cold or warm restart of the device",
     &sysRestartRecord_g},
    {"\003RTELNET", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, TELNET_f,
     "Use remote telnet to connect to an asyn port and control it", &telnetRtelnetRecord_g},
    {"\003SET", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, 0, "Change the values of existing parameter settings", setTable_f},
    {"\002SHOW", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, 0, "Display states and settings of all parameters and objects",
     showTable_f},
    {"\003SSH", EXACT_f, 0x00, UTL_CMD_KIND_RECORD, SSH_f, "Use Secure Shell to log into a remote device securely",
     &sshCmdClientRecord_g},
    {"\004START", EXACT_f, 0x02, UTL_CMD_KIND_TABLE, 0, "Start the packet generator for diagnostic purposes",
     startTable_f},
    {"\002STOP", EXACT_f, 0x00, UTL_CMD_KIND_TABLE, 0, "Terminate a current ping, trace route, or packet generator",
     stopTable_f},
    {"\003TELNET", EXACT_f, 0x50, UTL_CMD_KIND_RECORD, TELNET_f, "Use Telnet to login to a remote device",
     &telnetTelnetRecord_g},
    {"\003TRACE", EXACT_f, 0x60, UTL_CMD_KIND_RECORD, PING_f,
     "Use trace route to see what path packets take to a destination", &pingCmdTraceRecord_g},
    {"\003UPLOAD", EXACT_f, 0x62, UTL_CMD_KIND_TABLE, LOADER_f,
     "Transfer a file from FLASH or NVS memory to a remote server", loaderCmdUploadTable_g},
    END_f,
};
