// Hostrec's rows and its handlers, asked through the registry.
#include "hostrec_test.h"

#include "mono.h"
#include "shim_board_info.h"

namespace {

const mibOidT STORAGE_ENTRY = mibJoin(HR_OID, {2, 3, 1});
const mibOidT DEVICE_ENTRY = mibJoin(HR_OID, {3, 2, 1});
const mibOidT PROCESSOR_ENTRY = mibJoin(HR_OID, {3, 3, 1});
const mibOidT SYSTEM_DATE = mibJoin(HR_OID, {1, 2, 0});
constexpr uint64_t MB = 1024 * 1024;

class hostrecRowsTest : public hostrecTest {
protected:
    void SetUp() override
    {
        hostrecTest::SetUp();
        boardMade_ = boardRecordGet(0) == nullptr;
        if (boardMade_)
            boardInfoBaseMake({BOARD_TYPE_BASE_24, 0, 0, 1, "A12345"});
    }
    // The base board made here goes again, so that later tests see the unit as it was.
    void TearDown() override
    {
        if (boardMade_)
            boardInfoClear();
    }
    bool boardMade_ = false;

    static std::vector<std::string> Texts(const mibOidT &column)
    {
        std::vector<std::string> texts;
        for (const snmpVarBindT &binding : Walk(column))
            texts.push_back(mibOctets(binding.value));
        return texts;
    }
};

// Storage rows follow the devices present; the buffer rows count buffers
// live from the pool.
TEST_F(hostrecRowsTest, StorageRowsFollowTheDevicesPresent)
{
    const hrUnitSizesT withoutNvs = {64 * MB, 16 * MB, 0, false, true};
    hrRowsBuild(&withoutNvs);
    EXPECT_EQ(Texts(mibJoin(STORAGE_ENTRY, {3})),
              (std::vector<std::string>{"Buffer Pool", "16384kb Flash", "Fast Buffers"}));
    std::vector<int32_t> indexes;
    for (const snmpVarBindT &binding : Walk(mibJoin(STORAGE_ENTRY, {1})))
        indexes.push_back(binding.value.u.integer);
    EXPECT_EQ(indexes, (std::vector<int32_t>{1, 2, 3}));

    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {5, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(static_cast<uint32_t>(binding.value.u.integer), monoAppBufferPool_g.totalCount);
    void *held = monoAppBufferGet();
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {6, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(static_cast<uint32_t>(binding.value.u.integer),
              monoAppBufferPool_g.totalCount - monoAppBufferFreeCountGet());
    EXPECT_GT(binding.value.u.integer, 0);
    monoAppBufferFree(held);
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {2, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), mibJoin(HR_OID, {2, 1, 9}));
    // Flash counts in 1024-byte units.
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {4, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 1024);
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {5, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 16 * 1024);

    const hrUnitSizesT withNvs = {64 * MB, 16 * MB, 512 * 1024, true, true};
    hrRowsBuild(&withNvs);
    EXPECT_EQ(Texts(mibJoin(STORAGE_ENTRY, {3})),
              (std::vector<std::string>{"Buffer Pool", "512kb BBR/NVS", "16384kb Flash",
                                        "Fast Buffers"}));
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {5, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 512);

    // A size past what the column carries is held at its largest value.
    const hrUnitSizesT hugeFlash = {64 * MB, 3 * 1024 * 1024 * MB, 0, false, true};
    hrRowsBuild(&hugeFlash);
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {5, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, INT32_MAX);
}

// A base board brings its processor, memory, clock and ports; every row is
// running and numbered in order.
TEST_F(hostrecRowsTest, BaseBoardDevicesAndTheirIds)
{
    const hrUnitSizesT sizes = {64 * MB, 16 * MB, 0, false, true};
    hrRowsBuild(&sizes);
    const std::vector<std::string> texts = Texts(mibJoin(DEVICE_ENTRY, {3}));
    ASSERT_EQ(texts.size(), 7u);
    EXPECT_EQ(texts[0].rfind("Base ", 0), 0u) << texts[0];
    EXPECT_EQ(texts[0].substr(texts[0].size() - 3), " M2") << texts[0];
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()),
              (std::vector<std::string>{"Motorola MPC8541 CPU", "65536kb RAM", "16384kb Flash",
                                        "Real Time Clock (Type 0)", "eth0", "asyn0"}));

    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(DEVICE_ENTRY, {2, 3}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), mibJoin(HR_OID, {3, 1, 20}));
    ASSERT_EQ(Get(mibJoin(DEVICE_ENTRY, {4, 3}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), mibJoin(E1_OID, {8, 4, 4, 1, 4, 94}));
    ASSERT_EQ(Get(mibJoin(DEVICE_ENTRY, {4, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), mibJoin(E1_OID, {8, 4, 4, 1, 1, BOARD_TYPE_BASE_24 + 1}));
    for (const snmpVarBindT &status : Walk(mibJoin(DEVICE_ENTRY, {5})))
        EXPECT_EQ(status.value.u.integer, 2);

    // The one processor row is indexed by its device row and reads no load.
    const std::deque<snmpVarBindT> loads = Walk(mibJoin(PROCESSOR_ENTRY, {2}));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(Instance(loads[0], mibJoin(PROCESSOR_ENTRY, {2})), mibOidT{2});
    EXPECT_EQ(loads[0].value.u.integer, 0);
    ASSERT_EQ(Get(mibJoin(PROCESSOR_ENTRY, {1, 2}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), (mibOidT{0, 0}));
}

// Read-only columns refuse sets; a missing row is no such instance, and a
// walk moves from the last row to the next column.
TEST_F(hostrecRowsTest, MissingRowsAndSets)
{
    const hrUnitSizesT sizes = {64 * MB, 16 * MB, 0, false, false};
    hrRowsBuild(&sizes);
    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {3, 3}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE) << "two rows without flash";
    ASSERT_EQ(Get(mibJoin(STORAGE_ENTRY, {3, 1, 0}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);

    binding = mibBinding(mibJoin(STORAGE_ENTRY, {3, 2}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_EQ(mibName(binding), mibJoin(STORAGE_ENTRY, {4, 1}));

    binding = mibBinding(mibJoin(STORAGE_ENTRY, {3, 1}));
    EXPECT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NOT_WRITABLE);
}

// The date is written as eight octets; anything the clock cannot hold is
// refused before the clock is touched.
TEST_F(hostrecRowsTest, SystemDateChecks)
{
    struct caseT {
        std::string octets;
        uint32_t status;
    };
    const caseT cases[] = {
        // 1999-12-31 23:59:59
        {std::string("\x07\xCF\x0C\x1F\x17\x3B\x3B", 7) + '\0', SNMP_ERR_NONE},
        {std::string("\x07\xD0\x01\x01\x00\x00\x00\x00\x00", 9), SNMP_ERR_WRONG_LENGTH},
        {std::string("\x07\xBB\x01\x01\x00\x00\x00\x00", 8), SNMP_ERR_WRONG_VALUE},  // 1979
        {std::string("\x07\xF8\x01\x01\x00\x00\x00\x00", 8), SNMP_ERR_WRONG_VALUE},  // 2040: past the clock
        {std::string("\x07\xD0\x0D\x01\x00\x00\x00\x00", 8), SNMP_ERR_WRONG_VALUE},  // month 13
        {std::string("\x07\xD0\x02\x00\x00\x00\x00\x00", 8), SNMP_ERR_WRONG_VALUE},  // day 0
        {std::string("\x07\xD0\x02\x01\x18\x00\x00\x00", 8), SNMP_ERR_WRONG_VALUE},  // hour 24
        {std::string("\x07\xD0\x02\x01\x00\x00\x3C\x00", 8), SNMP_ERR_WRONG_VALUE},  // second 60
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(&c - cases);
        snmpVarBindT binding = mibBinding(SYSTEM_DATE);
        ASSERT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NONE);
        const snmpValueT value = mibOctetsValue(c.octets);
        EXPECT_EQ(hrSystemDateSet(binding.descriptor, &binding, &value, SNMP_SET_CHECK), c.status);
    }
    snmpVarBindT binding = mibBinding(SYSTEM_DATE);
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NONE);
    const snmpValueT integer = mibIntegerValue(1999);
    EXPECT_EQ(hrSystemDateSet(binding.descriptor, &binding, &integer, SNMP_SET_CHECK),
              SNMP_ERR_WRONG_TYPE);
}

}  // namespace
