// The DHCP client's DISCOVER, REQUEST and DECLINE: the message, its
// options, the source and destination the state gives, and the
// retransmission timer started after a DISCOVER or a REQUEST.
#include <algorithm>
#include <cstring>

#include "dhcpint.h"
#include "ip.h"
#include "ipgbytes.h"
#include "ipgip.h"
#include "mib_ii.h"
#include "mono.h"

namespace {

constexpr uint8_t OPT_HOST_NAME_f = 12;
constexpr uint8_t PARAMETERS_f[] = {DHCP_OPT_SUBNET_MASK, DHCP_OPT_ROUTER, DHCP_OPT_DNS, DHCP_OPT_DOMAIN_NAME};
constexpr uint32_t OPTION_VALUE_MAX_f = 255;

bool inState_f(const dhcpClientT *client, uint32_t a, uint32_t b)
{
    return client->state == a || client->state == b;
}

// Writes one option at the running length (counted from the cookie) and
// moves it on.
void optionPut_f(uint8_t *message, uint32_t *running, uint8_t code, const void *value, uint32_t length)
{
    uint8_t *place = message + DHCP_OFF_COOKIE + *running;
    place[0] = code;
    place[1] = static_cast<uint8_t>(length);
    std::memcpy(place + 2, value, length);
    *running += 2 + length;
}

void option32Put_f(uint8_t *message, uint32_t *running, uint8_t code, uint32_t value)
{
    uint8_t bytes[4];
    ipPut32(bytes, value);
    optionPut_f(message, running, code, bytes, sizeof bytes);
}

void headerPut_f(uint8_t *message, const dhcpClientT *client)
{
    message[DHCP_OFF_OP] = DHCP_OP_REQUEST;
    message[DHCP_OFF_HTYPE] = client->hardwareType;
    message[DHCP_OFF_HLEN] = client->hardwareLength;
    ipPut32(message + DHCP_OFF_XID, client->xid);
    const bool hasAddress = client->state == DHCP_CLIENT_REBINDING || client->state == DHCP_CLIENT_BOUND ||
                            client->state == DHCP_CLIENT_RENEWING;
    ipPut32(message + DHCP_OFF_CIADDR, hasAddress ? client->assignedAddress : 0);
    std::memcpy(message + DHCP_OFF_CHADDR, client->hardwareAddress,
                std::min<uint32_t>(client->hardwareLength, DHCP_CHADDR_SIZE));
}

// The options after the cookie; the running length from the cookie on.
uint32_t optionsPut_f(uint8_t *message, const dhcpClientT *client, uint8_t type)
{
    ipPut32(message + DHCP_OFF_COOKIE, DHCP_MAGIC_COOKIE);
    uint32_t running = 4;
    optionPut_f(message, &running, DHCP_OPT_MESSAGE_TYPE, &type, 1);
    uint8_t identifier[1 + DHCP_CLIENT_ID_MAX];
    const uint32_t idLength = std::min<uint32_t>(client->clientIdLength, DHCP_CLIENT_ID_MAX);
    identifier[0] = client->clientIdType;
    std::memcpy(identifier + 1, client->clientId, idLength);
    optionPut_f(message, &running, DHCP_OPT_CLIENT_ID, identifier, 1 + idLength);
    const bool selecting = inState_f(client, DHCP_CLIENT_SELECTING, DHCP_CLIENT_REQUESTING);
    if (client->serverId != 0 && (type == DHCP_DECLINE || (type == DHCP_REQUEST && selecting)))
        option32Put_f(message, &running, DHCP_OPT_SERVER_ID, client->serverId);
    if (type == DHCP_REQUEST && selecting)
        option32Put_f(message, &running, DHCP_OPT_REQUESTED_ADDRESS, client->assignedAddress);
    if (type == DHCP_DISCOVER || type == DHCP_REQUEST) {
        const sysGroupTextT &name = sysGroup_g.sysName;
        if (name.length != 0)
            optionPut_f(message, &running, OPT_HOST_NAME_f, name.text, std::min(name.length, OPTION_VALUE_MAX_f));
        optionPut_f(message, &running, DHCP_OPT_PARAMETER_LIST, PARAMETERS_f, sizeof PARAMETERS_f);
    }
    if (running < DHCP_REPLY_OPTIONS_MAX)
        message[DHCP_OFF_COOKIE + running++] = DHCP_OPT_END;
    return running;
}

}  // namespace

void dhcpClientSend(dhcpClientT *client, uint8_t type)
{
    // Without a buffer nothing goes out now; the retransmission below
    // brings the next attempt.
    if (auto *buffer = static_cast<uint8_t *>(monoAppBufferTryGet()); buffer != nullptr) {
        uint8_t *message = buffer + DHCP_REPLY_OFFSET;
        std::memset(message, 0, DHCP_REPLY_DHCP_MIN);
        headerPut_f(message, client);
        dhcpDebugPrint("DHCP CLIENT send MSG - xid %x\r\n", client->xid, 8u);
        const uint32_t length = std::max(DHCP_OFF_COOKIE + optionsPut_f(message, client, type), DHCP_REPLY_DHCP_MIN);
        const bool fromAddress = type == DHCP_REQUEST && inState_f(client, DHCP_CLIENT_REBINDING, DHCP_CLIENT_RENEWING);
        const bool toServer = type == DHCP_REQUEST && client->state == DHCP_CLIENT_RENEWING && client->serverId != 0;
        ++dhcp_g.outDhcp;
        ++dhcp_g.outMessages;
        ipUdpSendDhcp(message, toServer ? client->serverId : IP_ADDRESS_BROADCAST,
                      ipLogIntGetIfId(client->ipIntIndex, client->logIntNumber), client->logIntNumber,
                      DHCP_CLIENT_PORT, DHCP_SERVER_PORT, length, 1, fromAddress ? 0 : 1, nullptr);
        monoAppBufferFree(buffer);
    }
    if (type == DHCP_DISCOVER || type == DHCP_REQUEST) {
        utlTimerTimeoutSet(&client->retransmitTimer, client->retransmitTimeout);
        utlTimerStart(&client->retransmitTimer);
    }
}
