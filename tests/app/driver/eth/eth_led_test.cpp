// The TSEC ports' LED binding at ETH start over unit-information and LED
// auxiliary doubles, and the forcing its status replies make on the PHY's
// LED registers.
#include <cstring>
#include <map>
#include <vector>

#include "eth85xxT.h"
#include "eth_unit.h"
#include "utl_wire.h"

namespace {

using recordT = std::vector<uint8_t>;

std::vector<recordT> controllers_f;      // kind 21, in iteration order
std::map<uint32_t, recordT> items_f;     // kinds 22 and 14 by kind << 16 | key
std::vector<uint32_t> drawers_f;
ledAuxStatusFuncT callback_f = nullptr;

uisStatusT infoRead_f(uint32_t kind, uint32_t *iterator, void *buffer, uint32_t size)
{
    const uint32_t next = *iterator == UIS_INSTANCE_NONE ? 0 : *iterator + 1;
    if (kind != 21 || next >= controllers_f.size() || controllers_f[next].size() != size)
        return UIS_STATUS_NOT_FOUND;
    std::memcpy(buffer, controllers_f[next].data(), size);
    *iterator = next;
    return UIS_STATUS_SUCCESS;
}

uisStatusT infoGet_f(uint32_t kind, uint32_t key, void *buffer, uint32_t size)
{
    const auto found = items_f.find(kind << 16 | key);
    if (found == items_f.end() || found->second.size() != size)
        return UIS_STATUS_NOT_FOUND;
    std::memcpy(buffer, found->second.data(), size);
    return UIS_STATUS_SUCCESS;
}

int32_t statusRequest_f(void *, uint32_t drawer, ledAuxStatusFuncT callback)
{
    drawers_f.push_back(drawer);
    callback_f = callback;
    return LED_STATUS_SUCCESS;
}

constexpr tsecLedServicesT doubles_f = {infoRead_f, infoGet_f, statusRequest_f};

recordT Controller(uint32_t count, const std::vector<uint32_t> &ports)
{
    recordT record(152, 0);
    UtlWirePutU32(record.data() + 92, count);
    for (size_t n = 0; n < ports.size(); ++n)
        UtlWirePutU32(record.data() + 96 + 4 * n, ports[n]);
    return record;
}

recordT Port(uint32_t count, const std::vector<uint32_t> &leds)
{
    recordT record(904, 0);
    UtlWirePutU32(record.data() + 92, count);
    for (size_t j = 0; j < leds.size(); ++j)
        UtlWirePutU32(record.data() + 96 + 68 * j, leds[j]);
    return record;
}

recordT Led(uint32_t id, uint8_t positions, uint32_t word)
{
    recordT record(244, 0);
    UtlWirePutU32(record.data() + 20, id);
    record[80] = positions;
    UtlWirePutU32(record.data() + 84, word);
    return record;
}

class EthLed : public ethUnitTest {
protected:
    void SetUp() override
    {
        ethUnitTest::SetUp();
        controllers_f.clear();
        items_f.clear();
        drawers_f.clear();
        callback_f = nullptr;
        tsecLedServicesSet(&doubles_f);
    }
    void TearDown() override
    {
        tsecLedServicesSet(nullptr);
        ethUnitTest::TearDown();
    }
    uint32_t Phy(uint32_t reg)
    {
        uint32_t value = 0;
        tsecPhyRegisterRead(Eth(), reg, &value);
        return value;
    }
    // Unit 0's port names three LEDs: link (id 301) and duplex (302) LEDs
    // of one position each, and a third that is never read.
    void BootWithLeds()
    {
        controllers_f = {Controller(1, {10})};
        items_f = {{22 << 16 | 10, Port(3, {1, 2, 3})},
                   {14 << 16 | 1, Led(301, 1, 0x31)},
                   {14 << 16 | 2, Led(302, 1, 0x32)}};
        Boot();
        LinkUp();
    }
};

TEST_F(EthLed, TheBindingFillsTwoRecordsAndAsksForTheCpuPortsOnce)
{
    BootWithLeds();
    ethInstanceT *eth = Eth();
    ASSERT_NE(eth, nullptr);
    EXPECT_EQ(eth->ledCount, 2u);
    EXPECT_EQ(eth->ledRecords[0].ledId, 301u);
    EXPECT_EQ(eth->ledRecords[0].positions, 1u);
    EXPECT_EQ(eth->ledRecords[0].word, 0x31u);
    EXPECT_EQ(eth->ledRecords[1].ledId, 302u);
    EXPECT_EQ(drawers_f, (std::vector<uint32_t>{LED_DRAWER_CPU_PORTS}));
}

TEST_F(EthLed, WithNoRecordFilledNothingIsAsked)
{
    controllers_f = {Controller(1, {10})};
    items_f = {{22 << 16 | 10, Port(1, {1})}};  // its LED cannot be read
    Boot();
    EXPECT_EQ(Eth()->ledRecords[0].ledId, 0xFFFFFFFFu);
    EXPECT_TRUE(drawers_f.empty());
}

TEST_F(EthLed, TheDuplexLedFollowsTheForcingAndGoesBackToTheLink)
{
    BootWithLeds();
    ASSERT_NE(callback_f, nullptr);
    const uint32_t linkDriven25 = Phy(25);
    const uint32_t linkDriven24 = Phy(24);
    // Forced on: position 0 of the duplex record.
    callback_f(nullptr, {302, 1, {1, 0}});
    EXPECT_EQ((Phy(25) >> 6) & 3, 2u);
    EXPECT_EQ((Phy(25) >> 10) & 3, 3u);
    EXPECT_EQ((Phy(24) >> 7) & 1, 0u);
    EXPECT_EQ((Phy(24) >> 2) & 1, 0u);
    // Forced off, then a state beyond a byte, which must not read as one.
    callback_f(nullptr, {302, 1, {0, 0}});
    EXPECT_EQ((Phy(25) >> 6) & 3, 3u);
    const uint32_t off = Phy(25);
    callback_f(nullptr, {302, 1, {0x101, 0}});
    EXPECT_EQ(Phy(25), off);
    // Handed back: the link drives both LEDs again.
    callback_f(nullptr, {302, 1, {2, 0}});
    EXPECT_EQ(Phy(25), linkDriven25);
    EXPECT_EQ(Phy(24), linkDriven24);
}

}  // namespace
