// The packet layer on a real TCP connection whose far end is the test, with
// the engine's DES and triple-DES process on its real thread: the frames the
// peer reads, checked with a CRC and DES-CBC of the test's own (OpenSSL);
// frames the peer sends, cut into reads anywhere; the frame size limit; the
// check; and the field writers and the bounded reader.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "enco.h"
#include "encodes.h"
#include "mono.h"
#include "shim_thread.h"
#include "sshint.h"
#include "sshpktint.h"
#include "tcp_peer.h"
#include "tty_int.h"
#include "utltimer.h"

namespace {

using bytesT = std::vector<uint8_t>;

constexpr uint32_t SLOT = 2;
constexpr uint32_t TEST_USER = 200;
// The peer's segments stay inside the unit's receive window.
constexpr size_t SEGMENT_MAX = 1000;
constexpr uint8_t KEY[24] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef, 0xfe, 0xdc, 0xba, 0x98,
                             0x76, 0x54, 0x32, 0x10, 0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78};

// The check of protocol 1.5, bit by bit: reflected 0xEDB88320, no final XOR.
uint32_t crc_f(const uint8_t *data, size_t length, uint32_t crc = 0)
{
    for (size_t index = 0; index < length; ++index) {
        crc ^= data[index];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

void be32_f(bytesT &out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t be32At_f(const uint8_t *at)
{
    return (uint32_t{at[0]} << 24) | (uint32_t{at[1]} << 16) | (uint32_t{at[2]} << 8) | at[3];
}

const EVP_CIPHER *desCbc_f()
{
    static const EVP_CIPHER *cipher = [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        return EVP_CIPHER_fetch(nullptr, "DES-CBC", nullptr);
    }();
    return cipher;
}

// One direction of the peer's cipher, chaining on from packet to packet:
// DES-CBC, or triple DES as three CBC passes each with its own chain
// (encrypt K1, decrypt K2, encrypt K3; deciphering runs them backwards).
class peerCipherT {
public:
    peerCipherT(uint32_t cipher, bool encrypt)
    {
        const int passes = cipher == SSH_CIPHER_3DES ? 3 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int key = encrypt ? pass : passes - 1 - pass;
            const int enc = (pass == 1) != encrypt ? 1 : 0;
            const uint8_t iv[8] = {};
            EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
            EVP_CipherInit_ex(context, desCbc_f(), nullptr, KEY + 8 * key, iv, enc);
            EVP_CIPHER_CTX_set_padding(context, 0);
            passes_.push_back(context);
        }
    }
    ~peerCipherT()
    {
        for (EVP_CIPHER_CTX *context : passes_)
            EVP_CIPHER_CTX_free(context);
    }
    void run(uint8_t *data, size_t length)
    {
        for (EVP_CIPHER_CTX *context : passes_) {
            int out = 0;
            EVP_CipherUpdate(context, data, &out, data, static_cast<int>(length));
        }
    }

private:
    std::vector<EVP_CIPHER_CTX *> passes_;
};

// A frame as a peer builds it: the length field L, padding, type, data and
// the check (over padding, type and data, from `crcStart`, with `crcFinal`
// XORed in), all after the length field enciphered when there is a cipher.
bytesT frame_f(uint8_t type, const bytesT &data, peerCipherT *cipher, uint32_t crcStart = 0,
               uint32_t crcFinal = 0)
{
    const auto length = static_cast<uint32_t>(data.size() + 5);
    const uint32_t padding = 8 - length % 8;
    bytesT body(padding, 0x5c);
    body.push_back(type);
    body.insert(body.end(), data.begin(), data.end());
    be32_f(body, crc_f(body.data(), body.size(), crcStart) ^ crcFinal);
    if (cipher != nullptr)
        cipher->run(body.data(), body.size());
    bytesT frame;
    be32_f(frame, length);
    frame.insert(frame.end(), body.begin(), body.end());
    return frame;
}

bytesT counting_f(size_t length, uint8_t first = 0)
{
    bytesT bytes(length);
    for (size_t index = 0; index < length; ++index)
        bytes[index] = static_cast<uint8_t>(first + index * 7);
    return bytes;
}

struct packetT {
    uint32_t wire;  // bytes on the wire
    uint8_t type;
    bytesT padding;
    bytesT data;
};

sshSessionT *session_f = nullptr;

// The session's timers run out on nothing here: a test ends long before.
void timerIdle_f(uintptr_t) {}

// The engine callback the key exchange would give the channel: results
// to the packet layer, what the event hands over freed.
void channel_f(uint32_t, uint32_t event, uint32_t, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    sshSessionT *session = session_f;
    switch (event) {
    case ENCO_EVENT_ATTACH_DONE:
        session->channelState = SSH_CHANNEL_STATE_UP;
        return;
    case ENCO_EVENT_ATTACH_FAILED:
    case ENCO_EVENT_DETACH_DONE:
        session->channelState = SSH_CHANNEL_STATE_NONE;
        session->channel = SSH_CHANNEL_NONE;
        return;
    case ENCO_EVENT_ENCODE_DONE:
        sshPacketEncodeDone(session, output);
        break;
    case ENCO_EVENT_DECODE_DONE:
        sshPacketDecodeDone(session, output);
        break;
    default:
        encoPacketChainFree(output);
        break;
    }
    encoPacketChainFree(input);
    encoParamFree(param);
}

class sshPktTest : public tcpTest {
protected:
    void SetUp() override
    {
        tcpTest::SetUp();
        ASSERT_EQ(monoAppMainTaskSet(), TRUE);
        encoModuleInit();
        encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
        run();
        std::memset(&session_, 0, sizeof session_);
        session_f = &session_;
        session_.tag = SSH_SESSION_TAG;
        session_.number = SLOT;
        session_.rxEnabled = 1;
        session_.channel = SSH_CHANNEL_NONE;
        session_.serverRole = 1;
        session_.protocolState = SSH_STATE_STARTING;
        utlTimerInit(&session_.loginTimer, UTL_TIMER_TICK_1S, timerIdle_f, SLOT);
        utlTimerInit(&session_.idleTimer, UTL_TIMER_TICK_1S, timerIdle_f, SLOT);
        session_.tcb = accepted(&unitNext_, 4096);
        ASSERT_NE(session_.tcb, nullptr);
        session_.tcb->userData = &session_;
        session_.tcb->dataCallback = sshReceive;
        session_.tcb->readyCallback = sshTransmit;
        sshServer_g.sessions[SLOT] = &session_;
    }

    void TearDown() override
    {
        if (session_.channel != SSH_CHANNEL_NONE)
            encoChannelDetach(session_.channel);
        run();
        sshPacketStateFree(&session_);
        utlTimerStop(&session_.loginTimer);
        utlTimerStop(&session_.idleTimer);
        sshServer_g.sessions[SLOT] = nullptr;
        session_.tag = 0;
        session_f = nullptr;
        tcpTest::TearDown();
    }

    // The main loop's engine and TCP passes until neither has work, the
    // peer taking and acknowledging whatever the unit sent (bounded).
    void run()
    {
        for (int pass = 0; pass < 10000; ++pass) {
            bool work = false;
            if (encoWorkWord_g != 0) {
                encoService();
                work = true;
            }
            if ((tcpWork_g & ~TCP_WORK_TICK) != 0) {
                settle();
                work = true;
            }
            bool took = false;
            for (const tcpTestSegT &segment : sent()) {
                if (segment.data.empty() || segment.seq != unitNext_)
                    continue;
                wire_.insert(wire_.end(), segment.data.begin(), segment.data.end());
                unitNext_ += static_cast<uint32_t>(segment.data.size());
                took = true;
            }
            if (took)
                send(tcpTestPeerSeg(peerNext_, unitNext_, TCP_ACK));
            if (!work && !took)
                return;
        }
        ADD_FAILURE() << "the loop did not settle";
    }

    // The bytes from the peer, in segments of the given sizes (the rest in
    // segments the unit's window takes), each followed by the passes it causes.
    void peerSend(const bytesT &bytes, std::vector<size_t> pieces = {})
    {
        size_t at = 0;
        for (size_t left = bytes.size(); left > 0; left -= std::min<size_t>(left, SEGMENT_MAX))
            pieces.push_back(SEGMENT_MAX);
        for (size_t piece : pieces) {
            const size_t count = std::min(piece, bytes.size() - at);
            if (count == 0)
                continue;
            const std::string data(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                   bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
            send(tcpTestPeerSeg(peerNext_, unitNext_, TCP_ACK | TCP_PSH, data));
            peerNext_ += static_cast<uint32_t>(count);
            at += count;
            run();
        }
    }

    // The whole packets the unit sent since the last take; each one's
    // check is verified here.
    std::vector<packetT> packets()
    {
        std::vector<packetT> found;
        while (wire_.size() >= 4) {
            const uint32_t length = be32At_f(wire_.data());
            const uint32_t padding = 8 - length % 8;
            const size_t wire = size_t{4} + padding + length;
            if (length < 5 || wire_.size() < wire)
                break;
            bytesT body(wire_.begin() + 4, wire_.begin() + static_cast<std::ptrdiff_t>(wire));
            wire_.erase(wire_.begin(), wire_.begin() + static_cast<std::ptrdiff_t>(wire));
            if (toPeer_ != nullptr)
                toPeer_->run(body.data(), body.size());
            const size_t covered = body.size() - 4;
            EXPECT_EQ(crc_f(body.data(), covered), be32At_f(body.data() + covered));
            packetT packet{static_cast<uint32_t>(wire), body[padding], {}, {}};
            packet.padding.assign(body.begin(), body.begin() + padding);
            packet.data.assign(body.begin() + padding + 1, body.begin() + static_cast<std::ptrdiff_t>(covered));
            found.push_back(packet);
        }
        return found;
    }

    // The reason of the one DISCONNECT the unit sent, "" when none.
    std::string disconnectReason()
    {
        for (const packetT &packet : packets())
            if (packet.type == SSH_MSG_DISCONNECT && packet.data.size() >= 4)
                return std::string(packet.data.begin() + 4, packet.data.end());
        return "";
    }

    // The session enciphered from here on, through its own engine channel.
    void cipherOn(uint32_t cipher)
    {
        encoChannelConfigT request{};
        request.user = TEST_USER;
        request.userId = SLOT;
        request.maxDataLength = SSH_FRAME_MAX;
        request.overhead = 16;
        request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
        request.callback = channel_f;
        request.processId = cipher == SSH_CIPHER_3DES ? ENCO_PROCESS_3DES : ENCO_PROCESS_DES;
        encoDesRequestT des{};
        des.desType = cipher == SSH_CIPHER_3DES ? ENCO_DES_TYPE_3DES_INNER : ENCO_DES_TYPE_DES;
        std::memcpy(des.encodeKeys, KEY, sizeof KEY);
        std::memcpy(des.decodeKeys, KEY, sizeof KEY);
        std::memcpy(request.process, &des, sizeof des);
        ASSERT_EQ(encoChannelAttach(&request, &session_.channel), 1u);
        run();
        ASSERT_EQ(session_.channelState, SSH_CHANNEL_STATE_UP);
        session_.cipher = cipher;
        session_.protocolState = SSH_STATE_AUTHEN;
        toPeer_ = std::make_unique<peerCipherT>(cipher, false);
        fromPeer_ = std::make_unique<peerCipherT>(cipher, true);
    }

    // A message with the data through sshPacketSend.
    void unitSend(uint8_t type, const bytesT &data)
    {
        encoPacketT *buffer = sshPacketBufferGet();
        ASSERT_NE(buffer, nullptr);
        ASSERT_EQ(sshPutBytes(buffer, data.data(), static_cast<uint32_t>(data.size())), 1u);
        EXPECT_EQ(sshPacketSend(&session_, type, buffer), 1u);
        run();
    }

    sshSessionT session_;
    uint32_t unitNext_ = 0;
    uint32_t peerNext_ = 1001;
    bytesT wire_;
    std::unique_ptr<peerCipherT> toPeer_;
    std::unique_ptr<peerCipherT> fromPeer_;
};

TEST_F(sshPktTest, ClearFramesHaveZeroPaddingToWholeBlocks)
{
    struct caseT {
        size_t data;
        uint32_t wire;
        size_t padding;
    } cases[] = {{0, 12, 3}, {3, 20, 8}, {4, 20, 7}, {1500, 1516, 7}};
    uint32_t sent = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.data);
        const bytesT data = counting_f(c.data, static_cast<uint8_t>(c.data));
        unitSend(SSH_MSG_IGNORE, data);
        const std::vector<packetT> got = packets();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].wire, c.wire);
        EXPECT_EQ(got[0].type, SSH_MSG_IGNORE);
        EXPECT_EQ(got[0].data, data);
        EXPECT_EQ(got[0].padding, bytesT(c.padding, 0));
        sent += c.wire;
    }
    // A message without data takes a buffer of its own.
    EXPECT_EQ(sshPacketSend(&session_, SSH_SMSG_SUCCESS, nullptr), 1u);
    run();
    const std::vector<packetT> got = packets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].type, SSH_SMSG_SUCCESS);
    EXPECT_EQ(session_.lastMsgSent, SSH_SMSG_SUCCESS);
    EXPECT_EQ(session_.counters.txPkt, 5u);
    EXPECT_EQ(session_.counters.outOctets, sent + 12);
}

TEST_F(sshPktTest, AFullBufferStillFramesWithItsCheck)
{
    encoPacketT *buffer = sshPacketBufferGet();
    ASSERT_NE(buffer, nullptr);
    uint32_t filled = 0;
    while (sshPutU8(buffer, static_cast<uint8_t>(filled)) == 1)
        ++filled;
    EXPECT_GT(filled, 1900u);
    // A field that does not fit leaves the buffer as it was.
    EXPECT_EQ(sshPutU32(buffer, 1), 0u);
    EXPECT_EQ(sshPutString(buffer, nullptr, 0), 0u);
    EXPECT_EQ(buffer->length, filled);
    sshPacketSend(&session_, SSH_MSG_IGNORE, buffer);
    run();
    const std::vector<packetT> got = packets();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].data.size(), filled);
}

TEST_F(sshPktTest, AFrameWithTheIeeeStartFailsTheCheck)
{
    peerSend(frame_f(SSH_MSG_IGNORE, counting_f(10), nullptr));
    EXPECT_EQ(session_.counters.rxPkt, 1u);
    EXPECT_EQ(session_.counters.rxPktCheckFail, 0u);
    peerSend(frame_f(SSH_MSG_IGNORE, counting_f(10), nullptr, 0xFFFFFFFF, 0xFFFFFFFF));
    EXPECT_EQ(session_.counters.rxPktCheckFail, 1u);
    EXPECT_EQ(session_.rxEnabled, 0u);
    EXPECT_EQ(disconnectReason(), "check sum error");
}

// A deciphered frame that fails its check, or that no handler keeps, goes
// back to the pool with nothing of its cleartext left in it.
TEST_F(sshPktTest, RefusedAndUnkeptFramesGoBackWiped)
{
    const std::string secret = "password-in-the-clear";
    const bytesT data(secret.begin(), secret.end());
    struct caseT {
        const char *name;
        uint32_t crcFinal;
    } cases[] = {{"check fails", 1}, {"no handler keeps it", 0}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        const bytesT frame = frame_f(SSH_CMSG_AUTH_RHOSTS, data, nullptr, 0, c.crcFinal);
        encoPacketT *chain = sshPacketBufferGet();
        ASSERT_NE(chain, nullptr);
        ASSERT_EQ(sshPutBytes(chain, frame.data(), static_cast<uint32_t>(frame.size())), 1u);
        const uint8_t *at = chain->data;
        sshMessageProcess(&session_, chain);
        run();
        // The pool keeps its memory: the freed buffer is still readable.
        const std::string left(reinterpret_cast<const char *>(at), frame.size());
        EXPECT_EQ(left.find(secret), std::string::npos);
    }
}

// Input data goes to the TTY cut to the message's data: the 4 check bytes
// may trail it in the chain, anything longer counts as a bad data length.
TEST_F(sshPktTest, TtyDeliveryCutsTheChainToTheData)
{
    struct caseT {
        uint32_t trailing;
        uint32_t invalid;
    } cases[] = {{0, 0}, {4, 0}, {5, 1}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.trailing);
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        session_.counters.rxPktDataLengthInvalid = 0;
        encoPacketT *chain = sshPacketBufferGet();
        encoPacketT *second = sshPacketBufferGet();
        ASSERT_NE(second, nullptr);
        const bytesT data = counting_f(1500);
        sshPutBytes(chain, data.data(), 1000);
        sshPutBytes(second, data.data() + 1000, 500 + c.trailing);
        chain->next = second;
        chain->totalLength = 1500;
        // No TTY of that number: the TTY layer takes each buffer and frees it.
        sshTtyDeliver(&session_, TTY_TABLE_SIZE, chain);
        EXPECT_EQ(session_.counters.rxPktDataLengthInvalid, c.invalid);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    }
}

// A string of input data may run on past the first buffer: it is taken
// against the whole message, not the first buffer's part of it.
TEST_F(sshPktTest, InputStringsRunOnIntoTheChain)
{
    const bytesT text = counting_f(4000, 5);
    struct caseT {
        uint32_t claimed;
        bool taken;
    } cases[] = {{4000, true}, {4001, false}, {0xFFFFFFFF, false}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.claimed);
        const uint32_t freeBefore = monoAppBufferFreeCountGet();
        bytesT message;
        be32_f(message, c.claimed);
        message.insert(message.end(), text.begin(), text.end());
        // The message in buffers of 1500, as a reassembled frame's chain.
        encoPacketT *chain = nullptr;
        encoPacketT *last = nullptr;
        for (size_t at = 0; at < message.size(); at += 1500) {
            encoPacketT *buffer = sshPacketBufferGet();
            ASSERT_NE(buffer, nullptr);
            sshPutBytes(buffer, message.data() + at, static_cast<uint32_t>(std::min<size_t>(1500, message.size() - at)));
            (last == nullptr ? chain : last->next) = buffer;
            last = buffer;
        }
        chain->totalLength = static_cast<uint32_t>(message.size());
        sshReaderT reader;
        sshReaderInit(&reader, chain->data, chain->length);
        reader.messageLength = static_cast<uint32_t>(message.size());
        uint8_t *bytes = nullptr;
        uint32_t inFirst = 0;
        EXPECT_EQ(sshReadString(&reader, &bytes, &inFirst), 0u);
        uint32_t length = 0;
        EXPECT_EQ(sshReadStringChain(&reader, chain, &length), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(length, text.size());
            EXPECT_EQ(encoPacketLength(chain), text.size());
            bytesT got(text.size());
            EXPECT_EQ(sshPacketCopyOut(chain, 0, got.data(), length), 1u);
            EXPECT_EQ(got, text);
        } else {
            EXPECT_EQ(reader.offset, 0u);
        }
        sshTtyDeliver(&session_, TTY_TABLE_SIZE, chain);
        EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    }
}

// A frame's size on the wire is L + padding + 4; above 16384 the session
// ends at its length field, before it takes a buffer for the rest.
struct sizeCaseT {
    uint32_t length;
    bool accepted;
};

class sshPktSizeTest : public sshPktTest, public ::testing::WithParamInterface<sizeCaseT> {};

TEST_P(sshPktSizeTest, FramesAboveTheChannelsLimitEndTheSession)
{
    const sizeCaseT c = GetParam();
    if (c.accepted) {
        const bytesT frame = frame_f(SSH_MSG_IGNORE, counting_f(c.length - 5), nullptr);
        peerSend(frame);
        EXPECT_EQ(session_.counters.rxPkt, 1u);
        EXPECT_EQ(session_.counters.rxPktCheckFail, 0u);
        EXPECT_EQ(session_.counters.inOctets, frame.size());
        EXPECT_EQ(session_.rxEnabled, 1u);
        EXPECT_EQ(session_.rxFrame, nullptr);
        return;
    }
    bytesT start;
    be32_f(start, c.length);
    start.resize(12, 0);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    peerSend(start);
    EXPECT_EQ(disconnectReason(), "frame too big");
    EXPECT_EQ(session_.rxEnabled, 0u);
    EXPECT_EQ(session_.rxFrame, nullptr);
    // What follows is not read.
    peerSend(counting_f(3000));
    EXPECT_EQ(session_.counters.inOctets, 12u);
    EXPECT_EQ(session_.counters.rxPkt, 0u);
    EXPECT_GE(monoAppBufferFreeCountGet() + 2, freeBefore);
}

INSTANTIATE_TEST_SUITE_P(Lengths, sshPktSizeTest,
                         ::testing::Values(sizeCaseT{16372, true}, sizeCaseT{16376, false},
                                           sizeCaseT{0xFFFFFFF8, false}),
                         [](const ::testing::TestParamInfo<sizeCaseT> &info) {
                             return "L" + std::to_string(info.param.length);
                         });

class sshPktCipherTest : public sshPktTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(sshPktCipherTest, EncipheredFramesDecipherAtThePeer)
{
    cipherOn(GetParam());
    const bytesT sizes[] = {counting_f(0), counting_f(3, 9), counting_f(1900, 1)};
    for (const bytesT &data : sizes)
        unitSend(SSH_MSG_IGNORE, data);
    const std::vector<packetT> got = packets();
    ASSERT_EQ(got.size(), 3u);
    for (size_t index = 0; index < got.size(); ++index) {
        EXPECT_EQ(got[index].type, SSH_MSG_IGNORE);
        EXPECT_EQ(got[index].data, sizes[index]);
    }
    // Padding is random once there is a cipher.
    EXPECT_NE(got[1].padding, bytesT(8, 0));
    EXPECT_EQ(session_.counters.encoEncodeStart, 3u);
    EXPECT_EQ(session_.counters.txPkt, 3u);
}

TEST_P(sshPktCipherTest, PeerFramesReassembleAcrossSplitReads)
{
    cipherOn(GetParam());
    bytesT stream;
    size_t firstTwo = 0;
    for (size_t length : {0, 20, 3000, 5}) {
        const bytesT frame = frame_f(SSH_MSG_IGNORE, counting_f(length, 3), fromPeer_.get());
        stream.insert(stream.end(), frame.begin(), frame.end());
        if (length == 20)
            firstTwo = stream.size();
    }
    // Two frames and half the third's length field in one read, then one
    // byte, then pieces that end inside frames and inside a length field.
    peerSend(stream, {firstTwo + 2, 1, 700, 999, 7});
    EXPECT_EQ(session_.counters.rxPkt, 4u);
    EXPECT_EQ(session_.counters.encoDecodeStart, 4u);
    EXPECT_EQ(session_.counters.rxPktCheckFail, 0u);
    EXPECT_EQ(session_.counters.inOctets, stream.size());
    EXPECT_EQ(session_.rxFrame, nullptr);
    EXPECT_EQ(session_.rxEnabled, 1u);
    // One changed bit in the ciphertext fails the check.
    bytesT bad = frame_f(SSH_MSG_IGNORE, counting_f(40), fromPeer_.get());
    bad[bad.size() - 1] ^= 0x01;
    peerSend(bad);
    EXPECT_EQ(session_.counters.rxPktCheckFail, 1u);
    EXPECT_EQ(disconnectReason(), "check sum error");
}

INSTANTIATE_TEST_SUITE_P(Ciphers, sshPktCipherTest, ::testing::Values(SSH_CIPHER_DES, SSH_CIPHER_3DES),
                         [](const ::testing::TestParamInfo<uint32_t> &info) {
                             return std::string(info.param == SSH_CIPHER_DES ? "Des" : "TripleDes");
                         });

// ------------------------------------------------- writers and the reader

using sshPktFields = cmdDriverTest;

TEST_F(sshPktFields, MpintsAreWrittenWithoutLeadingZeros)
{
    encoPacketT *buffer = sshPacketBufferGet();
    ASSERT_NE(buffer, nullptr);
    const uint8_t number[] = {0x00, 0x00, 0x81, 0x02};
    const uint8_t text[] = {'a', 'b'};
    ASSERT_EQ(sshPutMpint(buffer, number, sizeof number), 1u);
    ASSERT_EQ(sshPutString(buffer, text, sizeof text), 1u);
    ASSERT_EQ(sshPutU16(buffer, 0x1234), 1u);
    const bytesT expected = {0x00, 0x10, 0x81, 0x02, 0, 0, 0, 2, 'a', 'b', 0x12, 0x34};
    EXPECT_EQ(bytesT(buffer->data, buffer->data + buffer->length), expected);
    EXPECT_EQ(buffer->totalLength, expected.size());
    monoAppBufferFree(buffer);
}

TEST_F(sshPktFields, TheReaderNeverLeavesTheMessage)
{
    struct caseT {
        const char *name;
        bytesT bytes;
        bool string;  // else an mpint
        bool taken;
        uint32_t length;
    } cases[] = {
        {"string exactly filling", {0, 0, 0, 2, 'x', 'y'}, true, true, 2},
        {"string one beyond", {0, 0, 0, 3, 'x', 'y'}, true, false, 0},
        {"string length near 2^32", {0xFF, 0xFF, 0xFF, 0xFE, 'x', 'y'}, true, false, 0},
        {"string without its length", {0, 0, 0}, true, false, 0},
        {"mpint of 9 bits", {0, 9, 1, 0xFF}, false, true, 2},
        {"mpint bits beyond the data", {0, 17, 1, 0xFF}, false, false, 0},
        {"mpint of 65535 bits", {0xFF, 0xFF, 1}, false, false, 0},
        {"mpint of 0 bits", {0, 0}, false, true, 0},
    };
    for (caseT &c : cases) {
        SCOPED_TRACE(c.name);
        sshReaderT reader;
        sshReaderInit(&reader, c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        uint8_t *at = nullptr;
        uint32_t length = 0;
        uint32_t bits = 0;
        const uint32_t taken = c.string ? sshReadString(&reader, &at, &length)
                                        : sshReadMpint(&reader, &at, &length, &bits);
        EXPECT_EQ(taken, c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(length, c.length);
            EXPECT_EQ(at + length, c.bytes.data() + c.bytes.size());
            EXPECT_EQ(sshReadLeft(&reader), 0u);
        } else {
            EXPECT_EQ(sshReadLeft(&reader), c.bytes.size());
        }
    }
    // Fixed fields too stop at the end with nothing taken.
    uint8_t three[] = {1, 2, 3};
    sshReaderT reader;
    sshReaderInit(&reader, three, sizeof three);
    uint32_t word = 0;
    uint16_t half = 0;
    uint8_t byte = 0;
    EXPECT_EQ(sshReadU32(&reader, &word), 0u);
    EXPECT_EQ(sshReadU16(&reader, &half), 1u);
    EXPECT_EQ(half, 0x0102);
    EXPECT_EQ(sshReadU16(&reader, &half), 0u);
    EXPECT_EQ(sshReadU8(&reader, &byte), 1u);
    EXPECT_EQ(sshReadU8(&reader, &byte), 0u);
}

}  // namespace
