// Sending RADIUS requests: the identifier and Request Authenticator, the
// UDP registration of the server's port, the transmission, and the
// retransmission timer that retries, fails over in list order and marks
// silent servers dead.
#include <cstring>

#include "ip.h"
#include "ipgip.h"
#include "log.h"
#include "userradint.h"
#include "utlrandom.h"

namespace {

constexpr char LOG_SOURCE_f[] = "userrad";
constexpr char LOG_REFERENCE_f[] = "RADIUS";
constexpr uint32_t LOG_TYPE_AUTH_f = 11;
constexpr uint32_t LOG_SUBTYPE_RFAIL_f = 3;
constexpr uint32_t LOG_SEVERITY_f = 4;
constexpr uint32_t IDENTIFIERS_f = 256;

uint32_t receive_f(const uint8_t *ipHeader, uint32_t, uint32_t, void *)
{
    const ipUdpDatagramT datagram = ipUdpDatagramOf(ipHeader);
    radiusReceive(datagram.data, datagram.length, datagram.source, datagram.sourcePort);
    return 1;
}

// The receive routine on the local port: registered under the kind's
// owner name, or already ours under the other one.
bool portOpen_f(uint16_t port, uint32_t kind)
{
    if (ipUdpOpen(receive_f, 0, port, kind == RADIUS_KIND_ACCT ? "RAD ACC" : "RADIUS") != nullptr)
        return true;
    const ipUdpPortT *registered = ipUdpPortFind(port);
    return registered != nullptr && registered->receive == receive_f;
}

// An identifier that no other outstanding request to the same server and
// port uses, so that a response names one request.
uint8_t identifierNext_f(const radiusRequestT *request)
{
    const uint32_t kind = radiusRequestKind(request);
    for (uint32_t tries = 0; tries < IDENTIFIERS_f; ++tries) {
        const uint8_t identifier = radiusIdentifier_g++;
        bool used = false;
        for (const radiusRequestT *other = radiusRequestListNext(nullptr); other != nullptr && !used;
             other = radiusRequestListNext(other))
            used = other != request && other->server == request->server && radiusRequestKind(other) == kind &&
                   other->identifier == identifier;
        if (!used)
            return identifier;
    }
    return radiusIdentifier_g++;
}

void authenticatorNew_f(radiusRequestT *request)
{
    if (request->code == RADIUS_CODE_ACCOUNTING_REQUEST) {
        std::memset(request->authenticator, 0, sizeof request->authenticator);
        return;
    }
    if (request->authType == USER_AUTH_TYPE_CHAP && request->eap == 0 &&
        request->chapChallengeLength <= RADIUS_AUTHENTICATOR_SIZE) {
        // A short CHAP challenge travels as the Request Authenticator.
        std::memset(request->authenticator, 0, sizeof request->authenticator);
        std::memcpy(request->authenticator, request->chapChallenge, request->chapChallengeLength);
        return;
    }
    utlRandomBytesGet(request->authenticator, RADIUS_AUTHENTICATOR_SIZE);
}

void transmit_f(radiusRequestT *request)
{
    const radiusServerT *server = request->server;
    const uint32_t kind = radiusRequestKind(request);
    const uint16_t port = radiusServerPort(server, kind);
    uint8_t packet[RADIUS_PACKET_MAX];
    const uint32_t length = radiusPacketBuild(request, packet);
    if (portOpen_f(port, kind)) {
        radiusPacketPrint(radiusDebugHandle_g, server->address, packet, length, 0);
        // From the server's local interface when it has an address, else
        // as the IP layer chooses.
        uint32_t source = 0;
        if (server->localInterface != RADIUS_LOCAL_INTERFACE_NONE)
            source = ipLocalIntGetAddress(server->localInterface);
        ipUdpSend(packet, server->address, 0, 0, port, port, source, length, 1, nullptr);
    }
    // The packet holds the hidden password: nothing of it stays behind.
    std::memset(packet, 0, length);
}

bool deadForKind_f(const radiusServerT *server, uint32_t kind)
{
    return (kind == RADIUS_KIND_ACCT ? server->acctDead : server->authDead) != 0;
}

}  // namespace

void radiusRequestSend(radiusRequestT *request)
{
    request->identifier = identifierNext_f(request);
    authenticatorNew_f(request);
    request->retriesLeft = radiusSettings_g.retransmitCount;
    utlQueueAppend(&radiusRequests_g, &request->links);
    utlTimerStart(&request->timer);
    transmit_f(request);
}

void radiusRetransmit(uintptr_t argument)
{
    auto *request = reinterpret_cast<radiusRequestT *>(argument);
    radiusServerT *server = request->server;
    const uint32_t kind = radiusRequestKind(request);
    if (request->retriesLeft > 0)
        --request->retriesLeft;
    if (deadForKind_f(server, kind))
        request->retriesLeft = 0;
    if (request->retriesLeft > 0) {
        utlTimerStart(&request->timer);
        transmit_f(request);
        return;
    }
    logMessageGenerate(LOG_SOURCE_f, __LINE__, RADIUS_MODULE_ID, LOG_TYPE_AUTH_f, LOG_SUBTYPE_RFAIL_f,
                       LOG_SEVERITY_f, LOG_REFERENCE_f, 0, 0, "RADIUS server %I not responding to requests",
                       server->address, 0u);
    radiusServerDeadMark(server, kind);
    radiusServerT *next = radiusServerNext(server, kind, 1);
    if (next == nullptr) {
        radiusRequestUnanswered(request);
        return;
    }
    // Every later server gets one transmission more than the first.
    request->server = next;
    request->retriesLeft = radiusSettings_g.retransmitCount + 1;
    request->identifier = identifierNext_f(request);
    // A new random authenticator, but a short CHAP challenge stays the one
    // the response was computed over.
    authenticatorNew_f(request);
    utlTimerStart(&request->timer);
    transmit_f(request);
}
