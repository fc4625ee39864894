#include "tacp_login_fixture.h"

#include <cstring>

#include "cmd_driver.h"
#include "sys.h"
#include "tty.h"
#include "user.h"
#include "utl_wire.h"
#include "utltimer.h"

namespace {

constexpr uint32_t SERVER_ISS_f = 7000;
constexpr uint32_t SERVE_ROUNDS_f = 20;

std::vector<uint8_t> packetOf_f(uint8_t type, uint8_t seqNo, uint32_t sessionId, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> bytes(TACP_HEADER_SIZE + body.size());
    bytes[0] = TACP_VERSION;
    bytes[1] = type;
    bytes[2] = seqNo;
    bytes[3] = 0;
    UtlWirePutU32(bytes.data() + 4, sessionId);
    UtlWirePutU32(bytes.data() + 8, static_cast<uint32_t>(body.size()));
    std::copy(body.begin(), body.end(), bytes.begin() + TACP_HEADER_SIZE);
    tacpBodyCrypt(bytes.data(), TACP_LOGIN_KEY, bytes.data() + TACP_HEADER_SIZE, static_cast<uint32_t>(body.size()));
    return bytes;
}

}  // namespace

std::string tacpSentT::user() const
{
    const uint32_t offset = type == TACP_TYPE_AUTHOR ? 10u : 8u;
    if (body.size() < offset)
        return {};
    return std::string(body.begin() + offset, body.begin() + offset + body[4]);
}

std::vector<std::string> tacpSentT::arguments() const
{
    std::vector<std::string> texts;
    if (type != TACP_TYPE_AUTHOR || body.size() < 8)
        return texts;
    const uint32_t count = body[7];
    size_t at = 8 + count + body[4] + body[5] + body[6];
    for (uint32_t i = 0; i < count && at + body[8 + i] <= body.size(); ++i) {
        texts.emplace_back(body.begin() + static_cast<long>(at), body.begin() + static_cast<long>(at + body[8 + i]));
        at += body[8 + i];
    }
    return texts;
}

std::string tacpSentT::message() const
{
    if (body.size() < 5)
        return {};
    const uint32_t length = UtlWireGetU16(body.data());
    return std::string(body.begin() + 5, body.begin() + 5 + length);
}

void tacpLoginTest::SetUp()
{
    tcpTest::SetUp();
    ttyModuleInit();
    userModuleInit();
    tacpInit();
    tacpEnabled_g = 1;
    connections_.clear();
    cmdDriverCollect();
}

void tacpLoginTest::TearDown()
{
    for (uint32_t tty : sessions_)
        if (ttySessionExists(tty))
            ttySessionDestroy(tty);
    while (tacpUserList_g.next != nullptr && tacpUserList_g.next != &tacpUserList_g)
        tacpUserDelete(reinterpret_cast<tacpUserT *>(tacpUserList_g.next));
    while (tacpServerT *server = tacpServerFirstGet()) {
        tacpServerSessionsClose(server);
        tacpServerFree(server);
    }
    tacpEnabled_g = 0;
    tacpTelnetLevel_g = -1;
    userPurge();
    ttyReset();
    tcpTest::TearDown();
}

tacpServerT *tacpLoginTest::Server(uint32_t address, uint8_t timeout)
{
    tacpServerT *server = tacpServerNew();
    server->address = address;
    server->timeout = timeout;
    std::strcpy(server->key, TACP_LOGIN_KEY);
    utlQueueAppend(&tacpServerList_g, &server->links);
    return server;
}

uint32_t tacpLoginTest::Session()
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t tty = ttyAttach(&params);
    EXPECT_NE(tty, 0u);
    sessions_.push_back(tty);
    ttyInputHandlerSet(tty, userLoginInput, 2);
    ttyPromptModeSet(tty, TTY_PROMPT_LOGIN);
    return tty;
}

void tacpLoginTest::Type(uint32_t tty, const std::string &line)
{
    userLoginInput(tty, (line + "\r").c_str());
}

std::vector<tacpSentT> tacpLoginTest::Serve()
{
    std::vector<tacpSentT> packets;
    for (uint32_t round = 0; round < SERVE_ROUNDS_f; ++round) {
        settle();
        const std::vector<tcpTestSegT> segments = sent();
        if (segments.empty())
            break;
        for (const tcpTestSegT &seg : segments) {
            if (seg.destinationPort != TACP_PORT_DEFAULT)
                continue;
            const auto key = std::make_pair(seg.destination, seg.sourcePort);
            connectionT &connection = connections_[key];
            tcpTestSegT answer;
            answer.source = seg.destination;
            answer.destination = seg.source;
            answer.sourcePort = seg.destinationPort;
            answer.destinationPort = seg.sourcePort;
            if ((seg.flags & TCP_SYN) != 0) {
                connection = connectionT{seg.source, seg.seq + 1, SERVER_ISS_f + 1, {}};
                answer.seq = SERVER_ISS_f;
                answer.ack = seg.seq + 1;
                answer.flags = TCP_SYN | TCP_ACK;
                answer.options = {2, 4, 0x05, 0xb4};
                send(answer);
                continue;
            }
            if (seg.data.empty() && (seg.flags & TCP_FIN) == 0)
                continue;
            connection.ourNext = seg.seq + static_cast<uint32_t>(seg.data.size()) + ((seg.flags & TCP_FIN) ? 1 : 0);
            connection.stream.insert(connection.stream.end(), seg.data.begin(), seg.data.end());
            answer.seq = connection.peerNext;
            answer.ack = connection.ourNext;
            answer.flags = TCP_ACK;
            send(answer);
            // Every whole packet of the stream.
            std::vector<uint8_t> &stream = connection.stream;
            while (stream.size() >= TACP_HEADER_SIZE) {
                const uint32_t length = UtlWireGetU32(stream.data() + 8);
                if (stream.size() < TACP_HEADER_SIZE + length)
                    break;
                tacpSentT one;
                one.server = seg.destination;
                one.clientPort = seg.sourcePort;
                one.version = stream[0];
                one.type = stream[1];
                one.seqNo = stream[2];
                one.flags = stream[3];
                one.sessionId = UtlWireGetU32(stream.data() + 4);
                one.body.assign(stream.begin() + TACP_HEADER_SIZE, stream.begin() + TACP_HEADER_SIZE + length);
                tacpBodyCrypt(stream.data(), TACP_LOGIN_KEY, one.body.data(), length);
                packets.push_back(one);
                stream.erase(stream.begin(), stream.begin() + TACP_HEADER_SIZE + length);
            }
        }
    }
    return packets;
}

void tacpLoginTest::Answer(const tacpSentT &to, const std::vector<uint8_t> &body)
{
    connectionT &connection = connections_[std::make_pair(to.server, to.clientPort)];
    tcpTestSegT answer;
    answer.source = to.server;
    answer.destination = connection.client;
    answer.sourcePort = TACP_PORT_DEFAULT;
    answer.destinationPort = to.clientPort;
    answer.seq = connection.peerNext;
    answer.ack = connection.ourNext;
    answer.flags = TCP_ACK | TCP_PSH;
    answer.data = packetOf_f(to.type, static_cast<uint8_t>(to.seqNo + 1), to.sessionId, body);
    connection.peerNext += static_cast<uint32_t>(answer.data.size());
    send(answer);
}

std::vector<uint8_t> tacpLoginTest::Reply(uint8_t status, const std::string &message)
{
    std::vector<uint8_t> body(6, 0);
    body[0] = status;
    UtlWirePutU16(body.data() + 2, static_cast<uint16_t>(message.size()));
    body.insert(body.end(), message.begin(), message.end());
    return body;
}

std::vector<uint8_t> tacpLoginTest::Response(uint8_t status, const std::vector<std::string> &arguments)
{
    std::vector<uint8_t> body(6, 0);
    body[0] = status;
    body[1] = static_cast<uint8_t>(arguments.size());
    for (const std::string &argument : arguments)
        body.push_back(static_cast<uint8_t>(argument.size()));
    for (const std::string &argument : arguments)
        body.insert(body.end(), argument.begin(), argument.end());
    return body;
}

void tacpLoginTest::Ticks(uint32_t ticks)
{
    for (uint32_t i = 0; i < ticks; ++i) {
        sysTimerFlagsSet(UTL_TIMER_FLAG_TICK_100MS);
        utlTimerProcess();
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

std::string tacpLoginTest::Output(uint32_t tty)
{
    return cmdDriverCollect().text(tty);
}

tacpUserT *tacpLoginTest::Entry(uint32_t tty, const char *name)
{
    return tacpUserFind(tty, name);
}

std::pair<uint16_t, uint16_t> tacpLoginTest::Privilege(uint32_t tty)
{
    uint16_t privilege = 0;
    uint16_t officer = 0;
    ttyPrivilegeGet(tty, &privilege);
    ttySecurityOfficerGet(tty, &officer);
    return {privilege, officer};
}
