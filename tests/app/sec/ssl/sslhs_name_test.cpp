// The client's check that the server's certificate names the host it asked
// for, on certificates made by the openssl command line: subjectAltName
// dNSName (with a left-most wildcard) and iPAddress entries, beyond the
// first of each, and the common name only when there is no subjectAltName.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cmd_driver.h"
#include "mono.h"
#include "pkix509.h"
#include "sslhsint.h"

namespace {

// A temporary directory of self-signed certificates, removed at the end.
class certDirT {
public:
    certDirT()
    {
        char pattern[] = "/tmp/sslhs_name_XXXXXX";
        dir_ = ::mkdtemp(pattern) != nullptr ? pattern : "";
    }
    ~certDirT()
    {
        if (!dir_.empty())
            std::system(("rm -rf " + dir_).c_str());
    }
    // A self-signed certificate's DER, subject CN and optional subjectAltName.
    std::vector<uint8_t> make(const std::string &stem, const std::string &cn, const std::string &altNames)
    {
        std::string command = "openssl req -x509 -newkey rsa:1024 -nodes -days 30 -sha1 -outform DER -keyout " + dir_ +
                              "/" + stem + ".key -out " + dir_ + "/" + stem + ".der -subj '/CN=" + cn + "'";
        if (!altNames.empty())
            command += " -addext 'subjectAltName=" + altNames + "'";
        command += " 2>/dev/null";
        if (std::system(command.c_str()) != 0)
            return {};
        std::ifstream in(dir_ + "/" + stem + ".der", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string dir_;
};

// The DER in a single pool buffer.
encoPacketT *chainOf(const std::vector<uint8_t> &der)
{
    encoPacketT *packet = encoPacketGet(0);
    std::copy(der.begin(), der.end(), packet->data);
    packet->length = static_cast<uint16_t>(der.size());
    packet->totalLength = static_cast<uint32_t>(der.size());
    return packet;
}

class SslHsNameTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        pkiX509Init();
    }
};

TEST_F(SslHsNameTest, CertificateNamesTheHostItWasAskedFor)
{
    certDirT dir;
    const std::vector<uint8_t> withAlt =
        dir.make("alt", "cn.example.net",
                 "DNS:first.example.net,DNS:www.example.net,DNS:*.wild.example.net,IP:198.18.0.9,IP:198.18.0.10");
    const std::vector<uint8_t> nameOnly = dir.make("cn", "cn.example.net", "");
    const std::vector<uint8_t> addressOnly = dir.make("ip", "198.18.0.20", "");
    ASSERT_FALSE(withAlt.empty() || nameOnly.empty() || addressOnly.empty()) << "openssl made no certificate";

    struct caseT {
        const std::vector<uint8_t> *der;
        const char *host;
        uint32_t matches;
    };
    const caseT cases[] = {
        {&withAlt, "www.example.net", 1},       // not the first dNSName
        {&withAlt, "WWW.Example.NET.", 1},      // case and a trailing dot do not matter
        {&withAlt, "a.wild.example.net", 1},    // the wildcard stands for one label
        {&withAlt, "wild.example.net", 0},      // ... never for none
        {&withAlt, "a.b.wild.example.net", 0},  // ... nor for two
        {&withAlt, "cn.example.net", 0},        // the common name does not count beside subjectAltName
        {&withAlt, "example.net", 0},          {&withAlt, "198.18.0.10", 1},  // the second iPAddress
        {&withAlt, "198.18.0.11", 0},          {&nameOnly, "cn.example.net", 1}, {&nameOnly, "other.example.net", 0},
        {&nameOnly, "198.18.0.20", 0},         {&addressOnly, "198.18.0.20", 1}, {&addressOnly, "198.18.0.2", 0},
    };
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    for (const caseT &c : cases) {
        encoPacketT *der = chainOf(*c.der);
        EXPECT_EQ(sslHsPeerNameMatch(der, c.host), c.matches) << c.host;
        encoPacketChainFree(der);
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
}

TEST_F(SslHsNameTest, GarbageIsNoCertificateOfAnyHost)
{
    const std::vector<uint8_t> garbage = {0x30, 0x82, 0x01, 0x00, 0x02, 0x01};
    encoPacketT *der = chainOf(garbage);
    EXPECT_EQ(sslHsPeerNameMatch(der, "www.example.net"), 0u);
    encoPacketChainFree(der);
}

}  // namespace
