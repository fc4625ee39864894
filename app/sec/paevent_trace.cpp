// The PACKET debug traces of port authentication: frames received at the
// EAPOL level (and the EAP packet or Key body inside), the server's EAP
// packets, and the frames sent. Every field printed lies inside the bytes
// the frame holds.
#include "pastate_int.h"

namespace {

constexpr uint32_t KEY_BODY_MIN_f = 44;  // descriptor type to signature
constexpr uint32_t KEY_REPLAY_SIZE_f = 8;
constexpr uint32_t KEY_IV_SIZE_f = 16;
constexpr uint32_t KEY_SIGNATURE_SIZE_f = 16;
constexpr uint8_t EAPOL_TYPE_EAP_f = 0;
constexpr uint8_t EAPOL_TYPE_KEY_f = 3;
constexpr uint8_t EAPOL_TYPE_ASF_f = 4;

const char *name_f(const char *const *names, uint32_t count, uint32_t value)
{
    return value < count ? names[value] : "???";
}

const char *eapolTypeName_f(uint32_t type)
{
    static const char *const names[] = {"EAP", "START", "LOGOFF", "KEY", "ASF_ALERT"};
    return name_f(names, sizeof names / sizeof names[0], type);
}

const char *eapCodeName_f(uint32_t code)
{
    static const char *const names[] = {"", "REQUEST", "RESPONSE", "SUCCESS", "FAILURE"};
    return name_f(names, sizeof names / sizeof names[0], code);
}

const char *eapTypeName_f(uint32_t type)
{
    static const char *const names[] = {"",          "IDENTITY",  "NOTIFICATION", "NAK",       "MD5",
                                        "OTP",       "GTC",       "",             "",          "RSA PKAUTH",
                                        "DSS",       "KEA",       "KEA VALIDATE", "TLS",       "AXENT",
                                        "RSA SSEAP", "ARKOP EAP", "CISCO EAP",    "NOKIA TLS", "SHP-SHA1",
                                        "",          "TTLS",      "RAS",          "UMTS",      "3COM EAP",
                                        "PEAP"};
    return name_f(names, sizeof names / sizeof names[0], type);
}

const char *role_f(uint32_t direction)
{
    return direction == PA_FIND_SUPPLICANT ? "Supp" : "Auth";
}

void keyTrace_f(utlPrintHandleT handle, const uint8_t *body, uint32_t length)
{
    if (length < KEY_BODY_MIN_f)
        return;
    const uint8_t *replay = body + 3;
    const uint8_t *iv = replay + KEY_REPLAY_SIZE_f;
    uint8_t index = iv[KEY_IV_SIZE_f];
    const uint8_t *signature = iv + KEY_IV_SIZE_f + 1;
    const uint8_t *key = signature + KEY_SIGNATURE_SIZE_f;
    utlPrint(handle,
             "   EAPOL-KEY: DescType=%u KeyLen=%u RepCount=%h keyIV=%h index=%u flag=%u Sig=%h Key=%h\r\n",
             uint32_t(body[0]), uint32_t(body[1]) << 8 | body[2], replay, KEY_REPLAY_SIZE_f, iv, KEY_IV_SIZE_f,
             uint32_t(index & 0x7f), uint32_t(index >> 7), signature, KEY_SIGNATURE_SIZE_f, key,
             length - KEY_BODY_MIN_f);
}

}  // namespace

uint32_t paPacketTraceOn(uint8_t debugFlags)
{
    return (debugFlags & PA_DEBUG_PACKET) != 0;
}

void paTraceEap(uint32_t ifIndex, uint32_t direction, const uint8_t *eap, uint32_t length)
{
    utlPrintHandleT handle = paDebugOutput();
    if (length < PA_EAP_HEADER_SIZE) {
        utlPrint(handle, "EAP %s Rx: ifIndex=%u, unknown pkt type\r\n", role_f(direction), ifIndex);
        return;
    }
    uint8_t code = eap[0];
    if ((code == PA_EAP_CODE_REQUEST || code == PA_EAP_CODE_RESPONSE) && length > PA_EAP_HEADER_SIZE)
        utlPrint(handle, "EAP %s Rx: ifIndex=%u code=%s type=%s id=%u length=%u\r\n", role_f(direction), ifIndex,
                 eapCodeName_f(code), eapTypeName_f(eap[4]), uint32_t(eap[1]), paEapLength(eap));
    else if (code == PA_EAP_CODE_SUCCESS || code == PA_EAP_CODE_FAILURE)
        utlPrint(handle, "EAP %s Rx: ifIndex=%u code=%s id=%u length=%u\r\n", role_f(direction), ifIndex,
                 eapCodeName_f(code), uint32_t(eap[1]), paEapLength(eap));
    else
        utlPrint(handle, "EAP %s Rx: ifIndex=%u, unknown pkt type\r\n", role_f(direction), ifIndex);
}

void paTraceRx(uint32_t ifIndex, uint32_t direction, const switchPktT *packet, const uint8_t *eapol)
{
    utlPrintHandleT handle = paDebugOutput();
    if (eapol == nullptr || packet->length < PA_EAPOL_HEADER_SIZE) {
        utlPrintString(handle, "No packet\r\n");
        return;
    }
    uint32_t bodyLength = uint32_t(eapol[2]) << 8 | eapol[3];
    utlPrint(handle, "EAPOL %s Rx: ifIndex=%u src=%E ver=%u type=%s len=%u\r\n", role_f(direction), ifIndex,
             packet->srcMac, uint32_t(eapol[0]), eapolTypeName_f(eapol[1]), bodyLength);
    // What the frame holds of the body.
    uint32_t held = packet->length - PA_EAPOL_HEADER_SIZE;
    if (bodyLength < held)
        held = bodyLength;
    const uint8_t *body = eapol + PA_EAPOL_HEADER_SIZE;
    switch (eapol[1]) {
    case EAPOL_TYPE_EAP_f:
        utlPrintString(handle, "   ");
        paTraceEap(ifIndex, direction, body, held);
        break;
    case EAPOL_TYPE_KEY_f:
        keyTrace_f(handle, body, held);
        break;
    case EAPOL_TYPE_ASF_f:
        utlPrintString(handle, "   EAPOL-ASF ALERT:\r\n");
        break;
    default:
        if (eapol[1] > EAPOL_TYPE_ASF_f)
            utlPrintString(handle, "   EAPOL-UNKNOWN\r\n");
        break;
    }
}

void paTraceTx(uint32_t ifIndex, uint32_t direction, const uint8_t *mac, uint32_t version, uint8_t code,
               uint8_t type, uint8_t identifier, uint32_t eapLength)
{
    utlPrintHandleT handle = paDebugOutput();
    utlPrint(handle, "EAPOL %s Tx: ifIndex=%u ", role_f(direction), ifIndex);
    if (mac != nullptr)
        utlPrint(handle, "Supp=%E ", mac);
    utlPrint(handle, "ver=%u ", version);
    utlPrint(handle, "type=%s len=%u\r\n   ", eapolTypeName_f(EAPOL_TYPE_EAP_f), eapLength);
    utlPrint(handle, "EAP %s Tx: code=%s ", role_f(direction), eapCodeName_f(code));
    if (code == PA_EAP_CODE_REQUEST || code == PA_EAP_CODE_RESPONSE)
        utlPrint(handle, "type=%s ", eapTypeName_f(type));
    utlPrint(handle, "id=%u length=%u\r\n", uint32_t(identifier), eapLength);
}
