// The 802.1X configuration lines: the system's control, the global
// supplicant credentials while they differ from the built-in default, each
// port with a role as the ENABLE PORTAUTH PORT that makes it with the
// settings that differ from their defaults, then each supplicant MAC
// configured with SET PORTAUTH PORT SUPPLICANTMAC and its set values, and
// last the MAC-based lines. The passwords are written in the clear, the one
// place they are, so that the script gives them back.
#include <cstring>

#include "pamacint.h"
#include "pashowint.h"
#include "utllayout.h"
#include "utlstr.h"

namespace {

constexpr uint32_t QUIET_PERIOD_DEFAULT_f = 60;
constexpr uint32_t TX_PERIOD_DEFAULT_f = 30;
constexpr uint32_t SUPP_TIMEOUT_DEFAULT_f = 30;
constexpr uint32_t SERVER_TIMEOUT_DEFAULT_f = 30;
constexpr uint32_t MAX_REQ_DEFAULT_f = 2;
constexpr uint32_t REAUTH_PERIOD_DEFAULT_f = 3600;
constexpr uint32_t REAUTH_MAX_DEFAULT_f = 2;
constexpr uint32_t HELD_PERIOD_DEFAULT_f = 60;
constexpr uint32_t AUTH_PERIOD_DEFAULT_f = 30;
constexpr uint32_t START_PERIOD_DEFAULT_f = 30;
constexpr uint32_t MAX_START_DEFAULT_f = 3;

void credential_f(utlPrintHandleT handle, const char *keyword, const char *value)
{
    utlPrint(handle, " %s=%s", keyword, value);
}

const char *encryption_f(uint32_t hash) { return hash == PA_OTP_MD4 ? "MD4" : "MD5"; }

void globalsWrite_f(utlPrintHandleT handle)
{
    const paModuleT &module = paModule_g;
    if (module.systemAuthControl == PA_SYSTEM_ENABLED)
        utlPrint(handle, "enable portauth=8021x\r\n");
    const bool otp = module.suppPasswordMethod == PA_METHOD_OTP;
    if (otp || std::strcmp(module.suppUserName, paSuppCredentialDefaultGet()) != 0 ||
        std::strcmp(module.suppPassword, paSuppCredentialDefaultGet()) != 0) {
        utlPrint(handle, "set portauth=8021x");
        credential_f(handle, "username", module.suppUserName);
        credential_f(handle, "password", module.suppPassword);
        utlPrint(handle, " method=%s", otp ? "OTP" : "standard");
        if (otp)
            utlPrint(handle, " encryption=%s ", encryption_f(module.suppOtpEncryption));
        utlPrint(handle, "\r\n");
    }
    if (module.idToggle != 0)
        utlPrint(handle, "set portauth=8021x idtoggle=on\r\n");
}

// " keyword=value" unless the value is its default.
void numberWrite_f(utlPrintHandleT handle, const char *keyword, uint32_t value, uint32_t byDefault)
{
    if (value != byDefault)
        utlPrint(handle, " %s=%u", keyword, value);
}

void supplicantWrite_f(utlPrintHandleT handle, const paPortT *port)
{
    if (port->userName[0] != '\0')
        credential_f(handle, "username", port->userName);
    if (port->password[0] != '\0')
        credential_f(handle, "password", port->password);
    if (port->passwordMethod == PA_METHOD_OTP)
        utlPrint(handle, " method=OTP encryption=%s", encryption_f(port->otpHash));
    numberWrite_f(handle, "heldperiod", port->heldPeriod, HELD_PERIOD_DEFAULT_f);
    numberWrite_f(handle, "authperiod", port->authPeriod, AUTH_PERIOD_DEFAULT_f);
    numberWrite_f(handle, "startperiod", port->startPeriod, START_PERIOD_DEFAULT_f);
    numberWrite_f(handle, "maxstart", port->maxStart, MAX_START_DEFAULT_f);
}

void authenticatorWrite_f(utlPrintHandleT handle, const paPortT *port)
{
    const bool multi = port->mode == PA_MODE_MULTI;
    if (multi)
        utlPrint(handle, " mode=multi");
    if (port->configuredControl != PA_CONTROL_AUTO && port->configuredControl != PA_CONTROL_NEVER_SET)
        utlPrint(handle, " control=%s", paCfgControlName(port->configuredControl));
    numberWrite_f(handle, "quietperiod", port->quietPeriod, QUIET_PERIOD_DEFAULT_f);
    numberWrite_f(handle, "reauthmax", port->reAuthMax, REAUTH_MAX_DEFAULT_f);
    numberWrite_f(handle, "txperiod", port->txPeriod, TX_PERIOD_DEFAULT_f);
    numberWrite_f(handle, "reauthperiod", port->reAuthPeriod, REAUTH_PERIOD_DEFAULT_f);
    if (port->reAuthEnabled == PA_TRUE)
        utlPrint(handle, " reauthenabled=TRUE");
    numberWrite_f(handle, "supptimeout", port->suppTimeout, SUPP_TIMEOUT_DEFAULT_f);
    numberWrite_f(handle, "servertimeout", port->serverTimeout, SERVER_TIMEOUT_DEFAULT_f);
    numberWrite_f(handle, "maxreq", port->maxReq, MAX_REQ_DEFAULT_f);
    if (!multi && port->piggyback != PA_ON)
        utlPrint(handle, " piggyback=false");
    if (!multi && port->guestVid != 0)
        utlPrint(handle, " guestvlan=%u", port->guestVid);
    if (multi && port->secureVlan != PA_ON)
        utlPrint(handle, " securevlan=off");
    if (port->trap != PA_TRAP_NONE) {
        char lower[16];
        utlStrToLowerCopy(lower, paShowTrapName(port->trap));
        utlPrint(handle, " trap=%s", lower);
    }
    if (port->mibReset != PA_ON)
        utlPrint(handle, " mibreset=disabled");
    if (port->vlanAssignment != PA_ON)
        utlPrint(handle, " vlanassignment=disabled");
}

void portWrite_f(utlPrintHandleT handle, const paPortT *port)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(port->ifIndex, name);
    utlPrint(handle, "enable portauth=8021x port=%s type=%s", name, paCfgTypeName(port->role));
    if (paShowSupplicant(port->role))
        supplicantWrite_f(handle, port);
    if (paShowAuthenticator(port->role))
        authenticatorWrite_f(handle, port);
    utlPrint(handle, "\r\n");
}

// A configured supplicant MAC's value, written only when it was set.
void setNumber_f(utlPrintHandleT handle, const paSuppMacCfgT *config, const char *keyword, uint32_t slot)
{
    if (config->set[slot] != 0)
        utlPrint(handle, " %s=%u", keyword, config->value[slot]);
}

void setWord_f(utlPrintHandleT handle, const paSuppMacCfgT *config, const char *keyword, uint32_t slot,
               uint32_t onValue, const char *on, const char *off)
{
    if (config->set[slot] != 0)
        utlPrint(handle, " %s=%s", keyword, config->value[slot] == onValue ? on : off);
}

void suppMacWrite_f(utlPrintHandleT handle, const paSuppMacCfgT *config)
{
    char name[PA_PORT_NAME_MAX];
    paPortNameGet(config->ifIndex, name);
    utlPrint(handle, "set portauth=8021x port=%s supplicantmac=%E", name, config->mac);
    if (config->set[PA_CFG_CONTROL] != 0)
        utlPrint(handle, " control=%s", paCfgControlName(config->value[PA_CFG_CONTROL]));
    setNumber_f(handle, config, "quietperiod", PA_CFG_QUIET_PERIOD);
    setNumber_f(handle, config, "reauthmax", PA_CFG_REAUTH_MAX);
    setNumber_f(handle, config, "txperiod", PA_CFG_TX_PERIOD);
    setNumber_f(handle, config, "reauthperiod", PA_CFG_REAUTH_PERIOD);
    setWord_f(handle, config, "reauthenabled", PA_CFG_REAUTH_ENABLED, PA_TRUE, "TRUE", "FALSE");
    setNumber_f(handle, config, "supptimeout", PA_CFG_SUPP_TIMEOUT);
    setNumber_f(handle, config, "servertimeout", PA_CFG_SERVER_TIMEOUT);
    setNumber_f(handle, config, "maxreq", PA_CFG_MAX_REQ);
    setWord_f(handle, config, "securevlan", PA_CFG_SECURE_VLAN, PA_ON, "on", "off");
    setWord_f(handle, config, "mibreset", PA_CFG_MIB_RESET, PA_ON, "enabled", "disabled");
    if (config->set[PA_CFG_TRAP] != 0)
        utlPrint(handle, " trap=%s", paShowTrapName(config->value[PA_CFG_TRAP]));
    setWord_f(handle, config, "vlanassignment", PA_CFG_VLAN_ASSIGNMENT, PA_ON, "enabled", "disabled");
    utlPrint(handle, "\r\n");
}

}  // namespace

void paConfigWrite(uint16_t handle, uint8_t)
{
    printConfigHeaderModule(handle, PA_MODULE_ID);
    printConfigHeader(handle, "802.1X");
    globalsWrite_f(handle);
    for (const paPortT *port = paPortNext(nullptr); port != nullptr; port = paPortNext(port))
        if (port->role != PA_ROLE_NONE)
            portWrite_f(handle, port);
    for (const paSuppMacCfgT *config = paSuppMacCfgNext(nullptr); config != nullptr;
         config = paSuppMacCfgNext(config))
        suppMacWrite_f(handle, config);
    pamacConfigWrite(handle);
}
