// The packet layer's fixture: a server on the TCP test peer.
#include "tacp_core_fixture.h"

#include <openssl/evp.h>

#include <cstring>

#include "utl_wire.h"

std::vector<uint8_t> tacpTestCrypt(const uint8_t *header, const std::string &key, std::vector<uint8_t> body)
{
    if (key.empty())
        return body;
    std::vector<uint8_t> pad;
    std::vector<uint8_t> previous;
    while (pad.size() < body.size()) {
        std::vector<uint8_t> input(header + 4, header + 8);
        input.insert(input.end(), key.begin(), key.end());
        input.push_back(header[0]);
        input.push_back(header[2]);
        input.insert(input.end(), previous.begin(), previous.end());
        uint8_t digest[16];
        unsigned int size = 0;
        EVP_Digest(input.data(), input.size(), digest, &size, EVP_md5(), nullptr);
        previous.assign(digest, digest + 16);
        pad.insert(pad.end(), digest, digest + 16);
    }
    for (size_t i = 0; i < body.size(); ++i)
        body[i] ^= pad[i];
    return body;
}

void tacpCoreTest::SetUp()
{
    tcpTest::SetUp();
    tacpInit();
    server_ = tacpServerNew();
    server_->address = TCP_TEST_PEER;
    std::strcpy(server_->key, TACP_TEST_KEY);
    utlQueueAppend(&tacpServerList_g, &server_->links);
    Debug();
}

void tacpCoreTest::TearDown()
{
    while (tacpUserList_g.next != nullptr && tacpUserList_g.next != &tacpUserList_g)
        tacpUserDelete(reinterpret_cast<tacpUserT *>(tacpUserList_g.next));
    tacpServerSessionsClose(server_);
    tacpServerFree(server_);
    for (tcpTcbT *connection : connections_)
        tacpStreamRelease(connection);
    tacpDebugFlags_g = 0;
    tcpTest::TearDown();
}

tacpUserT *tacpCoreTest::Entry(const char *name, uint32_t tty)
{
    tacpUserT *entry = tacpUserAdd(tty, name, nullptr);
    entry->server = server_;
    return entry;
}

tacpSessionT *tacpCoreTest::Open(tacpUserT *entry)
{
    tacpSessionT *session = tacpSessionOpen(server_);
    if (session == nullptr)
        return nullptr;
    session->user = entry;
    session->type = TACP_TYPE_AUTHEN;
    entry->sessionId = session->sessionId;
    entry->authenConnection = session->connection;
    connections_.push_back(session->connection);
    return session;
}

std::vector<tcpTestSegT> tacpCoreTest::Establish()
{
    settle();
    const auto syn = sent();
    EXPECT_EQ(syn.size(), 1u);
    if (syn.empty())
        return {};
    EXPECT_EQ(syn[0].flags, TCP_SYN);
    EXPECT_EQ(syn[0].destinationPort, TACP_PORT_DEFAULT);
    clientPort_ = syn[0].sourcePort;
    ourNext_ = syn[0].seq + 1;
    tcpTestSegT answer = tcpTestPeerSeg(peerNext_ - 1, ourNext_, TCP_SYN | TCP_ACK);
    answer.sourcePort = TACP_PORT_DEFAULT;
    answer.destinationPort = clientPort_;
    answer.options = {2, 4, 0x05, 0xb4};
    send(answer);
    auto out = sent();
    for (const tcpTestSegT &seg : out)
        ourNext_ = seg.seq + static_cast<uint32_t>(seg.data.size());
    return out;
}

void tacpCoreTest::PeerSend(const std::vector<uint8_t> &bytes)
{
    tcpTestSegT seg = tcpTestPeerSeg(peerNext_, ourNext_, TCP_ACK | TCP_PSH);
    seg.sourcePort = TACP_PORT_DEFAULT;
    seg.destinationPort = clientPort_;
    seg.data = bytes;
    peerNext_ += static_cast<uint32_t>(bytes.size());
    send(seg);
    for (const tcpTestSegT &out : sent())
        if (!out.data.empty())
            ourNext_ = out.seq + static_cast<uint32_t>(out.data.size());
}

std::vector<uint8_t> tacpCoreTest::Packet(const tacpUserT *entry, uint8_t type, uint8_t seq,
                                          const std::vector<uint8_t> &body, uint8_t flags, const std::string &key)
{
    std::vector<uint8_t> packet(TACP_HEADER_SIZE);
    packet[0] = TACP_VERSION;
    packet[1] = type;
    packet[2] = seq;
    packet[3] = flags;
    UtlWirePutU32(packet.data() + 4, entry->sessionId);
    UtlWirePutU32(packet.data() + 8, static_cast<uint32_t>(body.size()));
    const std::vector<uint8_t> hidden = tacpTestCrypt(packet.data(), key, body);
    packet.insert(packet.end(), hidden.begin(), hidden.end());
    return packet;
}

std::vector<uint8_t> tacpCoreTest::Reply(uint8_t status, const std::string &message)
{
    std::vector<uint8_t> body = {status, 0, static_cast<uint8_t>(message.size() >> 8),
                                 static_cast<uint8_t>(message.size()), 0, 0};
    body.insert(body.end(), message.begin(), message.end());
    return body;
}

std::string tacpCoreTest::Debug()
{
    return cmdDriverCollect().text(TACP_DEBUG_HANDLE);
}

uint32_t tacpCoreTest::Count(const std::string &in, const std::string &text)
{
    uint32_t count = 0;
    for (size_t at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size()))
        ++count;
    return count;
}
