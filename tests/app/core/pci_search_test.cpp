#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "adpt_pciconfig.h"
#include "mono.h"
#include "pci_interface.h"

namespace {

constexpr uint16_t VENDOR = 0x11AB;
constexpr uint16_t DEVICE = 0x00D1;
constexpr uint32_t WANTED = DEVICE << 16 | VENDOR;
constexpr uint32_t OTHER = 0x000A1057;
constexpr uint32_t ABSENT = 0xFFFFFFFF;
constexpr uint8_t SINGLE = 0x00;
constexpr uint8_t MULTI = 0x80;

// One function of a fake host's bus 0.
struct functionT {
    uint32_t device;
    uint32_t function;
    uint32_t id;
    uint8_t headerType;
};

struct accessT {
    uint32_t host;
    uint32_t address;
    uint32_t width;
    uint32_t value;
};

// Host 0 (own slot 0): a wanted function in its own slot, which the search
// must not see; a single-function device whose function 1 would match; a
// device without function 0 whose function 2 would match; a multi-function
// device whose function 2 matches. Host 1 (own slot 4): one wanted device.
// In search order the wanted pair is found at 0/3/0, 0/7/2, 1/1/0.
const std::vector<functionT> hostFunctions_f[PCI_HOST_COUNT] = {
    {{0, 0, WANTED, SINGLE},
     {3, 0, WANTED, SINGLE},
     {3, 1, WANTED, SINGLE},
     {5, 0, ABSENT, MULTI},
     {5, 2, WANTED, SINGLE},
     {7, 0, OTHER, MULTI},
     {7, 2, WANTED, SINGLE}},
    {{1, 0, WANTED, SINGLE}, {4, 0, WANTED, SINGLE}},
};
constexpr uint32_t ownSlots_f[PCI_HOST_COUNT] = {0, 4};

std::vector<accessT> reads_f;
std::vector<accessT> writes_f;
std::vector<std::pair<uint32_t, BOOL>> switches_f;  // host, on

BOOL fakeRead_f(uintptr_t host, uint32_t address, uint32_t width, uint32_t *value)
{
    reads_f.push_back({static_cast<uint32_t>(host), address, width, 0});
    const uint32_t device = address >> 11 & 0x1F;
    const uint32_t function = address >> 8 & 0x7;
    const uint32_t reg = address & 0xFF;
    *value = width == 4 ? ABSENT : width == 2 ? 0xFFFF : 0xFF;
    for (const functionT &f : hostFunctions_f[host]) {
        if (f.device != device || f.function != function)
            continue;
        if (reg == 0)
            *value = f.id;
        else if (reg == 0x0E)
            *value = f.headerType;
    }
    return TRUE;
}

BOOL fakeWrite_f(uintptr_t host, uint32_t address, uint32_t width, uint32_t value)
{
    writes_f.push_back({static_cast<uint32_t>(host), address, width, value});
    return TRUE;
}

BOOL fakeInitialise_f(pciHostT *host)
{
    const pciIfaceHostOpsT ops = {fakeRead_f, fakeWrite_f, host->desc.index};
    return PciIfaceHostAccessSet(host->desc.index, &ops);
}

void fakeAccess_f(const pciHostT *host, BOOL on)
{
    switches_f.emplace_back(host->desc.index, on);
}

bool readAt_f(uint32_t host, uint32_t device, uint32_t function)
{
    return std::any_of(reads_f.begin(), reads_f.end(), [&](const accessT &a) {
        return a.host == host && (a.address >> 8) == (device << 3 | function);
    });
}

std::vector<pciLocationT> probes_f;

void probe_f(uintptr_t, const pciLocationT *location)
{
    probes_f.push_back(*location);
}

class PciSearch : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monoAppBufferPoolCreate(64));
        reads_f.clear();
        writes_f.clear();
        switches_f.clear();
        probes_f.clear();
        pciRegistryClear();
    }
    void TearDown() override
    {
        HostsSet({});
        pciRegistryClear();
    }
    // The fake hosts of the listed indices, all others absent.
    static BOOL HostsSet(std::initializer_list<uint32_t> indices)
    {
        for (uint32_t host = 0; host < PCI_HOST_COUNT; ++host)
            PciIfaceHostAccessSet(host, nullptr);
        std::vector<pciHostDescT> hosts;
        for (const uint32_t index : indices)
            hosts.push_back({index, ownSlots_f[index], fakeInitialise_f, fakeAccess_f, 0});
        return pciHostsSetUp(hosts.data(), static_cast<uint32_t>(hosts.size()));
    }
};

bool operator==(const pciLocationT &a, const pciLocationT &b)
{
    return a.host == b.host && a.device == b.device && a.function == b.function;
}

}  // namespace

TEST_F(PciSearch, InstancesCountDownOverHostsDevicesAndFunctionsInOrder)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    const struct {
        uint32_t instance;
        BOOL found;
        pciLocationT location;
    } cases[] = {
        {1, TRUE, {0, 3, 0}}, {2, TRUE, {0, 7, 2}}, {3, TRUE, {1, 1, 0}}, {4, FALSE, {}},
        {0, FALSE, {}},
    };
    for (const auto &c : cases) {
        pciLocationT found{99, 99, 99};
        EXPECT_EQ(pciDeviceFind(VENDOR, DEVICE, c.instance, &found), c.found) << c.instance;
        if (c.found) {
            EXPECT_TRUE(found == c.location) << c.instance;
        }
    }
    pciLocationT found{};
    EXPECT_FALSE(pciDeviceFind(0x1234, DEVICE, 1, &found)) << "vendor matched alone";
    EXPECT_FALSE(pciDeviceFind(VENDOR, 0x1234, 1, &found)) << "device matched alone";
    EXPECT_FALSE(pciDeviceFind(VENDOR, DEVICE, 1, nullptr));
}

TEST_F(PciSearch, OwnSlotAbsentFunctionZeroAndSingleFunctionDevicesAreNotLookedInto)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    pciLocationT found{};
    EXPECT_FALSE(pciDeviceFind(VENDOR, DEVICE, 4, &found));
    EXPECT_FALSE(readAt_f(0, 0, 0)) << "host 0's own slot";
    EXPECT_FALSE(readAt_f(1, 4, 0)) << "host 1's own slot";
    EXPECT_FALSE(readAt_f(0, 3, 1)) << "function 1 of a single-function device";
    EXPECT_FALSE(readAt_f(0, 5, 1)) << "functions of a device whose function 0 is absent";
    EXPECT_TRUE(readAt_f(0, 7, 7)) << "every function of a multi-function device";
    EXPECT_TRUE(readAt_f(1, 31, 0));
    for (const accessT &read : reads_f)
        EXPECT_EQ(read.address >> 16, 0u) << "bus 0 only";
}

TEST_F(PciSearch, TheListHoldsWhatTheSearchSeesInItsOrderWithItsReads)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    pciLocationT found{};
    EXPECT_FALSE(pciDeviceFind(VENDOR, DEVICE, 4, &found));
    const std::vector<accessT> searchReads = reads_f;
    reads_f.clear();
    std::array<pciPresentT, PCI_PRESENT_MAX> present{};
    uint32_t count = 0;
    ASSERT_TRUE(pciPresentList(present.data(), PCI_PRESENT_MAX, &count));
    const pciPresentT expected[] = {
        {{0, 3, 0}, WANTED}, {{0, 7, 0}, OTHER}, {{0, 7, 2}, WANTED}, {{1, 1, 0}, WANTED}};
    ASSERT_EQ(count, std::size(expected));
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_TRUE(present[i].location == expected[i].location) << i;
        EXPECT_EQ(present[i].id, expected[i].id) << i;
    }
    ASSERT_EQ(reads_f.size(), searchReads.size());
    for (size_t i = 0; i < reads_f.size(); ++i)
        EXPECT_EQ(reads_f[i].address, searchReads[i].address) << i;

    // Too little room: the list is cut short and says so.
    EXPECT_FALSE(pciPresentList(present.data(), 2, &count));
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(pciPresentList(nullptr, 2, &count));
}

TEST_F(PciSearch, AbsentHostsAreSkipped)
{
    ASSERT_TRUE(HostsSet({1}));
    pciLocationT found{};
    ASSERT_TRUE(pciDeviceFind(VENDOR, DEVICE, 1, &found));
    EXPECT_TRUE(found == (pciLocationT{1, 1, 0}));
    EXPECT_FALSE(pciDeviceFind(VENDOR, DEVICE, 2, &found));

    // A host set up without an access routine is present but reads nothing.
    const pciHostDescT bare = {0, 0, nullptr, nullptr, 0};
    PciIfaceHostAccessSet(1, nullptr);
    ASSERT_TRUE(pciHostsSetUp(&bare, 1));
    EXPECT_NE(pciHostGet(0), nullptr);
    EXPECT_EQ(pciHostGet(1), nullptr);
    reads_f.clear();
    EXPECT_FALSE(pciDeviceFind(VENDOR, DEVICE, 1, &found));
    EXPECT_TRUE(reads_f.empty());
}

TEST_F(PciSearch, HostSetUpRefusesBadAndRepeatedIndicesButKeepsTheOthers)
{
    const pciHostDescT hosts[] = {
        {1, 4, fakeInitialise_f, nullptr, 0x77},
        {2, 0, fakeInitialise_f, nullptr, 0},
        {1, 0, fakeInitialise_f, nullptr, 0},
    };
    EXPECT_FALSE(pciHostsSetUp(hosts, 3));
    ASSERT_NE(pciHostGet(1), nullptr);
    EXPECT_EQ(pciHostGet(1)->desc.context, 0x77u);
    EXPECT_EQ(pciHostGet(1)->desc.ownSlot, 4u);
    EXPECT_EQ(pciHostGet(0), nullptr);
    EXPECT_EQ(pciHostGet(2), nullptr);

    // A new set-up replaces the table and gives the records back.
    const uint32_t poolFree = monoAppBufferFreeCountGet();
    for (int round = 0; round < 50; ++round)
        ASSERT_TRUE(HostsSet({0, 1}));
    EXPECT_EQ(monoAppBufferFreeCountGet(), poolFree) << "host records are not leaked";
}

TEST_F(PciSearch, ForwardersGoToBusZeroOfTheGivenHost)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    EXPECT_TRUE(pciConfigWriteWord(nullptr, 1, 3, 2, 0x10, 0xF0000000));
    EXPECT_TRUE(pciConfigWriteHalf(nullptr, 0, 31, 7, 0x04, 0x0146));
    EXPECT_TRUE(pciConfigWriteByte(nullptr, 0, 1, 0, 0x3C, 0x09));
    ASSERT_EQ(writes_f.size(), 3u);
    EXPECT_EQ(writes_f[0].host, 1u);
    EXPECT_EQ(writes_f[0].address, 3u << 11 | 2u << 8 | 0x10);
    EXPECT_EQ(writes_f[0].width, 4u);
    EXPECT_EQ(writes_f[0].value, 0xF0000000u);
    EXPECT_EQ(writes_f[1].address, 31u << 11 | 7u << 8 | 0x04);
    EXPECT_EQ(writes_f[1].width, 2u);
    EXPECT_EQ(writes_f[2].width, 1u);

    uint32_t word = 0;
    uint16_t half = 0;
    uint8_t byte = 0;
    EXPECT_TRUE(pciConfigReadWord(nullptr, 1, 1, 0, 0, &word));
    EXPECT_EQ(word, WANTED);
    EXPECT_TRUE(pciConfigReadHalf(nullptr, 0, 7, 0, 0, &half));
    EXPECT_EQ(half, OTHER & 0xFFFF);
    EXPECT_TRUE(pciConfigReadByte(nullptr, 0, 7, 0, 0x0E, &byte));
    EXPECT_EQ(byte, MULTI);
    EXPECT_FALSE(pciConfigReadWord(nullptr, 2, 1, 0, 0, &word)) << "no third host";
}

TEST_F(PciSearch, ActivationProbesOnceWithHostAccessSwitchedAroundTheSearch)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    const pciRegistrationT second = {VENDOR, DEVICE, 2, probe_f, 0};
    ASSERT_TRUE(pciRegistrationAdd(5, &second));
    EXPECT_FALSE(pciSlotProbed(5));
    EXPECT_TRUE(pciSlotActivate(5, FALSE));
    ASSERT_EQ(probes_f.size(), 1u);
    EXPECT_TRUE(probes_f[0] == (pciLocationT{0, 7, 2}));
    EXPECT_TRUE(pciSlotProbed(5));
    const std::vector<std::pair<uint32_t, BOOL>> around = {
        {0, TRUE}, {1, TRUE}, {0, FALSE}, {1, FALSE}};
    EXPECT_EQ(switches_f, around);

    const size_t readsBefore = reads_f.size();
    EXPECT_TRUE(pciSlotActivate(5, FALSE));
    EXPECT_TRUE(pciSlotActivate(5, TRUE));
    EXPECT_EQ(probes_f.size(), 1u) << "a probed registration is not probed again";
    EXPECT_EQ(reads_f.size(), readsBefore) << "nor searched for";
    EXPECT_FALSE(pciRegistrationAdd(5, &second)) << "a probed slot is not replaced";
    EXPECT_EQ(pciRegistrationCountGet(), 1u);
}

TEST_F(PciSearch, ARegistrationNotFoundStaysUnprobedUntilItsHostAppears)
{
    ASSERT_TRUE(HostsSet({0}));
    const pciRegistrationT third = {VENDOR, DEVICE, 3, probe_f, 0};
    ASSERT_TRUE(pciRegistrationAdd(0, &third));
    EXPECT_FALSE(pciSlotActivate(0, FALSE));
    EXPECT_FALSE(pciSlotProbed(0));
    EXPECT_TRUE(probes_f.empty());
    ASSERT_TRUE(HostsSet({0, 1}));
    EXPECT_TRUE(pciSlotActivate(0, FALSE));
    ASSERT_EQ(probes_f.size(), 1u);
    EXPECT_TRUE(probes_f[0] == (pciLocationT{1, 1, 0}));
}

TEST_F(PciSearch, APendingRegistrationIsTakenOnlyByAnActivationThatAsksAndIsCounted)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    const pciRegistrationT first = {VENDOR, DEVICE, 1, probe_f, 0};
    ASSERT_TRUE(pciRegistrationPendingAdd(9, &first));
    EXPECT_EQ(pciRegistrationCountGet(), 0u);
    pciDeviceSweep();
    EXPECT_FALSE(pciSlotActivate(9, FALSE)) << "the slot holds no registration yet";
    EXPECT_TRUE(probes_f.empty());
    EXPECT_TRUE(pciSlotActivate(9, TRUE));
    EXPECT_EQ(pciRegistrationCountGet(), 1u);
    ASSERT_EQ(probes_f.size(), 1u);
    EXPECT_TRUE(probes_f[0] == (pciLocationT{0, 3, 0}));
    EXPECT_TRUE(pciSlotActivate(9, TRUE)) << "nothing pending any more";
    EXPECT_EQ(pciRegistrationCountGet(), 1u);
}

TEST_F(PciSearch, SweepActivatesEveryRegisteredSlot)
{
    ASSERT_TRUE(HostsSet({0, 1}));
    const pciRegistrationT registrations[] = {
        {VENDOR, DEVICE, 3, probe_f, 0}, {VENDOR, DEVICE, 1, probe_f, 0},
        {VENDOR, DEVICE, 4, probe_f, 0}};
    const uint32_t slots[] = {0, 17, PCI_REGISTRY_SLOTS - 1};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pciRegistrationAdd(slots[i], &registrations[i]));
    pciDeviceSweep();
    EXPECT_TRUE(pciSlotProbed(0));
    EXPECT_TRUE(pciSlotProbed(17));
    EXPECT_FALSE(pciSlotProbed(PCI_REGISTRY_SLOTS - 1)) << "a fourth instance does not exist";
    EXPECT_EQ(probes_f.size(), 2u);
    EXPECT_EQ(pciRegistrationCountGet(), 3u);

    const pciRegistrationT noProbe = {VENDOR, DEVICE, 1, nullptr, 0};
    EXPECT_FALSE(pciRegistrationAdd(PCI_REGISTRY_SLOTS, &registrations[0]));
    EXPECT_FALSE(pciRegistrationPendingAdd(PCI_REGISTRY_SLOTS, &registrations[0]));
    EXPECT_FALSE(pciRegistrationAdd(1, &noProbe));
    EXPECT_FALSE(pciRegistrationAdd(1, nullptr));
    EXPECT_FALSE(pciSlotActivate(PCI_REGISTRY_SLOTS, TRUE));
}

TEST_F(PciSearch, TheBoardListIsFoundThroughTheRegistry)
{
    pciDeviceListBuild(255);
    pciPacketProcessorAdd(0);
    ASSERT_TRUE(pciHostsInit());
    ASSERT_NE(pciHostGet(0), nullptr);
    ASSERT_NE(pciHostGet(1), nullptr);
    pciDeviceSweep();
    uint32_t count = 0;
    const pciDeviceT *devices = pciDeviceListGet(&count);
    ASSERT_EQ(count, 5u);
    EXPECT_FALSE(devices[2].active) << "the bridges have no access routine on this board yet";
    EXPECT_EQ(pciRegistrationCountGet(), 3u);

    // With hosts that answer, the base board's two processors are the first
    // instances and the bay's the third.
    ASSERT_TRUE(HostsSet({0, 1}));
    pciDeviceSweep();
    const pciLocationT expected[] = {{0, 3, 0}, {0, 7, 2}, {1, 1, 0}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(devices[2 + i].active) << i;
        EXPECT_EQ(devices[2 + i].number, i);
        EXPECT_TRUE(devices[2 + i].location == expected[i]) << i;
    }
    EXPECT_FALSE(devices[0].active);
    pciDeviceListBuild(100);
    EXPECT_EQ(pciRegistrationCountGet(), 0u) << "a new build clears the registry";
}
