// Certificates through the PKI units against libcrypto: the parse of an
// end-entity certificate (pkiX509CertParse against d2i_X509), and the
// validation of a three-level chain whose root is trusted (a validation
// request that validates the intermediate as its sub-request, with two RSA
// signature checks on the engine, against X509_verify_cert with the root in
// its store and the intermediate untrusted), for RSA-1024 and RSA-2048
// chains signed with SHA-1, all made here by libcrypto.
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "mono.h"
#include "pki.h"
#include "pki_bench.h"
#include "pkicert.h"
#include "pkicrtvu.h"
#include "pkix509.h"
#include "sys.h"
#include "utlpkt.h"

namespace {

constexpr uint32_t DATA_OFFSET = 128;

struct certT {
    X509 *x509 = nullptr;
    EVP_PKEY *key = nullptr;
    std::vector<uint8_t> der;
};

// A certificate for `cn` signed with SHA-1 by the issuer (itself when none).
certT Make(const char *cn, int bits, const certT *issuer, bool ca, long serial)
{
    certT made;
    made.key = EVP_RSA_gen(static_cast<unsigned>(bits));
    X509 *cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -86400L);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400L * 3650);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "C", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("US"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Bench PKI"), -1, -1,
                               0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, issuer != nullptr ? X509_get_subject_name(issuer->x509) : name);
    X509_set_pubkey(cert, made.key);
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer != nullptr ? issuer->x509 : cert, cert, nullptr, nullptr, 0);
    const std::pair<int, const char *> extensions[] = {
        {NID_basic_constraints, ca ? "critical,CA:TRUE" : "CA:FALSE"},
        {NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature,keyEncipherment"},
        {NID_subject_key_identifier, "hash"},
        {NID_authority_key_identifier, "keyid:always"},
    };
    for (const auto &[nid, value] : extensions) {
        X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }
    X509_sign(cert, issuer != nullptr ? issuer->key : made.key, EVP_sha1());
    unsigned char *der = nullptr;
    const int size = i2d_X509(cert, &der);
    made.der.assign(der, der + size);
    OPENSSL_free(der);
    made.x509 = cert;
    return made;
}

switchPktT *ChainOf(const std::vector<uint8_t> &bytes)
{
    auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(buffer, 0, sizeof *buffer);
    buffer->data = reinterpret_cast<uint8_t *>(buffer) + DATA_OFFSET;
    std::memcpy(buffer->data, bytes.data(), bytes.size());
    buffer->length = static_cast<uint16_t>(bytes.size());
    buffer->totalLength = buffer->length;
    return buffer;
}

struct chainT {
    certT root, inter, leaf;
    std::string prefix;      // the database names' prefix
    X509_STORE *store = nullptr;
    STACK_OF(X509) *untrusted = nullptr;
};
chainT chains_f[2];
certT parsed_f;

pkiCertT *Listed(const std::string &name, const certT &cert, uint32_t type, uint32_t trusted)
{
    pkiCertT *record = pkiCertCreate(name.c_str(), ChainOf(cert.der), type, trusted, PKI_CERT_SOURCE_COMMAND,
                                     nullptr, nullptr);
    if (record == nullptr || pkiCrtdbAdd(record) != 1)
        return nullptr;
    return record;
}

bool ChainMake(chainT *chain, int bits, const char *prefix)
{
    chain->prefix = prefix;
    // Names of their own per chain, so that no chain's search meets the
    // other's certificates.
    const std::string size = std::to_string(bits);
    chain->root = Make(("Bench Root " + size).c_str(), bits, nullptr, true, 1);
    chain->inter = Make(("Bench Intermediate " + size).c_str(), bits, &chain->root, true, 2);
    chain->leaf = Make(("bench" + size + ".example.net").c_str(), bits, &chain->inter, false, 3);
    chain->store = X509_STORE_new();
    X509_STORE_add_cert(chain->store, chain->root.x509);
    chain->untrusted = sk_X509_new_null();
    sk_X509_push(chain->untrusted, chain->inter.x509);
    // The root is validated (its own signature checked) once; each run then
    // validates the intermediate and the leaf.
    pkiCertT *root = Listed(chain->prefix + "root", chain->root, PKI_CERT_TYPE_CA, 1);
    if (root == nullptr || Listed(chain->prefix + "inter", chain->inter, PKI_CERT_TYPE_CA, 0) == nullptr ||
        Listed(chain->prefix + "leaf", chain->leaf, PKI_CERT_TYPE_EE, 0) == nullptr)
        return false;
    startRequest(PKI_CERT_SOURCE_UM_ISAKMP, 1, 0, root, 0);
    pkiBenchServe();
    return root->state == PKI_CERT_STATE_TRUSTED;
}

// One validation of the chain's leaf with the intermediate not yet trusted.
bool UnitValidate(chainT *chain, uint32_t requestorId)
{
    pkiCertT *inter = pkiCrtdbFindByName((chain->prefix + "inter").c_str());
    pkiCertT *leaf = pkiCrtdbFindByName((chain->prefix + "leaf").c_str());
    inter->state = PKI_CERT_STATE_UNTRUSTED;
    leaf->state = PKI_CERT_STATE_UNTRUSTED;
    startRequest(PKI_CERT_SOURCE_UM_ISAKMP, requestorId, 0, leaf, 0);
    pkiBenchServe();
    return leaf->state == PKI_CERT_STATE_TRUSTED && inter->state == PKI_CERT_STATE_TRUSTED;
}

bool OpensslValidate(const chainT *chain)
{
    X509_STORE_CTX *context = X509_STORE_CTX_new();
    X509_STORE_CTX_init(context, chain->store, chain->leaf.x509, chain->untrusted);
    const bool good = X509_verify_cert(context) == 1;
    X509_STORE_CTX_free(context);
    return good;
}

void ParseUnit(benchmark::State &state)
{
    switchPktT *der = ChainOf(parsed_f.der);
    for (auto _ : state) {
        pkiX509T *handle = pkiX509CertParse(der);
        if (handle == nullptr) {
            state.SkipWithError("the certificate did not parse");
            break;
        }
        pkiX509CertFree(handle);
    }
    monoAppBufferChainFree(der);
}

void ParseOpenssl(benchmark::State &state)
{
    for (auto _ : state) {
        const unsigned char *at = parsed_f.der.data();
        X509 *cert = d2i_X509(nullptr, &at, static_cast<long>(parsed_f.der.size()));
        if (cert == nullptr) {
            state.SkipWithError("the certificate did not parse");
            break;
        }
        X509_free(cert);
    }
}

void ValidateUnit(benchmark::State &state, chainT *chain)
{
    uint32_t requestorId = 100;
    for (auto _ : state)
        if (!UnitValidate(chain, ++requestorId)) {
            state.SkipWithError("the chain did not validate");
            break;
        }
}

void ValidateOpenssl(benchmark::State &state, const chainT *chain)
{
    for (auto _ : state)
        if (!OpensslValidate(chain)) {
            state.SkipWithError("the chain did not validate");
            break;
        }
}

}  // namespace

bool pkiBenchValidateRegister(pkiBenchRatiosT *ratios)
{
    // The units compare validity periods with the clock: set it to now.
    const std::time_t now = std::time(nullptr);
    utlDateTimeT clock{};
    utlDateTimeFromEpoch(static_cast<uint32_t>(now), &clock);
    rtcFixtureSet(&clock, 0);
    if (!ChainMake(&chains_f[0], 1024, "a") || !ChainMake(&chains_f[1], 2048, "b"))
        return false;
    parsed_f = chains_f[1].leaf;
    if (!UnitValidate(&chains_f[0], 1) || !OpensslValidate(&chains_f[0]) || !UnitValidate(&chains_f[1], 2) ||
        !OpensslValidate(&chains_f[1]))
        return false;
    benchmark::RegisterBenchmark("pki_parse/unit", ParseUnit);
    benchmark::RegisterBenchmark("pki_parse/openssl", ParseOpenssl);
    benchmark::RegisterBenchmark("pki_chain1024/unit", ValidateUnit, &chains_f[0]);
    benchmark::RegisterBenchmark("pki_chain1024/openssl", ValidateOpenssl, &chains_f[0]);
    benchmark::RegisterBenchmark("pki_chain2048/unit", ValidateUnit, &chains_f[1]);
    benchmark::RegisterBenchmark("pki_chain2048/openssl", ValidateOpenssl, &chains_f[1]);
    ratios->insert(ratios->end(), {
                                      {"certificate parse (RSA-2048 leaf)", "pki_parse/unit", "pki_parse/openssl"},
                                      {"chain validation, RSA-1024", "pki_chain1024/unit", "pki_chain1024/openssl"},
                                      {"chain validation, RSA-2048", "pki_chain2048/unit", "pki_chain2048/openssl"},
                                  });
    return true;
}
