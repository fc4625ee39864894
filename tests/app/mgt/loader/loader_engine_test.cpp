// The loader's transfer engine with stand-in transports on the file server
// of the test process: starts by method, the transports' callbacks driving
// a load to Complete or Aborted with its message, the delay, the abort and
// the purge, and what is left on the volume after each end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "guiobject.h"
#include "ip.h"
#include "ip_capture.h"
#include "ipg.h"
#include "ipgnam.h"
#include "ldap.h"
#include "loader_text_fixture.h"
#include "loaderint.h"
#include "mono.h"
#include "tftp.h"
#include "utl_string.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t SERVER = 0xC6120002;  // 198.18.0.2
constexpr uint16_t HANDLE = 16;

// An LDAP request as the stand-in client was asked for it.
struct ldapStartT {
    uint32_t schema;
    uint32_t operation;
    uint32_t address;
    uint32_t port;
    std::string bindName;
    std::string password;
    std::string baseObject;
    int32_t attribute;
    ldapCallbackT callback;
};
// The id the stand-in LDAP client gives its requests.
constexpr uint32_t LDAP_ID = 7;

// What the engine asked of the stand-in transports.
struct transportsSeenT {
    std::vector<tftpStartParamsT> tftpStarts;
    std::vector<std::string> tftpNames;
    int32_t tftpResult = 0;
    uint32_t continues = 0;
    std::vector<uint32_t> aborts;
    std::vector<std::string> httpPaths;
    std::vector<uint32_t> httpAddresses;
    std::vector<uint32_t> httpPorts;
    uint32_t httpResult = HTTP_CLIENT_OK;
    uint32_t httpCloses = 0;
    std::vector<std::string> dnsNames;
    std::vector<uint16_t> dnsTypes;
    uint32_t dnsResult = 1;
    uint32_t scpStarts = 0;
    bool scpRefuse = false;
    uint32_t scpAborts = 0;
    uint32_t zmStops = 0;
    std::vector<ldapStartT> ldapStarts;
    uint32_t ldapResult = 0;
    std::vector<uint32_t> ldapAbandons;
};
transportsSeenT seen_f;
// The handle the stand-in HTTP client gives out: never dereferenced.
httpClientSessionT *const HTTP_SESSION_f = reinterpret_cast<httpClientSessionT *>(0x1000);

int32_t tftpStart_f(const tftpStartParamsT *params)
{
    seen_f.tftpStarts.push_back(*params);
    seen_f.tftpNames.emplace_back(params->fileName);
    return seen_f.tftpResult;
}
int32_t tftpContinue_f(uint32_t)
{
    ++seen_f.continues;
    return TFTP_RESULT_OK;
}
int32_t tftpSend_f(uint32_t)
{
    return TFTP_RESULT_OK;
}
void tftpAbort_f(uint32_t index)
{
    seen_f.aborts.push_back(index);
}
uint32_t httpGet_f(const char *path, const uint32_t *address, uint32_t port, const char *, const char *,
                   httpClientCallbackT, uint32_t, httpClientSessionT **session)
{
    seen_f.httpPaths.emplace_back(path);
    seen_f.httpAddresses.push_back(*address);
    seen_f.httpPorts.push_back(port);
    *session = seen_f.httpResult == HTTP_CLIENT_OK ? HTTP_SESSION_f : nullptr;
    return seen_f.httpResult;
}
uint32_t httpClose_f(httpClientSessionT *)
{
    ++seen_f.httpCloses;
    return HTTP_CLIENT_OK;
}
uint32_t dnsResolve_f(const ipDnsRequestT *request)
{
    seen_f.dnsNames.emplace_back(request->name);
    seen_f.dnsTypes.push_back(request->queryType);
    return seen_f.dnsResult;
}
// SSH's start of an SCP transfer: a session, or the refusal reported on
// the record as SSH reports it.
uint32_t scpStart_f(loaderTransferT *transfer)
{
    ++seen_f.scpStarts;
    if (seen_f.scpRefuse) {
        loaderTransferReset(transfer, LOADER_MSG_NOT_STARTED, "Connection refused");
        return 0;
    }
    transfer->sshSession = 7;
    return 1;
}
void scpAbort_f(loaderTransferT *)
{
    ++seen_f.scpAborts;
}
uint32_t zmStop_f(uint32_t, uintptr_t, uintptr_t, uintptr_t)
{
    ++seen_f.zmStops;
    return 0;
}

// The client sets the id before it can fail for want of a session, as the
// real one does.
uint32_t ldapRequest_f(uint32_t *requestId, uint32_t schema, uint32_t operation, const ldapRequestParamsT *params,
                       ldapCallbackT callback)
{
    seen_f.ldapStarts.push_back({schema, operation, params->serverAddress, params->serverPort, params->bindName,
                                 params->password, params->baseObject, params->scopeOrAttribute, callback});
    *requestId = LDAP_ID;
    return seen_f.ldapResult;
}
uint32_t ldapAbandon_f(uint32_t requestId)
{
    seen_f.ldapAbandons.push_back(requestId);
    return 0;
}

const loaderTransportsT STAND_INS_f = {
    tftpStart_f, tftpContinue_f, tftpSend_f, tftpAbort_f, httpGet_f, httpClose_f,
    dnsResolve_f, scpStart_f, scpAbort_f, zmStop_f, ldapRequest_f, ldapAbandon_f,
};

// The name server of the default configuration, as SET IP NAMESERVER sets it.
void ipgDnsServerSet_f()
{
    ipgDnsNameServerSet(0xC6120035, 0, 1, 0);
}
void ipgDnsServerClear_f()
{
    ipgDnsNameServerSet(0, 0, 1, 0);
}

std::vector<std::pair<uint32_t, uint32_t>> requesterCalls_f;
void requester_f(uint32_t success, uint32_t code)
{
    requesterCalls_f.emplace_back(success, code);
}

class LoaderEngineTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        static bool initialised = false;
        if (!initialised) {
            loaderInit();
            initialised = true;
        }
        loaderPurge();
        loader_g.status = LOADER_STATUS_IDLE;
        loader_g.last = {};
        loaderWork_g = 0;
        seen_f = transportsSeenT{};
        requesterCalls_f.clear();
        loaderTransports_g = STAND_INS_f;
        ipGlobal_g.enabled = 1;
        ipgDnsInit();
    }
    void TearDown() override
    {
        ipgDnsPurge();
        ipGlobal_g.enabled = 0;
        if (loader_g.status == LOADER_STATUS_LOADING)
            loaderLoadFail(0);
        loaderTransports_g = loaderTransportsReal_g;
        EXPECT_EQ(loader_g.queueCount, 0u);
    }

    // The current load: method, server address, the file on the server and
    // the destination file on the flash.
    static void Load(uint32_t method, const char *file, const char *destFile, uint32_t server = SERVER)
    {
        loaderRequestInit(&loader_g.current);
        loaderRequestT &load = loader_g.current;
        load.method = method;
        load.serverIpv4 = server;
        UtlStringCopyBounded(load.file, file, LOADER_FILE_MAX);
        UtlStringCopyBounded(load.destFile, destFile, LOADER_DEST_FILE_MAX);
        if (method == LOADER_METHOD_HTTP)
            utlSnprintPath(load, file);
        loader_g.requesterHandle = HANDLE;
        fileDelete((std::string("flash:") + destFile).c_str());
    }
    static void utlSnprintPath(loaderRequestT &load, const char *file)
    {
        std::string path = std::string("/") + file;
        UtlStringCopyBounded(load.requestPath, path.c_str(), LOADER_PATH_SIZE - 1);
        load.port = LOADER_HTTP_PORT;
    }

    static void TftpData(const std::string &bytes, uint32_t last)
    {
        tftpEventT event{};
        event.kind = TFTP_EVENT_DATA;
        event.data = reinterpret_cast<const uint8_t *>(bytes.data());
        event.dataLength = static_cast<uint32_t>(bytes.size());
        event.lastBlock = last;
        loaderTftpCallback(0, &event);
    }
    static void TftpFailure(uint32_t failure, uint32_t code = 0, const char *text = nullptr)
    {
        tftpEventT event{};
        event.kind = TFTP_EVENT_FAILURE;
        event.failure = failure;
        event.errorCode = code;
        event.errorText = text;
        loaderTftpCallback(0, &event);
    }
    // Runs the service until the work word is empty (bounded).
    static void Serve()
    {
        for (int pass = 0; pass < 10000 && loaderWork_g != 0; ++pass)
            loaderService();
    }
    static std::string Printed()
    {
        return cmdDriverCollect().text(HANDLE);
    }

    // A body buffer as the HTTP client hands it over: a pool-buffer chain.
    static switchPktT *Body(const std::string &bytes)
    {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(buffer, 0, sizeof *buffer);
        buffer->data = reinterpret_cast<uint8_t *>(buffer + 1);
        std::memcpy(buffer->data, bytes.data(), bytes.size());
        buffer->length = static_cast<uint16_t>(bytes.size());
        return buffer;
    }
    static void Http(uint32_t reason, uintptr_t data = 0)
    {
        loaderHttpCallback(HTTP_SESSION_f, reason, data);
    }

    // An LDAP load of the base object's attribute into the destination file.
    static void LdapLoad(const char *destFile, uint32_t attribute, uint32_t server = SERVER)
    {
        Load(LOADER_METHOD_LDAP, "", destFile, server);
        loader_g.byteCount = 0;  // as LOAD starts it
        loaderRequestT &load = loader_g.current;
        load.ldapAttribute = attribute;
        UtlStringCopyBounded(load.baseObject, "cn=ca,o=test", LOADER_BASE_OBJECT_MAX);
        UtlStringCopyBounded(load.userName, "cn=reader,o=test", LOADER_USER_MAX);
        UtlStringCopyBounded(load.password, "Rd4pw", LOADER_USER_MAX);
    }
    // A search entry as the client hands it over: the value in pool buffers
    // holding the pieces, its entry number in the first; the client frees
    // what the callback leaves.
    static void LdapEntry(const std::vector<std::string> &pieces, uint32_t entry = 1)
    {
        switchPktT *chain = nullptr;
        switchPktT **tail = &chain;
        for (const std::string &piece : pieces) {
            *tail = Body(piece);
            tail = &(*tail)->nextBuffer;
        }
        chain->carried[0] = entry;
        ldapResultInfoT info{LDAP_ID, LDAP_OP_SEARCH_ENTRY, LDAP_RC_MORE_RESULTS, nullptr, nullptr, chain};
        loaderLdapCallback(&info);
        if (info.value != nullptr)
            monoAppBufferChainFree(info.value);
    }
    // The request's last call: the search's end or another end.
    static void LdapEnd(uint32_t operation, uint32_t code)
    {
        ldapResultInfoT info{LDAP_ID, operation, code, nullptr, nullptr, nullptr};
        loaderLdapCallback(&info);
    }
};

TEST_F(LoaderEngineTest, TftpLoadWritesEveryBlockAcknowledgesEachAndCompletes)
{
    Load(LOADER_METHOD_TFTP, "dir/q201.pkg", "q201.pkg");
    loaderLoadStart();
    ASSERT_EQ(seen_f.tftpStarts.size(), 1u);
    const tftpStartParamsT &start = seen_f.tftpStarts[0];
    EXPECT_EQ(start.serverAddress, SERVER);
    EXPECT_EQ(start.direction, TFTP_DIRECTION_READ);
    EXPECT_EQ(start.mode, TFTP_MODE_OCTET) << "a package is written as it comes";
    EXPECT_EQ(seen_f.tftpNames[0], "dir/q201.pkg");
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    EXPECT_EQ(loaderIsBusy(), 1u);

    std::string whole;
    for (int block = 0; block < 3; ++block) {
        const std::string bytes(512, static_cast<char>(0x80 + block));
        whole += bytes;
        TftpData(bytes, 0);
        Serve();
        EXPECT_EQ(seen_f.continues, static_cast<uint32_t>(block + 1)) << "one acknowledgement per block";
    }
    TftpData("tail", 1);
    whole += "tail";
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    EXPECT_EQ(seen_f.continues, 4u) << "the last block is acknowledged with it";
    EXPECT_EQ(loader_g.tftpSession, -1) << "the next load's start finds no session of this one";
    Serve();
    EXPECT_EQ(seen_f.continues, 4u);
    EXPECT_EQ(loader_g.byteCount, whole.size());
    EXPECT_EQ(Content("flash:q201.pkg"), whole);
    EXPECT_EQ(loader_g.last.number, LOADER_MSG_TRANSFER_OK);
    EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");
    EXPECT_NE(Printed().find("File transfer successfully completed"), std::string::npos);
    EXPECT_EQ(loaderIsBusy(), 0u);
}

// Each failure of a direct TFTP load ends Aborted with its message and
// leaves no destination file.
TEST_F(LoaderEngineTest, TftpLoadFailuresLeaveNoFile)
{
    struct caseT {
        const char *what;
        const char *destFile;
        void (*fail)();
        const char *message;
        bool aborted;  // the client was stopped by the engine (it had not ended itself)
    };
    const caseT cases[] = {
        {"server error", "a.pkg", [] { TftpFailure(TFTP_FAILURE_ERROR, 1, "File not found"); },
         "File transfer failed with TFTP error 1, File not found", false},
        {"the client's own bound", "b.pkg",
         [] { TftpFailure(TFTP_FAILURE_ERROR, 0, TFTP_TEXT_TOO_LARGE); },
         "File transfer failed with TFTP error 0, File too large for TFTP", false},
        {"time-out", "c.pkg", [] { TftpFailure(TFTP_FAILURE_TIMEOUT); },
         "No response was received from the TFTP server", false},
        {"binary byte in a configuration file", "d.cfg", [] { TftpData(std::string("abc\r\n\x01\x02\x03\r\n", 10), 0); },
         "File contents invalid", true},
        {"reset while loading", "e.pkg", [] { loaderLoadAbort(LOADER_MSG_RESET); },
         "Loader module reset, active transfers aborted", true},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        seen_f.aborts.clear();
        Load(LOADER_METHOD_TFTP, c.destFile, c.destFile);
        loaderLoadStart();
        ASSERT_EQ(loader_g.status, LOADER_STATUS_LOADING);
        TftpData(std::string(512, 'x'), 0);
        Serve();
        c.fail();
        Serve();
        EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
        EXPECT_STREQ(loader_g.last.text, c.message);
        EXPECT_NE(Printed().find(c.message), std::string::npos);
        EXPECT_FALSE(fileExists((std::string("flash:") + c.destFile).c_str())) << "no partial file";
        EXPECT_EQ(seen_f.aborts.size(), c.aborted ? 1u : 0u);
        EXPECT_EQ(loaderWork_g, 0u);
        EXPECT_EQ(loaderIsBusy(), 0u);
    }
}

TEST_F(LoaderEngineTest, TftpStartRefusedAndNamesNeedingANameServer)
{
    Load(LOADER_METHOD_TFTP, "f.pkg", "f.pkg");
    seen_f.tftpResult = -1;
    loaderLoadStart();
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "TFTP open failed");
    EXPECT_FALSE(fileExists("flash:f.pkg")) << "the opened destination is removed again";

    // A name: resolved first (A, then AAAA when there is no IPv4 address),
    // and the start runs again with the answer.
    ipgDnsServerSet_f();
    Load(LOADER_METHOD_TFTP, "f.pkg", "f.pkg", 0);
    UtlStringCopyBounded(loader_g.current.serverName, "tftp.example", LOADER_HOST_MAX);
    seen_f.tftpResult = 0;
    seen_f.tftpStarts.clear();
    loaderLoadStart();
    ASSERT_EQ(seen_f.dnsNames.size(), 1u);
    EXPECT_EQ(seen_f.dnsNames[0], "tftp.example");
    EXPECT_EQ(seen_f.dnsTypes[0], IP_DNS_TYPE_A);
    EXPECT_TRUE(seen_f.tftpStarts.empty());
    ipDnsResultT result{};
    result.handle = loader_g.dnsLookup;
    result.status = IP_DNS_STATUS_IPV4_FAILED;
    loaderDnsLoadCallback(&result);
    ASSERT_EQ(seen_f.dnsTypes.size(), 2u);
    EXPECT_EQ(seen_f.dnsTypes[1], IP_DNS_TYPE_AAAA) << "no IPv4 address: the IPv6 one is asked for";
    result.handle = loader_g.dnsLookup;
    result.status = IP_DNS_STATUS_IPV4_OK;
    result.ipv4 = SERVER;
    loaderDnsLoadCallback(&result);
    ASSERT_EQ(seen_f.tftpStarts.size(), 1u);
    EXPECT_EQ(seen_f.tftpStarts[0].serverAddress, SERVER);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    loaderLoadFail(0);

    // The answer to the look-up of a load that was reset meanwhile must not
    // start the next load against the old server.
    Load(LOADER_METHOD_TFTP, "f.pkg", "f.pkg", 0);
    UtlStringCopyBounded(loader_g.current.serverName, "old.example", LOADER_HOST_MAX);
    loaderLoadStart();
    ipDnsResultT stale{};
    stale.handle = loader_g.dnsLookup;
    stale.status = IP_DNS_STATUS_IPV4_OK;
    stale.ipv4 = 0xC6120066;
    loaderLoadAbort(LOADER_MSG_RESET);
    Load(LOADER_METHOD_TFTP, "f.pkg", "f.pkg", 0);
    UtlStringCopyBounded(loader_g.current.serverName, "new.example", LOADER_HOST_MAX);
    loaderLoadStart();
    loaderDnsLoadCallback(&stale);
    EXPECT_EQ(seen_f.tftpStarts.size(), 1u) << "the stale answer starts nothing";
    result.handle = loader_g.dnsLookup;
    loaderDnsLoadCallback(&result);
    ASSERT_EQ(seen_f.tftpStarts.size(), 2u);
    EXPECT_EQ(seen_f.tftpStarts[1].serverAddress, SERVER);
}

TEST_F(LoaderEngineTest, HttpLoadWritesTheBodyAndEndsWithItsMessage)
{
    Load(LOADER_METHOD_HTTP, "q201.pkg", "q201.pkg");
    loaderLoadStart();
    ASSERT_EQ(seen_f.httpPaths.size(), 1u);
    EXPECT_EQ(seen_f.httpPaths[0], "/q201.pkg");
    EXPECT_EQ(seen_f.httpAddresses[0], SERVER);
    EXPECT_EQ(seen_f.httpPorts[0], 80u);
    Http(HTTP_CLIENT_REASON_HEADER_OK, 10);
    Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body("01234")));
    Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body("56789")));
    EXPECT_EQ(loader_g.byteCount, 10u);
    EXPECT_EQ(loader_g.expectedSize, 10u);
    Http(HTTP_CLIENT_REASON_DONE);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    EXPECT_EQ(Content("flash:q201.pkg"), "0123456789");
    EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");
    EXPECT_EQ(seen_f.httpCloses, 0u) << "a session that gave its final callback is not closed again";

    // An empty file is a file: it stays on the volume after its close.
    Load(LOADER_METHOD_HTTP, "empty.cfg", "empty.cfg");
    loaderLoadStart();
    Http(HTTP_CLIENT_REASON_HEADER_OK, 0);
    Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body("")));
    Http(HTTP_CLIENT_REASON_DONE);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    EXPECT_TRUE(fileExists("flash:empty.cfg"));
    fileDelete("flash:empty.cfg");
}

TEST_F(LoaderEngineTest, HttpFailuresEndAbortedWithNoFile)
{
    struct caseT {
        const char *what;
        uint32_t reason;
        uintptr_t data;
        bool bodyFirst;
        const char *message;
    };
    static const char notFound[] = "Not Found";
    const caseT cases[] = {
        {"status 404", 404, reinterpret_cast<uintptr_t>(notFound), false, "Load aborted : Not Found"},
        {"connection lost mid-body", HTTP_CLIENT_REASON_FAILED, 0, true,
         "Load aborted : Connection with HTTP server lost"},
        {"no connection", HTTP_CLIENT_REASON_OPEN_FAILED, 0, false, "No response was received from the HTTP server"},
        // A DONE that came short of the announced length is no file.
        {"short body", HTTP_CLIENT_REASON_DONE, 0, true, "Load aborted : Connection with HTTP server lost"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        Load(LOADER_METHOD_HTTP, "h.pkg", "h.pkg");
        loaderLoadStart();
        ASSERT_EQ(loader_g.status, LOADER_STATUS_LOADING);
        if (c.bodyFirst) {
            Http(HTTP_CLIENT_REASON_HEADER_OK, 100);
            Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body("part")));
        }
        Http(c.reason, c.data);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
        EXPECT_STREQ(loader_g.last.text, c.message);
        EXPECT_FALSE(fileExists("flash:h.pkg"));
        EXPECT_EQ(loader_g.httpSession, nullptr);
    }
    EXPECT_EQ(seen_f.httpCloses, 0u);

    // Aborted from outside while the body comes: the session is closed.
    Load(LOADER_METHOD_HTTP, "h.pkg", "h.pkg");
    loaderLoadStart();
    Http(HTTP_CLIENT_REASON_HEADER_OK, 100);
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_EQ(seen_f.httpCloses, 1u);
    EXPECT_FALSE(fileExists("flash:h.pkg"));
}

TEST_F(LoaderEngineTest, HttpByNameWithoutNameServerIsNotStarted)
{
    ipgDnsServerClear_f();
    Load(LOADER_METHOD_HTTP, "h.pkg", "h.pkg", 0);
    UtlStringCopyBounded(loader_g.current.serverName, "www.example", LOADER_HOST_MAX);
    loaderLoadStart();
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "Load not started : No IP nameserver is defined");
    EXPECT_TRUE(seen_f.httpPaths.empty());
    EXPECT_FALSE(fileExists("flash:h.pkg"));
}

TEST_F(LoaderEngineTest, LdapLoadReadsTheAttributeIntoTheFileAndCompletes)
{
    struct caseT {
        const char *destFile;
        uint32_t attribute;
        uint32_t port;          // the load's LDAP port, 0 the default
        uint32_t portAsked;
    };
    const caseT cases[] = {
        {"ca.cer", LOADER_LDAP_CACERT, 0, 389},
        {"delta.crl", LOADER_LDAP_DELTACRL, 1389, 1389},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.destFile);
        seen_f.ldapStarts.clear();
        LdapLoad(c.destFile, c.attribute);
        loader_g.current.serverPort = c.port;
        loaderLoadStart();
        ASSERT_EQ(seen_f.ldapStarts.size(), 1u);
        const ldapStartT &start = seen_f.ldapStarts[0];
        EXPECT_EQ(start.schema, LDAP_SCHEMA_PKI);
        EXPECT_EQ(start.operation, LDAP_OPERATION_READ);
        EXPECT_EQ(start.address, SERVER);
        EXPECT_EQ(start.port, c.portAsked);
        EXPECT_EQ(start.bindName, "cn=reader,o=test");
        EXPECT_EQ(start.password, "Rd4pw");
        EXPECT_EQ(start.baseObject, "cn=ca,o=test");
        EXPECT_EQ(start.attribute, static_cast<int32_t>(c.attribute));
        EXPECT_EQ(start.callback, loaderLdapCallback);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
        EXPECT_EQ(loader_g.ldapSession, LDAP_ID);

        // One value across several buffers, as long values come.
        const std::string first(900, '\x30');
        LdapEntry({first, std::string("\x82\x00\x01", 3), "tail"});
        EXPECT_EQ(loader_g.byteCount, 907u);
        LdapEnd(LDAP_OP_SEARCH_DONE, LDAP_RC_SUCCESS);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
        EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");
        EXPECT_EQ(Content(std::string("flash:") + c.destFile), first + std::string("\x82\x00\x01", 3) + "tail");
        EXPECT_EQ(loader_g.ldapSession, 0u) << "the client frees the request after its last call";

        // A call for the request after its end changes nothing.
        LdapEnd(0, LDAP_RC_TIMEOUT);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
        EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");
        fileDelete((std::string("flash:") + c.destFile).c_str());
    }
    EXPECT_TRUE(seen_f.ldapAbandons.empty());
}

TEST_F(LoaderEngineTest, LdapEndsOtherThanTheSearchsSuccessAbortWithNoFile)
{
    struct caseT {
        const char *what;
        uint32_t entries;    // entries delivered before the end
        uint32_t operation;  // of the end; 0 a local end, none after a second entry
        uint32_t code;
        const char *message;
    };
    const caseT cases[] = {
        {"a second entry", 2, 0, 0, "Multiple files were returned in response to the load request"},
        {"no entry", 0, LDAP_OP_SEARCH_DONE, LDAP_RC_NO_RESULTS, "Load aborted : No results were returned"},
        {"the server's code", 0, LDAP_OP_SEARCH_DONE, LDAP_RC_NO_SUCH_OBJECT,
         "Load aborted : One or more of the Objects referred to does not exist"},
        {"bind refused", 0, LDAP_OP_BIND_RESPONSE, LDAP_RC_INVALID_CREDENTIALS, "Load aborted : Invalid Credentials"},
        {"time limit after an entry", 1, 0, LDAP_RC_TIMEOUT, "Load aborted : A local time limit was exceeded"},
        {"PURGE LDAP", 1, 0, LDAP_RC_CANCELLED, "Load aborted : The operation was cancelled by the user"},
        {"connection lost", 1, 0, LDAP_RC_CONNECT_ERROR, "Load aborted : There wasa failure with the connection"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        LdapLoad("x.cer", LOADER_LDAP_CERT);
        loaderLoadStart();
        ASSERT_EQ(loader_g.status, LOADER_STATUS_LOADING);
        for (uint32_t entry = 1; entry <= c.entries; ++entry)
            LdapEntry({"value" + std::to_string(entry)}, entry);
        if (c.entries < 2)
            LdapEnd(c.operation, c.code);
        EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
        EXPECT_STREQ(loader_g.last.text, c.message);
        EXPECT_FALSE(fileExists("flash:x.cer"));
        EXPECT_EQ(loader_g.ldapSession, 0u);
        EXPECT_EQ(loader_g.byteCount, 0u);
    }
    EXPECT_TRUE(seen_f.ldapAbandons.empty()) << "each end came from the client, or it forgets the request";
}

TEST_F(LoaderEngineTest, LdapStartRefusalsAndAServerByName)
{
    struct caseT {
        const char *what;
        const char *destFile;
        uint32_t result;  // the client's answer to the request
        bool asked;
        const char *message;
    };
    const caseT cases[] = {
        {"not a certificate or CRL", "x.cfg", 0, false, "Load not started : Invalid DESTFILE Type for METHOD=LDAP"},
        {"no extension", "x", 0, false, "Load not started : Invalid DESTFILE Type for METHOD=LDAP"},
        {"destination cannot open", "none/x.cer", 0, false, "Internal error: Failed to open destination file"},
        {"no request free", "x.cer", LDAP_RC_NO_MEMORY, true, "Load not started : No LDAP session was available"},
        {"text too long", "x.cer", LDAP_RC_PARAM_ERROR, true,
         "Load not started : There was an error with one of the request parameters"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        seen_f.ldapStarts.clear();
        seen_f.ldapResult = c.result;
        LdapLoad(c.destFile, LOADER_LDAP_CERT);
        loaderLoadStart();
        EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
        EXPECT_STREQ(loader_g.last.text, c.message);
        EXPECT_EQ(seen_f.ldapStarts.size(), c.asked ? 1u : 0u);
        EXPECT_FALSE(fileExists((std::string("flash:") + c.destFile).c_str()));
        EXPECT_EQ(loader_g.ldapSession, 0u) << "no request of the client is held";
    }
    seen_f.ldapResult = 0;

    // A name is looked up first; the answer's address gets the request, and
    // a name without an address ends the load.
    ipgDnsServerSet_f();
    LdapLoad("n.cer", LOADER_LDAP_CERT, 0);
    UtlStringCopyBounded(loader_g.current.serverName, "dir.example", LOADER_HOST_MAX);
    seen_f.ldapStarts.clear();
    loaderLoadStart();
    ASSERT_EQ(seen_f.dnsNames.size(), 1u);
    EXPECT_EQ(seen_f.dnsTypes[0], IP_DNS_TYPE_A);
    EXPECT_TRUE(seen_f.ldapStarts.empty());
    ipDnsResultT result{};
    result.handle = loader_g.dnsLookup;
    result.status = IP_DNS_STATUS_IPV4_OK;
    result.ipv4 = 0xC6120044;
    loaderDnsLoadCallback(&result);
    ASSERT_EQ(seen_f.ldapStarts.size(), 1u);
    EXPECT_EQ(seen_f.ldapStarts[0].address, 0xC6120044u);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    loaderLoadAbort(LOADER_MSG_RESET);

    LdapLoad("n.cer", LOADER_LDAP_CERT, 0);
    UtlStringCopyBounded(loader_g.current.serverName, "gone.example", LOADER_HOST_MAX);
    loaderLoadStart();
    result.handle = loader_g.dnsLookup;
    result.status = IP_DNS_STATUS_IPV4_FAILED;
    loaderDnsLoadCallback(&result);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "Load not started : Unable to resolve domain name");
    EXPECT_EQ(seen_f.dnsNames.size(), 2u) << "no IPv6 look-up for LDAP";
    EXPECT_FALSE(fileExists("flash:n.cer"));
}

TEST_F(LoaderEngineTest, LdapResetAndPurgeAbandonTheRequestAndHearNoMore)
{
    for (const bool purge : {false, true}) {
        SCOPED_TRACE(purge ? "purge" : "reset");
        seen_f.ldapAbandons.clear();
        LdapLoad("r.cer", LOADER_LDAP_CERT);
        loaderLoadStart();
        LdapEntry({"part"});
        if (purge)
            loaderPurge();
        else
            loaderLoadAbort(LOADER_MSG_RESET);
        EXPECT_EQ(seen_f.ldapAbandons, std::vector<uint32_t>{LDAP_ID});
        EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
        if (!purge) {
            EXPECT_STREQ(loader_g.last.text, "Loader module reset, active transfers aborted");
        }
        EXPECT_FALSE(fileExists("flash:r.cer"));
        EXPECT_EQ(loader_g.ldapSession, 0u);
    }
    // Ended while it waits for the name, there is no request to abandon.
    ipgDnsServerSet_f();
    seen_f.ldapAbandons.clear();
    LdapLoad("r.cer", LOADER_LDAP_CERT, 0);
    UtlStringCopyBounded(loader_g.current.serverName, "dir.example", LOADER_HOST_MAX);
    loaderLoadStart();
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_TRUE(seen_f.ldapAbandons.empty());
}

TEST_F(LoaderEngineTest, DelayStartsTheLoadFromTheServiceAndAbortStopsTheTimer)
{
    Load(LOADER_METHOD_TFTP, "g.pkg", "g.pkg");
    loader_g.status = LOADER_STATUS_WAITING;
    utlTimerTimeoutSet(&loader_g.delayTimer, 5);
    utlTimerStart(&loader_g.delayTimer);
    EXPECT_EQ(loaderIsBusy(), 1u);
    loaderDelayExpired(0);
    EXPECT_TRUE(seen_f.tftpStarts.empty()) << "the start runs from the service, not the timer";
    Serve();
    ASSERT_EQ(seen_f.tftpStarts.size(), 1u);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    loaderLoadFail(0);

    // A load still waiting when it is ended: the timer stops, nothing starts.
    Load(LOADER_METHOD_TFTP, "g.pkg", "g.pkg");
    loader_g.status = LOADER_STATUS_WAITING;
    utlTimerStart(&loader_g.delayTimer);
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_EQ(utlTimerIsRunning(&loader_g.delayTimer), 0u);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    loaderDelayExpired(0);
    Serve();
    EXPECT_EQ(seen_f.tftpStarts.size(), 1u);
}

TEST_F(LoaderEngineTest, PurgeAbortsTheLoadAndRestoresTheDefaults)
{
    loader_g.defaults.method = LOADER_METHOD_HTTP;
    loader_g.defaults.delay = 30;
    Load(LOADER_METHOD_TFTP, "p.pkg", "p.pkg");
    loaderLoadStart();
    TftpData(std::string(512, 'p'), 0);
    loaderPurge();
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_EQ(seen_f.aborts.size(), 1u);
    EXPECT_FALSE(fileExists("flash:p.pkg"));
    EXPECT_EQ(loader_g.defaults.method, LOADER_METHOD_TFTP);
    EXPECT_EQ(loader_g.defaults.delay, 0u);
    EXPECT_EQ(loader_g.defaults.asynPort, LOADER_ASYN_NONE);
    EXPECT_EQ(loader_g.defaults.keyId, LOADER_KEY_ID_NONE);
    EXPECT_EQ(loader_g.byteCount, 0u);
}

// A TFTP upload sends the file block by block; one that ends on a block
// boundary sends an empty block last.
TEST_F(LoaderEngineTest, TftpUploadOfTwoFullBlocksSendsAnEmptyThird)
{
    std::string bytes(1024, 'u');
    Make("flash:up.cfg", bytes);
    loaderRequestInit(&loader_g.current);
    loader_g.current.method = LOADER_METHOD_TFTP;
    loader_g.current.serverIpv4 = SERVER;
    UtlStringCopyBounded(loader_g.current.file, "flash:up.cfg", LOADER_FILE_MAX);
    UtlStringCopyBounded(loader_g.current.destFile, "flash:up.cfg", LOADER_DEST_FILE_MAX);
    loader_g.requesterHandle = HANDLE;
    loaderUploadStart();
    ASSERT_EQ(seen_f.tftpStarts.size(), 1u);
    EXPECT_EQ(seen_f.tftpStarts[0].direction, TFTP_DIRECTION_WRITE);
    EXPECT_EQ(seen_f.tftpNames[0], "up.cfg") << "the device prefix is not sent";

    uint8_t buffer[TFTP_BLOCK_SIZE];
    std::vector<uint32_t> lengths;
    for (int request = 0; request < 5 && loader_g.status == LOADER_STATUS_LOADING; ++request) {
        uint32_t length = 0xFFFF;
        uint32_t done = 0;
        tftpEventT event{};
        event.kind = TFTP_EVENT_DATA_REQUEST;
        event.writeData = buffer;
        event.writeLength = &length;
        event.writeDone = &done;
        loaderTftpCallback(0, &event);
        if (done != 0)
            break;
        lengths.push_back(length);
        Serve();
    }
    EXPECT_EQ(lengths, (std::vector<uint32_t>{512, 512, 0}));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");
    EXPECT_TRUE(fileExists("flash:up.cfg")) << "the source stays";
}

TEST_F(LoaderEngineTest, TypedTextEndsAtCtrlZAndRefusesABinaryByte)
{
    Load(LOADER_METHOD_NONE, "", "typed.cfg", 0);
    loaderLoadStart();
    ASSERT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    auto feed = [](const std::string &bytes) {
        switchPktT *buffer = Body(bytes);
        loaderAsynTextInput(0, 0, buffer);
        monoAppBufferChainFree(buffer);
    };
    feed("set system name=one\r\n");
    feed("set system contact=two\r\n\x1a");
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    EXPECT_EQ(Content("flash:typed.cfg"), "set system name=one\r\nset system contact=two\r\n");
    EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");

    Load(LOADER_METHOD_NONE, "", "typed2.cfg", 0);
    loaderLoadStart();
    feed("line\r\n");
    feed(std::string("bad\x01", 4));
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "File contents invalid");
    EXPECT_FALSE(fileExists("flash:typed2.cfg"));
}

// The GUI's update check hears the end of its load exactly once.
TEST_F(LoaderEngineTest, GuiHttpEntryCallsItsCallbackOnce)
{
    fileDelete("flash:upd.pkg");
    ASSERT_EQ(loaderHttpLoadStart("198.18.0.2", "/rel/upd.pkg", 0, "", 0, requester_f), 1u);
    ASSERT_EQ(seen_f.httpPaths.size(), 1u);
    EXPECT_EQ(seen_f.httpPaths[0], "/rel/upd.pkg");
    EXPECT_STREQ(loader_g.current.destFile, "upd.pkg");
    EXPECT_EQ(loaderHttpLoadStart("198.18.0.2", "/rel/other.pkg", 0, "", 0, requester_f), 0u)
        << "one load at a time";
    Http(HTTP_CLIENT_REASON_HEADER_OK, 3);
    Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body("abc")));
    Http(HTTP_CLIENT_REASON_DONE);
    EXPECT_EQ(requesterCalls_f, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 0}}));

    requesterCalls_f.clear();
    ASSERT_EQ(loaderHttpLoadStart("198.18.0.2", "/rel/upd2.pkg", 0, "198.18.0.9", 8080, requester_f), 1u);
    EXPECT_EQ(seen_f.httpPaths.back(), "http://198.18.0.2/rel/upd2.pkg") << "through the proxy: the absolute URL";
    EXPECT_EQ(seen_f.httpAddresses.back(), 0xC6120009u);
    EXPECT_EQ(seen_f.httpPorts.back(), 8080u);
    Http(404, reinterpret_cast<uintptr_t>("Not Found"));
    EXPECT_EQ(requesterCalls_f, (std::vector<std::pair<uint32_t, uint32_t>>{{0, 404}}));
    EXPECT_FALSE(fileExists("flash:upd2.pkg"));
    fileDelete("flash:upd.pkg");

    // Names no load may write start nothing, as for LOAD.
    const loaderStatusT before = loader_g.status;
    for (const char *path : {"/rel/a*b.pkg", "/rel/nvs:x.cfg", "/rel/boot.ins"}) {
        EXPECT_EQ(loaderHttpLoadStart("198.18.0.2", path, 0, "", 0, requester_f), 0u) << path;
        EXPECT_EQ(loader_g.status, before) << path;
    }
    EXPECT_FALSE(fileExists("flash:boot.ins"));
}

// A TFTP load through the installer, with the real client on the test
// process's UDP: while the installer is held up (the flash busy) at most
// 32 blocks wait in the queue, the acknowledgement of the 32nd is held
// back, and each chunk the installer frees releases one acknowledgement,
// until the transfer completes and the image is whole.
TEST_F(LoaderEngineTest, TftpThroughTheInstallerQueuesAtMost32BlocksAndPacesTheServer)
{
    constexpr uint32_t UNIT = 0xC6120001;
    constexpr uint16_t SERVER_TID = 3011;
    loaderTransports_g = loaderTransportsReal_g;
    std::vector<loadertext::recordT> records;
    for (uint32_t at = 0; at < 600; ++at)
        records.push_back({0x1000 + 16 * at, std::string(16, static_cast<char>(at))});
    loadertext::headerT header;
    header.size = static_cast<uint32_t>(loadertext::ImageOf(header, records).size());
    const std::string text = loadertext::TextFile(header, records);
    const size_t blocks = text.size() / 512 + 1;  // the last one short (or empty)
    ASSERT_GT(blocks, 40u);

    Load(LOADER_METHOD_TFTP, "p.pat", "p.pat");
    ipUdpSentTake();
    loaderLoadStart();
    ASSERT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    std::vector<ipUdpSentT> sent = ipUdpSentTake();
    ASSERT_EQ(sent.size(), 1u) << "the read request";
    const uint16_t localPort = sent[0].sourcePort;
    EXPECT_EQ(std::string(sent[0].packet.begin() + IP_UDP_DATA_OFFSET + 2, sent[0].packet.end()),
              std::string("p.pat\0netascii\0", 15));

    // The ACK the client sent since the last look, or -1.
    auto ackSent = [&]() {
        int32_t block = -1;
        for (const ipUdpSentT &each : ipUdpSentTake()) {
            const uint8_t *payload = each.packet.data() + IP_UDP_DATA_OFFSET;
            if (each.packet.size() >= IP_UDP_DATA_OFFSET + 4u && payload[1] == 4)
                block = payload[2] << 8 | payload[3];
        }
        return block;
    };
    auto deliver = [&](size_t block) {
        std::vector<uint8_t> packet{0, 3, static_cast<uint8_t>((block + 1) >> 8), static_cast<uint8_t>(block + 1)};
        const size_t from = block * 512;
        const size_t length = std::min<size_t>(512, text.size() - std::min(from, text.size()));
        packet.insert(packet.end(), text.begin() + from, text.begin() + from + length);
        ipUdpTestDeliver(packet, SERVER, SERVER_TID, UNIT, localPort);
    };

    loaderText_g.flashBusy = 1;
    size_t next = 0;
    for (; next < 40; ++next) {
        deliver(next);
        for (int pass = 0; pass < 4; ++pass)
            loaderService();
        if (ackSent() != static_cast<int32_t>(next + 1))
            break;
    }
    EXPECT_EQ(next, LOADER_QUEUE_BLOCKS_MAX - 1) << "blocks 1 to 31 acknowledged at once, the 32nd held";
    EXPECT_EQ(loader_g.queueCount, LOADER_QUEUE_BLOCKS_MAX);
    EXPECT_EQ(loader_g.acksHeld, 1u);
    ++next;

    // The installer runs again: every acknowledgement comes once a chunk is
    // freed, and the queue never grows past its bound.
    loaderText_g.flashBusy = 0;
    uint32_t queuedMost = 0;
    for (int pass = 0; pass < 200000 && loader_g.status == LOADER_STATUS_LOADING; ++pass) {
        loaderService();
        queuedMost = std::max(queuedMost, loader_g.queueCount);
        if (next < blocks && ackSent() == static_cast<int32_t>(next)) {
            deliver(next);
            ++next;
        }
    }
    EXPECT_EQ(next, blocks) << "every block was asked for";
    EXPECT_LE(queuedMost, LOADER_QUEUE_BLOCKS_MAX);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE) << loader_g.last.text;
    EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");
    EXPECT_EQ(Content("flash:p.pat"), loadertext::ImageOf(header, records));
    fileDelete("flash:p.pat");
}

// SCP runs on the SSH module's record, filled from the current load; its
// end (reported on that record) ends the engine's load.
TEST_F(LoaderEngineTest, ScpLoadEndsAsSshReportsItAndAbortClosesTheSession)
{
    Load(LOADER_METHOD_SCP, "/srv/s.cfg", "s.cfg");
    UtlStringCopyBounded(loader_g.current.userName, "operator", LOADER_USER_MAX);
    UtlStringCopyBounded(loader_g.current.password, "secret", LOADER_USER_MAX);
    loaderLoadStart();
    ASSERT_EQ(seen_f.scpStarts, 1u);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    const loaderTransferT &scp = loader_g.scp;
    EXPECT_EQ(scp.upload, 0u);
    EXPECT_EQ(scp.ipv4Address, SERVER);
    EXPECT_STREQ(scp.remoteName, "/srv/s.cfg");
    EXPECT_STREQ(scp.localName, "Flash:s.cfg");
    EXPECT_STREQ(scp.userName, "operator");
    EXPECT_EQ(scp.keyNumber, LOADER_KEY_NONE);
    EXPECT_EQ(scp.outputHandle, HANDLE);
    loaderTransferReport(&loader_g.scp, LOADER_MSG_TRANSFER_OK, nullptr);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_COMPLETE);
    EXPECT_STREQ(loader_g.last.text, "File transfer successfully completed");

    Load(LOADER_METHOD_SCP, "/srv/s.cfg", "s.cfg");
    loaderLoadStart();
    loaderTransferReport(&loader_g.scp, LOADER_MSG_ABORTED, "scp: /srv/s.cfg: No such file");
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "Load aborted : scp: /srv/s.cfg: No such file");

    Load(LOADER_METHOD_SCP, "/srv/s.cfg", "s.cfg");
    loaderLoadStart();
    loaderLoadAbort(LOADER_MSG_RESET);
    EXPECT_EQ(seen_f.scpAborts, 1u);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "Loader module reset, active transfers aborted");

    // A start SSH refuses leaves the status as it was, with SSH's reason.
    loader_g.status = LOADER_STATUS_IDLE;
    seen_f.scpRefuse = true;
    Load(LOADER_METHOD_SCP, "/srv/s.cfg", "s.cfg");
    loaderLoadStart();
    EXPECT_EQ(loader_g.status, LOADER_STATUS_IDLE);
    EXPECT_STREQ(loader_g.last.text, "Load not started : Connection refused");

    // A delayed load SSH refuses when its delay ends no longer waits.
    Load(LOADER_METHOD_SCP, "/srv/s.cfg", "s.cfg");
    loader_g.status = LOADER_STATUS_WAITING;
    loaderDelayExpired(0);
    Serve();
    EXPECT_EQ(seen_f.scpStarts, 5u);
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_EQ(loaderIsBusy(), 0u);
    EXPECT_STREQ(loader_g.last.text, "Load not started : Connection refused");
}

// The GUI's objects of module 48: the defaults (1) and the current load
// with its progress (2).
TEST_F(LoaderEngineTest, GuiObjectsShowTheDefaultsAndTheLoadsProgress)
{
    guiGetInitialise();
    loader_g.defaults.delay = 12;
    Load(LOADER_METHOD_HTTP, "g.pkg", "g.pkg");
    loaderLoadStart();
    Http(HTTP_CLIENT_REASON_HEADER_OK, 8);
    Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body("abc")));
    ASSERT_EQ(guiGetCreateObjectList(LOADER_MODULE_ID, 2, nullptr), 1u);
    const guiObjectListT *list = guiObjectListFind(LOADER_MODULE_ID, 2);
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->objects, nullptr);
    auto field = [&](uint16_t id) {
        const guiFieldT *found = guiObjectFieldFind(list->objects, id);
        return std::string(found != nullptr ? found->text : "(none)");
    };
    EXPECT_EQ(field(1), "4") << "method HTTP";
    EXPECT_EQ(field(2), "g.pkg");
    EXPECT_EQ(field(5), "198.18.0.2");
    EXPECT_EQ(field(16), "198");
    EXPECT_EQ(field(19), "2");
    EXPECT_EQ(field(12), "2") << "Loading";
    EXPECT_EQ(field(14), "3");
    EXPECT_EQ(field(15), "8");
    EXPECT_EQ(field(30), "37") << "3 of 8 bytes";
    ASSERT_EQ(guiGetCreateObjectList(LOADER_MODULE_ID, 1, nullptr), 1u);
    const guiObjectListT *defaults = guiObjectListFind(LOADER_MODULE_ID, 1);
    ASSERT_NE(defaults, nullptr);
    EXPECT_STREQ(guiObjectFieldFind(defaults->objects, 11)->text, "12");
    EXPECT_EQ(guiObjectFieldFind(defaults->objects, 12), nullptr) << "no status in the defaults";
    EXPECT_EQ(loaderGuiPage(3), 0u);
    guiGetInitialise();
}

// Data queued for the installer faster than it runs (HTTP has no pacing)
// end the load once the pool is down to the level the unit keeps for its
// own work, never below it.
TEST_F(LoaderEngineTest, QueuedDataStopAtThePoolFloorAndEndTheLoad)
{
    Load(LOADER_METHOD_HTTP, "big.pat", "big.pat");
    loaderLoadStart();
    ASSERT_EQ(loader_g.status, LOADER_STATUS_LOADING);
    ASSERT_EQ(loader_g.directWrite, 0u) << "a patch goes through the installer";
    Http(HTTP_CLIENT_REASON_HEADER_OK, HTTP_CLIENT_LENGTH_UNKNOWN);
    const uint32_t floor = monoAppBufferRecordFloorGet();
    uint32_t lowest = monoAppBufferFreeCountGet();
    const std::string line = "# " + std::string(1000, 'c') + "\r\n";
    for (int piece = 0; piece < 200000 && loader_g.status == LOADER_STATUS_LOADING; ++piece) {
        Http(HTTP_CLIENT_REASON_BODY, reinterpret_cast<uintptr_t>(Body(line)));
        lowest = std::min(lowest, monoAppBufferFreeCountGet());
    }
    EXPECT_EQ(loader_g.status, LOADER_STATUS_ABORTED);
    EXPECT_STREQ(loader_g.last.text, "Insufficient memory space for file");
    EXPECT_GE(lowest + 1, floor) << "the queue left the unit its buffers (the body buffer itself aside)";
    EXPECT_EQ(loader_g.queueCount, 0u);
    EXPECT_FALSE(fileExists("flash:big.pat"));
}

}  // namespace
