// A login's answer read into the service's result: the attributes of an
// Access-Accept, the remote security officer check of an Administrative
// login in secure mode, the session marked logged in through RADIUS; a
// Reject (or Challenge) as a bad password unless another method can still
// answer; no answer as such.
#include <cstring>

#include "mono_app_main.h"
#include "tty.h"
#include "user_authint.h"
#include "user_rso.h"
#include "userradint.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t ADDRESS_LIMIT_f = 0xFFFFFFFE;
constexpr uint32_t IPX_UNSET_f = 0xFFFFFFFE;
constexpr uint32_t APPLE_NETWORK_MAX_f = 65535;
constexpr uint32_t ROUTE_DESTINATION_MIN_f = 7;

bool sessionUsable_f(uint32_t tty)
{
    return tty != 0 && ttySessionExists(tty);
}

// A 4-byte value of the attribute; false for another length.
bool value32_f(const uint8_t *attribute, uint32_t *value)
{
    if (attribute[1] != 6)
        return false;
    *value = UtlWireGetU32(attribute + 2);
    return true;
}

// Text of at most `max` characters into `out` (max + 1 bytes); its length.
uint32_t text_f(const uint8_t *attribute, char *out, uint32_t max)
{
    uint32_t length = attribute[1] - 2u;
    if (length > max)
        length = max;
    std::memcpy(out, attribute + 2, length);
    out[length] = '\0';
    return length;
}

// A dotted-quad address at `text`; the characters read, 0 when none.
uint32_t addressParse_f(const char *text, uint32_t *address)
{
    uint32_t value = 0;
    uint32_t at = 0;
    for (uint32_t part = 0; part < 4; ++part) {
        if (part > 0) {
            if (text[at] != '.')
                return 0;
            ++at;
        }
        uint32_t number = 0;
        uint32_t digits = 0;
        while (text[at] >= '0' && text[at] <= '9' && digits < 3) {
            number = number * 10 + static_cast<uint32_t>(text[at] - '0');
            ++at;
            ++digits;
        }
        if (digits == 0 || number > 255)
            return 0;
        value = value << 8 | number;
    }
    *address = value;
    return at;
}

uint32_t numberParse_f(const char *text, uint32_t *number)
{
    uint32_t at = 0;
    uint64_t value = 0;
    while (text[at] >= '0' && text[at] <= '9' && value <= UINT32_MAX)
        value = value * 10 + static_cast<uint32_t>(text[at++] - '0');
    if (at == 0 || value > UINT32_MAX)
        return 0;
    *number = static_cast<uint32_t>(value);
    return at;
}

// "destination[/length] gateway metric": the mask from the length, else
// from the destination's class.
bool routeParse_f(const uint8_t *attribute, userAuthRouteT *route)
{
    char text[256];
    text_f(attribute, text, sizeof text - 1);
    const size_t destinationLength = std::strcspn(text, "/ ");
    uint32_t destination = 0;
    if (destinationLength < ROUTE_DESTINATION_MIN_f || addressParse_f(text, &destination) != destinationLength)
        return false;
    const char *at = text + destinationLength;
    uint32_t mask = 0;
    if (*at == '/') {
        uint32_t prefix = 0;
        const uint32_t read = numberParse_f(at + 1, &prefix);
        if (read == 0 || prefix > 32)
            return false;
        mask = prefix == 0 ? 0 : UINT32_MAX << (32 - prefix);
        at += 1 + read;
    } else if ((destination & 0x80000000u) == 0) {
        mask = 0xFF000000u;
    } else if ((destination & 0xC0000000u) == 0x80000000u) {
        mask = 0xFFFF0000u;
    } else {
        mask = 0xFFFFFF00u;
    }
    uint32_t gateway = 0;
    uint32_t metric = 0;
    if (*at != ' ')
        return false;
    while (*at == ' ')
        ++at;
    const uint32_t gatewayRead = addressParse_f(at, &gateway);
    if (gatewayRead == 0 || at[gatewayRead] != ' ')
        return false;
    at += gatewayRead;
    while (*at == ' ')
        ++at;
    if (numberParse_f(at, &metric) == 0)
        return false;
    *route = {destination, mask, gateway, metric};
    return true;
}

void acceptAttributes_f(const userAuthRequestT *request, userAuthResultT *result, const uint8_t *packet,
                        uint32_t length)
{
    const uint32_t wanted = request->attributesWanted;
    uint32_t address = 0;
    uint32_t netmask = UINT32_MAX;
    bool addressGiven = false;
    uint32_t ipx = 0;
    bool ipxGiven = false;
    uint32_t apple = 0;
    bool appleGiven = false;
    uint32_t routes = 0;
    const uint8_t *end = packet + length;
    for (const uint8_t *at = packet + RADIUS_HEADER_SIZE; at + 2 <= end && at[1] >= 2 && at + at[1] <= end;
         at += at[1]) {
        uint32_t value = 0;
        switch (at[0]) {
        case RADIUS_ATTR_SERVICE_TYPE:
            if (value32_f(at, &value))
                result->serviceType = value;
            break;
        case RADIUS_ATTR_FRAMED_IP_ADDRESS:
            addressGiven = value32_f(at, &address) || addressGiven;
            break;
        case RADIUS_ATTR_FRAMED_IP_NETMASK:
            value32_f(at, &netmask);
            break;
        case RADIUS_ATTR_FRAMED_IPX_NETWORK:
            ipxGiven = value32_f(at, &ipx) || ipxGiven;
            break;
        case RADIUS_ATTR_SESSION_TIMEOUT:
            if (value32_f(at, &value))
                result->sessionTimeout = value;
            break;
        case RADIUS_ATTR_IDLE_TIMEOUT:
            if (value32_f(at, &value))
                result->idleTimeout = value;
            break;
        case RADIUS_ATTR_APPLETALK_NETWORK:
            appleGiven = value32_f(at, &apple) || appleGiven;
            break;
        case RADIUS_ATTR_APPLETALK_ZONE:
            result->appleZoneLength = text_f(at, result->appleZone, USER_APPLE_ZONE_MAX);
            break;
        case RADIUS_ATTR_CALLBACK_NUMBER:
            text_f(at, result->callbackNumber, USER_CALLBACK_NUMBER_MAX);
            break;
        case RADIUS_ATTR_FRAMED_ROUTE:
            if (routes < USER_AUTH_ROUTES && routeParse_f(at, &result->routes[routes]))
                ++routes;
            break;
        default:
            break;
        }
    }
    if ((wanted & USER_ATTR_ADDRESS) != 0 && addressGiven && address < ADDRESS_LIMIT_f) {
        result->ipAddress = address;
        result->netmask = netmask;
    }
    if ((wanted & USER_ATTR_IPX) != 0 && ipxGiven && ipx != IPX_UNSET_f)
        result->ipxNetwork = ipx;
    if ((wanted & USER_ATTR_APPLE) != 0 && appleGiven && apple >= 1 && apple <= APPLE_NETWORK_MAX_f)
        result->appleNetwork = apple;
    radiusAcctSessionIdNext(request->name, result->accountingSessionId);
}

// True when a method the request has left can still answer it: the local
// database, or a remote method with a server.
bool methodLeft_f(const userAuthRequestT *request)
{
    const userAuthMethodsT &methods = userAuthMethods_g;
    const auto usable = [](const userAuthMethodT &method) {
        return method.start != nullptr && method.serverCount != nullptr && method.serverCount() != 0;
    };
    const uint32_t left = request->methods;
    if ((left & USER_METHOD_LOCAL) != 0)
        return true;
    if ((left & USER_METHOD_TACACS) != 0 && request->authType != USER_AUTH_TYPE_CHAP && usable(methods.tacacs))
        return true;
    return (left & USER_METHOD_TACACS_PLUS) != 0 && request->requester == USER_REQUESTER_LOGIN &&
           request->authType != USER_AUTH_TYPE_CHAP && usable(methods.tacacsPlus);
}

// An Administrative login in secure mode passes the remote security
// officer check as a local security officer does: true when accepted.
bool officerAccepted_f(const userAuthRequestT *request)
{
    switch (userRsoRequestCheck(request->tty, &request->peer, request->requester)) {
    case USER_RSO_ACCEPT:
        userRsoRequestRecord(request->tty, request->name, &request->peer, 1);
        return true;
    case USER_RSO_OTHER_SESSION:
    case USER_RSO_CONSOLE:
    case USER_RSO_SSH:
        return true;
    case USER_RSO_NO_PEER:
    case USER_RSO_NO_MATCH:
    case USER_RSO_OPTION_OFF:
        userRsoRequestRecord(request->tty, request->name, &request->peer, 0);
        return false;
    default:
        return false;
    }
}

void accepted_f(userAuthRequestT *authRequest, const uint8_t *packet, uint32_t length)
{
    userAuthResultT *result = authRequest->result;
    acceptAttributes_f(authRequest, result, packet, length);
    result->source = USER_METHOD_RADIUS;
    if (monoAppSecurityMode_g != 0 && result->serviceType == USER_SERVICE_ADMINISTRATIVE &&
        !officerAccepted_f(authRequest)) {
        result->code = USER_AUTH_BAD_PASSWORD;
        return;
    }
    result->code = USER_AUTH_OK;
    const uint32_t tty = authRequest->tty;
    const uint32_t requester = authRequest->requester;
    if (sessionUsable_f(tty) && requester != USER_REQUESTER_PPP && requester != USER_REQUESTER_L2TP) {
        ttySetUserEntry(tty, nullptr);
        ttyLoggedInSet(tty, USER_LOGIN_RADIUS);
    }
}

}  // namespace

void radiusLoginAnswer(radiusRequestT *request, const uint8_t *packet, uint32_t length)
{
    auto *authRequest = reinterpret_cast<userAuthRequestT *>(request->ownerContext);
    request->ownerContext = 0;
    if (authRequest == nullptr || authRequest->result == nullptr)
        return;
    if (sessionUsable_f(request->tty)) {
        ttyPromptModeSet(request->tty, TTY_PROMPT_RESTORE);
        ttyEchoSet(request->tty, true);
    }
    userAuthResultT *result = authRequest->result;
    if (packet == nullptr) {
        result->code = USER_AUTH_NO_ANSWER;
        result->source = USER_METHOD_RADIUS;
    } else if (packet[0] == RADIUS_CODE_ACCESS_ACCEPT) {
        accepted_f(authRequest, packet, length);
    } else {
        // Reject, and Challenge, which a password login cannot answer: a
        // bad password unless another method can still answer.
        result->source = USER_METHOD_RADIUS;
        result->code = methodLeft_f(authRequest) ? USER_AUTH_NO_SUCH_USER : USER_AUTH_BAD_PASSWORD;
    }
    userAuthenticateDone(result, authRequest);
}
