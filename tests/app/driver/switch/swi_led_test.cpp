// The switch ports' LED entries from unit-information doubles and their
// forcing by LED status replies through a recording slot 57, on the
// reference board (two device configurations).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "swiled.h"
#include "switch_unit.h"
#include "utl_wire.h"

namespace {

using recordT = std::vector<uint8_t>;

// The unit information the doubles answer from.
struct uisDoubleT {
    std::vector<recordT> devices;             // kind 20, in iteration order
    std::map<uint32_t, recordT> components;   // kind 22 by key
    std::map<uint32_t, recordT> leds;         // kind 14 by key
    std::vector<std::string> gets;            // "22 100", "14 7"
};
uisDoubleT uis_f;

struct requestT {
    uint32_t drawer;
    ledAuxStatusFuncT callback;
};
std::vector<requestT> requests_f;
std::vector<std::string> slot57_f;

uisStatusT infoRead_f(uint32_t kind, uint32_t *iterator, void *buffer, uint32_t size)
{
    const uint32_t next = *iterator == UIS_INSTANCE_NONE ? 0 : *iterator + 1;
    if (kind != SWITCH_LED_ITEM_DEVICE || next >= uis_f.devices.size() ||
        uis_f.devices[next].size() != size)
        return UIS_STATUS_NOT_FOUND;
    std::memcpy(buffer, uis_f.devices[next].data(), size);
    *iterator = next;
    return UIS_STATUS_SUCCESS;
}

uisStatusT infoGet_f(uint32_t kind, uint32_t key, void *buffer, uint32_t size)
{
    uis_f.gets.push_back(std::to_string(kind) + " " + std::to_string(key));
    const auto &items = kind == SWITCH_LED_ITEM_PORT ? uis_f.components : uis_f.leds;
    const auto found = items.find(key);
    if (found == items.end() || found->second.size() != size)
        return UIS_STATUS_NOT_FOUND;
    std::memcpy(buffer, found->second.data(), size);
    return UIS_STATUS_SUCCESS;
}

int32_t statusRequest_f(void *, uint32_t drawer, ledAuxStatusFuncT callback)
{
    requests_f.push_back({drawer, callback});
    return LED_STATUS_SUCCESS;
}

constexpr switchLedServicesT doubles_f = {infoRead_f, infoGet_f, statusRequest_f};

// Slot 57 as the chip layer has it: the pair follows the call.
int32_t slot57(switchPortT *port, uint32_t entry, uint32_t indicator, uint32_t forced, uint32_t on)
{
    slot57_f.push_back(std::to_string(port->absPort) + " " + std::to_string(entry) + " " +
                       std::to_string(indicator) + " " + std::to_string(forced) + " " +
                       std::to_string(on));
    port->led[entry].pair[indicator] = {forced, forced != 0 ? on : 0};
    return 0;
}

// A record whose list (a count, then 68-byte entries of one key each)
// starts at `countAt`.
recordT Listing(uint32_t size, uint32_t countAt, uint32_t count, const std::vector<uint32_t> &keys)
{
    recordT record(size, 0);
    UtlWirePutU32(record.data() + countAt, count);
    for (size_t k = 0; k < keys.size(); ++k)
        UtlWirePutU32(record.data() + countAt + 4 + k * SWITCH_LED_ENTRY_STRIDE, keys[k]);
    return record;
}

recordT Device(const std::vector<uint32_t> &components)
{
    return Listing(SWITCH_LED_DEVICE_SIZE, SWITCH_LED_DEVICE_COUNT,
                   static_cast<uint32_t>(components.size()), components);
}

recordT Component(uint32_t count, const std::vector<uint32_t> &leds,
                  uint32_t kind = SWITCH_LED_PORT_KIND_SWITCH)
{
    recordT record = Listing(SWITCH_LED_PORT_SIZE, SWITCH_LED_PORT_COUNT, count, leds);
    UtlWirePutU32(record.data() + SWITCH_LED_PORT_KIND, kind);
    return record;
}

recordT Led(uint32_t id, uint8_t kind, uint32_t word)
{
    recordT record(SWITCH_LED_LED_SIZE, 0);
    UtlWirePutU32(record.data() + SWITCH_LED_LED_ID, id);
    record[SWITCH_LED_LED_KIND] = kind;
    UtlWirePutU32(record.data() + SWITCH_LED_LED_WORD, word);
    return record;
}

// The k-th port record of a device configuration.
switchPortT *DevPort(uint32_t index, uint32_t k)
{
    const switchDevConfigT *dev = switchDevConfigGet(index);
    for (uint32_t slot = 0; dev != nullptr && slot < dev->portSlotCount; ++slot)
        if (dev->ports[slot] != nullptr && k-- == 0)
            return dev->ports[slot];
    return nullptr;
}

class SwitchLed : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        uis_f = {};
        requests_f.clear();
        slot57_f.clear();
        switchLedServicesSet(&doubles_f);
        swmxDriverFuncs_g.portLedSet = slot57;
    }
    void TearDown() override
    {
        switchLedServicesSet(nullptr);
        switchUnitTest::TearDown();
    }

    // Boots with device 0's first port naming LEDs 1, 2 and 3 (ids 501 to
    // 503), device 1's first port an LED the service does not have, and
    // its second port LED 4 (id 504) of two indicators.
    void BootWithLeds()
    {
        uis_f.devices = {Device({100}), Device({101, 102})};
        uis_f.components = {{100, Component(3, {1, 2, 3})}, {101, Component(1, {9})},
                            {102, Component(1, {4})}};
        uis_f.leds = {{1, Led(501, 1, 0x11)}, {2, Led(502, 1, 0x12)}, {3, Led(503, 1, 0x13)},
                      {4, Led(504, 2, 0x14)}};
        Boot(255);
    }

    static ledDisplayModeT Reply(uint32_t id, uint8_t count, uint32_t first, uint32_t second = 2)
    {
        return {id, count, {first, second}};
    }
};

TEST_F(SwitchLed, AComponentNamingThreeLedsFillsTheTwoEntriesAndOneRequestFollows)
{
    BootWithLeds();
    switchPortT *port = DevPort(0, 0);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->ledCount, 2u);
    EXPECT_EQ(port->led[0].id, 501u);
    EXPECT_EQ(port->led[0].kind, 1u);
    EXPECT_EQ(port->led[0].word, 0x11u);
    EXPECT_EQ(port->led[1].id, 502u);
    EXPECT_EQ(std::count(uis_f.gets.begin(), uis_f.gets.end(), "14 3"), 0) << "the third is not read";
    EXPECT_EQ(DevPort(1, 0)->ledCount, 1u);
    EXPECT_EQ(DevPort(1, 0)->led[0].id, SWITCH_LED_FREE);
    switchPortT *second = DevPort(1, 1);
    EXPECT_EQ(second->ledCount, 1u);
    EXPECT_EQ(second->led[0].id, 504u);
    EXPECT_EQ(second->led[1].id, SWITCH_LED_FREE);
    ASSERT_EQ(requests_f.size(), 1u);
    EXPECT_EQ(requests_f[0].drawer, LED_DRAWER_SWITCH_PORTS);
    EXPECT_EQ(requests_f[0].callback, switchLedStatusReply);
}

TEST_F(SwitchLed, UnreadableItemsLeaveTheEntriesFreeAndAskNothing)
{
    struct caseT {
        const char *what;
        std::map<uint32_t, recordT> components;
        std::map<uint32_t, recordT> leds;
    };
    const std::vector<caseT> cases = {
        {"no component", {}, {{1, Led(501, 1, 0)}}},
        {"no LED", {{100, Component(1, {1})}}, {}},
        {"a short LED record", {{100, Component(1, {1})}}, {{1, recordT(100, 0)}}},
        {"the management port", {{100, Component(1, {1}, 0)}}, {{1, Led(501, 1, 0)}}},
    };
    Configure(255);
    switchPortT *port = DevPort(0, 0);
    ASSERT_NE(port, nullptr);
    for (const caseT &c : cases) {
        uis_f = {};
        requests_f.clear();
        uis_f.devices = {Device({100}), Device({}), Device({100})};  // the third is only read
        uis_f.components = c.components;
        uis_f.leds = c.leds;
        switchLedInfoRead();
        EXPECT_EQ(port->led[0].id, SWITCH_LED_FREE) << c.what;
        EXPECT_TRUE(requests_f.empty()) << c.what;
        EXPECT_EQ(std::count(uis_f.gets.begin(), uis_f.gets.end(), "22 100"), 1) << c.what;
    }
}

TEST_F(SwitchLed, RepliesForceAndReleaseEachIndicatorOnlyWhenItsPairDiffers)
{
    BootWithLeds();
    switchPortT *port = DevPort(1, 1);
    const std::string at = std::to_string(port->absPort) + " 0 ";
    struct stepT {
        ledDisplayModeT reply;
        std::vector<std::string> calls;
    };
    const std::vector<stepT> steps = {
        {Reply(504, 1, 1), {at + "0 1 1"}},
        {Reply(504, 1, 1), {}},                          // forced on already
        {Reply(504, 2, 1, 0), {at + "1 1 0"}},           // indicator 0 stays, 1 forced off
        {Reply(504, 2, 0, 0), {at + "0 1 0"}},
        {Reply(504, 2, 2, 2), {at + "0 0 0", at + "1 0 0"}},
        {Reply(504, 2, 2, 2), {}},                       // not forced: nothing to give back
        {Reply(504, 9, 1, 1), {at + "0 1 1", at + "1 1 1"}},  // a count above two
        {Reply(504, 1, 7), {}},                          // a state the service never sends
        {Reply(999, 1, 0), {}},                          // no port holds it
        {Reply(SWITCH_LED_FREE, 2, 0, 0), {}},           // free entries match nothing
    };
    for (size_t n = 0; n < steps.size(); ++n) {
        slot57_f.clear();
        switchLedStatusReply(nullptr, steps[n].reply);
        EXPECT_EQ(slot57_f, steps[n].calls) << "step " << n;
    }
}

TEST_F(SwitchLed, APortWithoutAnInstanceOrANullSlotEndsTheHandling)
{
    BootWithLeds();
    switchPortT *port = DevPort(0, 0);
    switchInstanceT *instance = port->switchInstPt;
    ASSERT_NE(instance, nullptr);
    port->switchInstPt = nullptr;
    switchLedStatusReply(nullptr, Reply(501, 1, 1));
    EXPECT_TRUE(slot57_f.empty());
    port->switchInstPt = instance;
    InstanceSlotSet(instance, 57, nullptr);
    switchLedStatusReply(nullptr, Reply(501, 1, 1));
    EXPECT_TRUE(slot57_f.empty());
    InstanceSlotSet(instance, 57, reinterpret_cast<void *>(slot57));
    switchLedStatusReply(nullptr, Reply(502, 1, 0));
    EXPECT_EQ(slot57_f, (std::vector<std::string>{std::to_string(port->absPort) + " 1 0 1 0"}));
}

}  // namespace
