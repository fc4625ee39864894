// The module ids' display and short names, and the module table's slots
// filled so far.
#include "sysmod.h"

#include "bgp.h"
#include "bootp.h"
#include "classcmd.h"
#include "cmd.h"
#include "dhcp.h"
#include "dvmrp.h"
#include "enco.h"
#include "encocmd.h"
#include "ssh.h"
#include "sslmain.h"
#include "ethcmd.h"
#include "fing.h"
#include "garp.h"
#include "garpcmd.h"
#include "garpgui.h"
#include "gui.h"
#include "guimodobj.h"
#include "hostrec.h"
#include "http.h"
#include "ipg.h"
#include "ipggui.h"
#include "lacp.h"
#include "ldap.h"
#include "loader.h"
#include "loader_cmd.h"
#include "if_table.h"
#include "log.h"
#include "logcmd.h"
#include "mail.h"
#include "mstpgui.h"
#include "mstpint.h"
#include "ntp.h"
#include "ping.h"
#include "pingcmd.h"
#include "pingpoll.h"
#include "pim.h"
#include "pimgui.h"
#include "pki.h"
#include "qosgui.h"
#include "qosmsg.h"
#include "qosshow.h"
#include "rmon.h"
#include "rsvp.h"
#include "scr.h"
#include "shim_adpt_corswapm.h"
#include "ospfcfg.h"
#include "paint.h"
#include "ospfmain.h"
#include "portcmd.h"
#include "shim_asyn.h"
#include "shim_file.h"
#include "skey.h"
#include "snmp_agent.h"
#include "snmp_gui.h"
#include "stkapi.h"
#include "stkcmd.h"
#include "stp.h"
#include "stpgui.h"
#include "swicmd.h"
#include "swigui.h"
#include "tacp.h"
#include "switch.h"
#include "swiporttrg.h"
#include "sys.h"
#include "tcp.h"
#include "telnet.h"
#include "tm.h"
#include "trg.h"
#include "trgshow.h"
#include "tty.h"
#include "user.h"
#include "userrad.h"

#include "utlcmd.h"
#include "vlan.h"
#include "vlancmd.h"
#include "vlangui.h"
#include "vrrp.h"
#include "zolt.h"
#include "zoltcmd.h"

const char *const moduleNames_g[MODULE_COUNT] = {
    /*   0 */ "Unused",
    /*   1 */ "Nodecode",
    /*   2 */ "Frame relay",
    /*   3 */ "PPP",
    /*   4 */ "Appletalk",
    /*   5 */ "IP",
    /*   6 */ "IPX",
    /*   7 */ "SYN drivers",
    /*   8 */ "DECnet",
    /*   9 */ "Develop 1",
    /*  10 */ "Develop 2",
    /*  11 */ "Develop 3",
    /*  12 */ "Develop 4",
    /*  13 */ "X.25",
    /*  14 */ "Q.931",
    /*  15 */ "LLE drivers",
    /*  16 */ "DLL",
    /*  17 */ "LAPB",
    /*  18 */ "Test",
    /*  19 */ "LAPD",
    /*  20 */ "STT",
    /*  21 */ "Stream ports",
    /*  22 */ "TCP",
    /*  23 */ "ETH",
    /*  24 */ "Perm assignments",
    /*  25 */ "Terminal server",
    /*  26 */ "LPD",
    /*  27 */ "Bridge",
    /*  28 */ "Compression",
    /*  29 */ "Token Ring",
    /*  30 */ "X.25 DTE",
    /*  31 */ "Flash memory",
    /*  32 */ "Switching",
    /*  33 */ "Telnet",
    /*  34 */ "System",
    /*  35 */ "Command Handler",
    /*  36 */ "TTY",
    /*  37 */ "ISDN Call Control",
    /*  38 */ "MIOX",
    /*  39 */ "BOOTP",
    /*  40 */ "NTP",
    /*  41 */ "BRI driver",
    /*  42 */ "PRI driver",
    /*  43 */ "Asyn",
    /*  44 */ "Encryption",
    /*  45 */ "User",
    /*  46 */ "ASYN Call Control",
    /*  47 */ "ASYN",
    /*  48 */ "LOADER",
    /*  49 */ "INSTALL",
    /*  50 */ "OSPF",
    /*  51 */ "RADIUS",
    /*  52 */ "GRE",
    /*  53 */ "Triggers",
    /*  54 */ "Script",
    /*  55 */ "TDM",
    /*  56 */ "File",
    /*  57 */ "Log",
    /*  58 */ "Ping",
    /*  59 */ "SNMP",
    /*  60 */ "SCC driver",
    /*  61 */ "PBX handler",
    /*  62 */ "Sec Associations",
    /*  63 */ "SYNC Call Control",
    /*  64 */ "NAT",
    /*  65 */ "CTI",
    /*  66 */ "IPv6",
    /*  67 */ "L2TP",
    /*  68 */ "ATM",
    /*  69 */ "Hostrec",
    /*  70 */ "DHCP",
    /*  71 */ "INT",
    /*  72 */ "DMP",
    /*  73 */ "ENCO",
    /*  74 */ "STAR",
    /*  75 */ "SSH",
    /*  76 */ "RSVP",
    /*  77 */ "Firewall",
    /*  78 */ "Mail",
    /*  79 */ "TPAD",
    /*  80 */ "ENZ",
    /*  81 */ "IPSEC",
    /*  82 */ "ISAKMP",
    /*  83 */ "Finger",
    /*  84 */ "HTTP",
    /*  85 */ "DCP",
    /*  86 */ "RMON",
    /*  87 */ "L3 switch",
    /*  88 */ "VRRP",
    /*  89 */ "VLAN",
    /*  90 */ "PCI",
    /*  91 */ "GARP",
    /*  92 */ "STP",
    /*  93 */ "GUI",
    /*  94 */ "OSI",
    /*  95 */ "PKI",
    /*  96 */ "LDAP",
    /*  97 */ "PIM",
    /*  98 */ "DVMRP",
    /*  99 */ "QOS",
    /* 100 */ "CLASSIFR",
    /* 101 */ "SYSR",
    /* 102 */ "SWK",
    /* 103 */ "BGP",
    /* 104 */ "LB",
    /* 105 */ "PIM6",
    /* 106 */ "Compact Flash",
    /* 107 */ "ALARM",
    /* 108 */ "SSL",
    /* 109 */ "DS3",
    /* 110 */ "VoIP",
    /* 111 */ "TACP",
    /* 112 */ "SKEY",
    /* 113 */ "UPNP",
    /* 114 */ "SW56",
    /* 115 */ "SWCX",
    /* 116 */ "SWMX",
    /* 117 */ "DHCP6",
    /* 118 */ "PORTAUTH",
    /* 119 */ nullptr,
    /* 120 */ "Stack",
    /* 121 */ "ADSL",
    /* 122 */ "LACP",
    /* 123 */ "Software QoS",
    /* 124 */ "MSTP",
    /* 125 */ nullptr,
    /* 126 */ nullptr,
    /* 127 */ "SWNP",
    /* 128 */ "EZDRV",
    /* 129 */ nullptr,
    /* 130 */ nullptr,
    /* 131 */ nullptr,
    /* 132 */ nullptr,
    /* 133 */ nullptr,
    /* 134 */ nullptr,
    /* 135 */ nullptr,
    /* 136 */ "ZOLT",
    /* 137 */ nullptr,
    /* 138 */ nullptr,
    /* 139 */ nullptr,
    /* 140 */ "PVSTP",
};

const char *const moduleShortNames_g[MODULE_COUNT] = {
    /*   0 */ "-",
    /*   1 */ "NC",
    /*   2 */ "FR",
    /*   3 */ "PPP",
    /*   4 */ "Aptl",
    /*   5 */ "IP",
    /*   6 */ "IPX",
    /*   7 */ "SYN",
    /*   8 */ "DNT",
    /*   9 */ "Dev1",
    /*  10 */ "Dev2",
    /*  11 */ "Dev3",
    /*  12 */ "Dev4",
    /*  13 */ "X.25",
    /*  14 */ "Q931",
    /*  15 */ "LLE",
    /*  16 */ "DLL",
    /*  17 */ "LAPB",
    /*  18 */ "Test",
    /*  19 */ "LAPD",
    /*  20 */ "STT",
    /*  21 */ "Strm",
    /*  22 */ "TCP",
    /*  23 */ "ETH",
    /*  24 */ "Perm",
    /*  25 */ "TSER",
    /*  26 */ "LPD",
    /*  27 */ "BRG",
    /*  28 */ "Comp",
    /*  29 */ "RING",
    /*  30 */ "X25T",
    /*  31 */ "Flsh",
    /*  32 */ "Swtc",
    /*  33 */ "TELN",
    /*  34 */ "SYS",
    /*  35 */ "CH",
    /*  36 */ "TTY",
    /*  37 */ "ISDN",
    /*  38 */ "MIOX",
    /*  39 */ "BOOT",
    /*  40 */ "NTP",
    /*  41 */ "BRI",
    /*  42 */ "PRI",
    /*  43 */ "ASYN",
    /*  44 */ "ENCR",
    /*  45 */ "USER",
    /*  46 */ "ACC",
    /*  47 */ "ASYN",
    /*  48 */ "Load",
    /*  49 */ "INST",
    /*  50 */ "OSPF",
    /*  51 */ "RADI",
    /*  52 */ "GRE",
    /*  53 */ "TRG",
    /*  54 */ "SCR",
    /*  55 */ "TDM",
    /*  56 */ "File",
    /*  57 */ "Log",
    /*  58 */ "Ping",
    /*  59 */ "SNMP",
    /*  60 */ "SCC",
    /*  61 */ "PBX",
    /*  62 */ "SA",
    /*  63 */ "SYCC",
    /*  64 */ "NAT",
    /*  65 */ "CTI",
    /*  66 */ "IPv6",
    /*  67 */ "L2TP",
    /*  68 */ "ATM",
    /*  69 */ "HRM",
    /*  70 */ "DHCP",
    /*  71 */ "INT",
    /*  72 */ "DMP",
    /*  73 */ "ENCO",
    /*  74 */ "STAR",
    /*  75 */ "SSH",
    /*  76 */ "RSVP",
    /*  77 */ "Fire",
    /*  78 */ "Mail",
    /*  79 */ "TPAD",
    /*  80 */ "ENZ",
    /*  81 */ "IPSC",
    /*  82 */ "IKMP",
    /*  83 */ "FING",
    /*  84 */ "HTTP",
    /*  85 */ "DCP",
    /*  86 */ "RMON",
    /*  87 */ "SWI",
    /*  88 */ "VRRP",
    /*  89 */ "VLAN",
    /*  90 */ "PCI",
    /*  91 */ "GARP",
    /*  92 */ "STP",
    /*  93 */ "GUI",
    /*  94 */ "OSI",
    /*  95 */ "PKI",
    /*  96 */ "LDAP",
    /*  97 */ "PIM",
    /*  98 */ "DVMRP",
    /*  99 */ "QOS",
    /* 100 */ "CLASSIFR",
    /* 101 */ "SYSR",
    /* 102 */ "SWK",
    /* 103 */ "BGP",
    /* 104 */ "LB",
    /* 105 */ "PIM6",
    /* 106 */ "Cfl",
    /* 107 */ "Alrm",
    /* 108 */ "SSL",
    /* 109 */ "DS3",
    /* 110 */ "VoIP",
    /* 111 */ "TACP",
    /* 112 */ "SKEY",
    /* 113 */ "UPNP",
    /* 114 */ "SW56",
    /* 115 */ "SWCX",
    /* 116 */ "SWMX",
    /* 117 */ "DHCP6",
    /* 118 */ "PA",
    /* 119 */ "M8272",
    /* 120 */ "STACK",
    /* 121 */ "ADSL",
    /* 122 */ "LACP",
    /* 123 */ "SQOS",
    /* 124 */ "MSTP",
    /* 125 */ nullptr,
    /* 126 */ nullptr,
    /* 127 */ "SWNP",
    /* 128 */ "EZDRV",
    /* 129 */ nullptr,
    /* 130 */ nullptr,
    /* 131 */ nullptr,
    /* 132 */ nullptr,
    /* 133 */ nullptr,
    /* 134 */ nullptr,
    /* 135 */ nullptr,
    /* 136 */ "ZOLT",
    /* 137 */ nullptr,
    /* 138 */ nullptr,
    /* 139 */ nullptr,
    /* 140 */ "PVSTP",
};

bool moduleShortNameGet(const char **name, uint32_t module)
{
    if (module > MODULE_ID_MAX) {
        *name = nullptr;
        return false;
    }
    *name = moduleShortNames_g[module];
    return true;
}

// Initialisers and the other slots are filled as their modules arrive.
const moduleEntryT moduleTable_g[MODULE_COUNT] = {
    /*   0 */ {},
    /*   1 */ {},
    /*   2 */ {},
    /*   3 */ {},
    /*   4 */ {},
    /*   5 */ {ipgModuleStart, nullptr, ipgConfigWrite, ipgPurge, nullptr, ipgGuiDispatch},
    /*   6 */ {},
    /*   7 */ {},
    /*   8 */ {},
    /*   9 */ {},
    /*  10 */ {},
    /*  11 */ {},
    /*  12 */ {},
    /*  13 */ {},
    /*  14 */ {},
    /*  15 */ {},
    /*  16 */ {},
    /*  17 */ {},
    /*  18 */ {tmInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  19 */ {},
    /*  20 */ {},
    /*  21 */ {},
    /*  22 */ {tcpInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  23 */ {ethModuleInit, nullptr, ethConfigWrite, nullptr, nullptr, ethGuiPageGet},
    /*  24 */ {},
    /*  25 */ {},
    /*  26 */ {},
    /*  27 */ {},
    /*  28 */ {},
    /*  29 */ {},
    /*  30 */ {},
    /*  31 */ {},
    /*  32 */ {},
    /*  33 */ {telnetModuleInit, nullptr, telnetConfigWrite, telnetModulePurge, nullptr, telnetGuiPage},
    /*  34 */ {sysInitialise, nullptr, sysConfigWrite, nullptr, sysTriggerHandler, nullptr},
    /*  35 */ {cmdInitialise, nullptr, utlCmdConfigWrite, nullptr, nullptr, nullptr},
    /*  36 */ {[] { ttyModuleInit(); }, nullptr, ttyConfigWrite, [] { ttyModulePurge(); }, nullptr, nullptr},
    /*  37 */ {},
    /*  38 */ {},
    /*  39 */ {bootpRelayInit, nullptr, bootpConfigOutput, [] { bootpRelayPurge(); }, nullptr, nullptr},
    /*  40 */ {ntpInit, nullptr, ntpConfigWrite, [] { ntpPurge(); }, nullptr, ntpGuiDispatch},
    /*  41 */ {},
    /*  42 */ {},
    /*  43 */ {[] { asynPortModuleInitialise(); }, nullptr, asynPortConfigWrite, asynPortModulePurge,
               nullptr, nullptr},
    /*  44 */ {},
    /*  45 */ {[] { userModuleInit(); }, nullptr, userConfigWrite, [] { userPurge(); }, nullptr, userGuiPage},
    /*  46 */ {},
    /*  47 */ {[] { asynShimInitialise(); }, nullptr, nullptr, nullptr, nullptr,
               asynGuiPageDispatch},
    /*  48 */ {loaderInit, nullptr, loaderConfigWrite, loaderPurge, nullptr, loaderGuiPage},
    /*  49 */ {},
    /*  50 */ {ospfInit, nullptr, ospfCfgWrite,
               [] {
                   ospfPauseEnter();
                   ospfPurge();
                   ospfPauseLeave();
               },
               nullptr, ospfGuiPage},
    /*  51 */ {radiusInit, nullptr, [](uint16_t handle, uint8_t) { radiusConfigWrite(handle); }, radiusPurge,
               nullptr, nullptr},
    /*  52 */ {},
    /*  53 */ {trgInit, nullptr, trgConfigWriteSlot, nullptr, nullptr, trgGuiPageSlot},
    /*  54 */ {scrModuleInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  55 */ {},
    /*  56 */ {fileModuleInit, nullptr, nullptr, nullptr, nullptr, fileGuiPageSlot},
    /*  57 */ {logModuleInit, nullptr, logConfigWrite, nullptr, nullptr, logGuiPageDispatch},
    /*  58 */ {pingInit, nullptr, pingConfigWrite, pingPurgeAll, pingTriggerHandler, pingGuiPage},
    /*  59 */ {snmpInit, nullptr, snmpConfigWrite, nullptr, nullptr, snmpGuiObjectsGet},
    /*  60 */ {},
    /*  61 */ {},
    /*  62 */ {},
    /*  63 */ {},
    /*  64 */ {},
    /*  65 */ {},
    /*  66 */ {},
    /*  67 */ {},
    /*  68 */ {},
    /*  69 */ {hrInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  70 */ {dhcpInit, nullptr, dhcpConfigWrite, nullptr, nullptr, [](uint8_t page) { return dhcpGuiPage(page); }},
    /*  71 */ {nullptr, nullptr, intConfigWrite, nullptr, nullptr, nullptr},
    /*  72 */ {},
    /*  73 */ {encoModuleInit, nullptr, encoConfigWrite, nullptr, nullptr, encoGuiHandler},
    /*  74 */ {},
    /*  75 */ {sshInitialise, nullptr, sshConfigWrite, nullptr, nullptr, nullptr},
    /*  76 */ {rsvpInit, nullptr, rsvpConfigWrite, nullptr, nullptr, nullptr},
    /*  77 */ {},
    /*  78 */ {mailModuleInit, nullptr, mailConfigWrite, nullptr, nullptr, mailGuiPage},
    /*  79 */ {},
    /*  80 */ {},
    /*  81 */ {},
    /*  82 */ {},
    /*  83 */ {fingerModuleInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  84 */ {httpModuleInit, nullptr, httpConfigWrite, nullptr, nullptr, nullptr},
    /*  85 */ {},
    /*  86 */ {rmonInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  87 */ {switchInitialise, nullptr, switchConfigWrite, nullptr, switchLinkTriggerHandler,
               switchGuiMakeObjectInfo},
    /*  88 */ {vrrpInit, nullptr, vrrpConfigOutput, nullptr, vrrpTriggerHandler, nullptr},
    /*  89 */ {vlanInit, nullptr, vlanConfigWrite, nullptr, nullptr, vlanGuiPageGet},
    /*  90 */ {},
    /*  91 */ {garpModuleInit, nullptr, garpConfigWrite, nullptr, nullptr, garpGuiPage},
    /*  92 */ {stpInit, nullptr, stpConfigWrite, nullptr, nullptr, stpGuiPage},
    /*  93 */ {guiModuleInit, nullptr, guiConfigWrite, nullptr, nullptr, guiModuleObjectsBuild},
    /*  94 */ {},
    /*  95 */ {pkiInit, nullptr, pkiConfigWrite, nullptr, nullptr, nullptr},
    /*  96 */ {ldapInit, nullptr, nullptr, nullptr, nullptr, nullptr},
    /*  97 */ {pim4Init, nullptr, [](uint16_t handle, uint8_t) { pim4ConfigWrite(handle); }, nullptr, nullptr,
               pim4GuiDispatch},
    /*  98 */ {dvmrpInit, nullptr, [](uint16_t handle, uint8_t) { dvmrpConfigWrite(handle); }, dvmrpPurge, nullptr,
               dvmrpGuiPage},
    /*  99 */ {qosModuleInit, nullptr, qosPrintConfig, qosModulePurge, nullptr, qosGuiPage},
    /* 100 */ {classInit, nullptr, classConfigWrite, nullptr, nullptr, classGuiPage},
    /* 101 */ {},
    /* 102 */ {},
    /* 103 */ {bgpMainInit, nullptr, bgpConfigWrite, nullptr, bgpTrgHandler, nullptr},
    /* 104 */ {},
    /* 105 */ {},
    /* 106 */ {},
    /* 107 */ {},
    /* 108 */ {sslInit, nullptr, sslConfigWrite, nullptr, nullptr, nullptr},
    /* 109 */ {},
    /* 110 */ {},
    /* 111 */ {tacpInit, nullptr, [](uint16_t handle, uint8_t) { tacpConfigWrite(handle); }, nullptr, nullptr, nullptr},
    /* 112 */ {skeyInit, nullptr, [](uint16_t handle, uint8_t) { skeyConfigOutput(handle); }, nullptr, nullptr, nullptr},
    /* 113 */ {},
    /* 114 */ {},
    /* 115 */ {},
    /* 116 */ {},
    /* 117 */ {},
    /* 118 */ {paInit, nullptr, paConfigWrite, nullptr, nullptr, paGuiPageBuild},
    /* 119 */ {},
    /* 120 */ {stkMainInitialise, nullptr, stkCmdConfigWrite, nullptr, nullptr, stkMainGuiPage},
    /* 121 */ {},
    /* 122 */ {lacpMainInitialise, nullptr, lacpGenerateConfigCommands, nullptr, nullptr, lacpGuiPageDispatch},
    /* 123 */ {},
    /* 124 */ {mstpInitialise, nullptr, mstpConfigWrite, nullptr, nullptr, mstpGuiPage},
    /* 125 */ {},
    /* 126 */ {},
    /* 127 */ {},
    /* 128 */ {},
    /* 129 */ {},
    /* 130 */ {},
    /* 131 */ {},
    /* 132 */ {},
    /* 133 */ {},
    /* 134 */ {},
    /* 135 */ {},
    /* 136 */ {zoltModuleInit, nullptr, zoltConfigWrite, nullptr, nullptr, nullptr},
    /* 137 */ {},
    /* 138 */ {},
    /* 139 */ {},
    /* 140 */ {},
};
