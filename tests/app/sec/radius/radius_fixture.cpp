#include "radius_fixture.h"

#include <cstring>
#include <set>

#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "log.h"
#include "pa.h"
#include "sys.h"
#include "tty.h"
#include "user_authint.h"
#include "utlhmac.h"
#include "utlmd5.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE_f = 16;

std::set<const void *> &live_f()
{
    static std::set<const void *> live;
    return live;
}

void answered_f(uintptr_t argument, userAuthResultT *result)
{
    auto *answers = reinterpret_cast<std::vector<userAuthResultT> *>(argument);
    if (live_f().count(answers) != 0)
        answers->push_back(*result);
}

bool radiusPort_f(uint16_t port)
{
    return port == RADIUS_AUTH_PORT_DEFAULT || port == RADIUS_ACCT_PORT_DEFAULT || port == 1812 || port == 1813;
}

}  // namespace

std::vector<std::vector<uint8_t>> radiusSentT::Values(uint8_t type) const
{
    std::vector<std::vector<uint8_t>> values;
    for (size_t at = RADIUS_HEADER_SIZE; at + 2 <= bytes.size() && bytes[at + 1] >= 2; at += bytes[at + 1])
        if (bytes[at] == type)
            values.emplace_back(bytes.begin() + static_cast<long>(at) + 2,
                                bytes.begin() + static_cast<long>(at) + bytes[at + 1]);
    return values;
}

std::vector<uint8_t> radiusSentT::Types() const
{
    std::vector<uint8_t> types;
    for (size_t at = RADIUS_HEADER_SIZE; at + 2 <= bytes.size() && bytes[at + 1] >= 2; at += bytes[at + 1])
        types.push_back(bytes[at]);
    return types;
}

radiusAttrT radiusText(uint8_t type, const std::string &text)
{
    return {type, std::vector<uint8_t>(text.begin(), text.end())};
}

radiusAttrT radiusU32(uint8_t type, uint32_t value)
{
    return {type, {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                   static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}};
}

void radiusTest::SetUp()
{
    ipgTest::SetUp();
    ipgMessagesInstall();
    ipArpInit();
    ipLogIntT *logInt = VlanLogInt(9, 0, RADIUS_TEST_UNIT, 0xFFFFFF00);
    Route(ipgAddr(198, 18, 9, 0), 0xFFFFFF00, 0, logInt, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    ttyModuleInit();
    userModuleInit();
    radiusSettings_g = {3, 1, 1, 0};
    radiusClientInit();
    radiusDebugDisableAll();
    ASSERT_EQ(ttySessionAllocate(CONSOLE_f), CONSOLE_f);
    ttySetUserEntry(CONSOLE_f, userFindByName(USER_MANAGER_NAME));
    ttyLoggedInSet(CONSOLE_f, 1);
    ttyPrivilegeSet(CONSOLE_f, 1);
    ipUdpSentTake();
    logRecordedTake();
    cmdDriverCollect();
}

void radiusTest::TearDown()
{
    radiusDebugDisableAll();
    radiusRequestsPurge();
    while (radiusServerT *server = radiusServerListNext(nullptr))
        radiusServerFree(server);
    userPurge();
    ttyReset();
    ipgTest::TearDown();
}

radiusServerT *radiusTest::Server(uint32_t address, uint16_t authPort, uint16_t acctPort, const char *secret)
{
    radiusServerT *server = radiusServerNew();
    EXPECT_NE(server, nullptr);
    server->address = address;
    server->authPort = authPort;
    server->acctPort = acctPort;
    std::strncpy(server->secret, secret, RADIUS_TEXT_MAX);
    utlQueueAppend(&radiusServers_g, &server->links);
    return server;
}

std::vector<radiusSentT> radiusTest::Sent()
{
    std::vector<radiusSentT> sent;
    for (const ipUdpSentT &datagram : ipUdpSentTake()) {
        if (!radiusPort_f(datagram.sourcePort))
            continue;
        sent.push_back({datagram.destination, datagram.sourcePort, datagram.destinationPort,
                        std::vector<uint8_t>(datagram.packet.begin() + IP_UDP_DATA_OFFSET, datagram.packet.end())});
    }
    return sent;
}

void radiusTest::Seconds(uint32_t seconds)
{
    for (uint32_t i = 0; i < seconds; ++i) {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_1S);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

std::vector<uint8_t> radiusTest::Response(const radiusSentT &to, uint8_t code, const std::vector<radiusAttrT> &attrs,
                                          bool messageAuthenticator, const char *secret)
{
    std::vector<uint8_t> bytes(RADIUS_HEADER_SIZE);
    bytes[0] = code;
    bytes[1] = to.identifier();
    for (const radiusAttrT &attr : attrs) {
        bytes.push_back(attr.type);
        bytes.push_back(static_cast<uint8_t>(attr.value.size() + 2));
        bytes.insert(bytes.end(), attr.value.begin(), attr.value.end());
    }
    size_t messageAt = 0;
    if (messageAuthenticator) {
        bytes.push_back(RADIUS_ATTR_MESSAGE_AUTHENTICATOR);
        bytes.push_back(18);
        messageAt = bytes.size();
        bytes.resize(bytes.size() + 16, 0);
    }
    bytes[2] = static_cast<uint8_t>(bytes.size() >> 8);
    bytes[3] = static_cast<uint8_t>(bytes.size());
    // Both authenticators are made over the request's authenticator.
    std::memcpy(bytes.data() + 4, to.authenticator(), 16);
    const auto secretLength = static_cast<uint32_t>(std::strlen(secret));
    if (messageAuthenticator) {
        uint8_t digest[UTL_MD5_DIGEST_SIZE];
        utlHmacMd5(bytes.data(), static_cast<uint32_t>(bytes.size()), digest,
                   reinterpret_cast<const uint8_t *>(secret), secretLength);
        std::memcpy(bytes.data() + messageAt, digest, 16);
    }
    Sign(bytes, to, secret);
    return bytes;
}

void radiusTest::Sign(std::vector<uint8_t> &bytes, const radiusSentT &to, const char *secret)
{
    std::vector<uint8_t> signedText = bytes;
    std::memcpy(signedText.data() + 4, to.authenticator(), 16);
    signedText.insert(signedText.end(), secret, secret + std::strlen(secret));
    uint8_t digest[UTL_MD5_DIGEST_SIZE];
    utlMd5Digest(signedText.data(), static_cast<uint32_t>(signedText.size()), digest);
    std::memcpy(bytes.data() + 4, digest, 16);
}

uint32_t radiusTest::Deliver(const std::vector<uint8_t> &bytes, uint32_t source, uint16_t sourcePort, uint16_t toPort)
{
    return ipUdpTestDeliver(bytes, source, sourcePort, RADIUS_TEST_UNIT, toPort);
}

uint32_t radiusTest::Outstanding()
{
    uint32_t count = 0;
    for (const radiusRequestT *r = radiusRequestListNext(nullptr); r != nullptr; r = radiusRequestListNext(r))
        ++count;
    return count;
}

std::string radiusTest::Output(uint32_t handle)
{
    return cmdDriverCollect().text(handle);
}

radiusTest::authT::authT()
{
    live_f().insert(&answers);
}

radiusTest::authT::~authT()
{
    live_f().erase(&answers);
}

uint32_t radiusTest::Start(authT &auth, const char *name, const char *password, uint32_t tty, uint32_t methods)
{
    std::strncpy(auth.request.name, name, USER_NAME_MAX);
    std::strncpy(auth.request.password, password, USER_AUTH_PASSWORD_MAX);
    auth.request.tty = tty;
    // As the service hands a request to RADIUS: its RADIUS bit taken.
    auth.request.methods = methods;
    if (auth.request.requester == 0)
        auth.request.requester = USER_REQUESTER_HTTP;
    auth.request.callback = answered_f;
    auth.request.callbackArg = reinterpret_cast<uintptr_t>(&auth.answers);
    return userRadiusAuthenticateStart(userAuthRequestCopy(&auth.request));
}
