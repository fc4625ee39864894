// A test certification authority made with the openssl command line: a
// root, an intermediate, end-entity certificates of several shapes, an
// expired one, an issuer without cA, a revoked serial and the CRL naming it,
// each in PEM, DER and bare base64; plus `openssl verify` as the reference
// verdict and `openssl x509 -text` as the reference display.
//
// The files are made once per build tree (beside the test program, in a
// directory named with the fixture's version, renamed into place whole so
// that parallel tests never see half of it) and only read afterwards. A
// test that revokes or issues more takes a scratch copy, made in a temporary
// directory removed when the program ends.
//
// Files (stem + ".pem", ".der", ".b64"; keys stem + ".key"):
//   root        self-signed, RSA 2048, cA critical, keyUsage critical
//               keyCertSign cRLSign; notAfter 2055 (GeneralizedTime)
//   inter       by root, RSA 2048, cA pathlen 0, keyUsage critical, key ids
//   notca       by root, RSA 1024, basicConstraints cA FALSE (but keyCertSign)
//   ee1024      by inter, RSA 1024, subjectAltName iPAddress 198.18.0.10,
//               dNSName switch.example.net then second.example.net,
//               rfc822Name ops@example.net; keyUsage not critical
//   ee2048      by inter, RSA 2048, no subjectAltName, keyUsage critical
//   revoked     by inter, RSA 2048, serial 1002, revoked (keyCompromise)
//   expired     by inter, RSA 1024, valid 2020-01-01 .. 2021-01-01
//   undernotca  by notca, RSA 1024
//   v1          by inter, version 1 (no extensions)
//   sha256      by inter, signed with sha256WithRSAEncryption
//   ec          by inter, an EC (prime256v1) key
//   inter.crl   CRL of inter (v2, one entry: revoked's serial, reason 1)
//   root.crl    CRL of root (v2, no entries: the revoked list absent)
// Everything but sha256 is signed with sha1WithRSAEncryption; validity of
// the others: 2026-01-01 .. 2046-01-01.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace pki_test_ca {

inline constexpr const char *FIXTURE_VERSION = "v2";

// Serial numbers as the files hold them.
inline constexpr uint8_t REVOKED_SERIAL[] = {0x10, 0x02};
inline constexpr uint8_t EE1024_SERIAL[] = {0x10, 0x00};

inline constexpr const char *MAKE_SCRIPT = R"SCRIPT(
set -e
cd "$1"
export CADB=rootdb
cat > ca.cnf <<'CNF'
[ ca ]
default_ca = ca_default
[ ca_default ]
dir = .
database = $dir/$ENV::CADB/index.txt
serial = $dir/$ENV::CADB/serial
crlnumber = $dir/$ENV::CADB/crlnumber
new_certs_dir = $dir/$ENV::CADB
default_md = sha1
default_startdate = 260101000000Z
default_enddate = 460101000000Z
default_crl_days = 3650
policy = policy_any
unique_subject = no
copy_extensions = none
[ policy_any ]
commonName = supplied
organizationName = optional
countryName = optional
organizationalUnitName = optional
[ req ]
distinguished_name = req_dn
prompt = no
[ req_dn ]
CN = unused
[ crl_ext ]
authorityKeyIdentifier = keyid:always
[ root_ext ]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[ inter_ext ]
basicConstraints = critical, CA:TRUE, pathlen:0
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
[ notca_ext ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
[ ee_san_ext ]
basicConstraints = CA:FALSE
keyUsage = digitalSignature, keyEncipherment
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
subjectAltName = IP:198.18.0.10, DNS:switch.example.net, DNS:second.example.net, email:ops@example.net
[ ee_crit_ext ]
basicConstraints = CA:FALSE
keyUsage = critical, digitalSignature
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
[ ee_plain_ext ]
basicConstraints = CA:FALSE
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
CNF
for d in rootdb interdb notcadb; do mkdir -p $d; : > $d/index.txt; echo 01 > $d/crlnumber; done
echo 01 > rootdb/serial; echo 1000 > interdb/serial; echo 2000 > notcadb/serial
key() { openssl genrsa -out $1.key $2 2>/dev/null; }
csr() { openssl req -new -config ca.cnf -key $2.key -subj "$3" -out $1.csr; }
sign() { CADB=$1 openssl ca -batch -notext -preserveDN -config ca.cnf -cert $2.pem -keyfile $2.key \
           -in $3.csr -out $3.pem "${@:4}" 2>/dev/null; }
key root 2048; csr root root "/C=US/O=Test PKI/CN=Test Root CA"
openssl ca -batch -notext -preserveDN -selfsign -config ca.cnf -keyfile root.key -in root.csr -out root.pem \
  -extensions root_ext -enddate 20550101000000Z 2>/dev/null
key inter 2048; csr inter inter "/C=US/O=Test PKI/OU=Issuing/CN=Test Intermediate CA"
sign rootdb root inter -extensions inter_ext
key notca 1024; csr notca notca "/C=US/O=Test PKI/CN=Not A CA"
sign rootdb root notca -extensions notca_ext
key ee1024 1024; csr ee1024 ee1024 "/C=US/O=Test PKI/CN=switch.example.net"
sign interdb inter ee1024 -extensions ee_san_ext
key ee2048 2048; csr ee2048 ee2048 "/C=US/O=Test PKI/CN=ee2048"
sign interdb inter ee2048 -extensions ee_crit_ext
csr revoked ee2048 "/C=US/O=Test PKI/CN=revoked"
sign interdb inter revoked -extensions ee_plain_ext
csr expired ee1024 "/C=US/O=Test PKI/CN=expired"
sign interdb inter expired -extensions ee_plain_ext -startdate 200101000000Z -enddate 210101000000Z
csr undernotca ee1024 "/C=US/O=Test PKI/CN=under notca"
sign notcadb notca undernotca -extensions ee_plain_ext
csr v1 ee1024 "/C=US/O=Test PKI/CN=v1 certificate"
sign interdb inter v1
csr sha256 ee1024 "/C=US/O=Test PKI/CN=sha256 certificate"
sign interdb inter sha256 -extensions ee_plain_ext -md sha256
openssl ecparam -name prime256v1 -genkey -noout -out ec.key
csr ec ec "/C=US/O=Test PKI/CN=ec certificate"
sign interdb inter ec -extensions ee_plain_ext
CADB=interdb openssl ca -config ca.cnf -cert inter.pem -keyfile inter.key -revoke revoked.pem \
  -crl_reason keyCompromise 2>/dev/null
CADB=interdb openssl ca -gencrl -config ca.cnf -cert inter.pem -keyfile inter.key \
  -crlexts crl_ext -out inter.crl.pem 2>/dev/null
openssl ca -gencrl -config ca.cnf -cert root.pem -keyfile root.key -crlexts crl_ext \
  -out root.crl.pem 2>/dev/null
for f in *.pem; do
  b=${f%.pem}
  case $b in
    *.crl) openssl crl -in $f -outform DER -out $b.der ;;
    *) openssl x509 -in $f -outform DER -out $b.der ;;
  esac
  grep -v -- ----- $f > $b.b64
done
rm -f *.csr
)SCRIPT";

inline std::string shellQuote(const std::string &text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Runs a shell command; its standard output, and its exit status in *status.
inline std::string run(const std::string &command, int *status = nullptr)
{
    std::string output;
    FILE *pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        if (status != nullptr)
            *status = -1;
        return output;
    }
    char chunk[4096];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        output.append(chunk, count);
    int result = ::pclose(pipe);
    if (status != nullptr)
        *status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    return output;
}

inline std::string programDir()
{
    char path[4096];
    ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return "/tmp";
    std::string text(path, static_cast<size_t>(length));
    return text.substr(0, text.rfind('/'));
}

// Makes the CA's files in `directory` (which exists and is empty); true on success.
inline bool make(const std::string &directory)
{
    std::string script = directory + "/make.sh";
    {
        std::ofstream out(script);
        out << MAKE_SCRIPT;
        if (!out)
            return false;
    }
    int status = 0;
    run("bash " + shellQuote(script) + " " + shellQuote(directory) + " >/dev/null 2>&1", &status);
    return status == 0;
}

// The directory holding the files; made on first use in this build tree.
// Empty when openssl failed (tests then fail on the missing files).
inline const std::string &dir()
{
    static const std::string made = [] {
        std::string base = programDir();
        std::string target = base + "/pki_test_ca." + FIXTURE_VERSION;
        struct stat info{};
        if (::stat((target + "/inter.crl.der").c_str(), &info) == 0)
            return target;
        std::string pattern = base + "/pki_test_ca.tmp.XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr)
            return std::string();
        if (!make(pattern)) {
            run("rm -rf " + shellQuote(pattern));
            return std::string();
        }
        // Another test may have won the race: its copy is as good as ours.
        if (::rename(pattern.c_str(), target.c_str()) != 0)
            run("rm -rf " + shellQuote(pattern));
        return target;
    }();
    return made;
}

inline std::string path(const std::string &file)
{
    return dir() + "/" + file;
}

inline std::vector<uint8_t> readFile(const std::string &fullPath)
{
    std::ifstream in(fullPath, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes of a fixture file ("ee1024.der", "inter.crl.pem", ...).
inline std::vector<uint8_t> read(const std::string &file)
{
    return readFile(path(file));
}

// `openssl verify`'s verdict on a certificate: ok, and its output (the
// error line names the reason, e.g. "certificate revoked").
struct verdictT {
    bool ok;
    std::string output;
};

// Trusted: the CA file; untrusted: intermediates; crls: CRL files for
// -crl_check (empty: no revocation check). Paths are full paths.
inline verdictT verify(const std::string &certificate, const std::string &caFile,
                       const std::vector<std::string> &untrusted = {},
                       const std::vector<std::string> &crls = {})
{
    std::string command = "openssl verify -CAfile " + shellQuote(caFile);
    for (const std::string &file : untrusted)
        command += " -untrusted " + shellQuote(file);
    if (!crls.empty())
        command += " -crl_check";
    for (const std::string &file : crls)
        command += " -CRLfile " + shellQuote(file);
    command += " " + shellQuote(certificate) + " 2>&1";
    int status = 0;
    std::string output = run(command, &status);
    return {status == 0, output};
}

// `openssl x509 -noout -text` (or `openssl crl` for a CRL) of a file.
inline std::string text(const std::string &fullPath, bool crl = false)
{
    return run(std::string("openssl ") + (crl ? "crl" : "x509") + " -noout -text -in " +
               shellQuote(fullPath) + " 2>&1");
}

// A private copy of the CA for tests that revoke or issue more; removed
// when the program ends.
class scratchCaT {
public:
    scratchCaT()
    {
        std::string pattern = "/tmp/pki_test_ca.scratch.XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) {
            dir_ = pattern;
            run("cp -a " + shellQuote(pki_test_ca::dir()) + "/. " + shellQuote(dir_));
        }
    }
    ~scratchCaT()
    {
        if (!dir_.empty())
            run("rm -rf " + shellQuote(dir_));
    }
    scratchCaT(const scratchCaT &) = delete;
    scratchCaT &operator=(const scratchCaT &) = delete;

    const std::string &dir() const { return dir_; }
    std::string path(const std::string &file) const { return dir_ + "/" + file; }

    // Issues a new end-entity certificate `stem` under inter with the
    // ee1024 key and subject CN=cn; writes stem.pem and stem.der.
    bool issue(const std::string &stem, const std::string &cn)
    {
        return shell("openssl req -new -config ca.cnf -key ee1024.key -subj " +
                     shellQuote("/C=US/O=Test PKI/CN=" + cn) + " -out " + stem + ".csr && " +
                     "CADB=interdb openssl ca -batch -notext -preserveDN -config ca.cnf -cert inter.pem "
                     "-keyfile inter.key -extensions ee_plain_ext -in " + stem + ".csr -out " +
                     stem + ".pem && openssl x509 -in " + stem + ".pem -outform DER -out " + stem +
                     ".der");
    }
    // Revokes stem.pem in inter's database and writes inter.crl.pem and
    // inter.crl.der anew.
    bool revoke(const std::string &stem)
    {
        return shell("CADB=interdb openssl ca -config ca.cnf -cert inter.pem -keyfile inter.key "
                     "-revoke " + stem + ".pem -crl_reason superseded && "
                     "CADB=interdb openssl ca -gencrl -config ca.cnf -cert inter.pem "
                     "-keyfile inter.key -crlexts crl_ext -out inter.crl.pem && "
                     "openssl crl -in inter.crl.pem -outform DER -out inter.crl.der");
    }

private:
    bool shell(const std::string &commands)
    {
        int status = 0;
        run("cd " + shellQuote(dir_) + " && export CADB=rootdb && (" + commands + ") >/dev/null 2>&1",
            &status);
        return status == 0;
    }
    std::string dir_;
};

}  // namespace pki_test_ca
