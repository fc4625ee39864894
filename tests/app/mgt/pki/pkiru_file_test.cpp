// The retrieval units' FILE locations against files on the board model's
// flash: the chain a file is read into, the failures and their counters,
// the names that may not be read, and the certificate database's answer.
#include <gtest/gtest.h>

#include "pkiop_fake.h"

using namespace pkiop_fake;

namespace {

class pkiruFileTest : public pkiopTest {};

std::string Bytes(uint32_t count)
{
    std::string bytes;
    for (uint32_t i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>(i * 7 + 3));
    return bytes;
}

TEST_F(pkiruFileTest, AFileIsReadWholeInBuffersOf1800Bytes)
{
    struct caseT {
        uint32_t size;
        uint32_t buffers;
    };
    const caseT cases[] = {{1, 1}, {1800, 1}, {1801, 2}, {3600, 2}, {4000, 3}};
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.size);
        state.crls.clear();
        const std::string bytes = Bytes(c.size);
        FlashPut("a.crl", bytes);
        const pkiLocationT location = file("flash:a.crl");
        ASSERT_EQ(crlruStart("c", &location, nullptr), 1u);
        ASSERT_EQ(state.crls.size(), 1u);
        EXPECT_EQ(state.crls[0].event, PKI_CRLRU_EVENT_RETRIEVED);
        EXPECT_EQ(state.crls[0].name, "c");
        EXPECT_EQ(state.crls[0].object.totalLength, c.size);
        EXPECT_EQ(state.crls[0].object.buffers, c.buffers);
        EXPECT_TRUE(state.crls[0].object.bytes == bytes);
    }
}

TEST_F(pkiruFileTest, AFileThatCannotBeReadFailsTheStartAndIsCounted)
{
    FlashPut("empty.crl", "");
    struct caseT {
        const char *name;
        uint32_t pkiRuCountersT::*counter;
    };
    const caseT cases[] = {
        {"flash:empty.crl", &pkiRuCountersT::getFileReadFail},
        {"flash:missing.crl", &pkiRuCountersT::getFileNotExist},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        const pkiLocationT location = file(c.name);
        pkiCrlruCounters_g = {};
        pkiCrtruCounters_g = {};
        EXPECT_EQ(crlruStart("c", &location, nullptr), 0u);
        EXPECT_EQ(pkiCrlruCounters_g.*c.counter, 1u);
        EXPECT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "e", &location, PKI_CERT_TYPE_EE, 0, 0, nullptr),
                  PKI_CRTRU_START_FAILED);
        EXPECT_EQ(pkiCrtruCounters_g.*c.counter, 1u);
    }
    EXPECT_TRUE(state.crls.empty());
    EXPECT_TRUE(state.certs.empty());
}

// A file location names a file of this unit's flash or NVS; nothing may
// climb out of the device or name another unit's or a device the file
// system does not offer, also when such a name was stored without the
// command's check.
TEST_F(pkiruFileTest, OnlyNamesOnTheUnitsOwnDevicesAreFileLocations)
{
    struct caseT {
        const char *name;
        uint32_t valid;
    };
    const caseT cases[] = {
        {"root.pem", 1},        {"flash:root.pem", 1},    {"FLASH:root.pem", 1},    {"flash:/root.pem", 1},
        {"../root.pem", 0},     {"flash:../root.pem", 0}, {"flash:a/../../b.pem", 0}, {"a\\..\\b.pem", 0},
        {"2:flash:root.pem", 0}, {"tftp:root.pem", 0},    {"myflash:root.pem", 0},  {"flash:", 0},
        {"root*.pem", 0},       {"", 0},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(pkiOPFileLocationValid(c.name), c.valid) << c.name;

    FlashPut("root.pem", "bytes");
    const pkiLocationT escaping = file("flash:../root.pem");
    EXPECT_EQ(crlruStart("c", &escaping, nullptr), 0u);
    EXPECT_EQ(pkiCrlruCounters_g.getFileNotExist, 1u);
    EXPECT_TRUE(state.crls.empty());
}

// A file read at once leaves nothing under way, whatever the database
// answered.
TEST_F(pkiruFileTest, ACertificateFileGoesToTheDatabaseWithoutProxyAndNothingStaysUnderWay)
{
    FlashPut("ee.pem", "certificate");
    const pkiLocationT location = file("flash:ee.pem");
    const pkiLocationT proxy = ipv4(PKI_LOCATION_HTTP, 0xC6120209, 3128, "");
    for (const uint32_t answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        state.certs.clear();
        state.certAnswer = answer;
        EXPECT_EQ(crtruStart(PKI_CERT_SOURCE_COMMAND, 16, "ee", &location, PKI_CERT_TYPE_EE, 1, 0, &proxy),
                  PKI_CRTRU_START_ADDED);
        ASSERT_EQ(state.certs.size(), 1u);
        EXPECT_EQ(state.certs[0].result, PKI_CERT_RETRIEVED);
        EXPECT_EQ(state.certs[0].object.bytes, "certificate");
        EXPECT_FALSE(state.certs[0].proxyGiven);
        EXPECT_EQ(state.certs[0].requesterId, 16u);
        EXPECT_EQ(crtruIsRetrieving("ee"), 0u);
    }
}

}  // namespace
