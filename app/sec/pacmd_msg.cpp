// Port authentication's numbered messages (module 118, 256 up): the
// commands' refusals and notes, and the texts of its log records. Numbers
// that no part of the module prints have no text.
#include <array>
#include <cstdarg>

#include "pacmdint.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t LAST_f = 319;

// Indexed by message number minus 256.
constexpr std::array<const char *, LAST_f - UTL_MSG_MODULE_BASE + 1> messages_f = {
    /* 256 */ "Incorrect parameter combination",
    /* 257 */ "%s supplicants defined for this port",
    /* 258 */ "The %s parameter is only valid on multi-supplicant ports",
    /* 259 */ "Authenticated supplicants must be removed",
    /* 260 */ "Port currently in SUPPLICANT mode. This command requires\r\nthe port to be acting in AUTHENTICATOR mode",
    /* 261 */ "Port authentication cannot be enabled on a multiple VLAN port",
    /* 262 */ "Port authentication cannot be enabled on an STP port",
    /* 263 */ "Port authentication %s password must be at least %u\r\ncharacters in length",
    /* 264 */ "Port status must be up to allow the AUTHENTICATOR port\r\nto reauthenticate",
    /* 265 */ "A specified instance is either not authenticated or is not\r\nunder port authentication control and "
              "therefore cannot be reauthenticated",
    /* 266 */ "PORTAUTH cannot be enabled on a port with active\r\nLEARNING or RELEARNING",
    /* 267 */ "The PIGGYBACK parameter cannot be used with a multiple instance port",
    /* 268 */ "PASSWORD and USERNAME must be specified when the\r\npassword method is set to OTP",
    /* 269 */ "Encryption type can only be used when password method is OTP",
    /* 270 */ "Both PASSWORD and USERNAME must be cleared together",
    /* 271 */ "PASSWORD and USERNAME must be set to blank together",
    /* 272 */ "Parameter %s is not specified or contains\r\nan invalid value",
    /* 273 */ "PORTAUTH cannot be enabled on a port which is a trunk member",
    /* 274 */ "No matching port authentication instances were found",
    /* 275 */ "%s already exists. %s",
    /* 276 */ "Multi-supplicant authenticators cannot be set with TYPE=BOTH",
    /* 277 */ "SUPPLICANTMAC parameter is invalid for a single PAE",
    /* 278 */ "Maximum number of %s supplicants that can be attached\r\nto this device is %u",
    /* 279 */ nullptr,
    /* 280 */ nullptr,
    /* 281 */ nullptr,
    /* 282 */ nullptr,
    /* 283 */ "%s is not a valid parameter for MAC Based Authentication",
    /* 284 */ "%s is already enabled",
    /* 285 */ "%s is already disabled",
    /* 286 */ "%s is not enabled",
    /* 287 */ "802.1X and MAC Based Authentication cannot be enabled on\r\nthe same port",
    /* 288 */ "The Guest VLAN Specified was None, this will disable Guest VLAN. A VLAN named \"None\" currently "
              "exists on the switch, please use the VLAN ID for this VLAN if you wish to use it as the Guest VLAN",
    /* 289 */ "Guest VLAN and VLAN Assignment functionality are not available when type=BOTH",
    /* 290 */ "The %s parameter is only valid on single-supplicant ports",
    /* 291 */ "%s is only a valid parameter for VLAN ports",
    /* 292 */ nullptr,
    /* 293 */ "VLAN %s is not a valid Guest VLAN",
    /* 294 */ nullptr,
    /* 295 */ "Auth Success : Port=%w User=%s MAC=%E",
    /* 296 */ "Auth Failure : Port=%w User=%s MAC=%E",
    /* 297 */ "No Response from Authenticator : Port=%w",
    /* 298 */ "No Authenticator Present : Port=%w",
    /* 299 */ "Supplicant Logoff : Port=%w User=%s",
    /* 300 */ "Auth Success : Port=%w User=%s MAC=%E PreAuthVLAN=%s PostAuthVLAN=%s Reason=%s",
    /* 301 */ "Auth Failure : Port=%w User=%s MAC=%E PreFailVLAN=%s PostFailVLAN=%s Reason=%s",
    /* 302 */ "UnAuth : Port=%w User=%s MAC=%E PreUnauthVLAN=%s PostUnauthVLAN=%s Reason=%s",
    /* 303 */ "Supplicant Logoff : Port=%w User=%s MAC=%E",
    /* 304 */ nullptr,
    /* 305 */ nullptr,
    /* 306 */ "No response from Supplicant : Port=%w",
    /* 307 */ "No response from Supplicant : Port=%w MAC=%E",
    /* 308 */ "No response from Auth Server : Port=%w",
    /* 309 */ "No response from Auth Server : Port=%w MAC=%E",
    /* 310 */ "Config Change : %w %s",
    /* 311 */ "Internal System Error : Error Number %u",
    /* 312 */ "Port Authentication %s",
    /* 313 */ "MAC Based Authentication %s",
    /* 314 */ "MAC Based Authentication : %w %s",
    /* 315 */ "Auth Success : Port=%w MAC=%E PreAuthVLAN=%s PostAuthVLAN=%s Reason=%s",
    /* 316 */ "Auth Failure : Port=%w MAC=%E PreFailVLAN=%s PostFailVLAN=%s Reason=%s ",
    /* 317 */ "UnAuth : Port=%w MAC=%E PreUnauthVLAN=%s PostUnauthVLAN=%s Reason=%s",
    /* 318 */ "Maximum number of %s supplicants has been reached",
    /* 319 */ "Guest VLAN is no longer valid : Port=%w",
};

}  // namespace

void paMessagesInstall()
{
    utlMsgModuleTableSet(PA_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

void paCmdMsg(utlPrintHandleT handle, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(handle, utlMsgCodeMake(severity, PA_MODULE_ID, number), arguments);
    va_end(arguments);
}
