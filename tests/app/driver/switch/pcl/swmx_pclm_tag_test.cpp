// Bind points as port attach records, their tag types from the nested-VLAN
// types of the ports they cover, and the tag each tag parameter is read
// from, over the chip-layer test board (two devices of 12 ports).
#include <cstring>

#include "qos_port_unit.h"
#include "swmx_main_unit.h"
#include "swmxpclm.h"
#include "utllist.h"

namespace {

constexpr uint32_t CUSTOMER = 0;
constexpr uint32_t CORE = 1;
constexpr uint32_t NOT_NESTED = 2;
constexpr uint32_t UNTOUCHED = 0xA5A5A5A5;
constexpr uint32_t GROUP = 7;
constexpr uint32_t TRUNK = 3;

class SwmxPclTag : public swmxMainTest {
protected:
    void SetUp() override
    {
        swmxMainTest::SetUp();
        Dyn(0).pclMgmtInst = 0;
        Dyn(1).pclMgmtInst = 1;
        savedNested_ = switchSettings_g.nestedVlanMode;
    }
    void TearDown() override
    {
        switchSettings_g.nestedVlanMode = savedNested_;
        qosPortGroupDestroyByNumber(GROUP);
        if (switchTrunkList_g != nullptr) {
            while (utlListCountGet(switchTrunkList_g) != 0)
                utlListRemoveFirst(switchTrunkList_g);
            utlListDestroy(switchTrunkList_g);
        }
        swmxMainTest::TearDown();
    }
    static swmxPclPortAttachT Attach(uint32_t type, uint32_t id, uint32_t device = 0)
    {
        return {type, static_cast<uint8_t>(device), id};
    }
    // Nested VLANs on, device 0's ports 0 and 1 customer ports, port 2 a
    // core port, the others outside nested VLANs.
    static void Nested()
    {
        switchSettings_g.nestedVlanMode = 1;
        for (uint32_t k = 0; k < 12; ++k)
            Port(0, k)->nestedType = NOT_NESTED;
        Port(0, 0)->nestedType = CUSTOMER;
        Port(0, 1)->nestedType = CUSTOMER;
        Port(0, 2)->nestedType = CORE;
    }
    static void Group(std::initializer_list<uint32_t> devicePorts)
    {
        for (uint32_t k : devicePorts)
            ASSERT_EQ(qosUnitPortGroupSet(Instance(0)->absPort[k], GROUP), 1U);
    }
    // A trunk of id TRUNK with device 0's ports as members.
    void Trunk(std::initializer_list<uint32_t> devicePorts)
    {
        trunk_ = switchTrunkT{};
        trunk_.groupId = TRUNK;
        trunk_.tgid = TRUNK;
        for (uint32_t k : devicePorts)
            switchPortMapAddPort(&trunk_.memberMap, Instance(0)->absPort[k]);
        switchTrunkList_g = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
        utlListAdd(switchTrunkList_g, reinterpret_cast<uintptr_t>(&trunk_));
    }

private:
    uint32_t savedNested_ = 0;
    switchTrunkT trunk_{};
};

TEST_F(SwmxPclTag, BindIndexesBecomeAttachRecordsOnTheInstancesDevice)
{
    struct caseT {
        uint32_t mgmtInst;
        uint32_t bindIndex;
        uint32_t type;
        uint32_t id;
    };
    const caseT cases[] = {
        {0, 0, SWMX_PCL_ATTACH_GLOBAL, UNTOUCHED}, {0, 1, SWMX_PCL_ATTACH_TRUNK, 1},
        {0, 12, SWMX_PCL_ATTACH_TRUNK, 12},        {0, 13, SWMX_PCL_ATTACH_PORT_GROUP, 1},
        {0, 44, SWMX_PCL_ATTACH_PORT_GROUP, 32},   {0, 45, SWMX_PCL_ATTACH_PORT, 0},
        {1, 108, SWMX_PCL_ATTACH_PORT, 63},        {1, 0, SWMX_PCL_ATTACH_GLOBAL, UNTOUCHED},
    };
    for (const caseT &c : cases) {
        swmxPclPortAttachT attach{UNTOUCHED, 0xEE, UNTOUCHED};
        ASSERT_EQ(swmxPclConfigurePortAttachType(c.mgmtInst, c.bindIndex, &attach), 0) << c.bindIndex;
        EXPECT_EQ(attach.attachType, c.type) << c.bindIndex;
        EXPECT_EQ(attach.attachId, c.id) << c.bindIndex;
        EXPECT_EQ(attach.devNum, Dyn(c.mgmtInst).devNum & 0xFF) << c.bindIndex;
    }
}

// Fault: with no device of the instance the record was left half made and
// the caller went on with an attachment naming no device.
TEST_F(SwmxPclTag, AnInstanceNoDeviceHasIsRefusedAndNothingIsWritten)
{
    Dyn(1).pclMgmtInst = SWMX_PCL_NO_MGMT_INST;
    for (uint32_t mgmtInst : {1U, 2U, SWMX_PCL_NO_MGMT_INST}) {
        swmxPclPortAttachT attach{UNTOUCHED, 0xEE, UNTOUCHED};
        testing::internal::CaptureStdout();
        EXPECT_EQ(swmxPclConfigurePortAttachType(mgmtInst, 45, &attach), -198);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Failed to get mxDyn from swmxDevTable(swmxPclConfigurePortAttachType).  DevNum: "),
                  std::string::npos);
        EXPECT_NE(out.find("mgmtInstNum:" + std::to_string(mgmtInst)), std::string::npos);
        EXPECT_EQ(attach.attachType, UNTOUCHED);
        EXPECT_EQ(attach.devNum, 0xEE);
        EXPECT_EQ(attach.attachId, UNTOUCHED);
    }
}

TEST_F(SwmxPclTag, WithoutNestedVlansEveryBindPointIsCore)
{
    Trunk({});
    for (const swmxPclPortAttachT &attach :
         {Attach(SWMX_PCL_ATTACH_PORT, 0), Attach(SWMX_PCL_ATTACH_PORT_GROUP, GROUP),
          Attach(SWMX_PCL_ATTACH_TRUNK, TRUNK), Attach(SWMX_PCL_ATTACH_GLOBAL, 0), Attach(SWMX_PCL_ATTACH_PORT, 0, 1)})
        EXPECT_EQ(swmxPclConvertPortToTagType(attach), SWMX_PCL_TAG_TYPE_CORE) << attach.attachType;
}

TEST_F(SwmxPclTag, NestedVlansGiveTheBitsOfTheCoveredPorts)
{
    Nested();
    const uint32_t both = SWMX_PCL_TAG_TYPE_CORE | SWMX_PCL_TAG_TYPE_CUSTOMER;
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT, 0)), SWMX_PCL_TAG_TYPE_CUSTOMER);
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT, 2)), SWMX_PCL_TAG_TYPE_CORE);
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT, 5)), SWMX_PCL_TAG_TYPE_CORE);
    // An empty group covers no port at all.
    ASSERT_EQ(qosUnitGroupCreate(GROUP), 1U);
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT_GROUP, GROUP)), 0U);
    Group({0, 1});
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT_GROUP, GROUP)), SWMX_PCL_TAG_TYPE_CUSTOMER);
    Group({7});
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT_GROUP, GROUP)), both);
    Trunk({1, 2});
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_TRUNK, TRUNK)), both);
    // The global bind point covers every port of its device.
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_GLOBAL, 0)), both);
    for (uint32_t k = 0; k < 12; ++k)
        Port(0, k)->nestedType = CUSTOMER;
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_GLOBAL, 0)), SWMX_PCL_TAG_TYPE_CUSTOMER);
}

TEST_F(SwmxPclTag, AMissingPortTrunkOrDeviceAnswersCore)
{
    Nested();
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT, 63)), SWMX_PCL_TAG_TYPE_CORE);
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_TRUNK, TRUNK)), SWMX_PCL_TAG_TYPE_CORE);
    testing::internal::CaptureStdout();
    EXPECT_EQ(swmxPclConvertPortToTagType(Attach(SWMX_PCL_ATTACH_PORT, 0, 9)), SWMX_PCL_TAG_TYPE_CORE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "\r\nFailed to get mxDyn from swmxDevTable - swmxPclConvertPortToTagType");
}

TEST(SwmxPclTagOffset, InnerTagFieldsAreInTheSecondTagWhereverACorePortIsCovered)
{
    struct caseT {
        uint32_t parameter;
        uint32_t tagType;
        uint32_t offset;
    };
    const caseT cases[] = {
        {0x100, 3, 0}, {0x400, 1, 0}, {0x400, 2, 0}, {0x200, 2, 0},  {0x200, 3, 1},
        {0x200, 1, 1}, {0x800, 0, 0}, {0x800, 1, 1}, {0x1000, 2, 0}, {0x1000, 3, 1},
    };
    for (const caseT &c : cases)
        EXPECT_EQ(swmxPclGetTagOffset(c.parameter, c.tagType), c.offset) << c.parameter << " " << c.tagType;
    testing::internal::CaptureStdout();
    EXPECT_EQ(swmxPclGetTagOffset(0x40, 1), 2U);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\nCould not get tag offset for field 0x0040");
}

}  // namespace
