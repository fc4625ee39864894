// What the port-authentication GUI page builders share: the field numbers,
// the page's text slots, the walks that survive a yield, and the fields
// several pages send alike. The pages only read the records; a builder
// yields after each object of a per-record page, and commands may destroy
// records meanwhile, so a walk keeps its place by key and looks the next
// record up afresh.
#pragma once

#include <cstdint>

#include "if_table.h"
#include "paint.h"

// Field numbers (the same number means the same thing on every page).
inline constexpr uint32_t PA_GUI_KEY = 101;
inline constexpr uint32_t PA_GUI_SYSTEM_CONTROL = 102;
inline constexpr uint32_t PA_GUI_USER_NAME = 103;
inline constexpr uint32_t PA_GUI_PASSWORD = 104;
inline constexpr uint32_t PA_GUI_METHOD = 105;
inline constexpr uint32_t PA_GUI_ENCRYPTION = 106;
inline constexpr uint32_t PA_GUI_PORT_NAME = 107;
inline constexpr uint32_t PA_GUI_MACBASED_PORT = 108;
inline constexpr uint32_t PA_GUI_HELD_PERIOD = 109;
inline constexpr uint32_t PA_GUI_AUTH_PERIOD = 110;
inline constexpr uint32_t PA_GUI_START_PERIOD = 111;
inline constexpr uint32_t PA_GUI_MAX_START = 112;
inline constexpr uint32_t PA_GUI_PAE_STATE = 113;
inline constexpr uint32_t PA_GUI_CAPABILITY = 114;
inline constexpr uint32_t PA_GUI_CREDENTIALS = 115;
inline constexpr uint32_t PA_GUI_CONTROL_SHOWN = 116;
inline constexpr uint32_t PA_GUI_MODE = 117;
inline constexpr uint32_t PA_GUI_QUIET_PERIOD = 118;
inline constexpr uint32_t PA_GUI_TX_PERIOD = 119;
inline constexpr uint32_t PA_GUI_SUPP_TIMEOUT = 120;
inline constexpr uint32_t PA_GUI_SERVER_TIMEOUT = 121;
inline constexpr uint32_t PA_GUI_MAX_REQ = 122;
inline constexpr uint32_t PA_GUI_REAUTH_MAX = 123;
inline constexpr uint32_t PA_GUI_REAUTH_PERIOD = 124;
inline constexpr uint32_t PA_GUI_REAUTH_ENABLED = 125;
inline constexpr uint32_t PA_GUI_MAC = 126;
inline constexpr uint32_t PA_GUI_METHOD_SUMMARY = 127;
inline constexpr uint32_t PA_GUI_CONTROL_KEYWORD = 128;
inline constexpr uint32_t PA_GUI_LAST_VERSION = 140;
inline constexpr uint32_t PA_GUI_LAST_SOURCE = 141;
inline constexpr uint32_t PA_GUI_GUEST_VLAN = 158;
inline constexpr uint32_t PA_GUI_SECURE_VLAN = 159;
inline constexpr uint32_t PA_GUI_VLAN_ASSIGNMENT = 160;
inline constexpr uint32_t PA_GUI_MIB_RESET = 161;
inline constexpr uint32_t PA_GUI_TRAP = 162;
inline constexpr uint32_t PA_GUI_MACBASED_SYSTEM = 163;

// The texts of the page being built, laid out in the one pool buffer the
// page takes at its start and gives back at its end.
inline constexpr uint32_t PA_GUI_MAC_TEXT = 18;
struct paGuiTextsT {
    char key[PA_PORT_NAME_MAX + PA_GUI_MAC_TEXT];  // port name "." MAC of a MAC-based supplicant
    char portName[PA_PORT_NAME_MAX];
    char mac[PA_GUI_MAC_TEXT];
};

// One object of the page for each port the filter takes (null: every
// port), in list order: its fields 101 and 107, then the builder's.
using paGuiPortFilterT = bool (*)(const paPortT *port);
using paGuiPortFieldsT = void (*)(const paPortT *port);
void paGuiPortsWalk(paGuiTextsT *texts, uint32_t page, paGuiPortFilterT filter, paGuiPortFieldsT fields);
// One object of the page for each attached supplicant, in list order: its
// fields 101, 126 and 107, then the builder's.
using paGuiAttachedFieldsT = void (*)(const paAttachedSuppT *attached);
void paGuiAttachedWalk(paGuiTextsT *texts, uint32_t page, paGuiAttachedFieldsT fields);

// "Enabled" for a set flag, else "Disabled".
const char *paGuiEnabled(uint32_t on);
// Fields 116 and 128: a control as displayed and as written; a control
// never configured counts as auto, which enabling makes of it.
void paGuiControlFields(uint32_t control);
// Fields 105, 106 and 127 of a password method and OTP hash.
void paGuiMethodFields(uint8_t method, uint8_t hash);

// Finishes the object of a per-record page and lets other work run.
void paGuiObjectEnd();

// The builders, by page.
void paGuiSystemBuild(paGuiTextsT *texts);         // 1
void paGuiCapabilityBuild(paGuiTextsT *texts);     // 2
void paGuiSupplicantBuild(paGuiTextsT *texts);     // 3
void paGuiAuthenticatorBuild(paGuiTextsT *texts);  // 4
void paGuiAttachedBuild(paGuiTextsT *texts);       // 5
void paGuiSuppStatsBuild(paGuiTextsT *texts);      // 6
void paGuiAuthStatsBuild(paGuiTextsT *texts);      // 7
void paGuiAttachedStatsBuild(paGuiTextsT *texts);  // 8
void paGuiMacPortsBuild(paGuiTextsT *texts);       // 9
void paGuiMacSuppsBuild(paGuiTextsT *texts);       // 10
