// The LDAP client's component fixture.
#include "ldap_unit.h"

#include <gtest/gtest.h>

#include "mono.h"
#include "mono_app_int.h"
#include "shim_thread.h"
#include "sys.h"
#include "tcp.h"
#include "tick_play.h"
#include "utlprint.h"
#include "utltimer.h"

std::vector<ldapEventT> ldapEvents_g;
std::function<void(const ldapResultInfoT &)> ldapTestHook_g;

namespace {

constexpr uint32_t SERVER_WINDOW_f = 16384;

std::string text_f(const char *text) { return text != nullptr ? text : ""; }

}  // namespace

void ldapTestCallback(ldapResultInfoT *info)
{
    ldapEventT event{info->requestId, info->operation, info->resultCode, text_f(info->matchedDN),
                     text_f(info->errorMessage), "", info->value != nullptr, 0};
    if (info->value != nullptr) {
        event.entryNumber = info->value->carried[0];
        for (const switchPktT *piece = info->value; piece != nullptr; piece = piece->nextBuffer)
            event.value.append(reinterpret_cast<const char *>(piece->data), piece->length);
        // The caller takes the value, as the PKI operations do.
        monoAppBufferChainFree(info->value);
        info->value = nullptr;
    }
    ldapEvents_g.push_back(event);
    if (ldapTestHook_g)
        ldapTestHook_g(*info);
}

void ldapUnitTest::SetUp()
{
    httpTunTest::SetUp();
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    ldapInit();
    ldapRequestTimeoutSet(LDAP_REQUEST_TIMEOUT_DEFAULT);
    ldapEvents_g.clear();
    ldapTestHook_g = nullptr;
    uint32_t local = 0;
    uint32_t remote = 0;
    listener_ = TCP_Open(SERVER_PORT, &local, 0, &remote, SERVER_WINDOW_f, 33, tcpTestData, tcpTestReady, tcpTestState,
                         nullptr, 0);
    ASSERT_NE(listener_, nullptr);
    Run();
    cmdDriverDiscard();
}

void ldapUnitTest::TearDown()
{
    ldapTestHook_g = nullptr;
    for (uint32_t i = 0; i <= LDAP_REQUESTS_MAX && ldap_g.openCount != 0; ++i)
        ldapPurgeLdapModule();
    EXPECT_EQ(ldap_g.openCount, 0u) << "requests left open";
    Run();
    ldapDebugSet(LDAP_DEBUG_HANDLE_DEFAULT, 0);
    httpTunTest::TearDown();
}

void ldapUnitTest::Run()
{
    for (int pass = 0; pass < 2000; ++pass) {
        settle();
        if ((tcpWork_g & ~TCP_WORK_TICK) == 0)
            return;
    }
}

void ldapUnitTest::Seconds(uint32_t n)
{
    testTicksPlay(n, &tick_, [this] { Run(); });
}

ldapRequestParamsT ldapUnitTest::ReadParams()
{
    ldapRequestParamsT params{};
    params.serverAddress = TCP_TEST_OWN;
    params.serverPort = SERVER_PORT;
    params.bindName = "cn=reader,o=test";
    params.password = "pw";
    params.baseObject = "cn=ca,o=test";
    params.scopeOrAttribute = static_cast<int32_t>(LDAP_ATTR_CA_CERTIFICATE);
    return params;
}

ldapRequestParamsT ldapUnitTest::SearchParams(const char *filter)
{
    ldapRequestParamsT params = ReadParams();
    params.baseObject = "o=test";
    params.scopeOrAttribute = LDAP_SCOPE_SUBTREE;
    params.filter = filter;
    params.attribute = LDAP_ATTR_USER_CERTIFICATE;
    return params;
}

uint32_t ldapUnitTest::Start(uint32_t operation, const ldapRequestParamsT &params, uint32_t *code)
{
    uint32_t id = 0;
    const uint32_t result = ldap_Request(&id, LDAP_SCHEMA_PKI, operation, &params, ldapTestCallback);
    if (code != nullptr)
        *code = result;
    Run();
    return result == 0 ? id : 0;
}

size_t ldapUnitTest::Peers() const
{
    size_t count = 0;
    while (Peer(count) != nullptr)
        ++count;
    return count;
}

tcpTcbT *ldapUnitTest::Peer(size_t n) const
{
    size_t seen = 0;
    for (size_t i = 0; i < user_.tcbs.size(); ++i) {
        if (user_.states[i].second != TCP_STATE_ESTABLISHED || user_.tcbs[i] == listener_)
            continue;
        if (seen++ == n)
            return user_.tcbs[i];
    }
    return nullptr;
}

std::string ldapUnitTest::Sent()
{
    Run();
    std::string taken;
    taken.swap(user_.received);
    return taken;
}

void ldapUnitTest::Answer(const std::string &bytes, size_t peer)
{
    tcpTcbT *server = Peer(peer);
    ASSERT_NE(server, nullptr) << "no connection " << peer;
    size_t sent = 0;
    for (int pass = 0; pass < 2000 && sent < bytes.size(); ++pass) {
        if (!tcpTcbValid(server) || server->tcpConnState == TCP_STATE_FREE)
            break;
        const int32_t taken = TCP_SendData(server, reinterpret_cast<const uint8_t *>(bytes.data()) + sent,
                                           static_cast<uint32_t>(bytes.size() - sent), 0);
        if (taken > 0)
            sent += static_cast<size_t>(taken);
        Run();
        if (taken < 0)
            break;
    }
    Run();
}

bool ldapUnitTest::ClientClosed(size_t peer) const
{
    const tcpTcbT *server = Peer(peer);
    for (size_t i = 0; i < user_.tcbs.size(); ++i)
        if (user_.tcbs[i] == server && user_.states[i].second == TCP_STATE_CLOSE_WAIT)
            return true;
    return false;
}

std::string ldapUnitTest::Tlv(uint8_t tag, const std::string &content)
{
    std::string out(1, static_cast<char>(tag));
    const size_t length = content.size();
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else {
        std::string octets;
        for (size_t rest = length; rest != 0; rest >>= 8)
            octets.insert(octets.begin(), static_cast<char>(rest & 0xFF));
        out += static_cast<char>(0x80 | octets.size());
        out += octets;
    }
    return out + content;
}

std::string ldapUnitTest::Int(uint8_t tag, uint32_t value)
{
    std::string bytes;
    do {
        bytes.insert(bytes.begin(), static_cast<char>(value & 0xFF));
        value >>= 8;
    } while (value != 0);
    if ((static_cast<uint8_t>(bytes[0]) & 0x80) != 0)
        bytes.insert(bytes.begin(), '\0');
    return Tlv(tag, bytes);
}

std::string ldapUnitTest::Message(uint32_t id, const std::string &operation)
{
    return Tlv(0x30, Int(0x02, id) + operation);
}

std::string ldapUnitTest::BindRequest(uint32_t id, const std::string &name, const std::string &password)
{
    return Message(id, Tlv(0x60, Int(0x02, 2) + Tlv(0x04, name) + Tlv(0x80, password)));
}

std::string ldapUnitTest::Result(uint32_t id, uint8_t tag, uint32_t code, const std::string &matched,
                                 const std::string &error)
{
    return Message(id, Tlv(tag, Int(0x0A, code) + Tlv(0x04, matched) + Tlv(0x04, error)));
}

std::string ldapUnitTest::Entry(uint32_t id, const std::string &dn, const std::string &attribute,
                                const std::vector<std::string> &values)
{
    std::string set;
    for (const std::string &value : values)
        set += Tlv(0x04, value);
    const std::string attributes =
        attribute.empty() ? std::string() : Tlv(0x30, Tlv(0x04, attribute) + Tlv(0x31, set));
    return Message(id, Tlv(0x64, Tlv(0x04, dn) + Tlv(0x30, attributes)));
}

std::string ldapUnitTest::Hex(const std::string &bytes)
{
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += DIGITS[static_cast<uint8_t>(c) >> 4];
        out += DIGITS[static_cast<uint8_t>(c) & 0xF];
    }
    return out;
}

std::string ldapUnitTest::Trace()
{
    return cmdDriverCollect().text(LDAP_DEBUG_HANDLE_DEFAULT);
}
