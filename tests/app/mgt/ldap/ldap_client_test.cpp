// The LDAP client against a scripted directory server on our own address:
// the bytes of its requests, the results it delivers, the framing of what
// it receives, the limits and its ending of requests that do not finish.
#include <gtest/gtest.h>

#include "ldap_unit.h"

namespace {

constexpr uint8_t SEARCH_f = 0x63;

using U = ldapUnitTest;

// The search request the client sends for a read of cn=ca,o=test's
// cACertificate: base object, scope 0, deref 0, limits 0, attrsOnly FALSE,
// the presence test of objectclass, and the one attribute.
std::string readSearch_f(uint32_t id)
{
    return U::Message(id, U::Tlv(SEARCH_f, U::Tlv(0x04, "cn=ca,o=test") + U::Int(0x0A, 0) + U::Int(0x0A, 0) +
                                               U::Int(0x02, 0) + U::Int(0x02, 0) + std::string("\x01\x01\x00", 3) +
                                               U::Tlv(0x87, "objectclass") +
                                               U::Tlv(0x30, U::Tlv(0x04, "cACertificate"))));
}

class ldapClientTest : public ldapUnitTest {};

TEST_F(ldapClientTest, AReadBindsWithVersionTwoDeliversTheValueThenUnbindsAndCloses)
{
    const uint32_t id = Start(LDAP_OPERATION_READ, ReadParams());
    ASSERT_EQ(id, 1u);
    ASSERT_EQ(Peers(), 1u);
    EXPECT_EQ(Hex(Sent()), Hex(BindRequest(1, "cn=reader,o=test", "pw")));
    EXPECT_EQ(ldap_g.table[id].status, LDAP_STATUS_BINDING);

    Answer(BindOk(1));
    EXPECT_EQ(Hex(Sent()), Hex(readSearch_f(1)));
    EXPECT_EQ(ldap_g.table[id].status, LDAP_STATUS_WAITING);

    const std::string der = "\x30\x03\x02\x01\x07";
    Answer(Entry(1, "cn=ca,o=test", "cACertificate;binary", {der, "second value"}) + Done(1));
    ASSERT_EQ(ldapEvents_g.size(), 2u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_MORE_RESULTS);
    EXPECT_EQ(ldapEvents_g[0].operation, LDAP_OP_SEARCH_ENTRY);
    EXPECT_EQ(Hex(ldapEvents_g[0].value), Hex(der)) << "only the first value";
    EXPECT_EQ(ldapEvents_g[0].entryNumber, 1u);
    EXPECT_EQ(ldapEvents_g[1].resultCode, LDAP_RC_SUCCESS);
    EXPECT_EQ(ldapEvents_g[1].operation, LDAP_OP_SEARCH_DONE);
    EXPECT_FALSE(ldapEvents_g[1].hadValue);
    EXPECT_EQ(Hex(Sent()), Hex(Message(1, std::string("\x42\x00", 2))));
    EXPECT_TRUE(ClientClosed());
    EXPECT_EQ(ldap_g.openCount, 0u);
    // The id is free again.
    EXPECT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
}

TEST_F(ldapClientTest, TheEndOfASearchGivesTheServersCodeOrNoResults)
{
    struct caseT {
        const char *name;
        std::string answer;
        std::vector<uint32_t> codes;
        const char *error;
    };
    const caseT cases[] = {
        {"no entry", Done(1), {LDAP_RC_NO_RESULTS}, ""},
        {"no entry, server error", Result(1, 0x65, 32, "o=test", "no such object"), {LDAP_RC_NO_RESULTS},
         "no such object"},
        {"entry then size limit", Entry(1, "cn=a,o=test", "userCertificate", {"v"}) + Result(1, 0x65, 4),
         {LDAP_RC_MORE_RESULTS, 4},
         ""},
        {"entry without the attribute", Entry(1, "cn=a,o=test", "", {}),
         {LDAP_RC_NO_RESULTS},
         "The Requested Attribute was not found."},
        {"attribute without a value", Entry(1, "cn=a,o=test", "userCertificate", {}), {LDAP_RC_NO_RESULTS}, ""},
        {"a response of the wrong kind", Result(1, 0x61, 0), {LDAP_RC_PROTOCOL_ERROR}, ""},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        ldapEvents_g.clear();
        ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
        const size_t peer = Peers() - 1;
        Answer(BindOk(1), peer);
        Sent();
        Answer(c.answer, peer);
        ASSERT_EQ(ldapEvents_g.size(), c.codes.size());
        for (size_t i = 0; i < c.codes.size(); ++i)
            EXPECT_EQ(ldapEvents_g[i].resultCode, c.codes[i]) << i;
        EXPECT_EQ(ldapEvents_g.back().errorMessage, c.error);
        EXPECT_EQ(ldap_g.openCount, 0u);
        EXPECT_TRUE(ClientClosed(peer));
    }
}

TEST_F(ldapClientTest, ARefusedBindIsDeliveredWithTheServersCodeAndTexts)
{
    ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
    Answer(Result(1, 0x61, LDAP_RC_INVALID_CREDENTIALS, "o=test", "bad password"));
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_INVALID_CREDENTIALS);
    EXPECT_EQ(ldapEvents_g[0].matchedDN, "o=test");
    EXPECT_EQ(ldapEvents_g[0].errorMessage, "bad password");
    EXPECT_STREQ(ldapResultText(LDAP_RC_INVALID_CREDENTIALS), "Invalid Credentials");
    EXPECT_EQ(ldap_g.openCount, 0u);
    EXPECT_TRUE(ClientClosed());
}

// Responses cut anywhere, their length octets too, and several in one
// delivery, come out whole and in order.
TEST_F(ldapClientTest, ResponsesAreReassembledWhereverTheyAreCut)
{
    // A value long enough for long-form lengths and several TCP segments
    // into the client's 1832-octet window.
    std::string der(5000, '\0');
    for (size_t i = 0; i < der.size(); ++i)
        der[i] = static_cast<char>(i * 31);
    const std::string entry = Entry(1, "cn=ca,o=test", "cACertificate", {der});
    const std::string stream = BindOk(1) + entry + entry + Done(1);
    ASSERT_EQ(static_cast<uint8_t>(entry[1]), 0x82) << "two length octets";
    for (const size_t cut : {size_t{1}, size_t{2}, size_t{14} + 1, size_t{14} + 2, size_t{14} + 3, size_t{800}}) {
        SCOPED_TRACE(cut);
        ldapEvents_g.clear();
        ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
        const size_t peer = Peers() - 1;
        for (size_t at = 0; at < stream.size(); at += cut)
            Answer(stream.substr(at, cut), peer);
        ASSERT_EQ(ldapEvents_g.size(), 3u);
        EXPECT_TRUE(ldapEvents_g[0].value == der);
        EXPECT_TRUE(ldapEvents_g[1].value == der);
        EXPECT_EQ(ldapEvents_g[1].entryNumber, 2u);
        EXPECT_EQ(ldapEvents_g[2].resultCode, LDAP_RC_SUCCESS);
        EXPECT_EQ(ldap_g.openCount, 0u);
    }
}

// Lengths that run past what holds them, bad starts and sizes are dropped
// without reading past the bytes; the request keeps waiting and a good
// answer still ends it.
TEST_F(ldapClientTest, MalformedResponsesAreDroppedAndTheRequestGoesOn)
{
    const std::string good = Entry(1, "cn=a", "userCertificate", {"v"});
    const struct {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"entry name past the entry", Message(1, std::string("\x64\x03\x04\x7f", 4) + "abc")},
        {"value past its set", Message(1, Tlv(0x64, Tlv(0x04, "cn=a") +
                                                        Tlv(0x30, Tlv(0x30, Tlv(0x04, "userCertificate") +
                                                                                std::string("\x31\x02\x04\x10", 4)))))},
        {"message id too long", Tlv(0x30, Tlv(0x02, "\x01\x02\x03\x04\x05") + Tlv(0x65, ""))},
        {"result code missing", Message(1, Tlv(0x65, ""))},
        {"unknown request id", Done(7)},
        {"unknown operation", Message(1, Tlv(0x70, Tlv(0x04, "x")))},
        {"indefinite length", std::string("\x30\x80\x02\x01\x01\x65\x00\x00\x00", 9)},
    };
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
    Answer(BindOk(1));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Answer(c.bytes);
        EXPECT_TRUE(ldapEvents_g.empty());
        EXPECT_EQ(ldap_g.table[1].status, LDAP_STATUS_WAITING);
    }
    Answer(good + Done(1));
    ASSERT_EQ(ldapEvents_g.size(), 2u);
    EXPECT_EQ(ldapEvents_g[0].value, "v");
    EXPECT_EQ(ldapEvents_g[1].resultCode, LDAP_RC_SUCCESS);
}

TEST_F(ldapClientTest, DataThatDoesNotFrameIsDroppedWithTheRestOfItsDelivery)
{
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
    Answer(BindOk(1));
    // Not a SEQUENCE, five length octets, and a length over the message limit.
    for (const std::string &bytes : {std::string("\x04\x00") + Done(1), std::string("\x30\x85\x00\x00\x00\x00\x05", 7),
                                     std::string("\x30\x84\x10\x00\x00\x00", 6)}) {
        Answer(bytes);
        EXPECT_TRUE(ldapEvents_g.empty());
    }
    Answer(Done(1));
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_NO_RESULTS);
}

// A value the pool cannot hold while it is low ends its own request with
// code 90 and gives back what it had stored; the other request, on its own
// connection, still gets its entry once the pool has buffers again.
TEST_F(ldapClientTest, AMessageThePoolCannotHoldEndsOnlyItsRequest)
{
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
    Answer(BindOk(1), 0);
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 2u);
    Answer(BindOk(2), 1);
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    std::vector<void *> held;
    while (monoAppBufferFreeCountGet() > monoAppBufferRecordFloorGet() + 4)
        held.push_back(monoAppBufferGet());
    Answer(Entry(1, "cn=a", "userCertificate", {std::string(40000, 'v')}), 0);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].requestId, 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_NO_MEMORY);
    EXPECT_TRUE(ClientClosed(0));
    EXPECT_EQ(ldap_g.openCount, 1u);
    Answer(Entry(2, "cn=a", "userCertificate", {std::string(40000, 'w')}) + Done(2), 1);
    ASSERT_EQ(ldapEvents_g.size(), 3u);
    EXPECT_EQ(ldapEvents_g[1].value, std::string(40000, 'w'));
    EXPECT_EQ(ldapEvents_g[2].resultCode, LDAP_RC_SUCCESS);
    EXPECT_EQ(ldap_g.openCount, 0u);
    Run();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(ldapClientTest, TheServerClosingUnderARequestDeliversAConnectionFailure)
{
    for (const bool bound : {false, true}) {
        SCOPED_TRACE(bound);
        ldapEvents_g.clear();
        ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
        const size_t peer = Peers() - 1;
        if (bound)
            Answer(BindOk(1), peer);
        TCP_Close(Peer(peer));
        Run();
        ASSERT_EQ(ldapEvents_g.size(), 1u);
        EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_CONNECT_ERROR);
        EXPECT_EQ(ldap_g.openCount, 0u);
    }
}

TEST_F(ldapClientTest, AServerThatIsNotThereFailsTheRequestWithAConnectionFailure)
{
    ldapRequestParamsT params = ReadParams();
    params.serverPort = SERVER_PORT + 1;  // nothing listens
    ASSERT_EQ(Start(LDAP_OPERATION_READ, params), 1u);
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_CONNECT_ERROR);
    EXPECT_EQ(ldap_g.openCount, 0u);
}

// A server that never answers, or sends entries without ever ending the
// search, no longer holds an id for good: the client's time limit ends the
// request with its code, closing the connection.
TEST_F(ldapClientTest, ARequestTheServerNeverFinishesEndsByTheTimeLimit)
{
    ldapRequestTimeoutSet(3);
    for (const bool entries : {false, true}) {
        SCOPED_TRACE(entries);
        ldapEvents_g.clear();
        ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
        const size_t peer = Peers() - 1;
        if (entries)
            Answer(BindOk(1) + Entry(1, "cn=a", "userCertificate", {"v"}), peer);
        Seconds(2);
        EXPECT_EQ(ldap_g.openCount, 1u);
        Seconds(2);
        ASSERT_FALSE(ldapEvents_g.empty());
        EXPECT_EQ(ldapEvents_g.back().resultCode, LDAP_RC_TIMEOUT);
        EXPECT_STREQ(ldapResultText(LDAP_RC_TIMEOUT), "A local time limit was exceeded");
        EXPECT_EQ(ldap_g.openCount, 0u);
        EXPECT_TRUE(ClientClosed(peer));
    }
    // All 32 ids can be taken again.
    for (uint32_t i = 1; i <= LDAP_REQUESTS_MAX; ++i)
        EXPECT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), i);
}

TEST_F(ldapClientTest, ThirtyTwoRequestsAtMostAbandonsIncluded)
{
    for (uint32_t i = 1; i <= LDAP_REQUESTS_MAX; ++i)
        ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), i);
    uint32_t code = 0;
    EXPECT_EQ(Start(LDAP_OPERATION_READ, ReadParams(), &code), 0u);
    EXPECT_EQ(code, LDAP_RC_NO_MEMORY);
    EXPECT_EQ(ldap_AbandonRequest(5), LDAP_RC_NO_MEMORY);
    EXPECT_EQ(ldap_g.openCount, LDAP_REQUESTS_MAX);
    EXPECT_EQ(ldap_AbandonRequest(33), LDAP_RC_INVALID_REQUEST);
}

TEST_F(ldapClientTest, RefusedRequestsLeaveNothingBehind)
{
    const std::string name127(127, 'n');
    const std::string name128(128, 'n');
    const std::string object512(512, 'o');
    struct caseT {
        const char *name;
        uint32_t schema;
        uint32_t operation;
        ldapRequestParamsT params;
        uint32_t code;
    };
    ldapRequestParamsT longName = ReadParams();
    longName.bindName = name128.c_str();
    ldapRequestParamsT longPassword = ReadParams();
    longPassword.password = name128.c_str();
    ldapRequestParamsT longBase = ReadParams();
    longBase.baseObject = object512.c_str();
    ldapRequestParamsT longFilter = SearchParams(object512.c_str());
    ldapRequestParamsT badAttribute = ReadParams();
    badAttribute.scopeOrAttribute = 6;
    const caseT cases[] = {
        {"schema", 1, LDAP_OPERATION_READ, ReadParams(), LDAP_RC_INVALID_SCHEMA},
        {"operation", 0, 2, ReadParams(), LDAP_RC_INVALID_SCHEMA},
        {"bind name of 128", 0, LDAP_OPERATION_READ, longName, LDAP_RC_PARAM_ERROR},
        {"password of 128", 0, LDAP_OPERATION_READ, longPassword, LDAP_RC_PARAM_ERROR},
        {"base object of 512", 0, LDAP_OPERATION_READ, longBase, LDAP_RC_PARAM_ERROR},
        {"filter of 512", 0, LDAP_OPERATION_SEARCH, longFilter, LDAP_RC_PARAM_ERROR},
        {"attribute index 6", 0, LDAP_OPERATION_READ, badAttribute, LDAP_RC_PARAM_ERROR},
    };
    for (const caseT &c : cases) {
        uint32_t id = 0;
        EXPECT_EQ(ldap_Request(&id, c.schema, c.operation, &c.params, ldapTestCallback), c.code) << c.name;
        EXPECT_EQ(ldap_g.openCount, 0u) << c.name;
    }
    Run();
    EXPECT_EQ(Peers(), 0u);
    EXPECT_TRUE(ldapEvents_g.empty());
    ldapRequestParamsT longest = ReadParams();
    longest.bindName = name127.c_str();
    ASSERT_EQ(Start(LDAP_OPERATION_READ, longest), 1u);
    EXPECT_EQ(Hex(Sent()), Hex(BindRequest(1, name127, "pw")));
}

TEST_F(ldapClientTest, SearchLimitsAndScopeAreSentAsTheServerTakesThem)
{
    ldapRequestParamsT params = SearchParams("");
    params.sizeLimit = 100000;
    params.timeLimit = 30;
    params.scopeOrAttribute = -4;
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, params), 1u);
    Sent();
    Answer(BindOk(1));
    const std::string expected =
        Message(1, Tlv(SEARCH_f, Tlv(0x04, "o=test") + Int(0x0A, 0) + Int(0x0A, 0) + Int(0x02, 65535) +
                                     Int(0x02, 30) + std::string("\x01\x01\x00", 3) + Tlv(0x87, "objectclass") +
                                     Tlv(0x30, Tlv(0x04, "userCertificate"))));
    EXPECT_EQ(Hex(Sent()), Hex(expected));
}

TEST_F(ldapClientTest, AFilterErrorAfterTheBindEndsTheRequestWithItsCode)
{
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=\\2)")), 1u);
    Answer(BindOk(1));
    ASSERT_EQ(ldapEvents_g.size(), 1u);
    EXPECT_EQ(ldapEvents_g[0].resultCode, LDAP_RC_FILTER_ERROR);
    EXPECT_EQ(ldap_g.openCount, 0u);
    EXPECT_TRUE(ClientClosed());
}

TEST_F(ldapClientTest, AbandoningAWaitingRequestSendsAnAbandonAndDropsTheNextData)
{
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
    Answer(BindOk(1));
    Sent();
    EXPECT_EQ(ldap_AbandonRequest(1), 0u);
    Run();
    EXPECT_EQ(Hex(Sent()), Hex(Message(2, Int(0x50, 1))));
    EXPECT_EQ(ldap_g.openCount, 2u);
    Answer(Entry(1, "cn=a", "userCertificate", {"v"}) + Done(1));
    EXPECT_TRUE(ldapEvents_g.empty());
    EXPECT_EQ(Hex(Sent()), Hex(Message(1, std::string("\x42\x00", 2))));
    EXPECT_EQ(ldap_g.openCount, 0u);
    EXPECT_TRUE(ClientClosed());
}

TEST_F(ldapClientTest, AbandoningABindingRequestFreesItAtOnce)
{
    ASSERT_EQ(Start(LDAP_OPERATION_READ, ReadParams()), 1u);
    EXPECT_EQ(ldap_AbandonRequest(1), 0u);
    EXPECT_EQ(ldap_g.openCount, 0u);
    Run();
    EXPECT_TRUE(ClientClosed());
    Answer(BindOk(1));
    EXPECT_TRUE(ldapEvents_g.empty());
}

TEST_F(ldapClientTest, ACallbackMayAbandonItsOwnRequestAndStartAnother)
{
    ldapTestHook_g = [](const ldapResultInfoT &info) {
        if (info.resultCode == LDAP_RC_MORE_RESULTS) {
            EXPECT_EQ(ldap_AbandonRequest(info.requestId), 0u);
            uint32_t id = 0;
            const ldapRequestParamsT params = ReadParams();
            EXPECT_EQ(ldap_Request(&id, LDAP_SCHEMA_PKI, LDAP_OPERATION_READ, &params, ldapTestCallback), 0u);
        }
    };
    ASSERT_EQ(Start(LDAP_OPERATION_SEARCH, SearchParams("(cn=a)")), 1u);
    Answer(BindOk(1));
    Answer(Entry(1, "cn=a", "userCertificate", {"v"}) + Entry(1, "cn=b", "userCertificate", {"w"}) + Done(1));
    ldapTestHook_g = nullptr;
    ASSERT_EQ(ldapEvents_g.size(), 1u) << "nothing after the abandon";
    // Only the new request is open, binding on its own connection.
    EXPECT_EQ(ldap_g.openCount, 1u);
    ASSERT_NE(ldap_g.requests, nullptr);
    EXPECT_EQ(ldap_g.requests->status, LDAP_STATUS_BINDING);
    EXPECT_EQ(Peers(), 2u);
}

// The password goes out in the bind and nowhere else: the debug dump of
// the bind shows stars in its place.
TEST_F(ldapClientTest, TheDebugDumpOfTheBindMasksThePassword)
{
    ldapDebugSet(LDAP_DEBUG_HANDLE_DEFAULT, 1);
    ldapRequestParamsT params = ReadParams();
    params.password = "Sesame99";
    ASSERT_EQ(Start(LDAP_OPERATION_READ, params), 1u);
    const std::string sent = Sent();
    EXPECT_NE(sent.find("Sesame99"), std::string::npos) << "the server gets it";
    const std::string trace = Trace();
    EXPECT_NE(trace.find("ldap_SimpleBind:Wrote"), std::string::npos) << trace;
    EXPECT_NE(trace.find(Hex("\x80\x08********")), std::string::npos) << trace;
    EXPECT_EQ(trace.find(Hex("Sesame99")), std::string::npos) << trace;
    EXPECT_EQ(trace.find("Sesame99"), std::string::npos) << trace;
}

}  // namespace
