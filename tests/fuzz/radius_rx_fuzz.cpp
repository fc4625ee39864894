// The RADIUS client's receive routine fed any bytes as the UDP payload,
// with one outstanding request of the kind the first input byte chooses
// (bits 0-1: a login of the authentication service, a PAP request of
// port authentication, an EAP request, an Accounting-Request). Its other
// bits shape the sender: bit 2 sends from the server's address, bit 3 from
// the port the request went to, bit 4 puts the request's identifier into
// the packet, bit 5 signs it with the server's secret (filling a
// Message-Authenticator attribute of the right length first). The rest is
// the payload, in an allocation of its exact size so that a read past it
// is a read past the allocation. Then:
// - nothing is read past the payload and nothing crashes;
// - the request is answered at most once, and it is gone exactly when it
//   was answered;
// - an answer is taken only from the server's address and port, with the
//   request's identifier and a valid Response Authenticator; anything else
//   leaves the request waiting with its timer running.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "mono.h"
#include "pa.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "user_authint.h"
#include "userradint.h"
#include "utlhmac.h"
#include "utlmd5.h"

namespace {

constexpr uint32_t SERVER_f = 0xC6120902;  // 198.18.9.2
constexpr uint32_t STRANGER_f = 0xC6120903;
constexpr char SECRET_f[] = "fuzz-secret";
constexpr uint8_t MAC_f[6] = {0x00, 0x0a, 0xbc, 0x01, 0x02, 0x03};

enum kindT : uint8_t { LOGIN_f, PAP_f, EAP_f, ACCOUNTING_f };

uint32_t loginAnswers_f = 0;
uint32_t completions_f = 0;
uint32_t completionsWithPacket_f = 0;

void require_f(bool condition)
{
    if (!condition)
        std::abort();
}

void loginAnswered_f(uintptr_t, userAuthResultT *)
{
    ++loginAnswers_f;
}

void completed_f(radiusRequestT *, const uint8_t *response, uint32_t length, uintptr_t)
{
    ++completions_f;
    if (response != nullptr) {
        require_f(length >= RADIUS_HEADER_SIZE);
        ++completionsWithPacket_f;
    }
}

void serverAdd_f()
{
    radiusServerT *server = radiusServerNew();
    require_f(server != nullptr);
    server->address = SERVER_f;
    server->authPort = RADIUS_AUTH_PORT_DEFAULT;
    server->acctPort = RADIUS_ACCT_PORT_DEFAULT;
    std::strcpy(server->secret, SECRET_f);
    utlQueueAppend(&radiusServers_g, &server->links);
}

void requestStart_f(kindT kind)
{
    static const uint8_t eap[] = {2, 1, 0, 9, 1, 'f', 'u', 'z', 'z'};
    switch (kind) {
    case LOGIN_f: {
        userAuthRequestT request{};
        std::strcpy(request.name, "fuzz");
        std::strcpy(request.password, "secret");
        request.requester = USER_REQUESTER_HTTP;
        request.callback = loginAnswered_f;
        require_f(userRadiusAuthenticateStart(userAuthRequestCopy(&request)) == 1);
        return;
    }
    case PAP_f:
        require_f(radiusPapRequestSend("fuzz", "secret", 0, USER_REQUESTER_PORTAUTH, 1, 3,
                                       RADIUS_NAS_PORT_TYPE_ETHERNET, MAC_f, completed_f, 0) == RADIUS_SEND_OK);
        return;
    case EAP_f:
        require_f(radiusEapRequestSend("fuzz", USER_REQUESTER_PORTAUTH, 2, 3, RADIUS_NAS_PORT_TYPE_ETHERNET, 5, MAC_f,
                                       sizeof eap, eap, nullptr, 0, completed_f, 0) == RADIUS_SEND_OK);
        return;
    case ACCOUNTING_f: {
        radiusRequestT *request = radiusRequestNew();
        require_f(request != nullptr);
        request->code = RADIUS_CODE_ACCOUNTING_REQUEST;
        request->acctStatusType = RADIUS_ACCT_STATUS_START;
        request->acctAuthentic = 1;
        std::strcpy(request->userName, "fuzz");
        std::strcpy(request->acctSessionId, "0000002afu");
        request->server = radiusServerNext(nullptr, RADIUS_KIND_ACCT, 1);
        request->completion = completed_f;
        radiusRequestSend(request);
        return;
    }
    }
}

// The declared length when the header and every attribute are whole.
uint32_t soundLength_f(const uint8_t *payload, size_t length)
{
    if (length < RADIUS_HEADER_SIZE)
        return 0;
    const uint32_t declared = static_cast<uint32_t>(payload[2] << 8 | payload[3]);
    if (declared < RADIUS_HEADER_SIZE || declared > length || declared > RADIUS_PACKET_MAX)
        return 0;
    return radiusAttributesValid(payload, declared) != 0 ? declared : 0;
}

// Fills a Message-Authenticator of length 18 (the first one), then the
// Response Authenticator, as the server would.
void sign_f(uint8_t *payload, uint32_t declared, const uint8_t *requestAuthenticator)
{
    const uint8_t *attribute = radiusAttributeNext(payload, declared, RADIUS_ATTR_MESSAGE_AUTHENTICATOR, nullptr);
    if (attribute != nullptr && attribute[1] == 2 + RADIUS_AUTHENTICATOR_SIZE) {
        const auto offset = static_cast<uint32_t>(attribute + 2 - payload);
        uint8_t digest[RADIUS_AUTHENTICATOR_SIZE];
        radiusMessageAuthenticatorCompute(payload, declared, offset, requestAuthenticator, SECRET_f, digest);
        std::memcpy(payload + offset, digest, sizeof digest);
    }
    uint8_t digest[RADIUS_AUTHENTICATOR_SIZE];
    radiusAuthenticatorCompute(payload, declared, requestAuthenticator, SECRET_f, digest);
    std::memcpy(payload + 4, digest, sizeof digest);
}

uint32_t answers_f(kindT kind)
{
    if (kind == LOGIN_f)
        return loginAnswers_f;
    return completions_f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised = monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) &&
                                    (sysUtilitiesInitialise(), ttyModuleInit(), userModuleInit(),
                                     radiusSettings_g = {3, 1, 1, 0}, radiusClientInit(), true);
    (void)initialised;
    if (size == 0)
        return 0;
    const auto kind = static_cast<kindT>(data[0] & 3);
    const uint8_t sender = data[0];
    serverAdd_f();
    loginAnswers_f = 0;
    completions_f = 0;
    completionsWithPacket_f = 0;
    requestStart_f(kind);
    radiusRequestT *waiting = radiusRequestListNext(nullptr);
    require_f(waiting != nullptr && radiusRequestListNext(waiting) == nullptr);
    const uint8_t identifier = waiting->identifier;
    uint8_t requestAuthenticator[RADIUS_AUTHENTICATOR_SIZE];
    std::memcpy(requestAuthenticator, waiting->authenticator, sizeof requestAuthenticator);

    const size_t length = size - 1;
    std::unique_ptr<uint8_t[]> payload(new uint8_t[length > 0 ? length : 1]);
    std::memcpy(payload.get(), data + 1, length);
    if ((sender & 0x10) != 0 && length >= 2)
        payload[1] = identifier;
    const uint32_t declared = soundLength_f(payload.get(), length);
    if ((sender & 0x20) != 0 && declared != 0)
        sign_f(payload.get(), declared, requestAuthenticator);
    const uint32_t source = (sender & 0x04) != 0 ? SERVER_f : STRANGER_f;
    const uint16_t rightPort = kind == ACCOUNTING_f ? RADIUS_ACCT_PORT_DEFAULT : RADIUS_AUTH_PORT_DEFAULT;
    const uint16_t port = (sender & 0x08) != 0 ? rightPort : 1700;
    // What a taken answer must have: known before the call, since the
    // request's record is freed when it is answered.
    bool authentic = false;
    if (declared != 0) {
        uint8_t expected[RADIUS_AUTHENTICATOR_SIZE];
        radiusAuthenticatorCompute(payload.get(), declared, requestAuthenticator, SECRET_f, expected);
        authentic = std::memcmp(expected, payload.get() + 4, sizeof expected) == 0;
    }
    radiusReceive(payload.get(), static_cast<uint32_t>(length), source, port);

    const radiusRequestT *left = radiusRequestListNext(nullptr);
    const uint32_t answered = answers_f(kind);
    require_f(answered <= 1);
    require_f((left == nullptr) == (answered == 1));
    if (answered == 1) {
        require_f(source == SERVER_f && port == rightPort && payload[1] == identifier && authentic);
        require_f(kind == LOGIN_f || completionsWithPacket_f == 1);
    } else {
        require_f(radiusRequestListNext(left) == nullptr && utlTimerIsRunning(&left->timer) != 0);
        // Left waiting: it ends as unanswered, once.
        radiusRequestUnanswered(const_cast<radiusRequestT *>(left));
        require_f(answers_f(kind) == 1);
    }
    require_f(radiusRequestListNext(nullptr) == nullptr);
    while (radiusServerT *server = radiusServerListNext(nullptr))
        radiusServerFree(server);
    return 0;
}
