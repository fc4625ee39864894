// The SSH component tests' fixture.
#include "ssh_unit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "cmd.h"
#include "enco.h"
#include "mono_app_int.h"
#include "encoint.h"
#include "shim_thread.h"
#include "sys.h"
#include "tcp.h"
#include "tick_play.h"
#include "tty.h"
#include "tty_owner.h"
#include "user.h"
#include "utltimer.h"

namespace {

// The protocol's CRC-32: reflected 0xEDB88320, start 0, no final XOR.
uint32_t crc_f(const uint8_t *bytes, size_t length)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < length; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0u);
    }
    return crc;
}

void put32_f(std::vector<uint8_t> &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t get32_f(const uint8_t *p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

void sshUnitTest::SetUp()
{
    tcpTest::SetUp();
    shell_ = cmdThreadRecord_g;
    cmdThreadRecord_g = nullptr;
    unsetenv(USER_MANAGER_PASSWORD_ENV);
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    ttyModuleInit();
    userModuleInit();
    // The console's number is taken, as on a unit.
    ttySessionAllocate(TTY_FIRST);
    sshInitialise();
    Run();
    logRecordedTake();
}

void sshUnitTest::TearDown()
{
    sshServer_g.enabled = 0;
    for (uint32_t slot = SSH_SLOT_FIRST; slot < SSH_SESSION_SLOTS; ++slot) {
        sshSessionT *session = sshServer_g.sessions[slot];
        if (session == nullptr)
            continue;
        tcpTcbT *tcb = session->tcb;
        if (session->tty != 0) {
            const uint32_t tty = session->tty;
            session->tty = 0;
            ttySessionClose(tty);
        }
        sshSessionFree(session);
        if (tcb != nullptr) {
            TCP_Detatch(tcb);
            TCP_Close(tcb);
        }
    }
    sshListenersClose();
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel)
        if (encoChannels_g[channel] != nullptr)
            encoChannelDetach(channel);
    Run();
    userPurge();
    ttyReset();
    cmdThreadRecord_g = shell_;
    tcpTest::TearDown();
}

void sshUnitTest::Run()
{
    for (int pass = 0; pass < 2000; ++pass) {
        settle();
        for (int step = 0; step < 1000 && encoWorkWord_g != 0; ++step)
            encoService();
        TtyServe();
        if ((tcpWork_g & ~TCP_WORK_TICK) == 0 && ttyWork_g == 0 && encoWorkWord_g == 0)
            return;
    }
}

void sshUnitTest::Seconds(uint32_t n)
{
    testTicksPlay(n, &tick_, [this] { Run(); });
}

void sshUnitTest::Enable()
{
    sshServer_g.enabled = 1;
    sshListenersOpen();
    Run();
}

tcpTcbT *sshUnitTest::Dial(uint32_t port)
{
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_OWN;
    tcpTcbT *client =
        TCP_Open(0, &local, port, &remote, 4096, 33, tcpTestData, tcpTestReady, tcpTestState, nullptr, 0);
    Run();
    return client;
}

void sshUnitTest::Write(tcpTcbT *client, const std::string &bytes)
{
    // TCP takes what the window allows; the rest goes as the server reads.
    size_t sent = 0;
    for (int pass = 0; pass < 200 && sent < bytes.size(); ++pass) {
        const int32_t taken = TCP_SendData(client, reinterpret_cast<const uint8_t *>(bytes.data()) + sent,
                                           static_cast<uint32_t>(bytes.size() - sent), 0);
        if (taken > 0)
            sent += static_cast<size_t>(taken);
        Run();
    }
    EXPECT_EQ(sent, bytes.size()) << "the client could not send everything";
}

void sshUnitTest::Write(tcpTcbT *client, const std::vector<uint8_t> &bytes)
{
    Write(client, std::string(bytes.begin(), bytes.end()));
}

std::string sshUnitTest::Read()
{
    Run();
    std::string taken;
    taken.swap(user_.received);
    return taken;
}

uint32_t sshUnitTest::ClientState(const tcpTcbT *client) const
{
    for (size_t i = user_.tcbs.size(); i-- > 0;)
        if (user_.tcbs[i] == client)
            return user_.states[i].second;
    return 0;
}

std::vector<logRecordedT> sshUnitTest::Logs()
{
    return logRecordedTake();
}

sshSessionT *sshUnitTest::Session(uint32_t slot)
{
    return sshSessionGet(slot);
}

tcpTcbT *sshUnitTest::LoggedIn(const char *user, uint32_t slot)
{
    tcpTcbT *client = Dial();
    if (Read() != "SSH-1.5-Server\n")
        return nullptr;
    sshSessionT *session = Session(slot);
    if (session == nullptr)
        return nullptr;
    session->protocolState = SSH_STATE_REQUEST;
    std::snprintf(session->userName, sizeof session->userName, "%s", user);
    utlTimerStop(&session->loginTimer);
    return client;
}

std::vector<uint8_t> sshUnitTest::Packet(uint32_t type, const std::vector<uint8_t> &data)
{
    const uint32_t length = static_cast<uint32_t>(data.size()) + 5;
    const uint32_t padding = 8 - length % 8;
    std::vector<uint8_t> body(padding, 0);
    body.push_back(static_cast<uint8_t>(type));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> packet;
    put32_f(packet, length);
    packet.insert(packet.end(), body.begin(), body.end());
    put32_f(packet, crc_f(body.data(), body.size()));
    return packet;
}

std::vector<sshTestMsgT> sshUnitTest::Messages(std::string &stream)
{
    std::vector<sshTestMsgT> messages;
    for (;;) {
        if (stream.size() < 4)
            return messages;
        const auto *bytes = reinterpret_cast<const uint8_t *>(stream.data());
        const uint32_t length = get32_f(bytes);
        const uint32_t padding = 8 - length % 8;
        const size_t total = 4 + padding + length;
        if (length < 5 || stream.size() < total)
            return messages;
        const uint8_t *body = bytes + 4;
        EXPECT_EQ(get32_f(body + padding + length - 4), crc_f(body, padding + length - 4));
        sshTestMsgT message;
        message.type = body[padding];
        message.data.assign(body + padding + 1, body + padding + length - 4);
        messages.push_back(message);
        stream.erase(0, total);
    }
}

std::vector<uint8_t> sshUnitTest::U32(uint32_t value)
{
    std::vector<uint8_t> out;
    put32_f(out, value);
    return out;
}

std::vector<uint8_t> sshUnitTest::String(const std::string &text)
{
    std::vector<uint8_t> out = U32(static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}
