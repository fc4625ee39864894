// The packets the client builds and the bodies it parses: obfuscation
// against an independent pad, the START, CONTINUE and REQUEST bytes, and
// the bounds of the REPLY and RESPONSE parsers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tacp_core_fixture.h"
#include "utl_wire.h"

namespace {

using bytesT = std::vector<uint8_t>;

bytesT bytesOf_f(const std::string &text)
{
    return bytesT(text.begin(), text.end());
}

// A built packet's header and de-obfuscated body.
struct builtT {
    bytesT header;
    bytesT body;
};

builtT opened_f(const tacpPacketT *packet, const std::string &key)
{
    builtT built;
    built.header.assign(packet->data, packet->data + TACP_HEADER_SIZE);
    const bytesT hidden(packet->data + TACP_HEADER_SIZE, packet->data + packet->length);
    EXPECT_EQ(UtlWireGetU32(packet->data + 8), hidden.size());
    built.body = tacpTestCrypt(packet->data, key, hidden);
    return built;
}

}  // namespace

class tacpPacketTest : public tacpCoreTest {};

TEST_F(tacpPacketTest, ObfuscationMatchesTheMd5PadAndAnEmptyKeyLeavesTheBody)
{
    struct caseT {
        std::string key;
        uint8_t version;
        uint8_t seq;
        uint32_t length;
    };
    // Lengths around the 16-byte blocks; both versions; a key of 64.
    const caseT cases[] = {
        {"tacacskey", TACP_VERSION, 1, 1},    {"tacacskey", TACP_VERSION, 2, 16},
        {"k", TACP_VERSION_ONE, 3, 17},       {std::string(64, 'x'), TACP_VERSION, 4, 100},
        {"tacacskey", TACP_VERSION, 255, 0},  {"", TACP_VERSION, 1, 40},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.key + " " + std::to_string(c.length));
        uint8_t header[TACP_HEADER_SIZE] = {c.version, 1, c.seq, 0, 0x12, 0x34, 0x56, 0x78};
        bytesT body(c.length);
        for (uint32_t i = 0; i < c.length; ++i)
            body[i] = static_cast<uint8_t>(i * 7 + 3);
        bytesT ours = body;
        tacpBodyCrypt(header, c.key.c_str(), ours.data(), c.length);
        EXPECT_EQ(ours, tacpTestCrypt(header, c.key, body));
        if (c.key.empty()) {
            EXPECT_EQ(ours, body);
        }
        tacpBodyCrypt(header, c.key.c_str(), ours.data(), c.length);
        EXPECT_EQ(ours, body);
    }
}

TEST_F(tacpPacketTest, StartCarriesTheLoginFieldsAndMovesSeqNoToTheReplysNumber)
{
    struct caseT {
        uint32_t requestType;
        uint32_t tty;
        uint8_t action;
        uint8_t service;
        const char *port;
    };
    const caseT cases[] = {
        {0, 5, 1, 1, "tty005"},     // login
        {2, 16, 1, 2, "tty016"},    // enable
        {3, 1234, 2, 1, "tty234"},  // change password; the lowest three digits
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.port);
        tacpUserT *entry = Entry("alice", c.tty);
        entry->requestType = c.requestType;
        entry->sessionId = 0xCAFE0001;
        entry->seqNo = 9;
        tacpPacketT *packet = tacpCreateAuthenStartPkt(entry);
        const builtT built = opened_f(packet, TACP_TEST_KEY);
        EXPECT_EQ(built.header, (bytesT{0xC0, 1, 1, 0, 0xCA, 0xFE, 0x00, 0x01, 0, 0, 0,
                                        static_cast<uint8_t>(8 + 5 + 6)}));
        bytesT body = {c.action, 1, 1, c.service, 5, 6, 0, 0};
        for (uint8_t byte : bytesOf_f(std::string("alice") + c.port))
            body.push_back(byte);
        EXPECT_EQ(built.body, body);
        EXPECT_EQ(entry->seqNo, 2);
        tacpPacketChainFree(packet);
    }
}

TEST_F(tacpPacketTest, ContinueCarriesNamePasswordOrAbort)
{
    tacpUserT *entry = Entry("bob");
    std::strcpy(entry->password, "s3cret");
    entry->sessionId = 7;
    entry->seqNo = 2;  // after START, the REPLY carried 2
    struct caseT {
        uint8_t status;
        uint8_t seq;
        std::string message;
        uint8_t flags;
    };
    const caseT cases[] = {
        {TACP_AUTHEN_GETUSER, 3, "bob", 0},
        {TACP_AUTHEN_GETPASS, 5, "s3cret", 0},
        {TACP_AUTHEN_GETDATA, 7, "", 1},  // anything else aborts
    };
    for (const caseT &c : cases) {
        entry->authenStatus = c.status;
        tacpPacketT *packet = tacpCreateAuthenContinuePkt(entry);
        const builtT built = opened_f(packet, TACP_TEST_KEY);
        EXPECT_EQ(built.header[2], c.seq);
        bytesT body = {0, static_cast<uint8_t>(c.message.size()), 0, 0, c.flags};
        for (uint8_t byte : bytesOf_f(c.message))
            body.push_back(byte);
        EXPECT_EQ(built.body, body);
        EXPECT_EQ(entry->seqNo, c.seq + 1);
        tacpPacketChainFree(packet);
    }
}

TEST_F(tacpPacketTest, RequestAsksForTheShellWithSequenceOne)
{
    tacpUserT *entry = Entry("carol", 3);
    entry->privLevel = 15;
    entry->sessionId = 0x01020304;
    entry->seqNo = 0;
    tacpPacketT *packet = tacpCreateAuthorRequestPkt(entry);
    const builtT built = opened_f(packet, TACP_TEST_KEY);
    EXPECT_EQ(built.header[1], TACP_TYPE_AUTHOR);
    EXPECT_EQ(built.header[2], 1);
    bytesT body = {6, 15, 1, 1, 5, 6, 0, 2, 13, 4};
    for (uint8_t byte : bytesOf_f("caroltty003service=shellcmd*"))
        body.push_back(byte);
    EXPECT_EQ(built.body, body);
    EXPECT_EQ(entry->seqNo, 2);
    tacpPacketChainFree(packet);
}

TEST_F(tacpPacketTest, ReplyParserKeepsEveryFieldInsideTheBody)
{
    struct caseT {
        bytesT body;
        uint32_t parsed;
    };
    const caseT cases[] = {
        {{1, 0, 0, 2, 0, 1, 'o', 'k', 'd'}, 1},  // message and data fill it exactly
        {{1, 0, 0, 2, 0, 2, 'o', 'k', 'd'}, 0},  // data one past the end
        {{1, 0, 0, 9, 0, 0, 'o', 'k'}, 0},       // message past the end
        {{1, 0, 0xFF, 0xFF, 0xFF, 0xFF}, 0},     // lengths far past the end
        {{1, 0, 0, 0, 0}, 0},                    // shorter than the fixed fields
        {{5, 1, 0, 0, 0, 0, 'x'}, 1},            // bytes after the fields are ignored
    };
    for (const caseT &c : cases) {
        tacpReplyT reply{};
        ASSERT_EQ(tacpReplyParse(c.body.data(), static_cast<uint32_t>(c.body.size()), &reply), c.parsed);
        if (c.parsed == 0)
            continue;
        EXPECT_EQ(reply.status, c.body[0]);
        EXPECT_LE(6 + reply.serverMsgLength + reply.dataLength, c.body.size());
    }
    tacpReplyT reply{};
    const bytesT ok = {1, 0, 0, 2, 0, 1, 'o', 'k', 'd'};
    ASSERT_EQ(tacpReplyParse(ok.data(), 9, &reply), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(reply.serverMsg), reply.serverMsgLength), "ok");
    EXPECT_EQ(*reply.data, 'd');
}

TEST_F(tacpPacketTest, ResponseParserChecksArgumentCountAndLengthsAgainstTheBody)
{
    // PASS_ADD, two arguments "priv-lvl=15" (11) and "timeout=5" (9), message "hi".
    bytesT good = {1, 2, 0, 2, 0, 0, 11, 9, 'h', 'i'};
    for (uint8_t byte : bytesOf_f("priv-lvl=15timeout=5"))
        good.push_back(byte);
    tacpResponseT response{};
    ASSERT_EQ(tacpResponseParse(good.data(), static_cast<uint32_t>(good.size()), &response), 1u);
    EXPECT_EQ(response.argCount, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(response.args[0]), response.argLengths[0]), "priv-lvl=15");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(response.args[1]), response.argLengths[1]), "timeout=5");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(response.serverMsg), response.serverMsgLength), "hi");

    struct caseT {
        const char *what;
        bytesT body;
    };
    bytesT argPast = good;
    argPast[7] = 10;  // the last argument one byte past the end
    bytesT countPast = {1, 200, 0, 0, 0, 0, 1, 1};
    bytesT messagePast = good;
    messagePast[3] = 3;
    const caseT bad[] = {
        {"argument past the end", argPast},
        {"length bytes past the end", countPast},
        {"message pushes the arguments out", messagePast},
        {"short", {1, 0, 0, 0, 0}},
    };
    for (const caseT &c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(tacpResponseParse(c.body.data(), static_cast<uint32_t>(c.body.size()), &response), 0u);
    }
}
