// What the certificate unit prints: the full display's fields (serials,
// long names, key usage, the location block with its password masked), the
// validation path, the database table's columns, and the configuration
// lines that re-create the operator's certificates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mono.h"
#include "pki.h"
#include "pki_test_ca.h"
#include "pki_unit.h"
#include "pkicert.h"
#include "pkicertshow.h"
#include "utlasn1.h"
#include "utlpkt.h"

namespace {

bool Has(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// A record as the certificate unit fills it, made by hand so that one field
// at a time can show its form; its name list is freed with it.
struct handRecordT {
    pkiCertT cert{};
    handRecordT(const char *name, const char *subject)
    {
        std::strncpy(cert.name, name, sizeof cert.name - 1);
        std::strncpy(cert.validatedBy, name, sizeof cert.validatedBy - 1);
        cert.state = PKI_CERT_STATE_TRUSTED;
        cert.manualTrust = 1;
        cert.type = PKI_CERT_TYPE_CA;
        cert.source = PKI_CERT_SOURCE_COMMAND;
        cert.version = 2;
        cert.subject = utlAsn1DnParse(subject, static_cast<uint32_t>(std::strlen(subject)));
        cert.location.type = PKI_LOCATION_FILE;
        std::strcpy(cert.location.string, "flash:root.cer");
    }
    ~handRecordT() { utlAsn1DnFree(cert.subject); }
    handRecordT(const handRecordT &) = delete;
    handRecordT &operator=(const handRecordT &) = delete;
};

void LdapLocation(pkiLocationT &location, const char *host, uint32_t port, const char *dn)
{
    location = {};
    location.type = PKI_LOCATION_LDAP;
    location.addressType = PKI_ADDR_NAME;
    std::strcpy(location.address.text, host);
    location.port = port;
    std::strcpy(location.string, dn);
}

// A DER chain of pool buffers holding the bytes, as a retrieval hands one over.
switchPktT *Chain(const std::vector<uint8_t> &bytes)
{
    constexpr uint32_t room = MONO_APP_BUFFER_USER_SIZE - sizeof(switchPktT);
    switchPktT *head = nullptr;
    switchPktT **link = &head;
    for (size_t at = 0; at < bytes.size(); at += room) {
        auto *buffer = static_cast<switchPktT *>(monoAppBufferGet());
        std::memset(buffer, 0, sizeof(switchPktT));
        buffer->data = reinterpret_cast<uint8_t *>(buffer) + sizeof(switchPktT);
        buffer->length = static_cast<uint16_t>(std::min<size_t>(room, bytes.size() - at));
        std::memcpy(buffer->data, bytes.data() + at, buffer->length);
        *link = buffer;
        link = &buffer->nextBuffer;
    }
    head->totalLength = static_cast<uint32_t>(bytes.size());
    return head;
}

// The value after `label` in `text`, to the end of its line ("" when absent).
std::string After(const std::string &text, const std::string &label)
{
    const auto at = text.find(label);
    if (at == std::string::npos)
        return "";
    const auto start = at + label.size();
    return text.substr(start, text.find_first_of("\r\n", start) - start);
}

// A name as the display prints it, its continuation lines joined again.
std::string ShownName(const std::string &shown, const std::string &label)
{
    const auto at = shown.find(label);
    if (at == std::string::npos)
        return "";
    std::string name;
    const std::string more = "\r\n" + std::string(24, ' ');
    for (auto start = at + label.size();;) {
        const auto end = shown.find("\r\n", start);
        name += shown.substr(start, end - start);
        if (shown.compare(end, more.size(), more) != 0)
            return name;
        start = end + more.size();
    }
}

// openssl's "C = US, O = Test PKI, CN = x" as the switch writes names:
// the last attribute first, keys in lower case, no blanks around "=".
std::string OpensslName(const std::string &text)
{
    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find(", ", start);
        if (end == std::string::npos)
            end = text.size();
        std::string part = text.substr(start, end - start);
        const auto equals = part.find(" = ");
        std::string key = part.substr(0, equals);
        for (char &c : key)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        parts.push_back(key + "=" + part.substr(equals + 3));
        start = end + 2;
    }
    std::string name;
    for (auto part = parts.rbegin(); part != parts.rend(); ++part)
        name += (name.empty() ? "" : ", ") + *part;
    return name;
}

// openssl's "Jan  1 00:00:00 2026 GMT" as the display prints it:
// "00:00:00 - 01-Jan-2026".
std::string OpensslTime(const std::string &text)
{
    char month[4] = {};
    unsigned day = 0;
    char time[9] = {};
    unsigned year = 0;
    if (std::sscanf(text.c_str(), "%3s %u %8s %u", month, &day, time, &year) != 4)
        return "?";
    char shown[32];
    std::snprintf(shown, sizeof shown, "%s - %02u-%s-%u", time, day, month, year);
    return shown;
}

// openssl's serial ("4096 (0x1000)" or hex bytes on the next line) as the
// display's bytes in hexadecimal.
std::string OpensslSerial(const std::string &text)
{
    std::string line = After(text, "Serial Number:");
    const auto hex = line.find("(0x");
    if (hex != std::string::npos) {
        std::string digits = line.substr(hex + 3, line.find(')') - hex - 3);
        if (digits.size() % 2 != 0)
            digits = "0" + digits;
        return digits;
    }
    line = After(text, "Serial Number:\n");
    std::string digits;
    for (char c : line)
        if (std::isxdigit(static_cast<unsigned char>(c)) != 0)
            digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return digits;
}

class pkiCertShowTest : public pkiUnitTest {
protected:
    static std::string Detail(const pkiCertT &cert)
    {
        Output();
        pkiCertShowDetail(CONSOLE, &cert);
        return Output();
    }
    static std::string ConfigLine(const pkiCertT &cert)
    {
        Output();
        pkiCertConfigLine(CONSOLE, &cert);
        return Output();
    }
    // Adds an openssl-made certificate by command and runs its validation.
    std::string Add(const std::string &name, const std::string &caFile, const std::string &options = "")
    {
        FlashPutCa(caFile + ".cer", caFile + ".pem");
        return Command("add pki certificate=" + name + " location=" + caFile + ".cer" + options);
    }
};

TEST_F(pkiCertShowTest, FieldsShowAsOpensslReadsThem)
{
    struct rowT {
        const char *file;  // added from this form
        const char *pem;   // what openssl reads
    };
    const rowT rows[] = {
        {"ee1024.der", "ee1024.pem"}, {"ee2048.pem", "ee2048.pem"}, {"inter.b64", "inter.pem"},
        {"root.der", "root.pem"},     {"expired.pem", "expired.pem"}, {"v1.der", "v1.pem"},
    };
    uint32_t index = 0;
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.file);
        const std::string name = "c" + std::to_string(++index);
        FlashPutCa(name + ".cer", row.file);
        ASSERT_TRUE(Has(Command("add pki certificate=" + name + " location=" + name + ".cer"), "Operation successful"));
        const std::string shown = Command("show pki certificate=" + name);
        const std::string reference = pki_test_ca::text(pki_test_ca::path(row.pem));
        ASSERT_FALSE(OpensslSerial(reference).empty()) << reference;
        ASSERT_FALSE(After(reference, "Subject: ").empty()) << reference;
        std::string serial = After(shown, "  serial number ....... ");
        serial.erase(std::remove(serial.begin(), serial.end(), ' '), serial.end());
        if (const auto bracket = serial.find('['); bracket != std::string::npos)
            serial.erase(bracket);
        EXPECT_EQ(serial, OpensslSerial(reference));
        EXPECT_EQ(ShownName(shown, "  subject ............. "), OpensslName(After(reference, "Subject: ")));
        EXPECT_EQ(ShownName(shown, "  issuer .............. "), OpensslName(After(reference, "Issuer: ")));
        EXPECT_EQ(After(shown, "  not valid before .... "), OpensslTime(After(reference, "Not Before: ")) + "  (GMT)");
        EXPECT_EQ(After(shown, "  not valid after ..... "), OpensslTime(After(reference, "Not After : ")) + "  (GMT)");
        // The first of each kind of alternative name.
        const std::string names = After(reference, "X509v3 Subject Alternative Name: \n");
        EXPECT_EQ(Has(shown, "  subject alt name"), !names.empty());
        if (!names.empty()) {
            EXPECT_TRUE(Has(names, "IP Address:" + After(shown, "    IP address ........ ")));
            EXPECT_TRUE(Has(names, "DNS:" + After(shown, "    DNS name .......... ") + ","));
            EXPECT_TRUE(Has(names, "email:" + After(shown, "    RFC822 name ....... ")));
        }
    }
}

TEST_F(pkiCertShowTest, SerialsShowTheirHalvesOrTheirFirstBytes)
{
    handRecordT hand("root", "cn=Root");
    const uint8_t three00[] = {0x00, 0x00, 0x01, 0x2c};
    std::memcpy(hand.cert.serial, three00, sizeof three00);
    hand.cert.serialLength = 4;
    EXPECT_TRUE(Has(Detail(hand.cert), "  version ............. V3\r\n  serial number ....... 0000 012c [300]\r\n"));

    for (uint32_t index = 0; index < 30; ++index)
        hand.cert.serial[index] = static_cast<uint8_t>(index + 1);
    hand.cert.serialLength = 30;
    EXPECT_TRUE(Has(Detail(hand.cert), "  serial number ....... 0102030405060708090a0b0c0d0e0f101112131415161718...\r\n"));
    hand.cert.serialLength = 2;
    EXPECT_TRUE(Has(Detail(hand.cert), "  serial number ....... 0102\r\n"));
}

TEST_F(pkiCertShowTest, LongNamesBreakAfterFortyEightCharacters)
{
    const std::string cn(60, 'c');
    const std::string o(33, 'o');
    const std::string text = "cn=" + cn + ", o=" + o;
    ASSERT_EQ(text.size(), 100u);
    handRecordT hand("root", text.c_str());
    char formatted[144] = {};
    utlAsn1DnFormat(formatted, hand.cert.subject, sizeof formatted);
    ASSERT_EQ(std::string(formatted), text);
    const std::string shown = Detail(hand.cert);
    EXPECT_TRUE(Has(shown, "  subject ............. " + text.substr(0, 48) + "\r\n                        " +
                               text.substr(48, 48) + "\r\n                        " + text.substr(96) + "\r\n"));
    // No issuer: the label alone.
    EXPECT_TRUE(Has(shown, "  issuer .............. \r\n"));
}

TEST_F(pkiCertShowTest, KeyUsageLinesAndTheirAbsence)
{
    handRecordT hand("root", "cn=Root");
    hand.cert.basicConstraintsPresent = 1;
    hand.cert.basicConstraintsCritical = 1;
    hand.cert.basicConstraintsCa = 1;
    hand.cert.basicConstraintsPathLength = -1;
    EXPECT_TRUE(Has(Detail(hand.cert), "  key usage ........... \r\n  basic constraints {C}\r\n"
                                       "    subject type ...... CA\r\n    path length ....... No constraint\r\n"));

    // Bits 0-7 in the byte stored last, decipherOnly in the first one's 0x80.
    hand.cert.keyUsage[0] = 0x86;
    hand.cert.keyUsageLength = 1;
    hand.cert.keyUsageCritical = 1;
    const std::string indent27(27, ' ');
    EXPECT_TRUE(Has(Detail(hand.cert), "  key usage ........... {C}Digital Signature\r\n" + indent27 +
                                           "Certificate Signing\r\n" + indent27 + "CRL Signing\r\n"));
    hand.cert.keyUsage[0] = 0x80;
    hand.cert.keyUsage[1] = 0x01;
    hand.cert.keyUsageLength = 2;
    hand.cert.keyUsageCritical = 0;
    EXPECT_TRUE(Has(Detail(hand.cert), "  key usage ........... Encryption Only\r\n" + std::string(24, ' ') +
                                           "Decryption Only\r\n"));
}

TEST_F(pkiCertShowTest, LocationBlockMasksThePasswordThatTheConfigurationWrites)
{
    handRecordT hand("dir", "cn=Dir");
    LdapLocation(hand.cert.location, "ldap.example.net", 389, "cn=Dir,o=Test PKI");
    std::strcpy(hand.cert.location.user, "cn=reader");
    std::strcpy(hand.cert.location.password, "s3cr3t-Pw");
    hand.cert.proxy.addressType = PKI_ADDR_IPV4;
    hand.cert.proxy.address.ipv4 = 0xC6120001;  // 198.18.0.1
    hand.cert.proxy.port = 8080;
    const std::string shown = Detail(hand.cert);
    EXPECT_TRUE(Has(shown, "\r\n  Source Location:\r\n    type .............. LDAP   \r\n"
                           "    domain name ....... ldap.example.net\r\n    port .............. 389\r\n"
                           "    distinguished name  cn=Dir,o=Test PKI\r\n    username .......... cn=reader\r\n"
                           "    password .......... ********\r\n    proxy address...... 198.18.0.1\r\n"
                           "    proxy port ........ 8080\r\n\r\n"))
        << shown;
    EXPECT_FALSE(Has(shown, "s3cr3t"));

    hand.cert.manualTrust = 0;
    hand.cert.type = PKI_CERT_TYPE_EE;
    EXPECT_EQ(ConfigLine(hand.cert),
              "add pki cer=\"dir\" loc=\"ldap://ldap.example.net:389/cn=Dir,o=Test PKI\""
              " user=\"cn=reader\" pass=\"s3cr3t-Pw\" proxya=198.18.0.1 proxyp=8080\r\n");
}

// A name, user name or password that holds a double quote was typed as one
// bare word: its line is written so that the command line reads the same
// values back, and the certificate it re-creates writes the same line.
TEST_F(pkiCertShowTest, QuotesInNamesAndCredentialsReadBack)
{
    struct rowT {
        const char *name, *user, *password, *written;
    };
    const rowT rows[] = {
        {"q\"a", "u\"1", "p\"w", "add pki cer=q\"a loc=\"ldap://198.18.0.9/o=x\" user=u\"1 pass=p\"w\r\n"},
        {"qb", "cn=a, o=b", "s p", "add pki cer=\"qb\" loc=\"ldap://198.18.0.9/o=x\" user=\"cn=a, o=b\" pass=\"s p\"\r\n"},
    };
    for (const rowT &row : rows) {
        SCOPED_TRACE(row.written);
        handRecordT hand(row.name, "cn=Q");
        hand.cert.manualTrust = 0;
        hand.cert.type = PKI_CERT_TYPE_EE;
        LdapLocation(hand.cert.location, "x", 0, "o=x");
        hand.cert.location.addressType = PKI_ADDR_IPV4;
        hand.cert.location.address.ipv4 = 0xC6120009;  // 198.18.0.9
        std::strcpy(hand.cert.location.user, row.user);
        std::strcpy(hand.cert.location.password, row.password);
        const std::string line = ConfigLine(hand.cert);
        EXPECT_EQ(line, row.written);
        Command(line.substr(0, line.size() - 2));
        Output();
        pkiCertConfigWrite(CONSOLE);
        EXPECT_EQ(Output(), line);
        Command("purge pki");
    }
}

TEST_F(pkiCertShowTest, LongAddLineGetsItsTrustOnASeparateSetLine)
{
    handRecordT hand("anchor", "cn=Anchor");
    hand.cert.type = PKI_CERT_TYPE_SELF;
    LdapLocation(hand.cert.location, "ldap.example.net", 0, "cn=Anchor,o=Test PKI,c=US");
    // The keywords go in their short forms; 118 characters of add line
    // still take the trust, 119 move it to a line of its own.
    const std::string head = "add pki cer=\"anchor\" loc=\"ldap://ldap.example.net/";
    const std::string tail = "\" ty=self";
    const std::string fits(118 - head.size() - tail.size(), 'x');
    LdapLocation(hand.cert.location, "ldap.example.net", 0, ("cn=" + fits.substr(3)).c_str());
    EXPECT_EQ(ConfigLine(hand.cert), head + "cn=" + fits.substr(3) + tail + " tru=true\r\n");
    LdapLocation(hand.cert.location, "ldap.example.net", 0, ("cn=" + fits.substr(2)).c_str());
    EXPECT_EQ(ConfigLine(hand.cert), head + "cn=" + fits.substr(2) + tail + "\r\nset pki cer=\"anchor\" tru=true\r\n");
    hand.cert.location.type = PKI_LOCATION_ISAKMP;
    EXPECT_EQ(ConfigLine(hand.cert), "add pki cer=\"anchor\" loc=INVALID\r\n");
}

TEST_F(pkiCertShowTest, ValidationPathEndsWhereTheChainEnds)
{
    handRecordT hand("leaf", "cn=Leaf");
    auto path = [&] {
        Output();
        pkiCertShowValidationPath(CONSOLE, &hand.cert, 24);
        return Output();
    };
    EXPECT_EQ(path(), "[ manually trusted, self-signed ]");
    std::strcpy(hand.cert.validatedBy, "other");
    EXPECT_EQ(path(), "[ manually trusted ] ");
    hand.cert.manualTrust = 0;
    EXPECT_EQ(path(), "<- other[ !missing certificate! ]");
    hand.cert.validatedBy[0] = 0;
    EXPECT_EQ(path(), "<- !no validating certificate!");
    std::strcpy(hand.cert.validatedBy, "leaf");
    EXPECT_EQ(path(), "[ self-signed ]");
}

TEST_F(pkiCertShowTest, ChainValidatedByCommandShowsItsPathAndTable)
{
    const std::string rootName = "root-certificate-of-test";   // 24 characters
    const std::string interName = "intermediate-of-test-pki";  // 24 characters
    ASSERT_EQ(rootName.size(), 24u);
    ASSERT_EQ(interName.size(), 24u);
    for (const std::string &reply : {Add(rootName, "root", " trusted=true"), Add(interName, "inter"), Add("leaf", "ee2048")})
        EXPECT_TRUE(Has(reply, "Operation successful")) << reply;
    Run();
    pkiCertT *leaf = pkiCrtdbFindByName("leaf");
    ASSERT_NE(leaf, nullptr);
    ASSERT_EQ(leaf->state, PKI_CERT_STATE_TRUSTED) << Command("show pki certificate=leaf");
    const std::string shown = Command("show pki certificate=leaf");
    // 27 characters stay on the line, the second name passes 40 and breaks it.
    EXPECT_TRUE(Has(shown, "\r\n  validation path ..... <- " + interName + "<- " + rootName + "\r\n" +
                               std::string(26, ' ') + "[ manually trusted, self-signed ]\r\n"))
        << shown;

    // Validated-by names that run in a circle end the display.
    pkiCertT *inter = pkiCrtdbFindByName(interName.c_str());
    ASSERT_NE(inter, nullptr);
    std::strcpy(inter->validatedBy, "leaf");
    Output();
    pkiCertShowValidationPath(CONSOLE, leaf, 24);
    EXPECT_TRUE(Has(Output(), "[ !validation path loops! ]"));
    std::strcpy(inter->validatedBy, rootName.c_str());

    // A certificate a protocol learnt shows its subject after its name, cut
    // so that the State column stays in place.
    pkiCertT *existing = nullptr;
    ASSERT_GT(pkiCertAdd("learnt", Chain(pki_test_ca::read("ee1024.der")), PKI_CERT_TYPE_EE, 0,
                         PKI_CERT_SOURCE_SSL, 1, nullptr, nullptr, 0, &existing),
              0);
    Run();
    const std::string table = Command("show pki certificate");
    // Where the state stands in the row of a name.
    const auto column = [&](const std::string &name) {
        const auto row = table.find("\r\n  " + name + " ") + 2;
        const std::string line = table.substr(row, table.find("\r\n", row) - row);
        size_t at = std::string::npos;
        for (const char *state : {"UNTRUSTED ", "TRUSTED   ", "VALIDATING"})
            at = std::min(at, line.find(state, name.size()));
        return at;
    };
    EXPECT_TRUE(Has(table, "  learnt (cn=switch.example.net, o=Test)  TRUSTED     FALSE  EE     SSL")) << table;
    EXPECT_EQ(column("learnt"), column("leaf")) << table;
    EXPECT_TRUE(Has(table, "  " + rootName + std::string(14, ' ') + "  TRUSTED     TRUE   EE     COMMAND  \r\n"))
        << table;

    // The configuration re-creates the operator's three, oldest first.
    Output();
    pkiCertConfigWrite(CONSOLE);
    EXPECT_EQ(Output(), "add pki cer=\"" + rootName + "\" loc=root.cer tru=true\r\n"
                        "add pki cer=\"" + interName + "\" loc=inter.cer\r\n"
                        "add pki cer=\"leaf\" loc=ee2048.cer\r\n");
}

}  // namespace
