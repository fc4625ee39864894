// The ETH module's web GUI objects over the TSEC model.
#include <string>

#include "eth_unit.h"
#include "ethcmd.h"
#include "ethconf.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "if_table.h"

namespace {

class EthGuiTest : public ethUnitTest {
protected:
    static const guiTestFieldT *Field(const guiTestObjectT &object, uint32_t number)
    {
        for (const guiTestFieldT &field : object.fields)
            if (field.field == number)
                return &field;
        return nullptr;
    }
    static std::string Text(const guiTestObjectT &object, uint32_t number)
    {
        const guiTestFieldT *field = Field(object, number);
        return field != nullptr ? field->text : "(none)";
    }
};

TEST_F(EthGuiTest, KindsAndTheirFields)
{
    // No instance: kind 4 still names unit 0; other kinds build nothing.
    ethconfClear();
    bool served = false;
    EXPECT_TRUE(guiTestObjects(ETH_MODULE_ID, 1, &served).empty());
    EXPECT_TRUE(served);
    std::vector<guiTestObjectT> objects = guiTestObjects(ETH_MODULE_ID, 4);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(guiTestNumber(*Field(objects[0], 109)), 0u);
    for (const uint8_t kind : {0, 5})
        EXPECT_EQ(ethGuiPageGet(kind), 0u) << int{kind};

    Boot();
    ethInstanceT *eth = Eth();
    objects = guiTestObjects(ETH_MODULE_ID, 1, &served);
    EXPECT_TRUE(served);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(Text(objects[0], 106), "020000123457");
    EXPECT_EQ(Text(objects[0], 108), "ETH0: 020000123457");

    // Every configured mode has its GUI name, gigabit included.
    const std::pair<uint8_t, const char *> modes[] = {{0, "Auto-negotiate"}, {4, "100 Mbps full duplex"},
                                                      {5, "1000 Mbps full duplex"}};
    for (const auto &[mode, name] : modes) {
        eth->speedMode = mode;
        objects = guiTestObjects(ETH_MODULE_ID, 2, &served);
        EXPECT_TRUE(served);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_EQ(Text(objects[0], 251), name);
        EXPECT_EQ(Text(objects[0], 240), "Inactive");
        EXPECT_EQ(Field(objects[0], 245) != nullptr, mode == 0) << int{mode};
    }
    eth->speedMode = 0;

    eth->ifRecord->ifOutOctets = eth->ifBase[6] + 1572864;
    objects = guiTestObjects(ETH_MODULE_ID, 3, &served);
    EXPECT_TRUE(served);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(Text(objects[0], 112), "1.5");
    EXPECT_EQ(guiTestNumber(*Field(objects[0], 111)), 1572864u);
    EXPECT_EQ(guiTestNumber(*Field(objects[0], 195)), ETH_CTRL_M85XXT);

    objects = guiTestObjects(ETH_MODULE_ID, 4, &served);
    EXPECT_TRUE(served);
    EXPECT_EQ(guiTestNumber(*Field(objects[0], 109)), 1u);
}

}  // namespace
