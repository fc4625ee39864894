// Commands against a short buffer pool: a VLAN whose records do not fit is
// refused with its message and the unit keeps answering; with the pool
// empty a command line is dropped, and nothing traps.
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "mono.h"
#include "test_exception.h"
#include "vlan_cmd_fixture.h"

namespace {

constexpr char NOT_CREATED[] = "A new VLAN could not be created";
// More VLANs than the few buffers above the record floor can hold.
constexpr uint32_t ATTEMPTS = 200;

class VlanPool : public vlanCmdFixture {
protected:
    void SetUp() override
    {
        vlanCmdFixture::SetUp();
        OsExceptionHistoryClear();
    }
    void TearDown() override
    {
        Give();
        EXPECT_TRUE(ExceptionHistory().empty());
        vlanCmdFixture::TearDown();
    }
    static std::string Create(uint32_t vid)
    {
        return Run("create vlan=v" + std::to_string(vid) + " vid=" + std::to_string(vid));
    }
};

TEST_F(VlanPool, VlanThatDoesNotFitIsRefusedAndTheUnitAnswers)
{
    // A few buffers above the floor: some VLANs fit, then one is refused.
    Drain(monoAppBufferRecordFloorGet() + 40);
    const uint32_t before = vlanListCount();
    uint32_t refused = 0;
    std::string text;
    for (uint32_t vid = 2; vid < 2 + ATTEMPTS && refused == 0; ++vid) {
        text = Create(vid);
        if (text.find(NOT_CREATED) != std::string::npos)
            refused = vid;
    }
    ASSERT_NE(refused, 0u) << "every VLAN fitted";
    EXPECT_NE(text.find("Error"), std::string::npos) << text;
    EXPECT_EQ(vlanListCount(), before + (refused - 2));
    EXPECT_EQ(vlanGetValidVlanPt(refused), nullptr);
    // The table stopped at the floor; what is left serves the commands.
    EXPECT_GE(monoAppBufferFreeCountGet() + 2, monoAppBufferRecordFloorGet());
    EXPECT_NE(Run("show vlan=" + std::to_string(refused - 1)).find("v" + std::to_string(refused - 1)),
              std::string::npos);

    Give();
    EXPECT_NE(Create(refused).find("Operation successful"), std::string::npos);
}

TEST_F(VlanPool, EmptyPoolDropsTheCommandLineWithoutATrap)
{
    Drain(1);
    ASSERT_EQ(monoAppBufferFreeCountGet(), 0u);
    EXPECT_EQ(Create(2).find("Operation successful"), std::string::npos);
    EXPECT_EQ(vlanGetValidVlanPt(2), nullptr);
    Give();
    EXPECT_NE(Create(2).find("Operation successful"), std::string::npos);
}

}  // namespace
