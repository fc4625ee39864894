// Port authentication's GUI pages as the GUI engine receives them: the
// ports and supplicants configured through the PORTAUTH commands, each
// page's objects with their fields in order, no password ever in clear
// text, and the per-record walks going on past records that a command
// destroyed while the page yielded.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gui.h"
#include "gui_objects_read.h"
#include "guiobject.h"
#include "pacmd_fixture.h"
#include "pamacint.h"

namespace {

using fieldsT = std::vector<std::pair<uint32_t, std::string>>;
using namesT = std::vector<std::string>;

const uint8_t MAC_A_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x03};
const uint8_t MAC_B_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x04};
const uint8_t MAC_C_f[6] = {0x00, 0x00, 0x0c, 0x01, 0x02, 0x05};
constexpr char MASK_f[] = "********";

fieldsT Shown(const guiTestObjectT &object)
{
    fieldsT fields;
    for (const guiTestFieldT &field : object.fields)
        fields.emplace_back(field.field, field.text);
    return fields;
}

const guiTestFieldT *FieldOf(const guiTestObjectT &object, uint32_t number)
{
    for (const guiTestFieldT &field : object.fields)
        if (field.field == number)
            return &field;
    return nullptr;
}

namesT Sorted(namesT names)
{
    std::sort(names.begin(), names.end());
    return names;
}

std::string TextOf(const guiTestObjectT &object, uint32_t number)
{
    const guiTestFieldT *field = FieldOf(object, number);
    return field != nullptr ? field->text : "<missing>";
}

class paGuiTest : public paCmdFixture {
protected:
    void SetUp() override
    {
        paCmdFixture::SetUp();
    }
    void TearDown() override
    {
        guiYieldWork_g = nullptr;
        work_ = nullptr;
        for (pamacPortT *port = pamacPortNext(nullptr); port != nullptr; port = pamacPortNext(port))
            pamacPortSuppRemoveAll(port);
        paCmdFixture::TearDown();
    }

    // The page's objects, each checked to be of module 118 and the page's type.
    static std::vector<guiTestObjectT> Build(uint8_t page)
    {
        bool served = false;
        std::vector<guiTestObjectT> objects = guiTestObjects(PA_MODULE_ID, page, &served);
        EXPECT_TRUE(served) << "page " << unsigned(page);
        for (const guiTestObjectT &object : objects) {
            EXPECT_EQ(object.module, PA_MODULE_ID);
            EXPECT_EQ(object.kind, page);
        }
        return objects;
    }
    // The port names (field 107) of the page's objects, in order.
    static namesT PortsOf(uint8_t page)
    {
        namesT names;
        for (const guiTestObjectT &object : Build(page))
            names.push_back(TextOf(object, 107));
        return names;
    }
    // The object of the page whose port name is `port`.
    static guiTestObjectT ObjectOf(uint8_t page, const std::string &port)
    {
        for (guiTestObjectT &object : Build(page))
            if (TextOf(object, 107) == port)
                return object;
        ADD_FAILURE() << "page " << unsigned(page) << " has no port " << port;
        return {};
    }
    static std::string IfName(uint32_t display) { return PortOf(display)->ifEntry->ifName; }
    // Front port d's MAC-based record.
    static pamacPortT *MacPort(uint32_t display) { return pamacPortFind(PortOf(display)->ifIndex); }

    // Runs `work` at each yield of the page.
    static void AtYield(std::function<void()> work)
    {
        work_ = std::move(work);
        guiYieldWork_g = [] { work_(); };
    }
    static inline std::function<void()> work_;
};

TEST_F(paGuiTest, PagesOutsideOneToTenBuildNothing)
{
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR");
    for (uint8_t page : {0, 11, 255}) {
        EXPECT_EQ(paGuiPageBuild(page), 0u) << unsigned(page);
        bool served = true;
        EXPECT_TRUE(guiTestObjects(PA_MODULE_ID, page, &served).empty()) << unsigned(page);
        EXPECT_FALSE(served) << unsigned(page);
    }
}

TEST_F(paGuiTest, SystemPageIsOneObjectAndNeverShowsAPassword)
{
    // Disabled with the built-in credentials: the default user name is the
    // default password too, so neither shows.
    std::vector<guiTestObjectT> page = Build(1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(Shown(page[0]), (fieldsT{{101, "0"}, {102, "Disabled"}, {103, MASK_f}, {104, MASK_f},
                                       {105, "Standard"}, {106, "MD5"}, {127, "Standard"},
                                       {163, "Disabled"}}));
    EXPECT_EQ(FieldOf(page[0], 101)->kind, GUI_FIELD_NUMBER);

    EXPECT_NE(Run("ENABLE PORTAUTH=8021X").find("802.1X has been enabled"), std::string::npos);
    Ok("set portauth username=other password=abcdefghij method=otp encryption=md4");
    pamacSystemAuthControlSet(1);
    page = Build(1);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(Shown(page[0]), (fieldsT{{101, "0"}, {102, "Enabled"}, {103, "other"}, {104, MASK_f},
                                       {105, "OTP"}, {106, "MD4"}, {127, "OTP/MD4"}, {163, "Enabled"}}));
}

TEST_F(paGuiTest, EachPageListsThePortsOfItsRole)
{
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR");
    Ok("ENABLE PORTAUTH=8021X PORT=2 TYPE=SUPPLICANT");
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=BOTH USERNAME=bob PASSWORD=builder12");
    MacPort(5)->enabled = 1;

    EXPECT_GE(Build(2).size(), 24u);
    const char *capabilities[] = {"Authenticator", "Supplicant", "Both", "None", "Macbased"};
    for (uint32_t display = 1; display <= 5; ++display) {
        const std::string name = std::to_string(display);
        EXPECT_EQ(Shown(ObjectOf(2, name)),
                  (fieldsT{{101, IfName(display)}, {107, name}, {114, capabilities[display - 1]}}));
    }

    // A port without a role is on no other page.
    for (uint8_t page : {3, 6})
        EXPECT_EQ(Sorted(PortsOf(page)), (namesT{"2", "3"})) << unsigned(page);
    for (uint8_t page : {4, 7})
        EXPECT_EQ(Sorted(PortsOf(page)), (namesT{"1", "3"})) << unsigned(page);
    for (uint8_t page : {5, 8, 10})
        EXPECT_TRUE(Build(page).empty()) << unsigned(page);
    EXPECT_EQ(PortsOf(9), (namesT{"5"}));
}

TEST_F(paGuiTest, SupplicantPageShowsThePortsOwnCredentialsOrEmptyGlobalOnes)
{
    Ok("ENABLE PORTAUTH=8021X PORT=2 TYPE=SUPPLICANT HELDPERIOD=10");
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=SUPPLICANT USERNAME=bob PASSWORD=builder12 STARTPERIOD=12");
    ASSERT_EQ(Build(3).size(), 2u);
    const guiTestObjectT global = ObjectOf(3, "2");
    EXPECT_EQ(Shown(global), (fieldsT{{101, IfName(2)}, {107, "2"}, {109, "10"}, {110, "30"}, {111, "30"},
                                       {112, "3"}, {113, "DISCONNECTED"}, {115, "GLOBAL"}, {103, ""}, {104, ""},
                                       {105, ""}, {106, ""}, {127, ""}}));
    EXPECT_EQ(Shown(ObjectOf(3, "3")), (fieldsT{{101, IfName(3)}, {107, "3"}, {109, "60"}, {110, "30"}, {111, "12"},
                                       {112, "3"}, {113, "DISCONNECTED"}, {115, "CUSTOM"}, {103, "bob"},
                                       {104, MASK_f}, {105, "Standard"}, {106, "MD5"}, {127, "Standard"}}));
    EXPECT_EQ(FieldOf(global, 109)->kind, GUI_FIELD_NUMBER);
}

TEST_F(paGuiTest, AuthenticatorPageShowsSettingsAndTheGuestVlanOrNone)
{
    MakeVlan(20, "guest");
    Ok("ENABLE PORTAUTH=8021X PORT=1 TYPE=AUTHENTICATOR QUIETPERIOD=5 TXPERIOD=9 MAXREQ=3 TRAP=BOTH");
    Ok("ENABLE PORTAUTH=8021X PORT=2 TYPE=AUTHENTICATOR CONTROL=UNAUTHORISED");
    Ok("set portauth port=2 type=authenticator guestvlan=guest");
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=AUTHENTICATOR MODE=MULTI SECUREVLAN=OFF MIBRESET=DISABLED");

    const guiTestObjectT single = ObjectOf(4, "1");
    EXPECT_EQ(Shown(single),
              (fieldsT{{101, IfName(1)}, {107, "1"}, {116, "Auto"}, {128, "auto"}, {117, "Single"},
                       {113, TextOf(single, 113)}, {118, "5"}, {119, "9"}, {120, "30"}, {121, "30"}, {122, "3"},
                       {125, "Disabled"}, {123, "2"}, {124, "3600"}, {158, "NONE"}, {159, "Enabled"},
                       {160, "Enabled"}, {161, "Enabled"}, {162, "Both"}}));
    EXPECT_EQ(TextOf(single, 113), paAuthPaeStateName(PortOf(1)->authPaeState));
    EXPECT_EQ(FieldOf(single, 158)->kind, GUI_FIELD_TEXT);

    const guiTestObjectT guest = ObjectOf(4, "2");
    EXPECT_EQ(TextOf(guest, 116), "forceUnauthorised");
    EXPECT_EQ(TextOf(guest, 128), "unauthorised");
    EXPECT_EQ(FieldOf(guest, 158)->kind, GUI_FIELD_NUMBER);
    EXPECT_EQ(TextOf(guest, 158), "20");

    const guiTestObjectT multi = ObjectOf(4, "3");
    EXPECT_EQ(TextOf(multi, 117), "Multi");
    EXPECT_EQ(TextOf(multi, 159), "Disabled");
    EXPECT_EQ(TextOf(multi, 161), "Disabled");
}

TEST_F(paGuiTest, AttachedSupplicantPagesAreKeyedByMac)
{
    Ok("ENABLE PORTAUTH=8021X PORT=2 TYPE=AUTHENTICATOR MODE=MULTI");
    const uint32_t ifIndex = PortOf(2)->ifIndex;
    paAttachedSuppT *b = paAttachedSuppCreate(ifIndex, MAC_B_f);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(paAttachedSuppCreate(ifIndex, MAC_A_f), nullptr);
    Ok("SET PORTAUTH=8021X PORT=2 SUPPLICANTMAC=00-00-0c-01-02-04 TXPERIOD=7 CONTROL=AUTHORISED TRAP=FAILURE");

    std::vector<guiTestObjectT> page = Build(5);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(TextOf(page[0], 101), "00-00-0c-01-02-03");
    EXPECT_EQ(Shown(page[1]),
              (fieldsT{{101, "00-00-0c-01-02-04"}, {126, "00-00-0c-01-02-04"}, {107, "2"}, {116, "forceAuthorised"},
                       {128, "authorised"}, {117, "Multi"}, {113, paAuthPaeStateName(b->authPaeState)},
                       {118, "60"}, {119, "7"}, {120, "30"}, {121, "30"}, {122, "2"}, {125, "Disabled"},
                       {123, "2"}, {124, "3600"}, {159, "Enabled"}, {160, "Enabled"}, {161, "Enabled"},
                       {162, "Failure"}}));

    b->authStats = paAuthStatsT{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, {}};
    page = Build(8);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(Shown(page[1]), (fieldsT{{101, "00-00-0c-01-02-04"}, {126, "00-00-0c-01-02-04"}, {107, "2"},
                                       {142, "1"}, {152, "3"}, {153, "4"}, {155, "6"}, {154, "5"}, {146, "10"},
                                       {145, "9"}, {147, "2"}, {157, "8"}, {156, "7"}}));
}

TEST_F(paGuiTest, StatisticsPagesSendEachCounterUnderItsField)
{
    Ok("ENABLE PORTAUTH=8021X PORT=3 TYPE=BOTH USERNAME=bob PASSWORD=builder12");
    paPortT *port = PortOf(3);
    port->authStats = paAuthStatsT{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 2, {0x02, 0, 0, 0, 0, 0x0a}};
    port->suppStats = paSuppStatsT{21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 1, {0x02, 0, 0, 0, 0, 0x0b}};

    EXPECT_EQ(Shown(ObjectOf(6, "3")),
              (fieldsT{{101, IfName(3)}, {107, "3"}, {140, "1"}, {141, "02-00-00-00-00-0b"}, {142, "21"},
                       {143, "27"}, {144, "28"}, {145, "29"}, {146, "30"}, {147, "22"}, {148, "23"}, {149, "24"},
                       {150, "25"}, {151, "26"}}));
    EXPECT_EQ(Shown(ObjectOf(7, "3")),
              (fieldsT{{101, IfName(3)}, {107, "3"}, {117, "Single"}, {140, "2"}, {141, "02-00-00-00-00-0a"},
                       {142, "11"}, {152, "13"}, {153, "14"}, {155, "16"}, {154, "15"}, {146, "20"}, {145, "19"},
                       {147, "12"}, {157, "18"}, {156, "17"}}));
}

TEST_F(paGuiTest, MacBasedPagesShowEnabledPortsAndEverySupplicantWithTheControlInForce)
{
    pamacPortT *port = MacPort(1);
    port->enabled = 1;
    port->quietPeriod = 7;
    port->reAuthEnabled = PA_TRUE;
    port->reAuthPeriod = 90;
    port->trap = PA_TRAP_SUCCESS;
    port->secureVlan = PA_OFF;
    port->configuredControl = PA_CONTROL_FORCE_UNAUTH;  // the pages show the one in force

    std::vector<guiTestObjectT> page = Build(9);
    ASSERT_EQ(page.size(), 1u);
    EXPECT_EQ(Shown(page[0]), (fieldsT{{101, IfName(1)}, {107, "1"}, {108, "Enabled"}, {116, "Auto"},
                                       {128, "auto"}, {118, "7"}, {125, "Enabled"}, {124, "90"},
                                       {159, "Disabled"}, {160, "Enabled"}, {161, "Enabled"}, {162, "Success"}}));

    // A port with MAC-based authentication off still lists its supplicants.
    ASSERT_NE(pamacSuppCreate(MacPort(2), MAC_B_f, 1), nullptr);
    pamacSuppT *supp = pamacSuppCreate(port, MAC_C_f, 1);
    ASSERT_NE(supp, nullptr);
    supp->portControl = PA_CONTROL_FORCE_AUTH;
    supp->mibReset = PA_OFF;
    ASSERT_NE(pamacSuppCreate(port, MAC_A_f, 0), nullptr);

    page = Build(10);
    std::vector<fieldsT> shown;
    for (const guiTestObjectT &object : page)
        shown.push_back(Shown(object));
    std::sort(shown.begin(), shown.end());
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0][0], (std::pair<uint32_t, std::string>{101, "1.00-00-0c-01-02-03"}));
    EXPECT_EQ(shown[1], (fieldsT{{101, "1.00-00-0c-01-02-05"}, {126, "00-00-0c-01-02-05"}, {107, "1"},
                                 {116, "forceAuthorised"}, {128, "authorised"}, {118, "7"}, {125, "Enabled"},
                                 {124, "90"}, {159, "Disabled"}, {160, "Enabled"}, {161, "Disabled"},
                                 {162, "Success"}}));
    EXPECT_EQ(shown[2][0], (std::pair<uint32_t, std::string>{101, "2.00-00-0c-01-02-04"}));
}

TEST_F(paGuiTest, WalksGoOnPastRecordsDestroyedWhileThePageYielded)
{
    // After the first object, the record it showed and the one after it
    // go: the page goes on with the third and shows no freed one.
    Ok("ENABLE PORTAUTH=8021X PORT=1-4 TYPE=AUTHENTICATOR");
    std::vector<paPortT *> ports = {PortOf(1), PortOf(2), PortOf(3), PortOf(4)};
    std::sort(ports.begin(), ports.end(), [](paPortT *a, paPortT *b) { return a->ifIndex < b->ifIndex; });
    namesT order;
    for (paPortT *port : ports) {
        char name[PA_PORT_NAME_MAX];
        paPortNameGet(port->ifIndex, name);
        order.push_back(name);
    }
    const uint32_t gone[2] = {ports[0]->ifIndex, ports[1]->ifIndex};
    uint32_t yields = 0;
    AtYield([&yields, gone] {
        if (++yields == 1)
            for (uint32_t ifIndex : gone)
                paPortDestroy(ifIndex);
    });
    EXPECT_EQ(PortsOf(4), (namesT{order[0], order[2], order[3]}));

    Ok("ENABLE PORTAUTH=8021X PORT=5 TYPE=AUTHENTICATOR MODE=MULTI");
    const uint32_t ifIndex = PortOf(5)->ifIndex;
    for (const uint8_t *mac : {MAC_A_f, MAC_B_f, MAC_C_f})
        ASSERT_NE(paAttachedSuppCreate(ifIndex, mac), nullptr);
    yields = 0;
    AtYield([&yields, ifIndex] {
        if (++yields == 1)
            for (const uint8_t *mac : {MAC_A_f, MAC_B_f})
                paAttachedSuppDestroy(paAttachedSuppFind(ifIndex, mac));
    });
    namesT macs;
    for (const guiTestObjectT &object : Build(5))
        macs.push_back(TextOf(object, 126));
    EXPECT_EQ(macs, (namesT{"00-00-0c-01-02-03", "00-00-0c-01-02-05"}));

    pamacPortT *macPort = MacPort(6);
    for (const uint8_t *mac : {MAC_A_f, MAC_B_f, MAC_C_f})
        ASSERT_NE(pamacSuppCreate(macPort, mac, 1), nullptr);
    yields = 0;
    AtYield([&yields, macPort] {
        if (++yields == 1)
            for (const uint8_t *mac : {MAC_A_f, MAC_B_f})
                pamacSuppRemove(pamacSuppFind(macPort, mac));
    });
    macs.clear();
    for (const guiTestObjectT &object : Build(10))
        macs.push_back(TextOf(object, 126));
    EXPECT_EQ(macs, (namesT{"00-00-0c-01-02-03", "00-00-0c-01-02-05"}));
}

}  // namespace
