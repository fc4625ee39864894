// The HTTP component tests' fixture.
#include "http_unit.h"

#include <gtest/gtest.h>

#include <cstring>

#include "file_server_test_unit.h"
#include "mono_app_int.h"
#include "shim_file.h"
#include "shim_thread.h"
#include "sys.h"
#include "tcp.h"
#include "tick_play.h"
#include "user.h"
#include "utlbase64.h"
#include "utltimer.h"

namespace {

constexpr uint32_t CLIENT_WINDOW_f = 16384;
constexpr uint32_t CLIENT_MODULE_f = 33;

}  // namespace

void httpUnitTest::SetUpTestSuite()
{
    tcpTest::SetUpTestSuite();
    ASSERT_TRUE(fileservertest::Unit::Start());
}

void httpUnitTest::SetUp()
{
    tcpTest::SetUp();
    unsetenv(USER_MANAGER_PASSWORD_ENV);
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    userModuleInit();
    httpModuleInit();
    Run();
    logRecordedTake();
}

void httpUnitTest::TearDown()
{
    for (httpServerSessionT *session : Sessions()) {
        if (session->tcb != nullptr)
            TCP_Detatch(session->tcb);
        session->tcb = nullptr;
        httpServerSessionPut(session);
    }
    httpServerListenerClose(HTTP_LISTENER_SERVER);
    for (tcpTcbT *client : clients_)
        if (tcpTcbValid(client) && client->tcpConnState != TCP_STATE_FREE) {
            TCP_Detatch(client);
            TCP_Close(client);
        }
    clients_.clear();
    Run();
    httpDebug_g = httpDebugT{0, HTTP_DEBUG_HANDLE_DEFAULT};
    userPurge();
    tcpTest::TearDown();
}

void httpUnitTest::Run()
{
    for (int pass = 0; pass < 2000; ++pass) {
        settle();
        if ((tcpWork_g & ~TCP_WORK_TICK) == 0)
            return;
    }
}

void httpUnitTest::Seconds(uint32_t n)
{
    testTicksPlay(n, &tick_, [this] { Run(); });
}

tcpTcbT *httpUnitTest::Dial(uint32_t port)
{
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_OWN;
    tcpTcbT *client = TCP_Open(0, &local, port, &remote, CLIENT_WINDOW_f, CLIENT_MODULE_f, tcpTestData, tcpTestReady,
                               tcpTestState, nullptr, 0);
    if (client != nullptr)
        clients_.push_back(client);
    Run();
    return client;
}

void httpUnitTest::Write(tcpTcbT *client, const std::string &bytes)
{
    // TCP takes what the window allows; the rest goes as the server reads.
    size_t sent = 0;
    for (int pass = 0; pass < 2000 && sent < bytes.size(); ++pass) {
        const int32_t taken = TCP_SendData(client, reinterpret_cast<const uint8_t *>(bytes.data()) + sent,
                                           static_cast<uint32_t>(bytes.size() - sent), 0);
        if (taken > 0)
            sent += static_cast<size_t>(taken);
        Run();
        if (taken < 0)
            break;
    }
    EXPECT_EQ(sent, bytes.size()) << "the client could not send everything";
}

std::string httpUnitTest::Read()
{
    Run();
    std::string taken;
    taken.swap(user_.received);
    return taken;
}

uint32_t httpUnitTest::ClientState(const tcpTcbT *client) const
{
    for (size_t i = user_.tcbs.size(); i-- > 0;)
        if (user_.tcbs[i] == client)
            return user_.states[i].second;
    return 0;
}

bool httpUnitTest::Closed(const tcpTcbT *client) const
{
    for (size_t i = 0; i < user_.tcbs.size(); ++i) {
        const uint32_t state = user_.states[i].second;
        if (user_.tcbs[i] == client && (state == TCP_STATE_CLOSE_WAIT || state == TCP_STATE_CLOSED ||
                                        state == TCP_STATE_FREE || state == TCP_STATE_TIME_WAIT))
            return true;
    }
    return false;
}

std::vector<logRecordedT> httpUnitTest::Logs()
{
    return logRecordedTake();
}

std::vector<httpServerSessionT *> httpUnitTest::Sessions()
{
    std::vector<httpServerSessionT *> sessions;
    utlListIterT iterator{};
    if (httpServer_g.sessions == nullptr || utlListIterInit(&iterator, httpServer_g.sessions) != 0)
        return sessions;
    while (utlListIterValid(&iterator))
        sessions.push_back(reinterpret_cast<httpServerSessionT *>(utlListIterNext(&iterator)));
    return sessions;
}

void httpUnitTest::Put(const std::string &name, const std::string &bytes)
{
    fileDeleteMatching(name.c_str());
    fileDescT *file = nullptr;
    ASSERT_EQ(fileOpen(name.c_str(), FILE_OPEN_WRITE | FILE_OPEN_BINARY | FILE_OPEN_KEEP_EMPTY, &file, CLIENT_MODULE_f), FILE_OK) << name;
    if (!bytes.empty())
        ASSERT_EQ(fileWrite(bytes.data(), static_cast<uint32_t>(bytes.size()), file), FILE_OK) << name;
    ASSERT_EQ(fileClose(file), FILE_OK) << name;
}

std::string httpUnitTest::Base64(const std::string &text)
{
    char out[256] = {};
    const int32_t n = utlBase64Encode(reinterpret_cast<const uint8_t *>(text.data()),
                                      static_cast<uint32_t>(text.size()), out, sizeof out, 0);
    return std::string(out, n > 0 ? static_cast<size_t>(n) : 0);
}

std::string httpUnitTest::Basic(const std::string &user, const std::string &password)
{
    return "Authorization: Basic " + Base64(user + ":" + password) + "\r\n";
}

std::string httpUnitTest::Get(const std::string &path, const std::string &version, const std::string &headers)
{
    return "GET " + path + " HTTP/" + version + "\r\nHost: 198.18.1.1\r\n" + headers + "\r\n";
}

std::vector<httpAnswerT> httpUnitTest::Answers(std::string &stream)
{
    std::vector<httpAnswerT> out;
    for (;;) {
        const size_t blank = stream.find("\r\n\r\n");
        if (blank == std::string::npos)
            return out;
        httpAnswerT answer;
        answer.head = stream.substr(0, blank + 2);
        const std::string length = Header(answer.head, "Content-Length");
        const size_t size = length.empty() ? 0 : std::stoul(length);
        if (stream.size() < blank + 4 + size)
            return out;
        answer.body = stream.substr(blank + 4, size);
        answer.complete = true;
        stream.erase(0, blank + 4 + size);
        out.push_back(answer);
    }
}

std::string httpUnitTest::Header(const std::string &head, const std::string &name)
{
    const std::string key = "\r\n" + name + ": ";
    const size_t at = head.find(key);
    if (at == std::string::npos)
        return "";
    const size_t from = at + key.size();
    return head.substr(from, head.find("\r\n", from) - from);
}

bool httpUnitTest::Logged(const std::vector<logRecordedT> &logs, const std::string &text)
{
    for (const logRecordedT &record : logs)
        if (record.text.find(text) != std::string::npos)
            return true;
    return false;
}

void httpUnitTest::Account(const char *name, uint16_t manager, uint16_t officer)
{
    userRecordT record{};
    std::strcpy(record.name, name);
    record.manager = manager;
    record.securityOfficer = officer;
    record.mtu = USER_MTU_DEFAULT;
    record.login = 1;
    userPasswordStore(&record, "secret", 6);
    ASSERT_NE(userAccountAdd(&record), nullptr);
}
