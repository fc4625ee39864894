// Helpers of the validation tests: certificates of the openssl test CA
// added as the operator adds them or only listed, validations started and
// run to their end, and a scratch CA that issues the odd shapes a test
// needs (deep chains, issuers whose key usage forbids signing, loops).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cmd_driver.h"
#include "pki_test_ca.h"
#include "pki_unit.h"
#include "pkicert.h"
#include "pkicert_fixture.h"
#include "pkicrtvu.h"

class pkiValidationTest : public pkiUnitTest {
protected:
    // Adds the DER file as ADD PKI CERTIFICATE does (source COMMAND, the
    // console's session) and runs until idle; the record, or nullptr.
    pkiCertT *Add(const std::string &name, const std::string &derPath, uint32_t type = PKI_CERT_TYPE_EE,
                  bool trusted = false)
    {
        pkiCertT *existing = nullptr;
        const uint32_t requesterId = CONSOLE | (++requests_ << 16);
        pkiCertAdd(name.c_str(), pkicert_test::chainOf(pki_test_ca::readFile(derPath)), type, trusted ? 1 : 0,
                   PKI_CERT_SOURCE_COMMAND, requesterId, nullptr, nullptr, 0, &existing);
        Run();
        return pkiCrtdbFindByName(name.c_str());
    }
    // Lists the DER file in the database without validating it.
    pkiCertT *List(const std::string &name, const std::string &derPath, uint32_t type = PKI_CERT_TYPE_EE,
                   bool trusted = false)
    {
        pkiCertT *cert = pkiCertCreate(name.c_str(), pkicert_test::chainOf(pki_test_ca::readFile(derPath)), type,
                                       trusted ? 1 : 0, PKI_CERT_SOURCE_COMMAND, nullptr, nullptr);
        if (cert == nullptr || pkiCrtdbAdd(cert) != 1)
            return nullptr;
        return cert;
    }
    // Starts a validation of a listed certificate for a requestor that is
    // told nothing (key exchange) and runs until idle; the request id.
    uint32_t Validate(pkiCertT *cert)
    {
        const uint32_t id = startRequest(PKI_CERT_SOURCE_UM_ISAKMP, ++requests_, 0, cert, 0);
        Run();
        return id;
    }
    // The state as a display shows it and, when UNTRUSTED, the reason.
    static std::string Verdict(const pkiCertT *cert)
    {
        if (cert == nullptr)
            return "(not listed)";
        std::string verdict = pkiCertStateName(cert->state);
        if (cert->state == PKI_CERT_STATE_UNTRUSTED)
            verdict += std::string(": ") + pkiCertFailReasonName(cert->failReason);
        return verdict;
    }

    // The texts logged since the last collection (the main loop not run).
    static std::vector<std::string> Logged()
    {
        std::vector<std::string> texts;
        for (const logRecordedT &record : cmdDriverCollect().logs)
            texts.push_back(record.text);
        return texts;
    }

    uint32_t requests_ = 0;
};

// A private copy of the test CA with a few more extension sections and a
// way to issue from any of its certificates.
class scratchIssuerT : public pki_test_ca::scratchCaT {
public:
    scratchIssuerT()
    {
        Shell("cat >> ca.cnf <<'CNF'\n"
              "[ ca_ext ]\nbasicConstraints = critical, CA:TRUE\nkeyUsage = critical, keyCertSign, cRLSign\n"
              "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid:always\n"
              "[ nosign_ext ]\nbasicConstraints = critical, CA:TRUE\nkeyUsage = digitalSignature\n"
              "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid:always\n"
              "[ nosign_crit_ext ]\nbasicConstraints = critical, CA:TRUE\nkeyUsage = critical, digitalSignature\n"
              "subjectKeyIdentifier = hash\nauthorityKeyIdentifier = keyid:always\n"
              "CNF\n");
        // An end entity whose DER spans more than one pool buffer.
        std::string names = "subjectAltName = DNS:host0.example.net";
        for (int index = 1; index < 120; ++index)
            names += ", DNS:host" + std::to_string(index) + ".example.net";
        Shell("printf '[ big_ext ]\\nbasicConstraints = CA:FALSE\\n" + names + "\\n' >> ca.cnf");
    }
    // Issues stem.pem / stem.der with stem.key (made when missing) and the
    // subject "/C=US/O=Test PKI/CN=<cn>" (or `cn` itself when it starts
    // with "/") from issuer.pem and issuer.key, with the extension
    // section; each issuer keeps its own database.
    bool Issue(const std::string &stem, const std::string &cn, const std::string &issuer, const std::string &ext,
               uint32_t bits = 1024)
    {
        const std::string subject = pki_test_ca::shellQuote(cn[0] == '/' ? cn : "/C=US/O=Test PKI/CN=" + cn);
        return Shell("[ -f " + stem + ".key ] || openssl genrsa -out " + stem + ".key " + std::to_string(bits) +
                     " && mkdir -p " + issuer + "db && [ -f " + issuer + "db/serial ] || { : > " + issuer +
                     "db/index.txt; echo 3000 > " + issuer + "db/serial; } ; openssl req -new -config ca.cnf -key " +
                     stem + ".key -subj " + subject + " -out " + stem + ".csr && CADB=" + issuer +
                     "db openssl ca -batch -notext -config ca.cnf -cert " + issuer + ".pem -keyfile " + issuer +
                     ".key -in " + stem + ".csr -out " + stem + ".pem -extensions " + ext +
                     " && openssl x509 -in " + stem + ".pem -outform DER -out " + stem + ".der");
    }
    // A self-signed CA certificate stem with its own new key.
    bool SelfSign(const std::string &stem, const std::string &cn)
    {
        const std::string subject = pki_test_ca::shellQuote("/C=US/O=Test PKI/CN=" + cn);
        return Shell("openssl genrsa -out " + stem + ".key 1024 && mkdir -p " + stem + "db && : > " + stem +
                     "db/index.txt && echo 4000 > " + stem + "db/serial && openssl req -new -config ca.cnf -key " +
                     stem + ".key -subj " + subject + " -out " + stem + ".csr && CADB=" + stem +
                     "db openssl ca -batch -notext -selfsign -config ca.cnf -keyfile " + stem + ".key -in " + stem +
                     ".csr -out " + stem + ".pem -extensions ca_ext && openssl x509 -in " + stem +
                     ".pem -outform DER -out " + stem + ".der");
    }
    bool Shell(const std::string &commands)
    {
        int status = 0;
        pki_test_ca::run("cd " + pki_test_ca::shellQuote(dir()) + " && export CADB=rootdb && (" + commands +
                             ") >/dev/null 2>&1",
                         &status);
        return status == 0;
    }
};
