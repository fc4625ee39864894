// Receiving RADIUS responses. A response answers a request only when it
// comes from the address and port the request went to, carries the
// request's identifier and a code that answers its kind, and proves its
// origin: the Response Authenticator made with the server's secret, and
// for an Access response carrying EAP a valid Message-Authenticator. A
// response that fails any check is dropped and counted, and the request
// it named keeps its timer and its retransmissions, so a forged packet
// cannot end a login or an 802.1X exchange.
#include <cstring>

#include "userradint.h"
#include "utl_wire.h"
#include "utlhmac.h"

namespace {

constexpr uint32_t MESSAGE_AUTHENTICATOR_LENGTH_f = 2 + RADIUS_AUTHENTICATOR_SIZE;

// The printed prefixes of the two receive paths: the network's and the
// test command's.
struct wordingT {
    const char *length;
    const char *code;
    const char *unknownHead;
};
constexpr wordingT NETWORK_f = {"\r\nRADIUS ERROR Rx: Bad packet length %u too %s", "\r\nRADIUS ERROR Rx: Bad packet code %u",
                                "\r\nRADIUS ERROR Rx: Server:%I \r\n"};
constexpr wordingT TEST_f = {"\r\nRADIUS ERROR Rx: Packet length %u too %s", "\r\nRADIUS ERROR Rx: Packet code %u",
                             "\r\nRADIUS ERROR Rx: \r\n"};

bool codeKnown_f(uint8_t code)
{
    return (code >= RADIUS_CODE_ACCESS_REQUEST && code <= RADIUS_CODE_ACCOUNTING_RESPONSE) ||
           code == RADIUS_CODE_ACCESS_CHALLENGE;
}

bool accessResponse_f(uint8_t code)
{
    return code == RADIUS_CODE_ACCESS_ACCEPT || code == RADIUS_CODE_ACCESS_REJECT ||
           code == RADIUS_CODE_ACCESS_CHALLENGE;
}

// The code answers the request's kind.
bool answers_f(const radiusRequestT *request, uint8_t code)
{
    if (request->code == RADIUS_CODE_ACCOUNTING_REQUEST)
        return code == RADIUS_CODE_ACCOUNTING_RESPONSE;
    return accessResponse_f(code);
}

// The packet's length as its field gives it once the field and the
// attributes are sound, else 0 (reported and counted).
uint32_t lengthChecked_f(const uint8_t *data, uint32_t received, const wordingT &wording)
{
    const uint32_t declared = received >= 4 ? UtlWireGetU16(data + 2) : received;
    const char *fault = nullptr;
    if (received < RADIUS_HEADER_SIZE || declared < RADIUS_HEADER_SIZE)
        fault = "short";
    else if (declared > RADIUS_PACKET_MAX || declared > received)
        fault = "long";
    else if (radiusAttributesValid(data, declared) == 0)
        fault = "long";
    if (fault == nullptr)
        return declared;
    ++radiusDropCounts_g.badLength;
    radiusDebugError(wording.length, declared, fault);
    return 0;
}

void unknownReport_f(const wordingT &wording, uint32_t source, const uint8_t *data, uint32_t length)
{
    ++radiusDropCounts_g.unknown;
    radiusDebugError(wording.unknownHead, source, 0u);
    radiusDebugError("\r\nIdentifier  0x%H unknown, PKT:\r\n", data + 1, 1u);
    radiusDebugError("  %Hs\r\n", data, length);
}

radiusRequestT *match_f(const uint8_t *data, uint32_t source, uint16_t sourcePort)
{
    for (radiusRequestT *request = radiusRequestListNext(nullptr); request != nullptr;
         request = radiusRequestListNext(request)) {
        const radiusServerT *server = request->server;
        if (request->identifier == data[1] && server != nullptr && server->address == source &&
            radiusServerPort(server, radiusRequestKind(request)) == sourcePort && answers_f(request, data[0]))
            return request;
    }
    return nullptr;
}

void badAuthenticator_f(uint32_t source, const uint8_t *data, const char *which)
{
    ++radiusDropCounts_g.badAuthenticator;
    radiusDebugError("\r\nRADIUS ERROR Rx: Server:%I \r\n", source, 0u);
    radiusDebugError("  Identifier  0x%H %s, dropped\r\n", data + 1, 1u, which);
}

// The Message-Authenticator of an Access response: required with
// EAP-Message, and when present it must be right.
bool messageAuthenticatorSound_f(const radiusRequestT *request, const uint8_t *data, uint32_t length)
{
    const uint8_t *attribute = radiusAttributeNext(data, length, RADIUS_ATTR_MESSAGE_AUTHENTICATOR, nullptr);
    if (attribute == nullptr)
        return radiusAttributeNext(data, length, RADIUS_ATTR_EAP_MESSAGE, nullptr) == nullptr;
    if (attribute[1] != MESSAGE_AUTHENTICATOR_LENGTH_f)
        return false;
    const auto valueOffset = static_cast<uint32_t>(attribute + 2 - data);
    uint8_t expected[RADIUS_AUTHENTICATOR_SIZE];
    radiusMessageAuthenticatorCompute(data, length, valueOffset, request->authenticator, request->server->secret,
                                      expected);
    return utlSecretEqual(expected, attribute + 2, RADIUS_AUTHENTICATOR_SIZE) != 0;
}

// The request answered: off the queue before its completion runs (which
// may cancel its owner's requests), then the owner's result, then freed.
void answer_f(radiusRequestT *request, const uint8_t *data, uint32_t length)
{
    utlTimerStop(&request->timer);
    utlQueueRemove(&request->links);
    if (request->completion != nullptr)
        request->completion(request, data, length, request->completionArg);
    if (request->code == RADIUS_CODE_ACCESS_REQUEST && accessResponse_f(data[0])) {
        radiusResponseProcess(request, data, length);
        return;
    }
    radiusRequestFree(request);
}

}  // namespace

void radiusReceive(const uint8_t *data, uint32_t length, uint32_t source, uint16_t sourcePort)
{
    if (data == nullptr)
        length = 0;
    const uint32_t declared = lengthChecked_f(data, length, NETWORK_f);
    if (declared == 0)
        return;
    if (!codeKnown_f(data[0])) {
        ++radiusDropCounts_g.badCode;
        radiusDebugError(NETWORK_f.code, static_cast<uint32_t>(data[0]));
        return;
    }
    radiusRequestT *request = match_f(data, source, sourcePort);
    if (request == nullptr) {
        unknownReport_f(NETWORK_f, source, data, declared);
        return;
    }
    if (radiusDebugFlags_g != 0)
        radiusPacketPrint(radiusDebugHandle_g, source, data, declared, 1);
    const radiusServerT *server = request->server;
    const bool accounting = request->code == RADIUS_CODE_ACCOUNTING_REQUEST;
    if ((accounting ? server->acctDead : server->authDead) != 0) {
        ++radiusDropCounts_g.deadServer;
        radiusDebugError("\r\nRADIUS ERROR Rx: Server:%I \r\n", source, 0u);
        radiusDebugError("  %s Server marked as Dead\r\n", accounting ? "Accounting" : "Radius");
        return;
    }
    uint8_t expected[RADIUS_AUTHENTICATOR_SIZE];
    radiusAuthenticatorCompute(data, declared, request->authenticator, server->secret, expected);
    if (utlSecretEqual(expected, data + 4, RADIUS_AUTHENTICATOR_SIZE) == 0) {
        badAuthenticator_f(source, data, "bad Response Authenticator");
        return;
    }
    if (!accounting && !messageAuthenticatorSound_f(request, data, declared)) {
        badAuthenticator_f(source, data, "bad or missing Message-Authenticator");
        return;
    }
    answer_f(request, data, declared);
}

void radiusTestReceive(const uint8_t *data, uint32_t length)
{
    if (data == nullptr)
        length = 0;
    const uint32_t declared = lengthChecked_f(data, length, TEST_f);
    if (declared == 0)
        return;
    if (!codeKnown_f(data[0])) {
        ++radiusDropCounts_g.badCode;
        radiusDebugError(TEST_f.code, static_cast<uint32_t>(data[0]));
        return;
    }
    radiusRequestT *request = radiusRequestListNext(nullptr);
    while (request != nullptr && (request->identifier != data[1] || !answers_f(request, data[0])))
        request = radiusRequestListNext(request);
    if (request == nullptr) {
        unknownReport_f(TEST_f, 0, data, declared);
        return;
    }
    if (radiusDebugFlags_g != 0)
        radiusPacketPrint(radiusDebugHandle_g, request->server != nullptr ? request->server->address : 0, data,
                          declared, 1);
    answer_f(request, data, declared);
}
