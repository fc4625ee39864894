// The CMP state machine on the component fixture, its server never
// answering (TCP's segments go nowhere): requests are started by command,
// their IR built and handed to the transport for real; verified responses
// are given to the machine as the message verification would give them
// (the answer in the request, its body tag set), so that the machine's own
// table, FIN slot, retries and certificate check are what is tested.
#include <gtest/gtest.h>

#include <openssl/x509.h>

#include <string>

#include "cmp_unit.h"
#include "mono.h"
#include "pkicert.h"
#include "pkimcmp.h"
#include "pkimtcpint.h"

namespace {

std::string tlv_f(uint8_t tag, const std::string &content)
{
    std::string out(1, static_cast<char>(tag));
    const size_t n = content.size();
    if (n < 0x80) {
        out += static_cast<char>(n);
    } else if (n < 0x100) {
        out += "\x81";
        out += static_cast<char>(n);
    } else {
        out += "\x82";
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(n);
    }
    return out + content;
}

const std::string INT0 = std::string("\x02\x01\x00", 3);

// A certificate for the key, signed by itself.
std::string certificateFor_f(EVP_PKEY *key)
{
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 5);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("issued"), -1, -1,
                               0);
    X509_set_issuer_name(cert, name);
    X509_sign(cert, key, EVP_sha1());
    unsigned char *der = nullptr;
    const int length = i2d_X509(cert, &der);
    std::string bytes(reinterpret_cast<char *>(der), static_cast<size_t>(length));
    OPENSSL_free(der);
    X509_free(cert);
    return bytes;
}

// An IP or KUP body: one CertResponse with the status and certificate.
std::string certRepBody_f(uint8_t tag, const std::string &certificate, uint8_t status = 0)
{
    const std::string statusInfo = tlv_f(0x30, std::string("\x02\x01", 2) + static_cast<char>(status));
    const std::string keyPair = tlv_f(0x30, tlv_f(0xA0, certificate));
    const std::string response = tlv_f(0x30, INT0 + statusInfo + keyPair);
    return tlv_f(tag, tlv_f(0x30, tlv_f(0x30, response)));
}

std::string errorBody_f(const std::string &text)
{
    const std::string details = tlv_f(0x30, tlv_f(0x0C, text));
    return tlv_f(0xB7, tlv_f(0x30, tlv_f(0x30, std::string("\x02\x01\x02", 3)) + INT0 + details));
}

class mcmpTest : public cmpUnitTest {
protected:
    pkimRequestT *Enroll(const char *name)
    {
        Command(std::string("create pki enrollmentrequest=") + name +
                " keypair=1 protocol=cmp location=198.18.1.10 referencenumber=77 secretvalue=pw");
        pkimRequestT *request = pkimRequestFindByName(name);
        EXPECT_NE(request, nullptr) << Console();
        if (request == nullptr)
            return nullptr;
        // The IR is a signature job of the engine: sent when the timer runs.
        EXPECT_TRUE(Pump([request] { return utlTimerIsRunning(&request->retryTimer) != 0; })) << Console();
        return request;
    }

    // The answer as the verification leaves it: in the request, verified.
    static void Verified(pkimRequestT *request, const std::string &body)
    {
        const std::string message = tlv_f(0x30, tlv_f(0x30, INT0) + body);
        switchPktT *chain = nullptr;
        ASSERT_TRUE(pkimtcpChainAppend(&chain, reinterpret_cast<const uint8_t *>(message.data()),
                                       static_cast<uint32_t>(message.size())));
        request->msg.received = chain;
        request->msg.bodyTag = static_cast<uint8_t>(static_cast<uint8_t>(body[0]) & ~0x20);
        mcmpDecodeVerifyDone(1, request);
        Run();
    }

    static uint32_t MessagesSent()
    {
        uint32_t count = 0;
        for (const pkimtcpRequestT *walk = pkimtcp_g.requests; walk != nullptr; walk = walk->next)
            ++count;
        return count;
    }

    static bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }
};

TEST_F(mcmpTest, OneRequestWaitsForTheFinAndASecondResponseMeanwhileEndsItsRequest)
{
    pkimRequestT *first = Enroll("a");
    pkimRequestT *second = Enroll("b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const pkimCountersT before = pkimCounters_g;

    Verified(first, certRepBody_f(0xA1, certificateFor_f(keys_[0])));
    EXPECT_EQ(first->cmpState, MCMP_STATE_WAITING_FOR_CONFOK);
    ASSERT_NE(pkiCrtdbFindByName("a"), nullptr) << Console();

    Verified(second, certRepBody_f(0xA1, certificateFor_f(keys_[0])));
    EXPECT_EQ(pkimRequestFindByName("b"), nullptr);
    EXPECT_EQ(pkimCounters_g.requestQueueError, before.requestQueueError + 1);
    EXPECT_TRUE(Has(Console(), "Cannot Queue Multiple FIN Messages")) << Console();
    EXPECT_TRUE(Has(Console(), "PKI Management Request b Failed"));

    messageRecv(nullptr, MCMP_RECV_FIN);
    Run();
    EXPECT_EQ(pkimRequestFindByName("a"), nullptr);
    EXPECT_TRUE(Has(Console(), "PKI Management Request a Completed")) << Console();
    EXPECT_EQ(pkimCounters_g.requestCompleted, before.requestCompleted + 1);

    // A FIN nobody waits for is counted and changes nothing.
    pkimRequestT *third = Enroll("c");
    messageRecv(nullptr, MCMP_RECV_FIN);
    Run();
    EXPECT_EQ(pkimCounters_g.receivedPKIFIN, before.receivedPKIFIN + 2);
    EXPECT_TRUE(Has(Console(), "Erroneous FIN Message Received"));
    EXPECT_EQ(third->cmpState, MCMP_STATE_WAIT_FOR_IP);
}

TEST_F(mcmpTest, ResponsesOtherThanTheIpWhileWaitingForIt)
{
    struct caseT {
        const char *name;
        std::string body;
        bool ends;             // the request fails at once
        const char *console;   // what the console shows
    };
    const caseT cases[] = {
        {"unknown body", tlv_f(0xA2, tlv_f(0x30, "")), false, "Recvd message Header Decoded"},
        {"error message", errorBody_f("bad reference"), true, "Content:\r\nbad reference\r\n"},
        {"refused request", certRepBody_f(0xA1, certificateFor_f(keys_[0]), 2), true, "refused by the CA"},
        {"certificate for another key", certRepBody_f(0xA1, certificateFor_f(keys_[1])), true,
         "is not for key pair 1"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        console_.clear();
        pkimRequestT *request = Enroll("r");
        ASSERT_NE(request, nullptr);
        const pkimCountersT before = pkimCounters_g;
        const uint32_t sent = MessagesSent();
        Verified(request, c.body);
        EXPECT_EQ(pkimRequestFindByName("r") == nullptr, c.ends);
        EXPECT_TRUE(Has(Console(), c.console)) << Console();
        EXPECT_EQ(pkimCounters_g.requestFailed, before.requestFailed + (c.ends ? 1 : 0));
        EXPECT_EQ(pkimCounters_g.receivedMessageDiscarded, before.receivedMessageDiscarded + (c.ends ? 0 : 1));
        EXPECT_EQ(MessagesSent(), sent) << "no Conf for a response that was not the certificate";
        EXPECT_EQ(pkiCrtdbFindByName("r"), nullptr);
        pkimEnrollmentDestroyAll();
    }
}

TEST_F(mcmpTest, KupWhileWaitingForAnIpIsIllegalAndTheRequestEndsAtItsTimer)
{
    pkiGlobalParams_g.cmpRetryPeriod = PKI_CMP_RETRY_PERIOD_MIN;
    pkimRequestT *request = Enroll("r");
    ASSERT_NE(request, nullptr);
    const pkimCountersT before = pkimCounters_g;
    const uint32_t sent = MessagesSent();
    Verified(request, certRepBody_f(0xA8, certificateFor_f(keys_[0])));
    EXPECT_EQ(pkimCounters_g.illegalEvent, before.illegalEvent + 1);
    EXPECT_EQ(request->cmpState, MCMP_STATE_INITIALISED);
    EXPECT_EQ(request->msg.received, nullptr);
    EXPECT_EQ(MessagesSent(), sent);
    Advance(PKI_CMP_RETRY_PERIOD_MIN);
    EXPECT_EQ(pkimRequestFindByName("r"), nullptr);
    EXPECT_EQ(MessagesSent(), sent) << "no resend from INITIALISED";
    EXPECT_TRUE(Has(Console(), "PKI Management Request r Failed"));
}

TEST_F(mcmpTest, RetryMaximumGivesTheNumberOfSendsBeforeTheTimeout)
{
    for (const uint32_t retries : {0u, 2u}) {
        SCOPED_TRACE(retries);
        pkiGlobalParams_g.cmpRetryMax = retries;
        pkiGlobalParams_g.cmpRetryPeriod = PKI_CMP_RETRY_PERIOD_MIN;
        const uint32_t sentBefore = MessagesSent();
        const pkimCountersT before = pkimCounters_g;
        ASSERT_NE(Enroll("r"), nullptr);
        for (uint32_t period = 0; period < retries + 1; ++period) {
            EXPECT_NE(pkimRequestFindByName("r"), nullptr) << period;
            Advance(PKI_CMP_RETRY_PERIOD_MIN);
        }
        EXPECT_EQ(pkimRequestFindByName("r"), nullptr);
        EXPECT_EQ(MessagesSent() - sentBefore, retries + 1);
        EXPECT_EQ(pkimCounters_g.retryEvent, before.retryEvent + retries);
        EXPECT_EQ(pkimCounters_g.timeoutEvent, before.timeoutEvent + 1);
    }
}

TEST_F(mcmpTest, PacketDumpOfAnIrHidesItsReferenceNumber)
{
    pkiCmdActionEnableDebug(CONSOLE, PKI_DEBUG_MPPKT);
    std::string dump = Command("create pki enrollmentrequest=r keypair=1 protocol=cmp location=198.18.1.10 "
                               "referencenumber=Ref9q secretvalue=pw");
    ASSERT_TRUE(Pump([] {
        const pkimRequestT *request = pkimRequestFindByName("r");
        return request != nullptr && utlTimerIsRunning(&request->retryTimer) != 0;
    }));
    dump += Console();
    ASSERT_TRUE(Has(dump, "SendIR: Encoded Data to send:")) << dump;
    for (size_t at; (at = dump.find("\r\n")) != std::string::npos;)
        dump.erase(at, 2);
    EXPECT_FALSE(Has(dump, "526566397")) << "the reference number's bytes are dumped";
    EXPECT_TRUE(Has(dump, "**********")) << dump;
}

}  // namespace
