// The RADIUS debug output: raw and decoded packets and the receive errors,
// to the output of the session that enabled them. The decoded form never
// shows a User-Password or CHAP-Password value.
#include <cstdarg>

#include "userradint.h"
#include "utl_wire.h"
#include "utlprint.h"

uint32_t radiusDebugFlags_g = 0;
uint16_t radiusDebugHandle_g = 0;

namespace {

struct nameT {
    uint8_t type;
    const char *name;
};

constexpr nameT ATTRIBUTE_NAMES_f[] = {
    {1, "User-Name"},
    {2, "User-Password"},
    {3, "CHAP-Password"},
    {4, "NAS-IP-Address"},
    {5, "NAS-Port"},
    {6, "Service-Type"},
    {7, "Framed-Protocol"},
    {8, "Framed-IP-Address"},
    {9, "Framed-IP-Netmask"},
    {12, "Framed MTU"},
    {19, "Callback-Number"},
    {22, "Framed-Route"},
    {23, "Framed-IPX-Network"},
    {24, "State"},
    {27, "Session-Timeout"},
    {28, "Idle-Timeout"},
    {31, "Calling-Station-Id"},
    {32, "NAS-Identifier"},
    {38, "Framed-AppleTalk-Network"},
    {39, "Framed-AppleTalk-Zone"},
    {40, "Acct-Status-Type"},
    {42, "Acct-Input-Octets"},
    {43, "Acct-Output-Octets"},
    {44, "Acct-Session-ID"},
    {45, "Acct-Authentic"},
    {46, "Acct-Session-Time"},
    {47, "Acct-Input-Packets"},
    {48, "Acct_Output_Packets"},
    {49, "Acct-Terminate-Cause"},
    {60, "CHAP-Challenge"},
    {61, "NAS-Port-Type"},
    {64, "Tunnel-Type"},
    {65, "Tunnel-Medium-Type"},
    {79, "EAP-Message"},
    {80, "Message Authenticator"},
    {81, "Tunnel-Private-Group-Id"},
};

constexpr nameT CODE_NAMES_f[] = {
    {RADIUS_CODE_ACCESS_REQUEST, "Access-Request"},
    {RADIUS_CODE_ACCESS_ACCEPT, "Access-Accept"},
    {RADIUS_CODE_ACCESS_REJECT, "Access-Reject"},
    {RADIUS_CODE_ACCOUNTING_REQUEST, "Accounting-Request"},
    {RADIUS_CODE_ACCOUNTING_RESPONSE, "Accounting-Response"},
    {RADIUS_CODE_ACCESS_CHALLENGE, "Access-Challenge"},
};

template <size_t count>
const char *nameOf_f(const nameT (&table)[count], uint8_t type)
{
    for (const nameT &entry : table)
        if (entry.type == type)
            return entry.name;
    return nullptr;
}

void valuePrint_f(uint16_t handle, uint8_t type, const uint8_t *value, uint32_t length)
{
    utlPrint(handle, "  Attribute value  ........");
    switch (type) {
    case RADIUS_ATTR_USER_PASSWORD:
    case RADIUS_ATTR_CHAP_PASSWORD:
        utlPrint(handle, "(not shown)\r\n");
        return;
    case RADIUS_ATTR_USER_NAME:
        utlPrint(handle, "%W\r\n", reinterpret_cast<const char *>(value), length, length);
        return;
    case RADIUS_ATTR_NAS_IP_ADDRESS:
    case RADIUS_ATTR_FRAMED_IP_ADDRESS:
    case RADIUS_ATTR_FRAMED_IP_NETMASK:
        if (length == 4) {
            utlPrint(handle, "%I\r\n", UtlWireGetU32(value), 0u);
            return;
        }
        break;
    default:
        break;
    }
    utlPrint(handle, "%H\r\n", value, length);
}

void decodePrint_f(uint16_t handle, const uint8_t *packet, uint32_t length)
{
    if (const char *code = nameOf_f(CODE_NAMES_f, packet[0]); code != nullptr)
        utlPrint(handle, "  Code  ...................%s\r\n", code);
    else
        utlPrint(handle, "  Code  ...................0x%H\r\n", packet, 1u);
    utlPrint(handle, "  Identifier  .............0x%H\r\n", packet + 1, 1u);
    utlPrint(handle, "  Length  .................%u\r\n", static_cast<uint32_t>(UtlWireGetU16(packet + 2)));
    utlPrint(handle, "  Authenticator  ..........0x%Hs\r\n", packet + 4, RADIUS_AUTHENTICATOR_SIZE);
    uint32_t offset = RADIUS_HEADER_SIZE;
    // Attributes as far as they are whole.
    while (offset + 2 <= length && packet[offset + 1] >= 2 && packet[offset + 1] <= length - offset) {
        const uint8_t type = packet[offset];
        const uint32_t attributeLength = packet[offset + 1];
        if (const char *name = nameOf_f(ATTRIBUTE_NAMES_f, type); name != nullptr)
            utlPrint(handle, "  Attribute type  .........%s\r\n", name);
        else
            utlPrint(handle, "  Attribute type  .........%u\r\n", static_cast<uint32_t>(type));
        utlPrint(handle, "  Attribute length  .......%u\r\n", attributeLength);
        valuePrint_f(handle, type, packet + offset + 2, attributeLength - 2);
        offset += attributeLength;
    }
}

}  // namespace

void radiusPacketPrint(uint16_t handle, uint32_t server, const uint8_t *packet, uint32_t length, uint32_t received)
{
    const char direction = received != 0 ? 'R' : 'T';
    if ((radiusDebugFlags_g & RADIUS_DEBUG_PKT) != 0) {
        utlPrint(handle, "\r\nRADIUS raw PKT %cx: Server:%I \r\n", direction, server, 0u);
        utlPrint(handle, "  %Hs\r\n", packet, length);
    }
    if ((radiusDebugFlags_g & RADIUS_DEBUG_DECODE) != 0 && length >= RADIUS_HEADER_SIZE) {
        utlPrint(handle, "\r\nRADIUS DECODE PKT %cx: Server:%I \r\n", direction, server, 0u);
        decodePrint_f(handle, packet, length);
    }
}

void radiusDebugError(const char *format, ...)
{
    if ((radiusDebugFlags_g & RADIUS_DEBUG_ERROR) == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(radiusDebugHandle_g, format, arguments);
    va_end(arguments);
}

void radiusDebugDisableAll()
{
    radiusDebugFlags_g = 0;
    radiusDebugHandle_g = 0;
}
