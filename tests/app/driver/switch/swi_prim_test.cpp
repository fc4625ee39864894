// The switch primitives over two instances (board 255) whose driver table
// holds only recording slots: which slot each primitive calls, on which
// instances in which order, with which arguments, and how the results are
// folded; then the primitives that do more than forward a call.
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "stp.h"
#include "swiip4.h"
#include "swiip4intf.h"
#include "swiportvlan.h"
#include "swiprim.h"
#include "swiqos.h"
#include "swistatic.h"
#include "switch_unit.h"
#include "utlsprint.h"
#include "vlan.h"
#include "vlanint.h"

namespace {

struct callT {
    uint32_t slot;
    int32_t instance;  // -1: the slot takes no instance
    std::vector<uint64_t> args;
    bool operator==(const callT &) const = default;
};
std::vector<callT> calls_f;
// Answers by (slot, instance); 0 when not given.
std::map<std::pair<uint32_t, int32_t>, int32_t> answers_f;
// The request the QoS update walk hands to each instance.
swmxQosInfoT qosRequest_f{};
// What a search slot writes into its entry (words 2 and 3: the device port mask).
uint32_t searchMask_f[2] = {};

template <typename T>
uint64_t word_f(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return reinterpret_cast<uintptr_t>(value);
    else
        return static_cast<uint64_t>(value);
}

template <uint32_t N, typename FnT>
struct recT;
template <uint32_t N, typename R, typename First, typename... A>
struct recT<N, R (*)(First, A...)> {
    static R call(First first, A... rest)
    {
        int32_t instance = -1;
        std::vector<uint64_t> args;
        if constexpr (std::is_same_v<First, switchInstanceT *>)
            instance = first->index;
        else
            args.push_back(word_f(first));
        (args.push_back(word_f(rest)), ...);
        if constexpr (N == SWITCH_SLOT_L2MC_SEARCH) {
            auto *entry = reinterpret_cast<switchL2McEntryT *>(args.back());
            entry->word[2] = searchMask_f[0];
            entry->word[3] = searchMask_f[1];
            args.back() = 0;  // the buffer's address is not the caller's business
        }
        calls_f.push_back({N, instance, args});
        auto answer = answers_f.find({N, instance});
        return static_cast<R>(answer != answers_f.end() ? answer->second : 0);
    }
};
template <uint32_t N, typename FnT>
void *rec_f()
{
    return reinterpret_cast<void *>(recT<N, FnT>::call);
}

class SwiPrim : public switchUnitTest {
protected:
    void SetUp() override
    {
        switchUnitTest::SetUp();
        Boot(255);
        for (uint32_t index = 0; index < 2; ++index)
            switchInstTable_g[index]->rtn = switchDriverFuncsT{};
        calls_f.clear();
        answers_f.clear();
        searchMask_f[0] = searchMask_f[1] = 0;
        Console();
    }
    void TearDown() override
    {
        switchBistOps_g = saved_;
        switchUnitTest::TearDown();
    }
    static void SlotBoth(uint32_t n, void *function)
    {
        DriverSlotSet(0, n, function);
        DriverSlotSet(1, n, function);
    }
    static absPortNumT Port(uint32_t display) { return switchPortGetAbsPortNum(display); }
    static void Trace()
    {
        switchTrace_g.flags = 0x40;
        switchTraceFilterSet("all", 3);
    }
    switchBistOpsT saved_ = switchBistOps_g;
};

// One row: the primitive run with distinct values, the slot it must call,
// the arguments after the instance, and its results when every instance
// accepts and when instance 0 answers -5.
struct rowT {
    const char *name;
    uint32_t slot;
    void *recorder;
    std::function<int64_t()> run;
    std::vector<uint64_t> args;
    int64_t good;
    int64_t bad;
};

const uint8_t GROUP[6] = {0x01, 0x00, 0x5E, 0x01, 0x02, 0x03};
const switchPortMapT FORWARD_MAP{};
const switchPortMapT VLAN_MAP{};
const uint8_t PRIORITIES[8] = {0, 0, 1, 1, 2, 2, 3, 3};
uint32_t hwInterface_f = 0;

std::vector<rowT> allRows_f()
{
    const auto group = word_f(GROUP);
    return {
        {"switchStpCreate", 80, rec_f<80, switchValueFnT>(), [] { return switchStpCreate(7); }, {7}, 1, 0},
        {"switchStpDestroy", 81, rec_f<81, switchValueFnT>(), [] { return switchStpDestroy(7); }, {7}, 1, 0},
        {"switchMacFlushByVlan", 91, rec_f<91, switchValue2FnT>(), [] { switchMacFlushByVlan(30); return 0; }, {30, 0}, 0, 0},
        {"switchMacDeleteAllByVlanAndPort", 92, rec_f<92, switchValue3FnT>(),
         [] { return switchMacDeleteAllByVlanAndPort(30, 4, 1); }, {30, 4, 1}, 0, -200},
        {"switchIp4IntfSetL2Properties", 105, rec_f<105, switchValue3FnT>(),
         [] { return switchIp4IntfSetL2Properties(1, 2, 3); }, {1, 2, 3}, 1, 0},
        {"switchIp4IntfSetL3Properties", 106, rec_f<106, switchValue3FnT>(),
         [] { return switchIp4IntfSetL3Properties(1, 2, 3); }, {2, 3, 1}, 1, 0},
        {"switchIp4IntfVrrpAdd", 107, rec_f<107, switchValue2FnT>(), [] { return switchIp4IntfVrrpAdd(4, 5); }, {4, 5}, 1, 0},
        {"switchIp4IntfVrrpDelete", 108, rec_f<108, switchValue2FnT>(), [] { return switchIp4IntfVrrpDelete(4, 5); }, {4, 5}, 1, 0},
        {"switchIp4RouteDeleteAllByRoutePt", 112, rec_f<112, switchIp4ByPointerFnT>(),
         [] { return switchIp4RouteDeleteAllByRoutePt(GROUP); }, {word_f(GROUP)}, 1, 0},
        {"switchIp4DefRouteDelete", 120, rec_f<120, switchIp4DefRouteDeleteFnT>(),
         [] { return switchIp4DefRouteDelete(0x0A000000, 0xFF000000, 0x0A000001); }, {0x0A000000, 0xFF000000, 0x0A000001}, 1, 0},
        {"switchIp4DefRouteChange", 122, rec_f<122, switchValue4FnT>(), [] { return switchIp4DefRouteChange(1, 2, 3, 4); }, {1, 2, 3, 4}, 1, 0},
        {"switchIp4IntfAdd", 103, rec_f<103, switchIp4IntfAddFnT>(),
         [] { return switchIp4IntfAdd(&hwInterface_f, GROUP, 9, 10, 11); }, {word_f(&hwInterface_f), word_f(GROUP), 9, 10, 11}, 1, 0},
        {"switchIp4MulticastAdd", 126, rec_f<126, switchValue5FnT>(), [] { return switchIp4MulticastAdd(1, 2, 3, 4, 5); }, {1, 2, 3, 4, 5}, 0, -200},
        {"switchIp4MulticastDelete", 127, rec_f<127, switchValue3FnT>(), [] { return switchIp4MulticastDelete(1, 2, 3); }, {1, 2, 3}, 0, -200},
        {"switchIp4MulticastSetCPU", 129, rec_f<129, switchValue5FnT>(), [] { return switchIp4MulticastSetCPU(1, 2, 3, 4, 5); }, {1, 2, 3, 4, 5}, 0, -200},
        {"switchIp4MulticastStatusSet", 130, rec_f<130, switchValueFnT>(), [] { return switchIp4MulticastStatusSet(1); }, {1}, 0, -200},
        {"switchIp4MulticastConfigSet", 131, rec_f<131, switchValue5FnT>(), [] { return switchIp4MulticastConfigSet(1, 2, 3, 4, 5); }, {1, 2, 3, 4, 5}, 0, -200},
        {"switchL2MulticastAdd", 98, rec_f<98, switchL2McAddFnT>(),
         [] { return switchL2MulticastAdd(GROUP, 9, &switchPortMapEmpty_g, nullptr); }, {word_f(GROUP), 9, word_f(&switchPortMapEmpty_g), 0}, 0, -200},
        {"switchL2MulticastDelete", 99, rec_f<99, switchL2McDeleteFnT>(), [] { return switchL2MulticastDelete(GROUP, 9); }, {group, 9}, 0, -200},
        {"switchL2MulticastUpdate", 101, rec_f<101, switchL2McUpdateFnT>(), [] { return switchL2MulticastUpdate(GROUP, 9); },
         {group, 0xFFFFFFFF, 9, 1, word_f(&switchPortMapIsMember)}, 1, 0},
        {"switchL2MulticastRefresh", 101, rec_f<101, switchL2McUpdateFnT>(), [] { return switchL2MulticastRefresh(GROUP, 9); },
         {group, 0xFFFFFFFF, 9, 2, word_f(&switchPortMapIsMember)}, 1, 0},
        {"switchL2MulticastUpdateEntry", 101, rec_f<101, switchL2McUpdateFnT>(),
         [] { return switchL2MulticastUpdateEntry(GROUP, 5, 9); }, {group, 5, 9, 1, word_f(&switchPortMapIsMember)}, 1, 0},
        {"switchL2MulticastGroupExpired", 102, rec_f<102, switchValueFnT>(), [] { return switchL2MulticastGroupExpired(9); }, {9}, 0, -200},
        {"switchHwFilterStateSet", 142, rec_f<142, switchValueFnT>(), [] { return switchHwFilterStateSet(1); }, {1}, 1, 0},
        {"switchQosPriorityMapSet", 144, rec_f<144, switchPriorityMapFnT>(),
         [] { return switchQosPriorityMapSet(PRIORITIES); }, {word_f(PRIORITIES)}, 1, 0},
        {"switchMacAdd", 86, rec_f<86, decltype(switchDriverFuncsT::macAdd)>(),
         [] { return switchMacAdd(GROUP, 9, 4, 1, 0, 1); }, {group, 9, 4, 1, 0, 1}, 0, -200},
        // Slots without an instance argument.
        {"switchMacStaticCpuAdd", 84, rec_f<84, switchMacCpuFnT>(), [] { return switchMacStaticCpuAdd(GROUP, 9); }, {group, 9}, 0, -200},
        {"switchMacStaticCpuDelete", 85, rec_f<85, switchMacCpuFnT>(), [] { return switchMacStaticCpuDelete(GROUP, 9); }, {group, 9}, 0, -200},
    };
}

TEST_F(SwiPrim, AllWalksCallEveryInstanceInOrderAndFoldTheResults)
{
    for (const rowT &row : allRows_f()) {
        SCOPED_TRACE(row.name);
        SlotBoth(row.slot, row.recorder);
        const bool bare = row.slot == 84 || row.slot == 85;
        calls_f.clear();
        answers_f.clear();
        EXPECT_EQ(row.run(), row.good);
        EXPECT_EQ(calls_f, (std::vector<callT>{{row.slot, bare ? -1 : 0, row.args}, {row.slot, bare ? -1 : 1, row.args}}));
        // Instance 0 fails (a bare slot fails by any answer but 0): the walk
        // goes on to instance 1 all the same.
        calls_f.clear();
        answers_f[{row.slot, bare ? -1 : 0}] = bare ? 1 : -5;
        EXPECT_EQ(row.run(), row.bad);
        EXPECT_EQ(calls_f.size(), 2u);
        // A null slot is skipped: only instance 1 is called, and it accepts.
        answers_f.clear();
        calls_f.clear();
        DriverSlotSet(0, row.slot, nullptr);
        EXPECT_EQ(row.run(), row.good);
        ASSERT_EQ(calls_f.size(), 1u);
        EXPECT_EQ(calls_f[0].instance, bare ? -1 : 1);
        DriverSlotSet(1, row.slot, nullptr);
        // An empty walk gives the success result.
        calls_f.clear();
        EXPECT_EQ(row.run(), row.good);
        EXPECT_TRUE(calls_f.empty());
    }
}

TEST_F(SwiPrim, DownWalksGoFromTheLastInstance)
{
    struct downT {
        const char *name;
        uint32_t slot;
        void *recorder;
        std::function<int64_t()> run;
        std::vector<uint64_t> args;
    };
    const std::vector<downT> rows = {
        {"switchMacDelete", 87, rec_f<87, decltype(switchDriverFuncsT::macDelete)>(),
         [] { return switchMacDelete(GROUP, 9); }, {word_f(GROUP), 9}},
        // The two port maps reach every instance as the caller's own.
        {"switchIp4MulticastUpdatePortMap", 128, rec_f<128, switchIp4McPortMapFnT>(),
         [] { return switchIp4MulticastUpdatePortMap(1, 2, 3, &FORWARD_MAP, &VLAN_MAP, 7); },
         {1, 2, 3, word_f(&FORWARD_MAP), word_f(&VLAN_MAP), 7}},
    };
    for (const downT &row : rows) {
        SCOPED_TRACE(row.name);
        SlotBoth(row.slot, row.recorder);
        calls_f.clear();
        answers_f = {{{row.slot, 1}, -5}};
        EXPECT_EQ(row.run(), -200);
        EXPECT_EQ(calls_f, (std::vector<callT>{{row.slot, 1, row.args}, {row.slot, 0, row.args}}));
    }
}

TEST_F(SwiPrim, StopWalksEndAtTheFirstFailure)
{
    struct stopT {
        const char *name;
        uint32_t slot;
        void *recorder;
        std::function<int64_t()> run;
        std::vector<uint64_t> args;
        int64_t good;
        int64_t bad;  // instance 0 answers -5
    };
    const std::vector<stopT> rows = {
        {"switchVlanSetStp", 66, rec_f<66, switchValue2FnT>(), [] { return switchVlanSetStp(10, 3); }, {10, 3}, 1, 0},
        {"switchMacDeleteAllByVlan", 91, rec_f<91, switchValue2FnT>(), [] { switchMacDeleteAllByVlan(30); return 0; }, {30, 0}, 0, 0},
        {"switchDeviceSetHashMode", 4, rec_f<4, switchValue2FnT>(),
         [] { return switchDeviceSetHashMode(SWITCH_ALL_INSTANCES, 6, 2); }, {6, 2}, 0, -5},
        {"switchQosUpdate", 145, rec_f<145, switchQosUpdateFnT>(), [] { return switchQosUpdate(&qosRequest_f); },
         {word_f(&qosRequest_f)}, 0, -5},
    };
    for (const stopT &row : rows) {
        SCOPED_TRACE(row.name);
        SlotBoth(row.slot, row.recorder);
        calls_f.clear();
        answers_f.clear();
        EXPECT_EQ(row.run(), row.good);
        EXPECT_EQ(calls_f, (std::vector<callT>{{row.slot, 0, row.args}, {row.slot, 1, row.args}}));
        calls_f.clear();
        answers_f = {{{row.slot, 0}, -5}};
        EXPECT_EQ(row.run(), row.bad);
        EXPECT_EQ(calls_f, (std::vector<callT>{{row.slot, 0, row.args}}));
    }
    // The QoS update gives the last result it saw, 0 with nothing to call.
    answers_f = {{{145, 0}, 3}, {{145, 1}, 4}};
    EXPECT_EQ(switchQosUpdate(&qosRequest_f), 4);
    SlotBoth(145, nullptr);
    EXPECT_EQ(switchQosUpdate(&qosRequest_f), 0);
    // One named instance for the hash setting.
    calls_f.clear();
    answers_f.clear();
    EXPECT_EQ(switchDeviceSetHashMode(1, 6, 3), 0);
    EXPECT_EQ(calls_f, (std::vector<callT>{{4, 1, {6, 3}}}));
}

TEST_F(SwiPrim, MapPortAndOneWalksCallOnlyTheInstancesConcerned)
{
    switchPortMapT map{};
    switchPortMapAddPort(&map, Port(14));
    const uint64_t mapWord = word_f(&map);
    SlotBoth(82, rec_f<82, switchStpPortsFnT>());
    SlotBoth(83, rec_f<83, switchStpPortsFnT>());
    EXPECT_EQ(switchStpAddPorts(5, 2, &map), 1u);
    EXPECT_EQ(switchStpDeletePorts(5, 2, &map), 1u);
    EXPECT_EQ(calls_f, (std::vector<callT>{{82, 1, {mapWord, 2, 5}}, {83, 1, {mapWord, 2, 5}}}));

    // The self test of one index: the slot's answer; 2 without the slot;
    // -194 for an index without an active instance.
    calls_f.clear();
    DriverSlotSet(1, 2, rec_f<2, switchValue3FnT>());
    answers_f = {{{2, 1}, 9}};
    EXPECT_EQ(switchDeviceActivateBist(1, 4, 5, 6), 9);
    EXPECT_EQ(calls_f, (std::vector<callT>{{2, 1, {4, 5, 6}}}));
    EXPECT_EQ(switchDeviceActivateBist(0, 4, 5, 6), 2);
    EXPECT_EQ(switchDeviceActivateBist(3, 4, 5, 6), -194);

    // A default route on one index only; none without an instance there.
    calls_f.clear();
    SlotBoth(119, rec_f<119, switchIp4DefRouteAddFnT>());
    EXPECT_EQ(switchIp4DefRouteAddOnInstance(1, 1, 2, 3, nullptr, 4, 5, 6, 1, 7, nullptr), 1u);
    ASSERT_EQ(calls_f.size(), 1u);
    EXPECT_EQ(calls_f[0].instance, 1);
    EXPECT_EQ(switchIp4DefRouteAddOnInstance(2, 1, 2, 3, nullptr, 4, 5, 6, 1, 7, nullptr), 0u);

    // A route on an instance: through a port of that instance it goes to
    // every instance; through another port only to the named one; port -1 nowhere.
    calls_f.clear();
    SlotBoth(109, rec_f<109, switchIp4RouteAddFnT>());
    EXPECT_EQ(switchIp4RouteAddOnInstance(1, 1, 2, 3, nullptr, 0, 5, Port(14), 7, nullptr), 1u);
    EXPECT_EQ(calls_f.size(), 2u);
    calls_f.clear();
    EXPECT_EQ(switchIp4RouteAddOnInstance(1, 1, 2, 3, nullptr, 0, 5, Port(2), 7, nullptr), 1u);
    ASSERT_EQ(calls_f.size(), 1u);
    EXPECT_EQ(calls_f[0].instance, 1);
    calls_f.clear();
    EXPECT_EQ(switchIp4RouteAddOnInstance(1, 1, 2, 3, nullptr, 0, 5, SWITCH_PORT_NONE_1, 7, nullptr), 0u);
    EXPECT_TRUE(calls_f.empty());

    // Nested delete and the check of a rule: the port's own instance only.
    SlotBoth(79, rec_f<79, decltype(switchDriverFuncsT::vlanDeleteNestedPort)>());
    SlotBoth(69, rec_f<69, decltype(switchDriverFuncsT::vlanCheckAddAssoc)>());
    calls_f.clear();
    EXPECT_EQ(switchVlanDeleteNestedPort(Port(14), SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchVlanCheckAddAssoc(nullptr, Port(3)), 0);
    ASSERT_EQ(calls_f.size(), 2u);
    EXPECT_EQ(calls_f[0].instance, 1);
    EXPECT_EQ(calls_f[1].instance, 0);
}

TEST_F(SwiPrim, FirstWalksAskTheFirstInstanceWithTheSlot)
{
    DriverSlotSet(1, 72, rec_f<72, switchInstFnT>());
    DriverSlotSet(1, 73, rec_f<73, switchInstFnT>());
    answers_f = {{{72, 1}, 4094}, {{73, 1}, 4095}};
    EXPECT_EQ(switchVlanGetMaxNumVlans(), 4094u);
    EXPECT_EQ(switchVlanGetHighestVlanId(), 4095u);
    DriverSlotSet(0, 73, rec_f<73, switchInstFnT>());
    EXPECT_EQ(switchVlanGetHighestVlanId(), 0u);
    DriverSlotSet(0, 73, nullptr);
    DriverSlotSet(1, 73, nullptr);
    EXPECT_EQ(switchVlanGetHighestVlanId(), 0u);

    // The filter state: 1 at the first instance that answers non-zero.
    SlotBoth(141, rec_f<141, switchInstFnT>());
    EXPECT_EQ(switchHwFilterStateGet(), 0u);
    answers_f = {{{141, 1}, 1}};
    EXPECT_EQ(switchHwFilterStateGet(), 1u);

    // The port of an address: the first instance that answers 0.
    SlotBoth(94, rec_f<94, decltype(switchDriverFuncsT::macGetPortNum)>());
    answers_f = {{{94, 0}, -199}, {{94, 1}, -199}};
    EXPECT_EQ(switchMacGetPortNum(GROUP, 9), SWITCH_PORT_NONE);
}

TEST_F(SwiPrim, AddAssocSelectsByTheRuleMapAndRollsBackEveryLowerInstance)
{
    SlotBoth(70, rec_f<70, decltype(switchDriverFuncsT::vlanAddAssoc)>());
    SlotBoth(71, rec_f<71, decltype(switchDriverFuncsT::vlanDeleteAssoc)>());
    vlanKeyT key{};
    key.vid = 10;
    vlanAssocT other{};
    other.type = 5;
    EXPECT_EQ(switchVlanAddAssoc(&key, &other), 0u);
    EXPECT_TRUE(calls_f.empty());

    switchPortMapT map{};
    switchPortMapAddPort(&map, Port(15));
    vlanAssocPortT details{};
    details.portMap = &map;
    vlanAssocT rule{};
    rule.type = VLAN_TYPE_PORT;
    rule.data = &details;
    EXPECT_EQ(switchVlanAddAssoc(&key, &rule), 1u);
    ASSERT_EQ(calls_f.size(), 1u);
    EXPECT_EQ(calls_f[0].instance, 1);
    // Instance 1 refuses: instance 0 is given the delete though it never got the add.
    calls_f.clear();
    answers_f = {{{70, 1}, -200}};
    EXPECT_EQ(switchVlanAddAssoc(&key, &rule), 0u);
    ASSERT_EQ(calls_f.size(), 2u);
    EXPECT_EQ(calls_f[0].slot, 70u);
    EXPECT_EQ(calls_f[1], (callT{71, 0, {word_f(&key), word_f(&rule)}}));
}

TEST_F(SwiPrim, VlanCreateRollsBackOnlyEarlierInstances)
{
    SlotBoth(64, rec_f<64, decltype(switchDriverFuncsT::vlanCreate)>());
    SlotBoth(65, rec_f<65, decltype(switchDriverFuncsT::vlanDestroy)>());
    vlanKeyT key{};
    key.vid = 10;
    answers_f = {{{64, 0}, -449}};
    EXPECT_EQ(switchVlanCreate(&key, 1), -449);
    EXPECT_EQ(calls_f, (std::vector<callT>{{64, 0, {word_f(&key), 1, 0}}}));
    calls_f.clear();
    answers_f = {{{64, 1}, -200}};
    EXPECT_EQ(switchVlanCreate(&key, 1), -200);
    EXPECT_EQ(calls_f.back(), (callT{65, 0, {word_f(&key), 1}}));
}

switchPortMapT seenUntagged_f{};
switchPortMapT seenTagged_f{};
int32_t portMapSlot_f(switchInstanceT *, const vlanKeyT *, const switchPortMapT *untagged, const switchPortMapT *tagged)
{
    seenUntagged_f = *untagged;
    seenTagged_f = *tagged;
    return 0;
}

TEST_F(SwiPrim, SetPortMapLeavesOutTheDisabledPortsOfCopies)
{
    SlotBoth(67, reinterpret_cast<void *>(portMapSlot_f));
    switchPortMapT untagged{};
    switchPortMapT tagged{};
    for (uint32_t d : {1, 2, 3})
        switchPortMapAddPort(&untagged, Port(d));
    for (uint32_t d : {2, 14})
        switchPortMapAddPort(&tagged, Port(d));
    const switchPortMapT untaggedBefore = untagged;
    const switchPortMapT taggedBefore = tagged;
    switchPortMapAddPort(switchVlanDisabledMapGet(10), Port(2));
    vlanKeyT key{};
    key.vid = 10;
    EXPECT_EQ(switchVlanSetPortMap(&key, &untagged, &tagged), 1u);
    EXPECT_EQ(switchPortMapIsMember(&seenUntagged_f, Port(2)), 0u);
    EXPECT_EQ(switchPortMapIsMember(&seenTagged_f, Port(2)), 0u);
    EXPECT_EQ(switchPortMapIsMember(&seenUntagged_f, Port(3)), 1u);
    EXPECT_EQ(switchPortMapIsMember(&seenTagged_f, Port(14)), 1u);
    EXPECT_EQ(switchPortMapEqual(&untagged, &untaggedBefore), 1u);
    EXPECT_EQ(switchPortMapEqual(&tagged, &taggedBefore), 1u);
    switchVlanDisabledMapsClear();
}

TEST_F(SwiPrim, NestedModeAndEtherTypeStoreOnlyWhatTheLastInstanceAccepted)
{
    SlotBoth(76, rec_f<76, switchValueFnT>());
    SlotBoth(77, rec_f<77, switchValueFnT>());
    struct caseT {
        int32_t last;
        uint32_t result;
        uint32_t stored;
        const char *message;
    };
    switchSettings_g.nestedVlanMode = 0;
    for (const caseT &c : {caseT{0, 1, 1, nullptr}, caseT{2, 1, 1, nullptr}, caseT{-300, 0, 0, "Internal error"},
                           caseT{-5, 0, 0, "Switch operation failed"}}) {
        SCOPED_TRACE(c.last);
        switchSettings_g.nestedVlanMode = 0;
        answers_f = {{{76, 0}, -5}, {{76, 1}, c.last}};
        EXPECT_EQ(switchVlanNestedModeSet(1, SWITCH_CONSOLE), c.result);
        EXPECT_EQ(switchSettings_g.nestedVlanMode, c.stored);
        const std::string out = Console();
        if (c.message != nullptr)
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
    }
    // The EtherType: only a last 0 stores it; 2 is a failure here.
    Trace();
    switchSettings_g.tpid = 0x8100;
    answers_f = {{{77, 1}, 2}};
    EXPECT_EQ(switchVlanSetEtherType(0x9100, SWITCH_CONSOLE), 0u);
    EXPECT_EQ(switchSettings_g.tpid, 0x8100);
    const std::string out = Console();
    EXPECT_NE(out.find("\r\nSWI TRACE: switchVlanSetEtherType [9100]"), std::string::npos) << out;
    EXPECT_NE(out.find("Switch operation failed"), std::string::npos);
    answers_f = {{{77, 0}, -5}};
    EXPECT_EQ(switchVlanSetEtherType(0x9100, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchSettings_g.tpid, 0x9100);
}

TEST_F(SwiPrim, NestedPortsTakeTheStateAndFallBackWhenInNoNestedVlan)
{
    SlotBoth(78, rec_f<78, decltype(switchDriverFuncsT::vlanAddNestedPort)>());
    SlotBoth(79, rec_f<79, decltype(switchDriverFuncsT::vlanDeleteNestedPort)>());
    EXPECT_EQ(switchVlanAddNestedPort(&switchPortMapEmpty_g, 1, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("Switch operation failed"), std::string::npos);
    switchPortMapT map{};
    switchPortMapAddPort(&map, Port(2));
    switchPortMapAddPort(&map, Port(3));
    answers_f = {{{78, 0}, -300}};
    EXPECT_EQ(switchVlanAddNestedPort(&map, 1, SWITCH_CONSOLE), 0u);
    EXPECT_NE(Console().find("Internal error"), std::string::npos);
    // The port takes the state whatever the slot said; the walk ends there.
    EXPECT_EQ(calls_f.size(), 1u);
    EXPECT_EQ(switchPortGet(Port(2))->nestedType, 1u);
    answers_f.clear();
    EXPECT_EQ(switchVlanAddNestedPort(&map, 1, SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchPortGet(Port(3))->nestedType, 1u);
    EXPECT_EQ(switchVlanDeleteNestedPort(Port(2), SWITCH_CONSOLE), 1u);
    EXPECT_EQ(switchPortGet(Port(2))->nestedType, 2u);
    EXPECT_EQ(switchVlanDeleteNestedPort(SWITCH_PORT_NONE, SWITCH_CONSOLE), 0u);
}

TEST_F(SwiPrim, CheckAddAssocReportsOnTheInstanceDebugHandle)
{
    SlotBoth(69, rec_f<69, decltype(switchDriverFuncsT::vlanCheckAddAssoc)>());
    vlanMsgTableInstall();
    switchInstTable_g[0]->debugHandle = SWITCH_CONSOLE;
    struct caseT {
        int32_t answer;
        int32_t result;
        const char *message;
    };
    for (const caseT &c : {caseT{1, 0, nullptr}, caseT{-449, -193, "Maximum number of protocol or subnet classification rules has been reached"},
                           caseT{-193, -193, nullptr}, caseT{-200, -193, "Internal error"}}) {
        SCOPED_TRACE(c.answer);
        answers_f = {{{69, 0}, c.answer}};
        EXPECT_EQ(switchVlanCheckAddAssoc(nullptr, Port(3)), c.result);
        const std::string out = Console();
        if (c.message != nullptr)
            EXPECT_NE(out.find(c.message), std::string::npos) << out;
        else
            EXPECT_EQ(out, "");
    }
}

std::vector<std::string> lacpCalls_f;
int32_t lacpAnswer_f = 0;

int32_t lacpSlot_f(switchInstanceT *instance, switchPortT *port, uint32_t state, uint32_t stpIndex)
{
    lacpCalls_f.push_back(std::to_string(instance->index) + " " + std::to_string(port->displayNum) + " " +
                          std::to_string(state) + " " + std::to_string(stpIndex));
    return lacpAnswer_f;
}

TEST_F(SwiPrim, LacpStateGoesToThePortsInstanceForEachSpanningTreeThatHoldsIt)
{
    lacpCalls_f.clear();
    lacpAnswer_f = 0;
    const absPortNumT port = Port(14);
    const uint32_t owner = switchPortGet(port)->switchInstPt->index;
    EXPECT_EQ(switchLacpStateSetPerStp(port, 1), SWITCH_ERR_GENERAL) << "without slot 32";
    SlotBoth(32, reinterpret_cast<void *>(lacpSlot_f));
    struct caseT {
        uint32_t enabled;
        uint32_t forwarding;
        int32_t answer;
        int32_t result;
        bool called;
        bool recorded;
    };
    // A stopped instance hears of the port whatever its state; a running one
    // only while the port forwards, after spanning tree recorded it.
    const caseT cases[] = {{0, 0, 0, 0, true, false},
                           {0, 1, 7, 7, true, false},
                           {1, 0, 0, 0, false, false},
                           {1, 1, 0, 0, true, true}};
    stpInstanceT *instance = stpDefaultInstance_g;
    stpPortT *record = stpInstancePortGet(instance, port);
    ASSERT_NE(record, nullptr);
    for (const caseT &c : cases) {
        instance->status = c.enabled != 0 ? STP_STATUS_ENABLED : STP_STATUS_DISABLED;
        record->state = c.forwarding != 0 ? STP_PORT_STATE_FORWARDING : STP_PORT_STATE_BLOCKING;
        switchPortMapRemovePort(&instance->forwardingMap, port);
        lacpAnswer_f = c.answer;
        lacpCalls_f.clear();
        EXPECT_EQ(switchLacpStateSetPerStp(port, 1), c.result) << c.enabled << c.forwarding;
        EXPECT_EQ(lacpCalls_f, c.called ? std::vector<std::string>{std::to_string(owner) + " 14 1 0"}
                                        : std::vector<std::string>{})
            << c.enabled << c.forwarding;
        EXPECT_EQ(switchPortMapIsMember(&instance->forwardingMap, port) != 0, c.recorded);
    }
    EXPECT_EQ(switchLacpStateSetPerStp(SWITCH_PORT_NONE, 1), 0) << "a port no instance holds";
}

TEST_F(SwiPrim, AgeingTimeoutOnlyWhileAgeingIsOn)
{
    SlotBoth(97, rec_f<97, decltype(switchDriverFuncsT::macAgeingTimerSet)>());
    Trace();
    switchSettings_g.ageingEnabled = 0;
    switchStpSetAgeingTimeout(10);
    EXPECT_TRUE(calls_f.empty());
    EXPECT_EQ(Console(), "");
    switchSettings_g.ageingEnabled = 1;
    switchStpSetAgeingTimeout(10);
    EXPECT_NE(Console().find("\r\nSWI INFO:  switchStpSetAgeingTimeout( 10 Seconds )\r\n"), std::string::npos);
    uint32_t set = 0;
    for (const callT &call : calls_f)
        set += call.args.size() == 3 && call.args[0] == 2 && call.args[1] == 10 && call.args[2] == 0 ? 1 : 0;
    EXPECT_EQ(set, 2u);
}

TEST_F(SwiPrim, MaxStpInstancesHalvesTheCapacityAndRoundsUpToEight)
{
    switchSettings_g.stpLimitEnabled = 0;
    switchInstTable_g[0]->stpCapacity = 64;
    switchInstTable_g[1]->boardType = 216;
    EXPECT_EQ(switchStpGetMaxInstances(), 32u);
    switchInstTable_g[0]->stpCapacity = 30;
    switchInstTable_g[1]->failed = 1;
    EXPECT_EQ(switchStpGetMaxInstances(), 16u);
    switchInstTable_g[1]->failed = 0;
    switchSettings_g.stpLimitEnabled = 1;
    switchSettings_g.stpLimit = 5;
    EXPECT_EQ(switchStpGetMaxInstances(), 5u);
}

TEST_F(SwiPrim, FailedPortCommandsAreStoredWithTheirPortsRewritten)
{
    char two[16];
    char five[16];
    utlSnprint(two, sizeof two, "%P", Port(2));
    utlSnprint(five, sizeof five, "%P", Port(5));
    struct caseT {
        absPortNumT last;
        const char *line;
        uint32_t stored;
        std::string expected;
    };
    const caseT cases[] = {
        {Port(5), "add vlan=10 PORT=9-12 frame=tagged\r\n", 1, std::string("add vlan=10 port=") + two + "-" + five + " frame=tagged"},
        {0, "add vlan=10 PORT=9-12 frame=tagged\r\n", 1, std::string("add vlan=10 port=") + two + " frame=tagged"},
        {0, "set stp por=9\r\n", 1, std::string("set stp port=") + two},
        {0, "create switch trunk=t1\r\n", 0, ""},
        // Longer than an entry after the rewrite: refused, nothing stored.
        {0, ("add vlan=10 port=9 desc=" + std::string(240, 'x')).c_str(), 0, ""},
    };
    uint32_t n = 0;
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(switchSaveFailedPortCmd(Port(2), c.last, c.line), c.stored);
        if (c.stored != 0)
            EXPECT_EQ(switchFailedPortCmdGet(n++), c.expected);
    }
    EXPECT_EQ(switchFailedPortCmdGet(n), nullptr);
    // The store is full at 64 lines.
    while (switchSaveFailedPortCmd(Port(2), 0, "add vlan=2 port=9") != 0)
        ++n;
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(switchRestoreFailedPortCmd("create switch trunk=t1"), 0u);
    EXPECT_EQ(switchRestoreFailedPortCmd("ADD SWITCH TRUNK=t1 PO=1"), 1u);
}

TEST_F(SwiPrim, MulticastLookupsHotswapAndStoredSettings)
{
    SlotBoth(100, rec_f<100, switchL2McSearchFnT>());
    answers_f = {{{100, 0}, -199}, {{100, 1}, -199}};
    switchPortMapT map{};
    switchPortMapAddPort(&map, Port(1));
    EXPECT_EQ(switchL2MulticastGetPortMap(GROUP, 9, &map), 0u);
    EXPECT_EQ(switchPortMapIsEmpty(&map), 1u);
    searchMask_f[1] = 0x6;
    answers_f = {{{100, 0}, -199}};
    EXPECT_EQ(switchL2MulticastGetPortMap(GROUP, 9, &map), 1u);
    EXPECT_EQ(map.word[2], 0u);
    EXPECT_EQ(map.word[3], 0x6u);
    EXPECT_EQ(map.word[1], 0u);
    // The search: 1 when no instance answered 0 or less, else the last such answer.
    answers_f = {{{100, 0}, 1}, {{100, 1}, 1}};
    EXPECT_EQ(switchL2MulticastSearch(GROUP, 9, nullptr), 1);
    answers_f = {{{100, 0}, -199}, {{100, 1}, 0}};
    EXPECT_EQ(switchL2MulticastSearch(GROUP, 9, nullptr), 0);

    Trace();
    EXPECT_EQ(switchIp4MulticastAddRoutePostHotswap(switchInstTable_g[1], 1, 2), -200);
    EXPECT_NE(Console().find("switchIp4MulticastAddRoutePostHotswap no HW rtn"), std::string::npos);

    // Stored only when every instance accepted.
    SlotBoth(130, rec_f<130, switchValueFnT>());
    SlotBoth(131, rec_f<131, switchValue5FnT>());
    SlotBoth(144, rec_f<144, switchPriorityMapFnT>());
    switchSettings_g.ip4McStatus = 0;
    answers_f = {{{130, 1}, -5}, {{131, 1}, -5}, {{144, 1}, -5}};
    const uint8_t before[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    std::memcpy(switchSettings_g.priorityQueue, before, 8);
    EXPECT_EQ(switchIp4MulticastStatusSet(1), -200);
    EXPECT_EQ(switchIp4MulticastConfigSet(1, 2, 3, 4, 5), -200);
    EXPECT_EQ(switchQosPriorityMapSet(PRIORITIES), 0u);
    EXPECT_EQ(switchSettings_g.ip4McStatus, 0u);
    EXPECT_EQ(switchSettings_g.ip4McConfig[4], 0u);
    EXPECT_EQ(std::memcmp(switchSettings_g.priorityQueue, before, 8), 0);
    answers_f.clear();
    EXPECT_EQ(switchIp4MulticastStatusSet(1), 0);
    EXPECT_EQ(switchIp4MulticastConfigSet(1, 2, 3, 4, 5), 0);
    EXPECT_EQ(switchQosPriorityMapSet(PRIORITIES), 1u);
    EXPECT_EQ(switchSettings_g.ip4McStatus, 1u);
    EXPECT_EQ(switchSettings_g.ip4McConfig[4], 5u);
    EXPECT_EQ(std::memcmp(switchSettings_g.priorityQueue, PRIORITIES, 8), 0);
}

std::vector<std::string> watchdog_f;
int32_t watchdogEnabled_f(int32_t *enabled)
{
    *enabled = 1;
    watchdog_f.push_back("enabled?");
    return 1;
}
int32_t watchdogSuspend_f()
{
    watchdog_f.push_back("suspend");
    return 1;
}
int32_t watchdogResume_f()
{
    watchdog_f.push_back("resume");
    return 1;
}
uint32_t bistPolls_f = 0;
int32_t bistSlot_f(switchInstanceT *, uint32_t, uint32_t, uint32_t again)
{
    watchdog_f.push_back("bist " + std::to_string(again));
    return ++bistPolls_f < 3 ? SWITCH_BIST_RUNNING : 0;
}

TEST_F(SwiPrim, SelfTestPollsWithTheWatchdogSuspended)
{
    switchBistOps_g = {watchdogEnabled_f, watchdogSuspend_f, watchdogResume_f, [] { return 1; }};
    DriverSlotSet(0, 2, reinterpret_cast<void *>(bistSlot_f));
    EXPECT_EQ(switchDeviceRunBist(0, 1, 1), 0);
    EXPECT_EQ(watchdog_f, (std::vector<std::string>{"enabled?", "suspend", "bist 0", "bist 1", "bist 1", "resume"}));
}

TEST_F(SwiPrim, ClosedSessionEndsTheDebuggingAimedAtIt)
{
    constexpr uint32_t CLOSED = 21;
    switchPortT *aimed = switchPortGet(Port(3));
    switchPortT *other = switchPortGet(Port(4));
    aimed->debugHandle = CLOSED;
    aimed->debugModes = 5;
    aimed->debugWord = 9;
    other->debugHandle = 22;
    other->debugModes = 5;
    switchInstTable_g[1]->debugHandle = CLOSED;
    switchInstTable_g[1]->debugFlags = 0x40;
    switchInstTable_g[0]->debugFlags = 0x40;
    switchTrace_g.flags = 0x40;
    switchTrace_g.handle = CLOSED;
    switchDebugSessionClosed(CLOSED);
    EXPECT_EQ(aimed->debugHandle, SWITCH_CONSOLE);
    EXPECT_EQ(aimed->debugModes, 0u);
    EXPECT_EQ(aimed->debugWord, 0u);
    EXPECT_EQ(other->debugModes, 5u);
    EXPECT_EQ(switchInstTable_g[1]->debugHandle, SWITCH_CONSOLE);
    EXPECT_EQ(switchInstTable_g[1]->debugFlags, 0u);
    EXPECT_EQ(switchInstTable_g[0]->debugFlags, 0x40u);
    EXPECT_EQ(switchTrace_g.flags, 0u);
    EXPECT_EQ(switchTrace_g.handle, SWITCH_CONSOLE);
}

// Fault: ports leaving a VLAN had all their addresses flushed, static ones
// of other VLANs too. One flush per instance, learned addresses only.
TEST_F(SwiPrim, PortsLeavingAVlanKeepTheirStaticEntries)
{
    SlotBoth(90, rec_f<90, decltype(switchDriverFuncsT::macDeleteAllByPortMapSwitch)>());
    SlotBoth(115, rec_f<115, switchIp4ByValueFnT>());
    switchPortMapT map{};
    for (uint32_t d : {2, 3, 14})
        switchPortMapAddPort(&map, Port(d));
    switchPortMapAddPort(switchVlanDisabledMapGet(10), Port(3));
    const uint8_t station[6] = {0x02, 0, 0, 0, 0, 0x10};
    ASSERT_EQ(switchStaticMacAdd(0, station, 10, Port(2), SWITCH_STATIC_FORWARD, 0, 0, 0), 1u);
    ASSERT_EQ(switchStaticMacAdd(1, station, 20, Port(2), SWITCH_STATIC_FORWARD, 0, 0, 0), 1u);
    switchVlanRemovePorts(10, &map, SWITCH_CONSOLE);
    absPortNumT holder = 0;
    EXPECT_EQ(switchStaticMacFind(station, 10, &holder), 0u) << "the VLAN's own static entry goes";
    EXPECT_EQ(switchStaticMacFind(station, 20, &holder), 1u) << "another VLAN's stays";
    EXPECT_EQ(switchPortMapIsEmpty(switchVlanDisabledMapGet(10)), 1u);
    std::vector<callT> flushes;
    uint32_t routes = 0;
    for (const callT &call : calls_f) {
        if (call.slot == 90)
            flushes.push_back(call);
        routes += call.slot == 115 ? 1 : 0;
    }
    EXPECT_EQ(flushes, (std::vector<callT>{{90, 0, {word_f(&map.word[0]), 0}}, {90, 1, {word_f(&map.word[2]), 0}}}));
    EXPECT_EQ(routes, 3u);
}

// Ports leaving a VLAN are no longer taken out of it by the administrator,
// and their ingress filtering goes off unless the administrator set it.
TEST_F(SwiPrim, PortsLeavingAVlanLeaveTheUserDisabledMapAndTheirFiltering)
{
    using filterFnT = int32_t (*)(switchInstanceT *, uint32_t, uint32_t);
    SlotBoth(36, rec_f<36, filterFnT>());
    switchPortMapT map{};
    for (uint32_t d : {2, 3, 14})
        switchPortMapAddPort(&map, Port(d));
    switchPortMapT *user = switchVlanUserDisabledMapGet(10);
    switchPortMapAddPort(user, Port(2));
    switchPortMapAddPort(user, Port(5));
    switchPortSetIngressFilter(Port(2), 1, 0, 0);
    switchPortSetIngressFilter(Port(3), 1, 0, 1);  // the administrator's
    switchPortSetIngressFilter(Port(14), 1, 0, 0);
    calls_f.clear();
    Console();
    switchVlanRemovePorts(10, &map, SWITCH_CONSOLE);
    EXPECT_EQ(switchPortMapIsMember(user, Port(2)), 0u);
    EXPECT_EQ(switchPortMapIsMember(user, Port(5)), 1u) << "a port staying in the VLAN stays out of it";
    EXPECT_EQ(switchPortGet(Port(2))->ingressFilter, 0u);
    EXPECT_EQ(switchPortGet(Port(3))->ingressFilter, 1u);
    EXPECT_EQ(switchPortGet(Port(14))->ingressFilter, 0u);
    std::vector<callT> filters;
    for (const callT &call : calls_f)
        if (call.slot == 36)
            filters.push_back(call);
    const switchPortT *two = switchPortGet(Port(2));
    const switchPortT *fourteen = switchPortGet(Port(14));
    EXPECT_EQ(filters, (std::vector<callT>{{36, two->switchInstPt->index, {two->portOnDevice, 0}},
                                            {36, fourteen->switchInstPt->index, {fourteen->portOnDevice, 0}}}));
    EXPECT_NE(Console().find("Ingress filtering has been turned off for port(s) 2,14"), std::string::npos);
}

}  // namespace
