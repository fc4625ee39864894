// SHOW PORTAUTH PORT (every role's settings and states of the listed ports)
// and SHOW PORTAUTH MULTISUPPLICANT (a multi-supplicant port's defaults and
// its attached supplicants, or one of them). Passwords show as the mask.
#include <cstring>

#include "pamacint.h"
#include "pashowint.h"

namespace {

constexpr uint32_t TYPE_WIDTH_f = 25;
constexpr uint32_t MAC_WIDTH_PORT_f = 37;
constexpr uint32_t MAC_WIDTH_MULTI_f = 40;
constexpr uint32_t W_f = PA_SHOW_INSTANCE_WIDTH;

void interfaceLine_f(utlPrintHandleT handle, const paPortT *port)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    utlPrint(handle, "Interface: %w\r\n", name, PA_SHOW_NAME_WIDTH);
}

void singleSection_f(utlPrintHandleT handle, const paPortT *port)
{
    if (port->role == PA_ROLE_BOTH)
        utlPrint(handle, "  Single-Supplicant Authenticator\r\n");
    paShowInstanceStates(handle, *port);
    paShowInstanceSettings(handle, *port);
    paShowLine(handle, W_f, "          piggyBack", " %s\r\n", port->piggyback == PA_ON ? "True" : "False");
    paShowLine(handle, W_f, "          keyTransmissionEnabled", " False (not supported)\r\n");
    paShowLine(handle, W_f, "          adminControlledDirections", " Both (not supported)\r\n");
    if (port->isEth == 0)
        paShowLine(handle, W_f, "          guestVlan", " %s (VLAN ID=%u)\r\n", paVlanNameGet(port->guestVid),
                   port->guestVid);
    paShowTrapLine(handle, port->trap);
    if (port->isEth == 0)
        paShowEnabledLine(handle, "          vlanAssignment", port->vlanAssignment);
    utlPrint(handle, "\r\n");
}

void attachedPrint_f(utlPrintHandleT handle, const paPortT *port, const paAttachedSuppT *attached, uint32_t multiForm)
{
    utlPrint(handle, "    Attached Supplicant(s)\r\n");
    paShowLine(handle, multiForm != 0 ? MAC_WIDTH_MULTI_f : MAC_WIDTH_PORT_f, "      MAC Address", " %E\r\n",
               attached->suppMac);
    paShowInstanceStates(handle, *attached);
    paShowInstanceSettings(handle, *attached);
    paShowLine(handle, W_f, "          keyTransmissionEnabled", " False (not supported)\r\n");
    if (multiForm != 0)
        paShowLine(handle, W_f, "          adminControlledDirections", " Both (not supported)\r\n");
    else
        paShowLine(handle, W_f, "          operControlledDirections", " False (not supported)\r\n");
    if (port->isEth == 0)
        paShowSecureVlanLine(handle, attached->secureVlan);
    paShowTrapLine(handle, attached->trap);
    paShowEnabledLine(handle, "          mibReset", attached->mibReset);
    if (port->isEth == 0)
        paShowEnabledLine(handle, "          vlanAssignment", attached->vlanAssignment);
    utlPrint(handle, "\r\n");
}

void supplicantSection_f(utlPrintHandleT handle, const paPortT *port)
{
    if (port->role == PA_ROLE_BOTH)
        utlPrint(handle, "  Supplicant\r\n");
    paShowLine(handle, W_f, "          heldPeriod", " %u\r\n", port->heldPeriod);
    paShowLine(handle, W_f, "          authPeriod", " %u\r\n", port->authPeriod);
    paShowLine(handle, W_f, "          startPeriod", " %u\r\n", port->startPeriod);
    paShowLine(handle, W_f, "          maxStart", " %u\r\n", port->maxStart);
    if (port->userName[0] != '\0') {
        const bool otp = port->passwordMethod == PA_METHOD_OTP;
        paShowLine(handle, W_f, "          Encryption Method", " %s\r\n", otp ? "OTP" : "Standard");
        if (otp)
            paShowLine(handle, W_f, "          Encryption Type", " %s\r\n", port->otpHash == PA_OTP_MD4 ? "MD4" : "MD5");
        paShowLine(handle, W_f, "          username", " %s\r\n", port->userName);
    }
    if (port->password[0] != '\0')
        paShowLine(handle, W_f, "          password", " %s\r\n", PA_SHOW_PASSWORD_MASK);
    paShowLine(handle, W_f, "          Supplicant PAE State", " %s\r\n\n", paSuppPaeStateName(port->suppPaeState));
}

// One port of SHOW PORTAUTH PORT; 0 for a port without a role.
uint32_t portPrint_f(utlPrintHandleT handle, const paPortT *port)
{
    if (port->role == PA_ROLE_NONE)
        return 0;
    interfaceLine_f(handle, port);
    paShowTypeLine(handle, TYPE_WIDTH_f, port->role);
    if (paShowAuthenticator(port->role)) {
        if (port->mode == PA_MODE_MULTI)
            paShowMultiSection(handle, port, nullptr, 0);
        else
            singleSection_f(handle, port);
    }
    if (paShowSupplicant(port->role))
        supplicantSection_f(handle, port);
    return 1;
}

}  // namespace

void paShowMultiSection(utlPrintHandleT handle, const paPortT *port, const uint8_t *onlyMac, uint32_t multiForm)
{
    utlPrint(handle, "  Multi-Supplicant Authenticator\r\n");
    paShowLine(handle, W_f, "  Number of Multi Supplicants", " %u\r\n", port->attachedCount);
    utlPrint(handle, "    Default Settings\r\n");
    paShowInstanceSettings(handle, *port);
    if (port->isEth == 0)
        paShowSecureVlanLine(handle, port->secureVlan);
    paShowTrapLine(handle, port->trap);
    paShowEnabledLine(handle, "          mibReset", port->mibReset);
    if (port->isEth == 0)
        paShowEnabledLine(handle, "          vlanAssignment", port->vlanAssignment);
    utlPrint(handle, "\r\n");
    for (const paAttachedSuppT *attached = paPortAttachedNext(port, nullptr); attached != nullptr;
         attached = paPortAttachedNext(port, attached)) {
        if (onlyMac == nullptr || std::memcmp(onlyMac, attached->suppMac, sizeof(attached->suppMac)) == 0)
            attachedPrint_f(handle, port, attached, multiForm);
    }
}

uint32_t paCmdShowConfig(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacShowPort(context, block);
    if (paCmdGiven(block, PA_P_SUPPLICANTMAC)) {
        paCmdError(context, PA_MSG_COMBINATION);
        return 0;
    }
    if (paShowPortsCheck(context, block) == 0)
        return 0;
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "\r\n802.1X Configuration\r\n");
    uint32_t shown = 0;
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i)
        shown += portPrint_f(handle, paPortGet(block->ifIndexes[i]));
    return shown != 0 ? 1 : paShowNoneMsg(context, "802.1X ports");
}

uint32_t paCmdShowMultiSupplicant(cmdContextT *context, paCmdParamsT *block)
{
    if (paCmdMacBased(block))
        return pamacShowPort(context, block);
    if (paShowPortsCheck(context, block) == 0)
        return 0;
    const uint8_t *onlyMac = paCmdGiven(block, PA_P_SUPPLICANTMAC) ? block->suppMac : nullptr;
    const utlPrintHandleT handle = context->handle;
    paShowTitle(handle, "802.1X Multi-Supplicant Configuration\r\n");
    uint32_t shown = 0;
    for (uint32_t i = 0; i < PA_CMD_IFINDEX_MAX && block->ifIndexes[i] != 0; ++i) {
        const paPortT *port = paPortGet(block->ifIndexes[i]);
        if (port->role != PA_ROLE_AUTHENTICATOR || port->mode != PA_MODE_MULTI)
            continue;
        if (onlyMac != nullptr && paAttachedSuppFind(port->ifIndex, onlyMac) == nullptr)
            continue;
        interfaceLine_f(handle, port);
        paShowMultiSection(handle, port, onlyMac, 1);
        ++shown;
    }
    return shown != 0 ? 1 : paShowNoneMsg(context, "802.1X multi-supplicant ports");
}
