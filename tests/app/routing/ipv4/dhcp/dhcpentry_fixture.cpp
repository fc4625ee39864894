// The address-entry fixture: see dhcpentry_fixture.h.
#include "dhcpentry_fixture.h"

#include <cstring>

#include "file_interface.h"
#include "file_server_test_unit.h"
#include "ipgarp.h"
#include "shim_file.h"
#include "sys.h"
#include "utltimerint.h"

namespace {

constexpr uint16_t CONSOLE_f = 16;

}  // namespace

void dhcpEntryTest::SetUpTestSuite()
{
    ipgTest::SetUpTestSuite();
    ASSERT_TRUE(fileservertest::Unit::Start());
}

void dhcpEntryTest::SetUp()
{
    ipgTest::SetUp();
    ipArpInit();
    vlan10_ = VlanNetwork(10, ipgAddr(198, 18, 50, 1), 0xFFFFFF00);
    dhcpInit();
    dhcp_g.storageDevice = DHCP_STORAGE_FLASH;
    cmdDriverDiscard();
}

void dhcpEntryTest::TearDown()
{
    dhcpInit();
    ipgTest::TearDown();
}

dhcpRangeT *dhcpEntryTest::Range(const char *name, uint32_t first, uint32_t count, dhcpPolicyT *policy,
                                 uint32_t gateway)
{
    auto *range = static_cast<dhcpRangeT *>(utlFreeListGetZeroed(&dhcp_g.rangeList));
    std::strncpy(range->name, name, DHCP_NAME_SIZE - 1);
    range->firstAddress = first;
    range->lastAddress = first + count - 1;
    range->gateway = gateway;
    range->policy = policy;
    range->probeType = DHCP_PROBE_ICMP;
    utlTimerInitInQueue(&range->fileWriteTimer, &dhcp_g.fileWriteTimers, nullptr, reinterpret_cast<uintptr_t>(range));
    utlTimerInitInQueue(&range->reclaimTimer, &dhcp_g.reclaimTimers, nullptr, reinterpret_cast<uintptr_t>(range));
    range->entries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    range->freeEntries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    range->reclaimEntries = utlListCreate(UTL_LIST_SORTED, dhcpEntryMatch, dhcpEntryAddressCompare);
    utlListAdd(dhcp_g.ranges, reinterpret_cast<uintptr_t>(range));
    for (uint32_t address = first; address < first + count; ++address) {
        auto *entry = static_cast<dhcpEntryT *>(utlFreeListGetZeroed(&dhcp_g.entryList));
        entry->tag = DHCP_ENTRY_TAG;
        entry->address = address;
        entry->type = DHCP_TYPE_DYNAMIC;
        entry->state = DHCP_STATE_RECLAIMING;
        entry->ipIntIndex = DHCP_NO_INTERFACE;
        entry->logIntNumber = DHCP_NO_INTERFACE;
        entry->policy = policy;
        entry->range = range;
        utlTimerInitInQueue(&entry->timer, &dhcp_g.entryTimers, nullptr, reinterpret_cast<uintptr_t>(entry));
        dhcpEntryIpHashAdd(entry);
        utlListAdd(range->entries, reinterpret_cast<uintptr_t>(entry));
        utlListAdd(range->reclaimEntries, reinterpret_cast<uintptr_t>(entry));
    }
    return range;
}

dhcpPolicyT *dhcpEntryTest::Policy(const char *name, dhcpPolicyT *base)
{
    auto *policy = static_cast<dhcpPolicyT *>(utlFreeListGetZeroed(&dhcp_g.policyList));
    std::strncpy(policy->name, name, DHCP_NAME_SIZE - 1);
    policy->basePolicy = base;
    utlListAddTail(dhcp_g.policies, reinterpret_cast<uintptr_t>(policy));
    return policy;
}

void dhcpEntryTest::Bind(dhcpEntryT *entry, const std::vector<uint8_t> &identifier, uint32_t lease, uint16_t type)
{
    dhcpEntryKeyT key{};
    dhcpEntryKeySet(&key, DHCP_KEY_ADDRESS, &entry->address, sizeof entry->address);
    utlListFindRemove(entry->range->reclaimEntries, reinterpret_cast<uintptr_t>(&key));
    utlListFindRemove(entry->range->freeEntries, reinterpret_cast<uintptr_t>(&key));
    entry->type = type;
    entry->clientIdType = 1;
    entry->clientIdLength = static_cast<uint8_t>(identifier.size());
    std::memcpy(entry->clientId, identifier.data(), identifier.size());
    entry->leaseTime = lease;
    entry->state = DHCP_STATE_IN_USE;
    dhcpAdd(entry);
}

void dhcpEntryTest::Seconds(uint32_t seconds)
{
    for (uint32_t s = 0; s < seconds; ++s) {
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
        for (int pass = 0; pass < 100 && (sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) != 0; ++pass)
            utlTimerProcess();
    }
}

std::string dhcpEntryTest::Debug() { return cmdDriverCollect().text(CONSOLE_f); }

void dhcpEntryTest::FileMake(const std::string &name, const std::string &bytes)
{
    uint32_t error = 0;
    const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_WRITE | FILE_MODE_CREATE, &error);
    ASSERT_FALSE(FileIfaceHandleIsInvalid(handle)) << name << " error " << error;
    EXPECT_EQ(FileIfaceWrite(handle, bytes.data(), bytes.size(), nullptr), bytes.size());
    EXPECT_TRUE(FileIfaceClose(handle, nullptr));
}

std::string dhcpEntryTest::FileContent(const std::string &name)
{
    const fileHandleT handle = FileIfaceOpen(name.c_str(), FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(handle))
        return "";
    std::string bytes;
    char chunk[FILE_CHUNK_SIZE];
    for (uint32_t got; (got = FileIfaceRead(handle, chunk, sizeof chunk, nullptr)) != 0;)
        bytes.append(chunk, got);
    FileIfaceClose(handle, nullptr);
    return bytes;
}

dhcpClientKeyT dhcpKeyOf(const std::vector<uint8_t> &identifier)
{
    dhcpClientKeyT key{};
    key.clientIdLength = static_cast<uint8_t>(identifier.size());
    std::memcpy(key.clientId, identifier.data(), identifier.size());
    return key;
}

dhcpEntryT *dhcpEntryAt(uint32_t address)
{
    dhcpEntryT *entry = dhcpEntryFindByAddress(address);
    EXPECT_NE(entry, nullptr) << address;
    return entry;
}
