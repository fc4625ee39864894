#include "tacacs_fixture.h"

#include <cstring>

#include "ip.h"
#include "ipg.h"
#include "ipgarp.h"
#include "ipgip.h"
#include "sys.h"
#include "tty.h"
#include "user_authint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CONSOLE_f = 16;

void answered_f(uintptr_t argument, userAuthResultT *result)
{
    reinterpret_cast<std::vector<userAuthResultT> *>(argument)->push_back(*result);
}

}  // namespace

void tacacsTest::SetUp()
{
    ipgTest::SetUp();
    ipgMessagesInstall();
    ipArpInit();
    ipLogIntT *logInt = VlanLogInt(7, 0, TACACS_TEST_UNIT, 0xFFFFFF00);
    Route(ipgAddr(198, 18, 7, 0), 0xFFFFFF00, 0, logInt, IP_PROTO_INTERFACE, 1, IP_ROUTE_DIRECT);
    ttyModuleInit();
    userModuleInit();
    // The manager logged in at the console, in normal mode.
    ASSERT_EQ(ttySessionAllocate(CONSOLE_f), CONSOLE_f);
    ttySetUserEntry(CONSOLE_f, userFindByName(USER_MANAGER_NAME));
    ttyLoggedInSet(CONSOLE_f, 1);
    ttyPrivilegeSet(CONSOLE_f, 1);
    ipUdpSentTake();
    cmdDriverCollect();
}

void tacacsTest::TearDown()
{
    for (uint32_t tty : sessions_)
        if (ttySessionExists(tty))
            ttySessionDestroy(tty);
    userPurge();
    ttyReset();
    ipgTest::TearDown();
}

std::vector<tacacsSentT> tacacsTest::Sent()
{
    std::vector<tacacsSentT> sent;
    for (const ipUdpSentT &datagram : ipUdpSentTake()) {
        if (datagram.sourcePort != USER_TACACS_PORT)
            continue;
        tacacsSentT one{datagram.destination, datagram.sourcePort, datagram.destinationPort,
                        std::vector<uint8_t>(datagram.packet.begin() + IP_UDP_DATA_OFFSET, datagram.packet.end()),
                        {}, {}, {}};
        EXPECT_EQ(tacacsPacketDecode(one.payload.data(), static_cast<uint32_t>(one.payload.size()), &one.packet), 1u);
        one.name.assign(reinterpret_cast<const char *>(one.payload.data()) + TACACS_HEADER_SIZE, one.packet.nameLength);
        one.password.assign(reinterpret_cast<const char *>(one.payload.data()) + TACACS_HEADER_SIZE +
                                one.packet.nameLength,
                            one.packet.passwordLength);
        sent.push_back(one);
    }
    return sent;
}

void tacacsTest::Ticks(uint32_t ticks)
{
    for (uint32_t i = 0; i < ticks; ++i) {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

void tacacsTest::Retries(uint16_t retries, uint16_t timeoutSeconds)
{
    userSecurityParamsT params = *userSecurityParamsGet();
    params.tacacsRetries = retries;
    params.tacacsTimeout = timeoutSeconds;
    ASSERT_EQ(userSecurityParamsApply(&params), 1u);
}

std::vector<uint8_t> tacacsTest::Answer(const tacacsSentT &to, uint8_t response)
{
    tacacsPacketT fields = to.packet;
    fields.response = response;
    fields.passwordLength = 0;
    fields.name = reinterpret_cast<const uint8_t *>(to.name.data());
    std::vector<uint8_t> bytes(TACACS_PACKET_MAX);
    bytes.resize(tacacsPacketEncode(&fields, bytes.data()));
    return bytes;
}

uint32_t tacacsTest::Deliver(const std::vector<uint8_t> &bytes, uint32_t source, uint16_t sourcePort)
{
    return ipUdpTestDeliver(bytes, source, sourcePort, TACACS_TEST_UNIT, USER_TACACS_PORT);
}

uint32_t tacacsTest::Session()
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t tty = ttyAttach(&params);
    EXPECT_NE(tty, 0u);
    sessions_.push_back(tty);
    return tty;
}

std::string tacacsTest::Output(uint32_t tty)
{
    return cmdDriverCollect().text(tty);
}

void tacacsTest::Start(authT &auth, const char *name, const char *password, uint32_t tty)
{
    std::strncpy(auth.request.name, name, USER_NAME_MAX);
    std::strncpy(auth.request.password, password, USER_AUTH_PASSWORD_MAX);
    auth.request.tty = tty;
    // As the service hands a request to TACACS: its TACACS bit taken, so
    // that an answer other than "accepted" ends it with no method left.
    auth.request.methods = 0;
    auth.request.callback = answered_f;
    auth.request.callbackArg = reinterpret_cast<uintptr_t>(&auth.answers);
    // A method is handed the service's own copy, freed with its result
    // when the answer is delivered.
    ASSERT_EQ(userTacacsStart(userAuthRequestCopy(&auth.request)), 1u);
}
