// The GUI page engine: objects built field by field into the page's list,
// each field read back as the GUI shows it, and every rule that fails an
// object (which is then discarded at its end while the page goes on).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "guiobject.h"
#include "mono.h"

namespace {

constexpr uint32_t MODULE = 57;

using fieldsT = std::vector<std::pair<uint32_t, std::string>>;

fieldsT Shown(const guiObjectT &object)
{
    fieldsT fields;
    for (const guiFieldT &field : object.fields)
        fields.emplace_back(field.field, guiFieldText(field));
    return fields;
}

class guiPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()); }
    void SetUp() override
    {
        guiEndObject();
        guiObjectsTake();
    }
};

TEST_F(guiPageTest, FieldsOfEveryKindReadBackAsTheGuiShowsThem)
{
    const char text[] = "TEMPORARY";  // given with its NUL
    const uint32_t address = 0xC6120001;
    const uint8_t small = 200;
    const uint16_t middle = 65535;
    const uint32_t large = 4000000000u;
    const uint32_t yes = 7;
    const uint32_t no = 0;
    const uint8_t yesByte = 1;
    const uint8_t mac[6] = {0x02, 0xAB, 0x00, 0x10, 0xC0, 0xFF};
    EXPECT_EQ(guiStartObject(MODULE, 6), 1u);
    EXPECT_EQ(guiAddField(70, sizeof text, GUI_FIELD_TEXT, text, 0), 1u);
    EXPECT_EQ(guiAddField(71, 4, GUI_FIELD_ADDRESS, &address, 0), 1u);
    EXPECT_EQ(guiAddField(72, 1, GUI_FIELD_NUMBER, &small, 0), 1u);
    EXPECT_EQ(guiAddField(73, 2, GUI_FIELD_NUMBER, &middle, 0), 1u);
    EXPECT_EQ(guiAddField(74, 4, GUI_FIELD_NUMBER, &large, 0), 1u);
    EXPECT_EQ(guiAddField(75, 4, GUI_FIELD_FLAG, &yes, 0), 1u);
    EXPECT_EQ(guiAddField(76, 4, GUI_FIELD_FLAG, &no, 0), 1u);
    EXPECT_EQ(guiAddField(77, 0, GUI_FIELD_TEXT, "", 0), 1u);
    EXPECT_EQ(guiAddField(78, 1, GUI_FIELD_FLAG, &yesByte, 0), 1u);
    EXPECT_EQ(guiAddField(79, 6, GUI_FIELD_MAC, mac, 0), 1u);
    EXPECT_EQ(guiEndObject(), 1u);
    EXPECT_EQ(guiStartObject(MODULE, 9), 1u);
    EXPECT_EQ(guiEndObject(), 1u) << "an object without fields is kept";

    const std::vector<guiObjectT> page = guiObjectsTake();
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].module, MODULE);
    EXPECT_EQ(page[0].kind, 6u);
    const fieldsT shown = {{70, "TEMPORARY"}, {71, "198.18.0.1"}, {72, "200"}, {73, "65535"},
                           {74, "4000000000"}, {75, "1"}, {76, "0"}, {77, ""},
                           {78, "1"}, {79, "02-ab-00-10-c0-ff"}};
    EXPECT_EQ(Shown(page[0]), shown);
    EXPECT_EQ(page[1].kind, 9u);
    EXPECT_TRUE(guiObjectsTake().empty()) << "taking empties the page";
}

TEST_F(guiPageTest, AFailingFieldDiscardsItsObjectOnly)
{
    const std::string longest(GUI_FIELD_TEXT_MAX, 'x');
    const std::string tooLong(GUI_FIELD_TEXT_MAX + 1, 'x');
    const uint32_t value = 5;
    struct caseT {
        const char *rule;
        uint32_t length;
        uint32_t kind;
        const void *value;
        uint32_t added;
    };
    const caseT cases[] = {
        {"a text of the longest length", GUI_FIELD_TEXT_MAX, GUI_FIELD_TEXT, longest.data(), 1},
        {"a text over the longest", GUI_FIELD_TEXT_MAX + 1, GUI_FIELD_TEXT, tooLong.data(), 0},
        {"a missing text", 4, GUI_FIELD_TEXT, nullptr, 0},
        {"a missing number", 4, GUI_FIELD_NUMBER, nullptr, 0},
        {"a number of 3 bytes", 3, GUI_FIELD_NUMBER, &value, 0},
        {"an address of 2 bytes", 2, GUI_FIELD_ADDRESS, &value, 0},
        {"a boolean of 2 bytes", 2, GUI_FIELD_FLAG, &value, 0},
        {"a MAC address of 4 bytes", 4, GUI_FIELD_MAC, &value, 0},
        {"an unknown kind", 4, 3, &value, 0},
    };
    for (const caseT &c : cases) {
        guiStartObject(MODULE, 1);
        guiAddField(1, 4, GUI_FIELD_NUMBER, &value, 0);
        EXPECT_EQ(guiAddField(2, c.length, c.kind, c.value, 0), c.added) << c.rule;
        guiAddField(3, 4, GUI_FIELD_NUMBER, &value, 0);
        EXPECT_EQ(guiEndObject(), c.added) << c.rule << ": a good field after it does not mend the object";
        guiStartObject(MODULE, 2);
        EXPECT_EQ(guiEndObject(), 1u) << c.rule << ": the next object is built afresh";
        const std::vector<guiObjectT> page = guiObjectsTake();
        ASSERT_EQ(page.size(), 1u + c.added) << c.rule;
        EXPECT_EQ(page.back().kind, 2u);
    }
}

TEST_F(guiPageTest, APoolDownToItsLevelTwoReserveFailsTheObject)
{
    std::vector<void *> held;
    const auto holdDownTo = [&held](uint32_t count) {
        while (monoAppBufferFreeCountGet() > count)
            held.push_back(monoAppBufferGet());
    };
    const uint32_t value = 1;
    const uint32_t level2 = monoAppBufferLevel2Get();
    ASSERT_GT(level2, 0u);

    holdDownTo(level2);
    guiStartObject(MODULE, 1);
    EXPECT_EQ(guiAddField(1, 4, GUI_FIELD_NUMBER, &value, 0), 1u) << "the reserve itself is still there";
    EXPECT_EQ(guiEndObject(), 1u);

    holdDownTo(level2 - 1);
    guiStartObject(MODULE, 1);
    EXPECT_EQ(guiAddField(1, 4, GUI_FIELD_NUMBER, &value, 0), 0u);
    for (void *buffer : held)
        monoAppBufferFree(buffer);
    guiAddField(2, 4, GUI_FIELD_NUMBER, &value, 0);
    EXPECT_EQ(guiEndObject(), 0u) << "failed until its end, though the pool recovered";
    EXPECT_EQ(guiObjectsTake().size(), 1u);
}

TEST_F(guiPageTest, AnObjectLeftOpenIsDroppedByTheNextStart)
{
    const uint32_t value = 1;
    EXPECT_EQ(guiStartObject(MODULE, 1), 1u);
    guiAddField(1, 4, GUI_FIELD_NUMBER, &value, 0);
    EXPECT_EQ(guiStartObject(MODULE, 2), 0u);
    EXPECT_EQ(guiEndObject(), 1u);
    EXPECT_EQ(guiEndObject(), 0u) << "nothing open";
    EXPECT_EQ(guiAddField(1, 4, GUI_FIELD_NUMBER, &value, 0), 0u) << "nothing open";
    const std::vector<guiObjectT> page = guiObjectsTake();
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(page[0].kind, 2u);
    EXPECT_TRUE(page[0].fields.empty());
}

}  // namespace
