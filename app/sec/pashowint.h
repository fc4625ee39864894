// What the 802.1X display files share: the labelled line, the port-list
// checks, the name tables and the lines every authenticator instance (a
// single-supplicant port or an attached supplicant) shows.
#pragma once

#include <cstdint>

#include "pacmdint.h"
#include "paint.h"

// Screen widths of the displays.
inline constexpr int32_t PA_SHOW_RULE_WIDTH = 80;
inline constexpr int32_t PA_SHOW_NAME_WIDTH = 8;
inline constexpr int32_t PA_SHOW_STATE_WIDTH = 17;
inline constexpr uint32_t PA_SHOW_INSTANCE_WIDTH = 40;

// Shown in place of any password that is set.
inline constexpr char PA_SHOW_PASSWORD_MASK[] = "********";

// The label, dots up to `width` characters, then the formatted value.
void paShowLine(utlPrintHandleT handle, uint32_t width, const char *label, const char *format, ...);
// A title line and the rule under it.
void paShowTitle(utlPrintHandleT handle, const char *title);
// "  PAE Type" and the role's name with dots up to `width`; BOTH ends with a blank line.
void paShowTypeLine(utlPrintHandleT handle, uint32_t width, uint32_t role);
// The ports a display lists: PORT given and every listed port with a
// record gives 1; else 0 after the refusal.
uint32_t paShowPortsCheck(const cmdContextT *context, const paCmdParamsT *block);
// Common message 58 with `what` ("No %s currently available or configured"); 0.
uint32_t paShowNoneMsg(const cmdContextT *context, const char *what);

inline bool paShowAuthenticator(uint32_t role) { return role == PA_ROLE_AUTHENTICATOR || role == PA_ROLE_BOTH; }
inline bool paShowSupplicant(uint32_t role) { return role == PA_ROLE_SUPPLICANT || role == PA_ROLE_BOTH; }

// The port control as displayed and as written, the PAE type and the trap
// setting as written ("" beyond the tables), the trap setting as displayed.
const char *paShowControlName(uint32_t control);
const char *paCfgControlName(uint32_t control);
const char *paCfgTypeName(uint32_t role);
const char *paShowTrapName(uint32_t trap);

// The lines of an authenticator instance, from its PAE state to its
// reAuthEnabled (without the states for a port's default settings).
template <typename recordT>
void paShowInstanceStates(utlPrintHandleT handle, const recordT &record)
{
    const uint32_t width = PA_SHOW_INSTANCE_WIDTH;
    paShowLine(handle, width, "          Authenticator PAE State", " %w\r\n", paAuthPaeStateName(record.authPaeState),
               PA_SHOW_STATE_WIDTH);
    paShowLine(handle, width, "          Port Status", " %s\r\n",
               record.portStatus == PA_STATUS_AUTHORISED ? "authorised" : "unauthorised");
    paShowLine(handle, width, "          Backend Authenticator State", " %w\r\n",
               paBackendStateName(record.backendState), PA_SHOW_STATE_WIDTH);
}

template <typename recordT>
void paShowInstanceSettings(utlPrintHandleT handle, const recordT &record)
{
    const uint32_t width = PA_SHOW_INSTANCE_WIDTH;
    paShowLine(handle, width, "          AuthControlPortControl", " %w\r\n", paShowControlName(record.portControl),
               PA_SHOW_STATE_WIDTH);
    paShowLine(handle, width, "          quietPeriod", " %u\r\n", record.quietPeriod);
    paShowLine(handle, width, "          txPeriod", " %u\r\n", record.txPeriod);
    paShowLine(handle, width, "          suppTimeout", " %u\r\n", record.suppTimeout);
    paShowLine(handle, width, "          serverTimeout", " %u\r\n", record.serverTimeout);
    paShowLine(handle, width, "          maxReq", " %u\r\n", record.maxReq);
    paShowLine(handle, width, "          reAuthMax", " %u\r\n", record.reAuthMax);
    paShowLine(handle, width, "          reAuthPeriod", " %u\r\n", record.reAuthPeriod);
    paShowLine(handle, width, "          reAuthEnabled", " %s\r\n", record.reAuthEnabled == PA_TRUE ? "True" : "False");
}

// secureVlan (On/Off), trap, mibReset and vlanAssignment (Enabled/Disabled)
// of an instance; a CPU Ethernet interface has no secure VLAN or VLAN assignment.
void paShowSecureVlanLine(utlPrintHandleT handle, uint32_t setting);
void paShowTrapLine(utlPrintHandleT handle, uint32_t trap);
void paShowEnabledLine(utlPrintHandleT handle, const char *label, uint32_t setting);

// The multi-supplicant section of a port: its default settings, then each
// attached supplicant, or only `onlyMac`'s when given. `multiForm` 1 gives
// the lines of the multi-supplicant display in place of the port display's.
void paShowMultiSection(utlPrintHandleT handle, const paPortT *port, const uint8_t *onlyMac, uint32_t multiForm);
