// The enrollment message tests: the management unit's fixture (a real key
// pair as key 1, the system distinguished name) plus the test CA's ee1024
// key as key 2, requests made the way the management unit makes them,
// builders run to their completion, and the authority's side in Python
// (pkimsg_peer.py: pyasn1-modules decoding, hashlib/hmac, cryptography).
#pragma once

#include <openssl/pem.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "pki.h"
#include "pkicert_fixture.h"
#include "pkim.h"
#include "pkim_fixture.h"
#include "pkimsg.h"

namespace pkimsg_test {

using fieldsT = std::map<std::string, std::string>;

// A PEM private key of the test CA in the key store's layout.
inline encoKeyRecordT KeyFromPem(const std::string &path)
{
    encoKeyRecordT record{};
    record.version = 1;
    record.type = ENCO_KEY_TYPE_RSA_PRIVATE;
    record.family = ENCO_KEY_FAMILY_IPV4;
    FILE *file = std::fopen(path.c_str(), "r");
    EVP_PKEY *key = file != nullptr ? PEM_read_PrivateKey(file, nullptr, nullptr, nullptr) : nullptr;
    if (file != nullptr)
        std::fclose(file);
    if (key == nullptr)
        return record;
    record.keyLength = static_cast<uint32_t>(EVP_PKEY_get_bits(key));
    encoKeyRsaBodyT &rsa = record.body.rsa;
    rsa.nCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_N, rsa.n, ENCO_KEY_RSA_WORDS);
    rsa.eCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_E, rsa.e, ENCO_KEY_RSA_WORDS);
    rsa.dCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_D, rsa.d, ENCO_KEY_RSA_WORDS);
    rsa.pCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_FACTOR1, rsa.p, ENCO_KEY_RSA_HALF_WORDS);
    rsa.qCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_FACTOR2, rsa.q, ENCO_KEY_RSA_HALF_WORDS);
    rsa.dpCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_EXPONENT1, rsa.dp, ENCO_KEY_RSA_HALF_WORDS);
    rsa.dqCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_EXPONENT2, rsa.dq, ENCO_KEY_RSA_HALF_WORDS);
    rsa.qinvCount = pkim_test::Param(key, OSSL_PKEY_PARAM_RSA_COEFFICIENT1, rsa.qinv, ENCO_KEY_RSA_HALF_WORDS);
    EVP_PKEY_free(key);
    return record;
}

inline std::string Peer() { return std::string(PKIMSG_TEST_DIR) + "/pkimsg_peer.py"; }

inline std::string Hex(const uint8_t *bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (size_t at = 0; at < count; ++at) {
        hex += digits[bytes[at] >> 4];
        hex += digits[bytes[at] & 0xF];
    }
    return hex;
}

inline std::vector<uint8_t> Unhex(const std::string &hex)
{
    std::vector<uint8_t> bytes;
    for (size_t at = 0; at + 1 < hex.size(); at += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(at, 2), nullptr, 16)));
    return bytes;
}

// "name=value" lines as a map (a repeated name keeps every value, joined by ";").
inline fieldsT Fields(const std::string &text)
{
    fieldsT fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string &value = fields[line.substr(0, equals)];
        value += (value.empty() ? "" : ";") + line.substr(equals + 1);
    }
    return fields;
}

// A chain's bytes.
inline std::string Bytes(const switchPktT *chain)
{
    std::string bytes;
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        bytes.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    return bytes;
}

struct builtT {
    uint32_t calls = 0;
    uint32_t status = 99;
    pkimRequestT *request = nullptr;
};
inline builtT built_g;

inline void Built(uint32_t status, pkimRequestT *request)
{
    ++built_g.calls;
    built_g.status = status;
    built_g.request = request;
}

class Test : public pkim_test::Test {
protected:
    static constexpr uint32_t EE_KEY = 2;
    static constexpr char SECRET[] = "s3cret-value";
    static constexpr char REFERENCE[] = "ref-4711";

    void SetUp() override
    {
        pkim_test::Test::SetUp();
        built_g = {};
    }

    void TearDown() override
    {
        while (pkimRequestT *request = pkimRequestNext(true))
            pkimRequestKill(request);
        pkiGlobalParams_g.subjectAltName[0] = '\0';
        pkim_test::Test::TearDown();
    }

    static void EeKeyStore()
    {
        encoKeyRecordT record = KeyFromPem(pki_test_ca::path("ee1024.key"));
        record.keyId = EE_KEY;
        ASSERT_EQ(encoKeyFileWrite(EE_KEY, ENCO_KEY_DEVICE_FLASH, &record, 0), 1u);
    }

    // An enrollment request as the management unit leaves it for the CMP machine.
    static pkimRequestT *Enrollment(const char *name, const char *caName = nullptr, uint32_t insertSubject = 1)
    {
        pkimRequestT *request = pkimRequestNew(PKIM_KIND_ENROLLMENT, name);
        request->protocol = PKIM_PROTOCOL_CMP;
        request->protection = PKIM_PROTECTION_MAC;
        request->keyPair = KEY;
        std::snprintf(request->secretValue, sizeof request->secretValue, "%s", SECRET);
        std::snprintf(request->referenceNumber, sizeof request->referenceNumber, "%s", REFERENCE);
        request->senderName = const_cast<utlAsn1DnAttrT *>(sysDistNameGet());
        if (caName != nullptr)
            request->recipientName = utlAsn1DnParse(caName, static_cast<uint32_t>(std::strlen(caName)));
        request->insertSubject = insertSubject;
        return request;
    }

    // Runs a builder to its completion; the message, "" when it failed.
    std::string Build(void (*builder)(pkimRequestT *, pkimsgDoneFnT), pkimRequestT *request)
    {
        built_g = {};
        builder(request, Built);
        for (uint32_t pass = 0; pass < 200 && built_g.calls == 0; ++pass)
            Run();
        EXPECT_EQ(built_g.calls, 1u);
        EXPECT_EQ(built_g.request, request);
        if (built_g.calls != 1 || built_g.status != PKIMSG_BUILT)
            return "";
        return Bytes(request->msg.outgoing);
    }

    // The Python side's reading of a message.
    fieldsT Decode(const std::string &message, const std::string &oldCert = "")
    {
        const std::string path = Scratch("message.der", message);
        return Peered("decode " + path + " " + SECRET + (oldCert.empty() ? "" : " " + pki_test_ca::path(oldCert)));
    }

    // The Python side's lines for the arguments; a failure of its own fails the test.
    static fieldsT Peered(const std::string &arguments)
    {
        const std::string said = Shell("/usr/bin/python3 " + Peer() + " " + arguments);
        fieldsT fields = Fields(said);
        if (fields.count("rest") == 0 || said.find("Traceback") != std::string::npos)
            ADD_FAILURE() << said;
        return fields;
    }
};

}  // namespace pkimsg_test
