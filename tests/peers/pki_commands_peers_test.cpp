// The PKI commands on a booted unit: every refusal the commands make for a
// line whose parameters do not go together, each one line of a table;
// certificates made by openssl put on flash, added from their files and
// shown as `openssl x509 -text` shows them, broken files refused with
// nothing added; and the PKI configuration written by CREATE CONFIG coming
// back whole after a reset, passwords written but never shown.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "pki_peers.h"

namespace {

// The broken certificate files, made from the test CA's in a directory of
// the suite: the first half of a DER file, a DER file whose outer length
// runs past its end, and a PEM file with a character of a base64 line
// that is no base64 character.
std::string brokenDir_f;

std::string Broken(const std::string &name) { return brokenDir_f + "/" + name; }

bool BrokenMake()
{
    std::string pattern = std::filesystem::temp_directory_path().string() + "/pkcm-broken-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return false;
    brokenDir_f = pattern;
    const std::vector<uint8_t> der = pki_test_ca::read("ee2048.der");
    const std::vector<uint8_t> pem = pki_test_ca::read("ee1024.pem");
    if (der.size() < 8 || pem.size() < 100)
        return false;
    std::string half(der.begin(), der.begin() + static_cast<long>(der.size() / 2));
    std::string past(der.begin(), der.end());
    past[3] = static_cast<char>(static_cast<uint8_t>(past[3]) + 16);  // 30 82 LL LL: sixteen bytes more
    std::string badPem(pem.begin(), pem.end());
    badPem[badPem.find('\n', badPem.find("-----BEGIN")) + 10] = '*';
    return LoaderFilePut(Broken("half.cer"), half) && LoaderFilePut(Broken("past.cer"), past) &&
           LoaderFilePut(Broken("badpem.cer"), badPem);
}

class PkiCommandsPeersTest : public PkiSuiteT {
protected:
    static void SetUpTestSuite()
    {
        if (access("/usr/bin/openssl", X_OK) == 0 && !pki_test_ca::dir().empty() && !BrokenMake())
            setUp_ = "the broken files were not made";
        UnitStart("pkcm", {PkiCaFile("root.cer", "root.pem"), PkiCaFile("inter.cer", "inter.der"),
                           PkiCaFile("ee1024p.cer", "ee1024.pem"), PkiCaFile("ee1024d.cer", "ee1024.der"),
                           PkiCaFile("ee1024b.cer", "ee1024.b64"), PkiCaFile("ee2048.cer", "ee2048.pem"),
                           PkiCaFile("inter.crl", "inter.crl.der"), {"half.cer", Broken("half.cer")},
                           {"past.cer", Broken("past.cer")}, {"badpem.cer", Broken("badpem.cer")}});
    }
    static void TearDownTestSuite()
    {
        PkiSuiteT::TearDownTestSuite();
        std::error_code error;
        if (!brokenDir_f.empty())
            std::filesystem::remove_all(brokenDir_f, error);
    }
};

struct refusalT {
    const char *line;
    const char *said;
};

// Each line is refused with its message and changes nothing.
TEST_F(PkiCommandsPeersTest, RefusalsNameTheirReason)
{
    const refusalT refusals[] = {
        {"add pki certificate=a location=abc", "Invalid location syntax: unrecognised address type"},
        {"add pki ldaprepository=r location=ldap://198.18.255.2/o=x",
         "Invalid location syntax: unexpected characters after address"},
        {"set pki crl=c", "One or more parameters may be missing"},
        {"show pki certificate counters", "Parameters COUNTERS and CERTIFICATE mutually exclusive"},
        {"add pki location=ca.cer certificate=a",
         "Parameter LOCATION was present in the command, but requires the presence of CERTIFICATE, CRL or "
         "LDAPREPOSITORY parameter(s)"},
        {"add pki certificate=a location=10.1.1.1", "Invalid location type - IP address"},
        {"add pki crl=c location=http://10.1.1.1:70000/x", "Invalid location syntax: bad port 00011170"},
        {"add pki certificate=a location=nothere.cer", "Specified file not found"},
        {"add pki certificate=a location=../boot.cer", "Invalid location syntax: invalid file name"},
        {"create pki enrollmentrequest=e keypair=1",
         "Parameter PROTOCOL=CMP was present in the command, but requires the presence of LOCATION parameter(s)"},
        {"create pki enrollmentrequest=e keypair=1 protocol=manual type=pkcs10 reason=unused",
         "Parameter REASON was present in the command, but requires the presence of REVOCATIONREQUEST"},
        {"show pki ldaprepository=r", "LDAPREPOSITORY"},
        {"delete pki certificate=a crl=c", "Parameters CRL and CERTIFICATE mutually exclusive"},
    };
    for (const refusalT &refusal : refusals) {
        SCOPED_TRACE(refusal.line);
        const std::string said = Command(refusal.line);
        EXPECT_TRUE(PkiHas(said, refusal.said)) << said;
        EXPECT_FALSE(PkiHas(said, "Operation successful")) << said;
    }
    const std::string certificates = Command("show pki certificate");
    EXPECT_FALSE(PkiHas(certificates, " a ")) << certificates;
    const std::string crls = Command("show pki crl");
    EXPECT_FALSE(PkiHas(crls, " c ")) << crls;
    const std::string repositories = Command("show pki ldaprepository");
    EXPECT_FALSE(PkiHas(repositories, " r ")) << repositories;
}

// The fields openssl shows of a certificate: the serial's hexadecimal
// digits, the values of the issuer's and subject's attributes, the
// validity dates, and the subjectAltName entries.
struct opensslFieldsT {
    std::string serial;
    std::vector<std::string> issuer;
    std::vector<std::string> subject;
    std::string notBefore;  // "Jan  1 00:00:00 2026"
    std::string notAfter;
    std::string ip, dns, email;
};

std::string Line(const std::string &text, const std::string &label)
{
    const size_t at = text.find(label);
    if (at == std::string::npos)
        return "";
    const size_t start = at + label.size();
    return text.substr(start, text.find('\n', start) - start);
}

std::vector<std::string> Values(const std::string &name)
{
    std::vector<std::string> values;
    const std::regex pair("[A-Za-z]+ = ([^,]+)");
    for (auto it = std::sregex_iterator(name.begin(), name.end(), pair); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1]);
    return values;
}

// Digits of a hexadecimal text in lower case, leading zeros dropped.
std::string HexDigits(const std::string &text)
{
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)) && !(digits.empty() && c == '0'))
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digits;
}

opensslFieldsT OpensslFields(const std::string &pemFile)
{
    const std::string text = pki_test_ca::text(pki_test_ca::path(pemFile));
    opensslFieldsT fields;
    std::smatch match;
    if (std::regex_search(text, match, std::regex("Serial Number: *[0-9]+ \\(0x([0-9a-f]+)\\)")) ||
        std::regex_search(text, match, std::regex("Serial Number: *\n *([0-9a-f:]+)")))
        fields.serial = HexDigits(match[1]);
    fields.issuer = Values(Line(text, "Issuer: "));
    fields.subject = Values(Line(text, "Subject: "));
    fields.notBefore = Line(text, "Not Before: ").substr(0, 20);
    fields.notAfter = Line(text, "Not After : ").substr(0, 20);
    if (std::regex_search(text, match, std::regex("X509v3 Subject Alternative Name:[^\n]*\n([^\n]*)"))) {
        const std::string alt = match[1];
        if (std::regex_search(alt, match, std::regex("IP Address:([0-9.]+)")))
            fields.ip = match[1];
        if (std::regex_search(alt, match, std::regex("DNS:([^,]+)")))
            fields.dns = match[1];
        if (std::regex_search(alt, match, std::regex("email:([^,]+)")))
            fields.email = match[1];
    }
    return fields;
}

// "Jan  1 00:00:00 2026" as the display's "00:00:00 - 01-Jan-2026".
std::string DisplayDate(const std::string &openssl)
{
    if (openssl.size() < 20)
        return openssl;
    std::string day = openssl.substr(4, 2);
    if (day[0] == ' ')
        day[0] = '0';
    return openssl.substr(7, 8) + " - " + day + "-" + openssl.substr(0, 3) + "-" + openssl.substr(16, 4);
}

// A name row of the display with its continuation lines joined (a long
// name goes on, cut anywhere, on lines indented by 24 blanks).
std::string NameShown(const std::string &show, const std::string &label)
{
    std::string name = PkiShown(show, label);
    const size_t row = show.find("  " + label + " .");
    if (row == std::string::npos)
        return name;
    const std::string indent(24, ' ');
    for (size_t next = show.find("\r\n", row); next != std::string::npos; next = show.find("\r\n", next + 2)) {
        if (show.compare(next + 2, indent.size(), indent) != 0)
            break;
        const size_t start = next + 2 + indent.size();
        name += show.substr(start, show.find("\r\n", start) - start);
    }
    return name;
}

std::string Lower(std::string text)
{
    for (char &c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

struct certificateRowT {
    const char *flashName;
    const char *pemFile;  // the same certificate for openssl
};

// Each file is added and shown with openssl's serial, names, dates and
// subjectAltName; the same certificate in three encodings, one at a time.
TEST_F(PkiCommandsPeersTest, CertificatesFromFilesShowWhatOpensslShows)
{
    const certificateRowT rows[] = {
        {"ee1024p.cer", "ee1024.pem"}, {"ee1024d.cer", "ee1024.pem"}, {"ee1024b.cer", "ee1024.pem"},
        {"ee2048.cer", "ee2048.pem"},  {"inter.cer", "inter.pem"},    {"root.cer", "root.pem"},
    };
    for (const certificateRowT &row : rows) {
        SCOPED_TRACE(row.flashName);
        const std::string added = Command(std::string("add pki certificate=shown location=") + row.flashName);
        ASSERT_TRUE(PkiHas(added, "Operation successful")) << added;
        const std::string show = Command("show pki certificate=shown");
        const opensslFieldsT openssl = OpensslFields(row.pemFile);
        std::string serial = PkiShown(show, "serial number");
        serial = HexDigits(serial.substr(0, serial.find(" [")));
        EXPECT_EQ(serial, openssl.serial) << show;
        ASSERT_FALSE(openssl.subject.empty()) << pki_test_ca::text(pki_test_ca::path(row.pemFile));
        const std::string subject = NameShown(show, "subject");
        const std::string issuer = NameShown(show, "issuer");
        for (const std::string &value : openssl.subject)
            EXPECT_TRUE(PkiHas(subject, value)) << value << "\n" << show;
        for (const std::string &value : openssl.issuer)
            EXPECT_TRUE(PkiHas(issuer, value)) << value << "\n" << show;
        EXPECT_TRUE(PkiHas(Lower(PkiShown(show, "not valid before")), Lower(DisplayDate(openssl.notBefore))))
            << openssl.notBefore << "\n" << show;
        EXPECT_TRUE(PkiHas(Lower(PkiShown(show, "not valid after")), Lower(DisplayDate(openssl.notAfter))))
            << openssl.notAfter << "\n" << show;
        EXPECT_EQ(PkiShown(show, "IP address"), openssl.ip.empty() ? "(none)" : openssl.ip) << show;
        EXPECT_EQ(PkiShown(show, "DNS name"), openssl.dns.empty() ? "(none)" : openssl.dns) << show;
        EXPECT_EQ(PkiShown(show, "RFC822 name"), openssl.email.empty() ? "(none)" : openssl.email) << show;
        EXPECT_TRUE(PkiHas(Command("delete pki certificate=shown"), "Operation successful"));
    }
}

struct fetchedRowT {
    const char *file;
    const char *said;   // the console's answer once the fetch is over
    bool mismatch;      // CERTTRACE names the server's address as the identity not matched
};

// A certificate fetched over HTTP is held to the server's address: one
// without a subjectAltName iPAddress is added, one naming another address
// (ee1024 names 198.18.0.10, the server is PKI_HOST_ADDRESS) is refused
// with "either could not be retrieved or was invalid" although the server
// delivered it whole, and CERTTRACE tells why. From flash the same file is
// added, since a file location names no address.
TEST_F(PkiCommandsPeersTest, ACertificateFromAnHttpServerMustNotNameAnotherAddress)
{
    const fetchedRowT rows[] = {
        {"ee2048.pem", "PKI certificate \"fetched\" successfully received from server", false},
        {"ee1024.pem", "PKI certificate \"fetched\" either could not be retrieved or was invalid",
         true},
    };
    for (const fetchedRowT &row : rows)
        LoaderServe(*unit_, pki_test_ca::path(row.file), row.file);
    std::unique_ptr<TestProcess> http = PkiHttpServerStart(*unit_);
    Command("enable pki debug=certtrace");
    for (const fetchedRowT &row : rows) {
        SCOPED_TRACE(row.file);
        const size_t mark = LoaderMark(*unit_);
        Command(std::string("add pki certificate=fetched location=http://") + PKI_HOST_ADDRESS + "/" + row.file);
        EXPECT_TRUE(http->WaitForOutput(std::string("GET /") + row.file, std::chrono::seconds(10)));
        EXPECT_TRUE(LoaderAwait(*unit_, mark, row.said, std::chrono::seconds(20)));
        const std::string mismatch = std::string("Certificate does not match users Identity: ID ") + PKI_HOST_ADDRESS;
        EXPECT_EQ(PkiHas(LoaderSince(*unit_, mark), mismatch), row.mismatch) << LoaderSince(*unit_, mark);
        Command("delete pki certificate=fetched");
    }
    Command("disable pki debug=certtrace");
    const std::string added = Command("add pki certificate=fetched location=ee1024p.cer");
    EXPECT_TRUE(PkiHas(added, "Operation successful")) << added;
    Command("delete pki certificate=fetched");
}

// A truncated file, one whose length runs past its end and a PEM file
// with a broken base64 line are refused, and nothing of them is kept.
TEST_F(PkiCommandsPeersTest, BrokenCertificateFilesAreRefusedAndNothingIsAdded)
{
    for (const char *file : {"half.cer", "past.cer", "badpem.cer"}) {
        SCOPED_TRACE(file);
        const std::string added = Command(std::string("add pki certificate=broken location=") + file);
        EXPECT_FALSE(PkiHas(added, "Operation successful")) << added;
        EXPECT_TRUE(PkiHas(added, "either could not be retrieved or was invalid")) << added;
        const std::string shown = Command("show pki certificate=broken");
        EXPECT_TRUE(PkiHas(shown, "Specified certificate not found")) << shown;
    }
    const std::string listed = Command("show pki certificate");
    EXPECT_FALSE(PkiHas(listed, "broken")) << listed;
}

// DELETE PKI CERTIFICATE=ALL, in either case, removes every certificate.
TEST_F(PkiCommandsPeersTest, DeleteAllRemovesEveryCertificate)
{
    for (const char *all : {"ALL", "all"}) {
        SCOPED_TRACE(all);
        for (const char *line : {"add pki certificate=d1 location=root.cer", "add pki certificate=d2 location=ee2048.cer"})
            ASSERT_TRUE(PkiHas(Command(line), "Operation successful")) << line;
        ASSERT_TRUE(PkiHas(Command(std::string("delete pki certificate=") + all), "Operation successful"));
        const std::string listed = Command("show pki certificate");
        EXPECT_FALSE(PkiHas(listed, "d1")) << listed;
        EXPECT_FALSE(PkiHas(listed, "d2")) << listed;
    }
}

// What the PKI displays show once the fetches and validations the
// settings started have ended, the minutes to a CRL's next update (which
// run on with the clock) masked.
std::vector<std::string> Displays(const std::function<std::string(const std::string &)> &run)
{
    const std::regex minutes("(Minutes to next update \\.+ |  [A-Z]+ +)[0-9]+\r");
    std::vector<std::string> shown;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (;;) {
        shown = {run("show pki"),           run("show pki certificate"),    run("show pki crl"),
                 run("show pki ldaprepository"), run("show pki certificate=root"), run("show pki crl=icrl"),
                 run("show pki crl=hcrl")};
        bool settled = true;
        for (std::string &text : shown) {
            settled = settled && !PkiHas(text, "VALIDATING") && !PkiHas(text, "RETRIEVING") && !PkiHas(text, "GETTING");
            text = std::regex_replace(text, minutes, "$1N\r");
        }
        if (settled || std::chrono::steady_clock::now() > deadline)
            return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
}

// CREATE CONFIG writes the operator's certificates with their trust, the
// CRLs, the repositories with their passwords and the parameters; booted
// from it after a reset the unit shows the same, and no display shows a
// password.
TEST_F(PkiCommandsPeersTest, ConfigurationComesBackAfterAReset)
{
    constexpr char LDAP_PASSWORD[] = "Ldap9pw";
    constexpr char HTTP_PASSWORD[] = "Http9pw";
    for (const char *line :
         {"purge pki", "add pki certificate=root location=root.cer trusted=yes type=ca",
          "add pki certificate=inter location=inter.cer", "add pki crl=icrl location=inter.crl",
          "add pki crl=hcrl location=http://198.18.255.2:8081/inter.crl username=web password=Http9pw "
          "proxyaddress=198.18.255.2 proxyport=3128",
          "add pki ldaprepository=dir location=ldap://198.18.255.2 username=\"cn=admin,o=test\" password=Ldap9pw",
          "set pki ldaprepository=dir location=ldap://198.18.255.2/o=test",
          "set pki crlupdateperiod=12 cmpretrymax=3 cmpretryperiod=60 certstorelimit=30 "
          "subjectaltname=switch.example.net"}) {
        SCOPED_TRACE(line);
        const std::string said = Command(line);
        EXPECT_FALSE(PkiHas(said, "Error")) << said;
    }
    const auto run = [](const std::string &line) { return Command(line); };
    const std::vector<std::string> before = Displays(run);
    EXPECT_TRUE(PkiHas(before.back(), "proxy address...... 198.18.255.2\r\n")) << before.back();
    EXPECT_TRUE(PkiHas(before[4], "TRUSTED   ")) << before[4];
    for (const std::string &text : before) {
        EXPECT_FALSE(PkiHas(text, LDAP_PASSWORD)) << text;
        EXPECT_FALSE(PkiHas(text, HTTP_PASSWORD)) << text;
    }
    ASSERT_TRUE(PkiHas(Command("create config=pki.cfg"), "Operation successful"));
    ASSERT_TRUE(PkiHas(Command("set config=pki.cfg"), "Operation successful"));
    std::string written;
    ASSERT_TRUE(PkiFlashFile(*unit_, "pki.cfg", &written));
    EXPECT_TRUE(PkiHas(written, std::string("\"") + LDAP_PASSWORD + "\"")) << written;
    EXPECT_TRUE(PkiHas(written, std::string("\"") + HTTP_PASSWORD + "\"")) << written;

    size_t from = 0;
    ASSERT_TRUE(PkiUnitReset(*unit_, &from));
    const std::string boot = LoaderSince(*unit_, from);
    EXPECT_FALSE(PkiHas(boot, "Error (")) << boot;
    EXPECT_FALSE(PkiHas(boot, "ERR : ")) << boot;
    const std::vector<std::string> after = Displays(run);
    ASSERT_EQ(after.size(), before.size());
    for (size_t index = 0; index < before.size(); ++index)
        EXPECT_EQ(after[index], before[index]);
    Command("set config=boot.cfg");
}

}  // namespace
