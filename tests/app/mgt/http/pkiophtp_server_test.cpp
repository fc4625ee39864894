// The PKI operations over HTTP on the real HTTP client and TCP, against
// python3's http.server in a namespace reached through a TUN device: a CRL
// retrieval fetches a file larger than one buffer whole, and a missing
// file ends it as failed. The CRL database is played by a recorder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "http_tun.h"
#include "httpclntint.h"
#include "pkicrlru.h"
#include "pkiop.h"
#include "pkiopint.h"
#include "pkiruint.h"

namespace {

using namespace std::chrono_literals;

struct fetchedT {
    uint32_t event;
    std::string bytes;
    uint32_t totalLength;
    std::string name;
};
std::vector<fetchedT> fetched_f;

void crliRetrieved_f(uint32_t event, switchPktT *object, const char *name)
{
    fetchedT record{event, "", 0, name};
    if (object != nullptr) {
        record.totalLength = object->totalLength;
        for (const switchPktT *buffer = object; buffer != nullptr; buffer = buffer->nextBuffer)
            record.bytes.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
        monoAppBufferChainFree(object);
    }
    fetched_f.push_back(record);
}

class pkiophtpServerTest : public httpTunTest {
protected:
    void SetUp() override
    {
        httpTunTest::SetUp();
        HttpModuleStartOnce<pkiophtpServerTest>();
        httpClientInit();
        pkiOPHttpInit();
        crlruInit();
        pkiRuReceivers_g.crliRetrieved = crliRetrieved_f;
        fetched_f.clear();
    }
    void TearDown() override
    {
        pkiRuReceivers_g = pkiRuReceiversReal_g;
        httpTunTest::TearDown();
    }
};

TEST_F(pkiophtpServerTest, ACrlIsFetchedWholeFromAnHttpServer)
{
    const std::string missing = TunMissing();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    char pattern[] = "/tmp/pkiophtp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string served = pattern;
    std::string crl;
    for (uint32_t i = 0; i < 5000; ++i)
        crl.push_back(static_cast<char>((i * 13 + i / 7) & 0xFF));
    std::ofstream(served + "/ca.crl", std::ios::binary) << crl;

    TestNetns netns("pkoh");
    ASSERT_TRUE(netns.Made());
    ASSERT_TRUE(TunOpen(netns));
    {
        TestProcess server({"python3", "-u", "-m", "http.server", "--bind", "198.18.1.10", "--directory", served,
                            "8080"},
                           &netns);
        ASSERT_TRUE(server.WaitForOutput("Serving HTTP", 20s));

        pkiLocationT location{};
        location.type = PKI_LOCATION_HTTP;
        location.addressType = PKI_ADDR_IPV4;
        location.address.ipv4 = TCP_TEST_PEER;
        location.port = 8080;
        std::snprintf(location.string, sizeof location.string, "ca.crl");
        ASSERT_EQ(crlruStart("web", &location, nullptr), 1u);
        std::snprintf(location.string, sizeof location.string, "none.crl");
        ASSERT_EQ(crlruStart("absent", &location, nullptr), 1u);
        EXPECT_TRUE(PumpUntil([] { return fetched_f.size() == 2 && pkiOPHttpCount() == 0; }, 30s));
        EXPECT_TRUE(server.WaitForOutput("GET /none.crl", 10s));
    }
    std::filesystem::remove_all(served);

    ASSERT_EQ(fetched_f.size(), 2u);
    const fetchedT &web = fetched_f[0].name == "web" ? fetched_f[0] : fetched_f[1];
    const fetchedT &absent = fetched_f[0].name == "web" ? fetched_f[1] : fetched_f[0];
    EXPECT_EQ(web.event, PKI_CRLRU_EVENT_RETRIEVED);
    EXPECT_EQ(web.totalLength, 5000u);
    EXPECT_TRUE(web.bytes == crl);
    EXPECT_EQ(absent.event, PKI_CRLRU_EVENT_FAILED);
    EXPECT_EQ(crlruPendingCount(), 0u);
}

}  // namespace
