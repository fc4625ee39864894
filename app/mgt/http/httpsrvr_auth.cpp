// Basic authorisation of the HTTP server: the credentials of a request go
// to the user database's authentication service, whose answer raises
// AUTH_OK or AUTH_FAILED; a failure is logged with its reason and answered
// 401, a success turns the request message into a request record for the
// page engine or the file store. The password is never printed, logged or
// kept beyond the call that hands it over.
#include <cstring>

#include "httpint.h"
#include "httpsrvrint.h"
#include "user.h"
#include "utlbase64.h"
#include "utldtmsg.h"

namespace {

// The longest user name and password taken from the credentials.
constexpr uint32_t CREDENTIAL_PART_MAX = 64;
static_assert(CREDENTIAL_PART_MAX <= USER_NAME_MAX && CREDENTIAL_PART_MAX <= USER_AUTH_PASSWORD_MAX);

constexpr char LOG_AUTH_FAILED[] = "HTTP: User %s:%I  authorisation failed, reason:%s";

// The privilege the page engine and the file store go by: a local
// account's class; a user the database's remote methods authenticated has
// no local record and gets the least class.
uint32_t privilegeOf_f(const char *name)
{
    const userRecordT *record = userFindByName(name);
    if (record == nullptr)
        return USER_CLASS_USER;
    if (record->securityOfficer != 0)
        return USER_CLASS_SECURITY_OFFICER;
    return record->manager != 0 ? USER_CLASS_MANAGER : USER_CLASS_USER;
}

// The database's answer. The session is named by its number, so that an
// answer that comes after the connection went finds nothing.
void authResult_f(uintptr_t argument, userAuthResultT *result)
{
    httpServerSessionT *session = httpServerSessionFind(static_cast<uint32_t>(argument));
    if (session == nullptr || session->tag != HTTP_SERVER_TAG)
        return;
    if (result->name[0] != '\0') {
        std::strncpy(session->userName, result->name, HTTP_USER_SIZE - 1);
        session->userName[HTTP_USER_SIZE - 1] = '\0';
    }
    session->authResult = result->code;
    if (result->code == USER_AUTH_OK) {
        session->privilege = privilegeOf_f(session->userName);
        httpServerEventPost(session, HTTP_SRV_EV_AUTH_OK);
    } else {
        httpServerEventPost(session, HTTP_SRV_EV_AUTH_FAILED);
    }
}

// Decodes "name:password" into the request; 0 when the credentials are not
// Base64.
uint32_t credentialsDecode_f(const char *credentials, uint32_t length, userAuthRequestT *request)
{
    uint8_t decoded[HTTP_AUTH_CREDENTIALS_SIZE] = {};
    const int32_t count = utlBase64Decode(credentials, length, decoded, sizeof decoded - 1);
    if (count < 0)
        return 0;
    decoded[count] = '\0';
    const char *text = reinterpret_cast<const char *>(decoded);
    const char *colon = std::strchr(text, ':');
    const size_t nameLength = colon != nullptr ? static_cast<size_t>(colon - text) : std::strlen(text);
    std::memcpy(request->name, text, nameLength < CREDENTIAL_PART_MAX ? nameLength : CREDENTIAL_PART_MAX);
    if (colon != nullptr)
        std::strncpy(request->password, colon + 1, CREDENTIAL_PART_MAX);
    std::memset(decoded, 0, sizeof decoded);
    return 1;
}

// 1 when the name holds a control byte (a CR or LF in it would forge a
// line of the log that names it).
uint32_t nameHasControl_f(const char *name)
{
    for (const char *at = name; *at != '\0'; ++at) {
        const auto byte = static_cast<uint8_t>(*at);
        if (byte < 0x20 || byte == 0x7F)
            return 1;
    }
    return 0;
}

}  // namespace

void httpServerAuthorise(httpServerSessionT *session)
{
    session->userName[0] = '\0';
    session->privilege = USER_CLASS_NONE;
    session->authResult = USER_AUTH_NOT_AUTHENTICATED;
    char credentials[HTTP_AUTH_CREDENTIALS_SIZE] = {};
    const uint32_t length = httpAuthorizationRead(session->requestMessage, credentials);
    userAuthRequestT request{};
    if (length == 0 || credentialsDecode_f(credentials, length, &request) == 0) {
        httpDebugPrint(HTTP_DEBUG_AUTH, "\r\nHTTP server session: Unauthorised request received");
        httpServerEventPost(session, HTTP_SRV_EV_AUTH_FAILED);
        return;
    }
    std::memset(credentials, 0, sizeof credentials);
    if (nameHasControl_f(request.name) != 0) {
        // No account has such a name: refused unread, and never printed.
        std::memset(request.password, 0, sizeof request.password);
        session->authResult = USER_AUTH_NO_SUCH_USER;
        httpServerEventPost(session, HTTP_SRV_EV_AUTH_FAILED);
        return;
    }
    httpDebugPrint(HTTP_DEBUG_AUTH, "\r\nHTTP session: Authorising request - %s", request.name);
    std::strncpy(session->userName, request.name, HTTP_USER_SIZE - 1);
    request.methods = USER_METHODS_ALL;
    request.requester = USER_REQUESTER_HTTP;
    request.callbackArg = session->number;
    request.callback = authResult_f;
    request.peer = userAddressIpv4(session->clientAddress);
    userAuthenticateRequest(&request);
    std::memset(request.password, 0, sizeof request.password);
}

void httpServerAuthFailed(httpServerSessionT *session)
{
    httpLogMessage(HTTP_LOG_TYPE_AUTH, HTTP_LOG_AUTH_FAIL, HTTP_LOG_SEVERITY_FAIL, LOG_AUTH_FAILED, session->userName,
                   session->clientAddress, 0u, userAuthCodeText(session->authResult));
    httpDebugPrint(HTTP_DEBUG_AUTH, "\r\nHTTP session: Authorisation failed - discarding request");
    ++httpServer_g.counters.authFailures;
    httpServerErrorSend(401, session);
}

void httpServerAuthOk(httpServerSessionT *session)
{
    httpDebugPrint(HTTP_DEBUG_AUTH, "\r\nHTTP: Authorisation succeeded - processing request");
    ++httpServer_g.counters.authSuccesses;
    httpRequestT *request = nullptr;
    const uint32_t bad = httpRequestBuild(session->requestMessage, &request, session);
    utlDtmsgFree(session->requestMessage);
    session->requestMessage = nullptr;
    if (bad != 0 || request == nullptr) {
        // A record the session does not hold would not go with the 400.
        if (request != nullptr && session->request != request)
            httpRequestFree(request);
        httpServerEventPost(session, HTTP_SRV_EV_REQ_BAD);
        return;
    }
    httpServerRequestDispatch(request);
}
