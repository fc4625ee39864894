// The SSL component tests' fixture.
#include "ssl_unit.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstring>
#include <ctime>

#include "enco.h"
#include "encoint.h"
#include "encokey.h"
#include "mono.h"
#include "pki.h"
#include "pkicert.h"
#include "pkim.h"
#include "shim_thread.h"
#include "sys.h"
#include "sslhs.h"
#include "ssltcp.h"
#include "tcp.h"
#include "tick_play.h"
#include "utlprint.h"

namespace {

constexpr uint32_t OWNER_MODULE_f = 33;
// The raw peers are stream TCBs.
constexpr uint32_t RAW_BUFFER_f = 1024;

// ------------------------------------------------------------ the key

void words_f(const EVP_PKEY *key, const char *name, uint32_t &count, uint32_t *words, uint32_t capacity)
{
    BIGNUM *number = nullptr;
    EVP_PKEY_get_bn_param(key, name, &number);
    std::vector<uint8_t> bytes(capacity * 4);
    BN_bn2lebinpad(number, bytes.data(), static_cast<int>(bytes.size()));
    std::memcpy(words, bytes.data(), bytes.size());
    count = static_cast<uint32_t>((BN_num_bytes(number) + 3) / 4);
    BN_free(number);
}

std::string pem_f(int (*write)(BIO *, void *), void *object)
{
    BIO *bio = BIO_new(BIO_s_mem());
    write(bio, object);
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    std::string text(data, static_cast<size_t>(length));
    BIO_free(bio);
    return text;
}

EVP_PKEY *rsa_f()
{
    return EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", static_cast<size_t>(1024));
}

void nameAdd_f(X509_NAME *name, const char *commonName)
{
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(commonName), -1, -1,
                               0);
}

// A certificate of `key` signed by `issuerKey` (itself when issuer is null).
X509 *certificate_f(EVP_PKEY *key, const char *commonName, X509 *issuer, EVP_PKEY *issuerKey, long serial)
{
    X509 *certificate = X509_new();
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), serial);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600L * 24 * 30);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600L * 24 * 365 * 20);
    nameAdd_f(X509_get_subject_name(certificate), commonName);
    X509_set_issuer_name(certificate, issuer != nullptr ? X509_get_subject_name(issuer)
                                                        : X509_get_subject_name(certificate));
    X509_set_pubkey(certificate, key);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer != nullptr ? issuer : certificate, certificate, nullptr, nullptr, 0);
    const char *extensions[][2] = {
        {"basicConstraints", issuer != nullptr ? "critical,CA:FALSE" : "critical,CA:TRUE"},
        {"subjectAltName", issuer != nullptr ? "DNS:unit.test,IP:198.18.1.1" : nullptr},
    };
    for (const auto &extension : extensions) {
        if (extension[1] == nullptr)
            continue;
        X509_EXTENSION *made = X509V3_EXT_conf(nullptr, &context, extension[0], extension[1]);
        X509_add_ext(certificate, made, -1);
        X509_EXTENSION_free(made);
    }
    X509_sign(certificate, issuerKey, EVP_sha1());
    return certificate;
}

std::vector<uint8_t> der_f(X509 *certificate)
{
    unsigned char *der = nullptr;
    const int length = i2d_X509(certificate, &der);
    std::vector<uint8_t> bytes(der, der + length);
    OPENSSL_free(der);
    return bytes;
}

std::string certificatePem_f(X509 *certificate)
{
    return pem_f([](BIO *bio, void *object) { return PEM_write_bio_X509(bio, static_cast<X509 *>(object)); },
                 certificate);
}

sslTestKeyT keyMake_f()
{
    sslTestKeyT made;
    EVP_PKEY *caKey = rsa_f();
    EVP_PKEY *key = rsa_f();
    encoKeyRsaBodyT body{};
    words_f(key, OSSL_PKEY_PARAM_RSA_N, body.nCount, body.n, ENCO_KEY_RSA_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_E, body.eCount, body.e, ENCO_KEY_RSA_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_D, body.dCount, body.d, ENCO_KEY_RSA_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_FACTOR1, body.pCount, body.p, ENCO_KEY_RSA_HALF_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_FACTOR2, body.qCount, body.q, ENCO_KEY_RSA_HALF_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, body.dpCount, body.dp, ENCO_KEY_RSA_HALF_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, body.dqCount, body.dq, ENCO_KEY_RSA_HALF_WORDS);
    words_f(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, body.qinvCount, body.qinv, ENCO_KEY_RSA_HALF_WORDS);
    const auto *bytes = reinterpret_cast<const uint8_t *>(&body);
    made.body.assign(bytes, bytes + sizeof body);

    X509 *ca = certificate_f(caKey, "SSL Test CA", nullptr, caKey, 1);
    X509 *certificate = certificate_f(key, "198.18.1.1", ca, caKey, 2);
    made.caCertificate = der_f(ca);
    made.certificate = der_f(certificate);
    made.caCertificatePem = certificatePem_f(ca);
    made.certificatePem = certificatePem_f(certificate);
    made.keyPem = pem_f(
        [](BIO *bio, void *object) {
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY *>(object), nullptr, nullptr, 0, nullptr,
                                            nullptr);
        },
        key);
    X509_free(certificate);
    X509_free(ca);
    EVP_PKEY_free(key);
    EVP_PKEY_free(caKey);
    return made;
}

encoPacketT *bufferOf_f(const std::vector<uint8_t> &bytes)
{
    encoPacketT *buffer = encoPacketGet(0);
    std::memcpy(buffer->data, bytes.data(), bytes.size());
    buffer->length = static_cast<uint16_t>(bytes.size());
    buffer->totalLength = static_cast<uint32_t>(bytes.size());
    return buffer;
}

// ------------------------------------------------------ TCP's SSL hooks

void *context_f(uint32_t keyNumber)
{
    if (keyNumber == SSL_TEST_KEY)
        return sslTestKeyBuffer();
    return sslTcpOpsDefault()->contextGet(keyNumber);
}

sslTcpOpsT hooks_f;

// ------------------------------------------------------ the ends' users

sslTestEndT *endOf_f(const tcpTcbT *tcb)
{
    return static_cast<sslTestEndT *>(tcb->userData);
}

void data_f(tcpTcbT *tcb)
{
    sslTestEndT *end = endOf_f(tcb);
    if (end == nullptr || !end->read)
        return;
    uint8_t buffer[4096];
    for (;;) {
        uint32_t urgent = 0;
        const int32_t n = TCP_ReceiveData(tcb, buffer, sizeof buffer, &urgent);
        if (n <= 0)
            break;
        end->received.append(reinterpret_cast<const char *>(buffer), static_cast<size_t>(n));
        if (end->echo)
            TCP_SendData(tcb, buffer, static_cast<uint32_t>(n), 0);
    }
}

void ready_f(tcpTcbT *) {}

void state_f(tcpTcbT *tcb, uint32_t, uint32_t newState)
{
    sslTestEndT *end = endOf_f(tcb);
    if (end == nullptr)
        return;
    if (newState == TCP_STATE_ESTABLISHED) {
        end->tcb = tcb;
        if (!end->sendOnEstablished.empty())
            TCP_SendData(tcb, reinterpret_cast<const uint8_t *>(end->sendOnEstablished.data()),
                         static_cast<uint32_t>(end->sendOnEstablished.size()), 0);
    }
    end->states.push_back(newState);
    end->receivedAtState.push_back(end->received.size());
    if (newState == TCP_STATE_CLOSED || newState == TCP_STATE_FREE) {
        if (end->tcb == tcb)
            end->tcb = nullptr;
        return;
    }
    if (newState == TCP_STATE_CLOSE_WAIT && end->closeOnPeerClose)
        TCP_Close(tcb);
}

uint32_t u16_f(const std::string &stream, size_t at)
{
    return uint32_t{static_cast<uint8_t>(stream[at])} << 8 | static_cast<uint8_t>(stream[at + 1]);
}

}  // namespace

const sslTestKeyT &sslTestKey()
{
    static const sslTestKeyT key = keyMake_f();
    return key;
}

encoPacketT *sslTestKeyBuffer()
{
    return bufferOf_f(sslTestKey().body);
}

encoPacketT *sslTestCertificateBuffer()
{
    return bufferOf_f(sslTestKey().certificate);
}

void sslUnitTest::SetUp()
{
    tcpTest::SetUp();
    // The unit's clock is the host's, so that the certificates OpenSSL made
    // just now are valid.
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    clock_.year = static_cast<uint8_t>(utc.tm_year % 100);
    clock_.month = static_cast<uint8_t>(utc.tm_mon + 1);
    clock_.day = static_cast<uint8_t>(utc.tm_mday);
    clock_.hour = static_cast<uint8_t>(utc.tm_hour);
    clock_.minute = static_cast<uint8_t>(utc.tm_min);
    clock_.second = static_cast<uint8_t>(utc.tm_sec);
    clock_.kind = UTL_DATE_TIME_KIND_DATE_TIME;
    rtcFixtureSet(&clock_, 0);
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    sslTestKey();
    encoModuleInit();
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    static bool pkiStarted = false;
    if (!pkiStarted) {
        pkiInit();
        pkiStarted = true;
    }
    sslGlobal_g.counters = {};
    sslGlobal_g.connectionCount = 0;
    sslInit();
    sslHandshakeOpsSet(&sslHandshakeOps_g);
    hooks_f = *sslTcpOpsDefault();
    hooks_f.contextGet = context_f;
    sslTcpOpsSet(&hooks_f);
    utlPrintCaptureSet(true);
    Run();
    Traces();
    logRecordedTake();
    server_ = {};
    client_ = {};
    freeAtStart_ = monoAppBufferFreeCountGet();
}

void sslUnitTest::TearDown()
{
    // The connections stop where they are; TCP is reset by tcpTest.
    for (tcpTcbT *tcb : tcpTcbTable_g) {
        if (tcb == nullptr)
            continue;
        tcb->userData = nullptr;
        if (sslConnT *conn = sslConnOfTcb(tcb); conn != nullptr)
            sslConnStop(conn);
    }
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel)
        if (encoChannels_g[channel] != nullptr)
            encoChannelDetach(channel);
    Run();
    // Each test starts with a certificate database that trusts nothing.
    pkiCertDeleteAll();
    Run();
    sslGlobal_g.debugFlags = 0;
    Traces();
    sslHandshakeOpsSet(nullptr);
    sslTcpOpsSet(nullptr);
    tcpTest::TearDown();
}

void sslUnitTest::Run()
{
    for (int pass = 0; pass < 5000; ++pass) {
        settle();
        for (int step = 0; step < 1000 && encoWorkWord_g != 0; ++step)
            encoService();
        if (pkimWork_g != 0)
            pkimService();
        if ((tcpWork_g & ~TCP_WORK_TICK) == 0 && encoWorkWord_g == 0 && pkimWork_g == 0)
            return;
    }
}

void sslUnitTest::Seconds(uint32_t n)
{
    testTicksPlay(n, &tick_, [this] { Run(); });
}

tcpTcbT *sslUnitTest::Listen(uint32_t port, uint32_t keyNumber, uint32_t parameter, bool withCertificate)
{
    uint32_t local = 0;
    uint32_t remote = 0;
    tcpTcbT *listener = TCP_Open(port, &local, 0, &remote, sslTcbBuffer_, OWNER_MODULE_f, data_f, ready_f, state_f,
                                 &server_, sslTcbFlags_);
    if (listener == nullptr)
        return nullptr;
    if (TCP_SslEnable(listener, keyNumber, parameter) < 0)
        return nullptr;
    if (withCertificate && keyNumber != SSL_KEY_NONE)
        TCP_SslBufferSet(listener, sslTestCertificateBuffer());
    return listener;
}

tcpTcbT *sslUnitTest::Dial(uint32_t port, uint32_t keyNumber, const char *hostName, bool run)
{
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_OWN;
    tcpTcbT *tcb = TCP_Open(0, &local, port, &remote, sslTcbBuffer_, OWNER_MODULE_f, data_f, ready_f, state_f,
                            &client_, sslTcbFlags_);
    if (tcb == nullptr)
        return nullptr;
    client_.tcb = tcb;
    if (TCP_SslEnable(tcb, keyNumber, SSL_ENABLE_CLIENT) < 0)
        return nullptr;
    if (keyNumber != SSL_KEY_NONE)
        TCP_SslBufferSet(tcb, sslTestCertificateBuffer());
    if (hostName != nullptr)
        sslPeerNameSet(tcb, hostName);
    if (run)
        Run();
    return tcb;
}

tcpTcbT *sslUnitTest::DialPlain(uint32_t port)
{
    uint32_t local = 0;
    uint32_t remote = TCP_TEST_OWN;
    tcpTcbT *tcb = TCP_Open(0, &local, port, &remote, RAW_BUFFER_f, OWNER_MODULE_f, data_f, ready_f, state_f,
                            &client_, 0);
    client_.tcb = tcb;
    Run();
    return tcb;
}

tcpTcbT *sslUnitTest::ListenPlain(uint32_t port)
{
    uint32_t local = 0;
    uint32_t remote = 0;
    return TCP_Open(port, &local, 0, &remote, RAW_BUFFER_f, OWNER_MODULE_f, data_f, ready_f, state_f, &server_, 0);
}

void sslUnitTest::Write(sslTestEndT &end, const std::string &bytes)
{
    size_t sent = 0;
    for (int pass = 0; pass < 400 && sent < bytes.size() && end.tcb != nullptr; ++pass) {
        const int32_t taken = TCP_SendData(end.tcb, reinterpret_cast<const uint8_t *>(bytes.data()) + sent,
                                           static_cast<uint32_t>(bytes.size() - sent), 0);
        if (taken > 0)
            sent += static_cast<size_t>(taken);
        Run();
    }
    EXPECT_EQ(sent, bytes.size()) << "TCP did not take everything";
}

void sslUnitTest::Write(sslTestEndT &end, const std::vector<uint8_t> &bytes)
{
    Write(end, std::string(bytes.begin(), bytes.end()));
}

std::string sslUnitTest::Read(sslTestEndT &end)
{
    Run();
    std::string taken;
    taken.swap(end.received);
    return taken;
}

sslConnT *sslUnitTest::Conn(const sslTestEndT &end)
{
    return end.tcb != nullptr ? sslConnOfTcb(end.tcb) : nullptr;
}

uint32_t sslUnitTest::LastState(const sslTestEndT &end)
{
    return end.states.empty() ? 0 : end.states.back();
}

uint32_t sslUnitTest::TrustCa()
{
    encoPacketT *der = bufferOf_f(sslTestKey().caCertificate);
    const int32_t added = pkiCertAdd("sslca", sslPktOf(der), PKI_CERT_TYPE_CA, 1, PKI_CERT_SOURCE_COMMAND, 0,
                                     nullptr, nullptr, 0, nullptr);
    Run();
    return added > 0 || added == -1 ? 1 : 0;
}

void sslUnitTest::Debug(uint32_t flags)
{
    sslGlobal_g.debugFlags = flags;
    sslGlobal_g.debugOutput = SSL_DEBUG_OUTPUT_DEFAULT;
}

std::string sslUnitTest::Traces()
{
    return utlPrintCaptureTake(SSL_DEBUG_OUTPUT_DEFAULT);
}

std::vector<logRecordedT> sslUnitTest::Logs()
{
    return logRecordedTake();
}

std::vector<uint8_t> sslUnitTest::Record(uint8_t type, const std::vector<uint8_t> &payload, uint8_t minor)
{
    std::vector<uint8_t> record = {type, 3, minor, static_cast<uint8_t>(payload.size() >> 8),
                                   static_cast<uint8_t>(payload.size())};
    record.insert(record.end(), payload.begin(), payload.end());
    return record;
}

std::vector<uint8_t> sslUnitTest::Handshake(uint8_t type, const std::vector<uint8_t> &body)
{
    std::vector<uint8_t> message = {type, static_cast<uint8_t>(body.size() >> 16),
                                    static_cast<uint8_t>(body.size() >> 8), static_cast<uint8_t>(body.size())};
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

std::vector<std::vector<uint8_t>> sslUnitTest::Records(std::string &stream)
{
    std::vector<std::vector<uint8_t>> records;
    while (stream.size() >= SSL_RECORD_HEADER_SIZE) {
        const size_t size = u16_f(stream, 3) + SSL_RECORD_HEADER_SIZE;
        if (stream.size() < size)
            break;
        records.emplace_back(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(size));
        stream.erase(0, size);
    }
    return records;
}
