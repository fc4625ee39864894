// The component templates of every board type: the counts per class of
// both main-board sets, the names other services look up, the records'
// headers and sizes, the fields the services read at their offsets, and
// that every reference names a component the configuration will find.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "uds_template.h"
#include "utl_wire.h"

namespace {

uint32_t At(const udsTemplateRecordT &record, uint32_t offset)
{
    return UtlWireGetU32(record.bytes.data() + offset);
}

std::string NameOf(const udsTemplateRecordT &record)
{
    const char *name = reinterpret_cast<const char *>(record.bytes.data() + 28);
    return std::string(name, strnlen(name, record.bytes.size() - 28));
}

const udsClassGroupT *Group(const udsTemplateSetT &set, uint32_t componentClass)
{
    for (const udsClassGroupT &group : set.groups)
        if (group.componentClass == componentClass)
            return &group;
    return nullptr;
}

size_t Count(const udsTemplateSetT &set, uint32_t componentClass)
{
    const udsClassGroupT *group = Group(set, componentClass);
    return group != nullptr ? group->records.size() : 0;
}

const udsTemplateRecordT *Named(const udsTemplateSetT &set, uint32_t componentClass,
                                const std::string &name)
{
    const udsClassGroupT *group = Group(set, componentClass);
    if (group == nullptr)
        return nullptr;
    for (const udsTemplateRecordT &record : group->records)
        if (NameOf(record) == name)
            return &record;
    return nullptr;
}

// The template-local number of a named component, or -1.
uint32_t Local(const udsTemplateSetT &set, uint32_t componentClass, const std::string &name)
{
    const udsTemplateRecordT *record = Named(set, componentClass, name);
    return record != nullptr ? At(*record, UDS_TEMPLATE_LOCAL_OFFSET) : 0xFFFFFFFF;
}

const udsTemplateSetT &SetOf(uint32_t type)
{
    const udsTemplateSetT *set = UdsTemplateSetGet(type);
    EXPECT_NE(set, nullptr) << type;
    static const udsTemplateSetT empty{};
    return set != nullptr ? *set : empty;
}

// The template-local numbers of each class a set (and a parent's) offers.
std::map<uint32_t, std::set<uint32_t>> LocalsOf(const std::vector<const udsTemplateSetT *> &sets)
{
    std::map<uint32_t, std::set<uint32_t>> locals;
    for (const udsTemplateSetT *set : sets)
        for (const udsClassGroupT &group : set->groups)
            for (const udsTemplateRecordT &record : group.records)
                locals[group.componentClass].insert(At(record, UDS_TEMPLATE_LOCAL_OFFSET));
    return locals;
}

constexpr uint32_t MAIN_TYPES[] = {255, 270, 271, 280};
constexpr uint32_t MODULE_TYPES[] = {265, 266, 267, 272, 273, 274, 279};

TEST(UdsTemplate, CountsPerClassOfBothMainBoardSets)
{
    struct {
        uint32_t type;
        std::map<uint32_t, size_t> counts;
    } const cases[] = {
        {255, {{2, 1},  {3, 1},   {4, 1},  {6, 1},  {7, 2},   {8, 2},   {9, 1},
               {10, 2}, {11, 6},  {12, 2}, {13, 1}, {14, 54}, {15, 75}, {16, 43},
               {17, 7}, {18, 10}, {19, 1}, {20, 2}, {21, 1},  {22, 25}}},
        {271, {{2, 1},  {3, 1},   {4, 1},  {6, 1},  {7, 2},   {8, 2},    {9, 1},
               {10, 2}, {11, 67}, {12, 2}, {13, 1}, {14, 30}, {15, 178}, {16, 56},
               {17, 0}, {18, 0},  {19, 0}, {20, 2}, {21, 1},  {22, 25}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        const udsTemplateSetT &set = SetOf(c.type);
        for (const auto &[componentClass, count] : c.counts)
            EXPECT_EQ(Count(set, componentClass), count) << "class " << componentClass;
        EXPECT_EQ(Count(set, 1), 0u);
        EXPECT_EQ(Count(set, 5), 0u);
    }
    // Types 270 and 280 share the standard set.
    EXPECT_EQ(UdsTemplateSetGet(270), UdsTemplateSetGet(255));
    EXPECT_EQ(UdsTemplateSetGet(280), UdsTemplateSetGet(255));
}

TEST(UdsTemplate, NamesTheOtherServicesLookUp)
{
    const udsTemplateSetT &standard = SetOf(255);
    const udsTemplateSetT &cages = SetOf(271);
    const std::vector<std::string> sixDevices = {
        "I2CDEV_LIDX_LM81_INST_1",      "I2CDEV_LIDX_LM85_INST_1",
        "I2CDEV_LIDX_FABRIC_ADAPTOR_1", "I2CDEV_LIDX_FABRIC_ADAPTOR_2",
        "I2CDEV_LIDX_VUB_LEFT_PPROM",   "I2CDEV_LIDX_VUB_RIGHT_PPROM"};
    for (const std::string &name : sixDevices) {
        EXPECT_NE(Named(standard, 11, name), nullptr) << name;
        EXPECT_NE(Named(cages, 11, name), nullptr) << name;
    }
    std::vector<std::string> sfpDevices = {"I2CDEV_LIDX_BASE_MUX_CTRL"};
    for (int group = 1; group <= 6; ++group) {
        sfpDevices.push_back("I2CDEV_LIDX_SFP_MUX_" + std::to_string(group) + "_CTRL");
        sfpDevices.push_back("I2CDEV_LIDX_SFP_CTRL_STATUS_" + std::to_string(group));
    }
    for (int cage = 1; cage <= 24; ++cage) {
        sfpDevices.push_back("I2CDEV_LIDX_SFP_SID_" + std::to_string(cage));
        sfpDevices.push_back("I2CDEV_LIDX_SFP_PHY_" + std::to_string(cage));
        const std::string port = "LED_LIDX_PORT_" + std::to_string(cage);
        EXPECT_NE(Named(cages, 14, port + "_STATUS_A"), nullptr) << port;
        EXPECT_NE(Named(standard, 14, port + "_LINK_ACT"), nullptr) << port;
        EXPECT_NE(Named(standard, 14, port + "_DUP_COLL"), nullptr) << port;
        EXPECT_EQ(Named(cages, 14, port + "_LINK_ACT"), nullptr) << port;
    }
    for (const std::string &name : sfpDevices) {
        EXPECT_NE(Named(cages, 11, name), nullptr) << name;
        EXPECT_EQ(Named(standard, 11, name), nullptr) << name;
    }

    const std::vector<std::pair<uint32_t, std::string>> both = {
        {2, "NVS_LIDX_MAIN"},
        {3, "FLASH_LIDX_MAIN"},
        {4, "CARD_LIDX_SDCARD_SLOT"},
        {6, "SDCARD_LIDX_MAIN"},
        {7, "PCICTL_LIDX_PCI1_PKT_PROCS"},
        {7, "PCICTL_LIDX_PCI2_VUBS_PAC2"},
        {8, "I2CCTL_LIDX_SLOW"},
        {8, "I2CCTL_LIDX_FAST"},
        {9, "SPICTL_LIDX_MAIN"},
        {10, "PCIDEV_LIDX_PKT_PROC_1"},
        {10, "PCIDEV_LIDX_PKT_PROC_2"},
        {12, "UART_LIDX_0"},
        {12, "UART_LIDX_1"},
        {13, "RTC_LIDX_MAIN"},
        {21, "ETHCTL_LIDX_MANAGEMENT_PORT"},
        {22, "ETHPORT_LIDX_MANAGEMENT_PORT"},
        {22, "ETHPORT_LIDX_DEVICE_0_PORTONDEVICE_0"},
        {22, "ETHPORT_LIDX_DEVICE_0_PORTONDEVICE_11"},
        {22, "ETHPORT_LIDX_DEVICE_1_PORTONDEVICE_0"},
        {22, "ETHPORT_LIDX_DEVICE_1_PORTONDEVICE_11"},
        // The lines the discovery's reset sequence and bays look up.
        {15, "REG_LOG_LIDX_PP_RESETS"},
        {15, "REG_LOG_LIDX_PP_BUF_MEM_RESETS"},
        {15, "REG_LOG_LIDX_FA_RESETS"},
        {15, "REG_LOG_LIDX_FA_BUF_MEM_RESETS"},
        {15, "REG_LOG_LIDX_PHY_RESETS_PP1"},
        {15, "REG_LOG_LIDX_PHY_RESETS_PP2"},
        {15, "REG_LOG_LIDX_FA_TWS_BUS_RESET"},
        {15, "REG_LOG_LIDX_L_PSU_PPROM_SELECT"},
        {15, "REG_LOG_LIDX_R_PSU_PPROM_SELECT"},
        {15, "REG_LOG_LIDX_PSU_INTR_LEFT_FAN_FAIL"},
        {15, "REG_LOG_LIDX_PSU_INTR_RIGHT_POWER_GOOD"},
        {15, "REG_LOG_LIDX_PSU_INTR_RIGHT_OVER_TEMP"},
        {15, "REG_LOG_LIDX_L_VUB_IN"},
        {15, "REG_LOG_LIDX_R_VUB_HS_BUF_ENABLE"},
        {15, "REG_LOG_LIDX_R_VUB_RESET"},
    };
    for (const auto &[componentClass, name] : both) {
        EXPECT_NE(Named(standard, componentClass, name), nullptr) << name;
        EXPECT_NE(Named(cages, componentClass, name), nullptr) << name;
    }
    for (const std::string name : {"ENVMON_VAR_LIDX_1V65", "ENVMON_VAR_LIDX_TEMP_INTERNAL"})
        EXPECT_NE(Named(standard, 17, name), nullptr) << name;
    EXPECT_NE(Named(standard, 19, "ENVDRV_PHYS_LIDX_LM85"), nullptr);
}

TEST(UdsTemplate, EveryRecordHasItsHeaderAndEveryReferenceResolves)
{
    const udsTemplateSetT *standard = UdsTemplateSetGet(255);
    ASSERT_NE(standard, nullptr);
    std::vector<std::pair<uint32_t, std::vector<const udsTemplateSetT *>>> cases;
    for (const uint32_t type : MAIN_TYPES)
        cases.push_back({type, {UdsTemplateSetGet(type)}});
    // A module's references may name its main board's components.
    for (const uint32_t type : MODULE_TYPES)
        cases.push_back({type, {UdsTemplateSetGet(type), standard}});
    for (const auto &[type, sets] : cases) {
        SCOPED_TRACE(type);
        ASSERT_NE(sets[0], nullptr);
        const auto locals = LocalsOf(sets);
        for (const udsClassGroupT &group : sets[0]->groups) {
            std::set<uint32_t> seen;
            for (const udsTemplateRecordT &record : group.records) {
                const std::string name = NameOf(record);
                SCOPED_TRACE(name);
                ASSERT_GE(record.bytes.size(), 80u);
                EXPECT_EQ(At(record, 0), record.bytes.size());
                EXPECT_EQ(At(record, 12), group.componentClass);
                EXPECT_FALSE(name.empty());
                EXPECT_TRUE(seen.insert(At(record, UDS_TEMPLATE_LOCAL_OFFSET)).second)
                    << "template-local number used twice";
                for (const udsReferenceT &reference : record.references) {
                    ASSERT_LE(reference.offset + 4, record.bytes.size());
                    const uint32_t local = At(record, reference.offset);
                    const auto offered = locals.find(reference.componentClass);
                    EXPECT_TRUE(offered != locals.end() && offered->second.count(local) == 1)
                        << "offset " << reference.offset << " names class "
                        << reference.componentClass << " number " << local;
                }
            }
        }
    }
}

TEST(UdsTemplate, SwitchTablesAndEthernetPortRecordSizes)
{
    for (const uint32_t type : MAIN_TYPES) {
        const udsClassGroupT *tables = Group(SetOf(type), 20);
        ASSERT_NE(tables, nullptr);
        ASSERT_EQ(tables->records.size(), 2u);
        for (const udsTemplateRecordT &record : tables->records)
            EXPECT_EQ(record.bytes.size(), UDS_SWITCH_TABLE_SIZE);
        for (const udsTemplateRecordT &record : Group(SetOf(type), 22)->records)
            EXPECT_EQ(record.bytes.size(), 904u);
    }
    for (const uint32_t type : MODULE_TYPES) {
        const udsClassGroupT *tables = Group(SetOf(type), 20);
        ASSERT_NE(tables, nullptr);
        ASSERT_EQ(tables->records.size(), 1u);
        EXPECT_EQ(tables->records[0].bytes.size(), UDS_SWITCH_TABLE_SIZE);
    }
}

TEST(UdsTemplate, CardLinesAtIndices71To74AndTheCardRecordNamesThem)
{
    const char *lines[] = {"REG_LOG_LIDX_SDCARD_PRESENT", "REG_LOG_LIDX_SDCARD_CHANGED",
                           "REG_LOG_LIDX_SDCARD_CHANGED_RESET",
                           "REG_LOG_LIDX_SDCARD_WRITE_PROTECTED"};
    for (const uint32_t type : {255u, 271u}) {
        SCOPED_TRACE(type);
        const udsTemplateSetT &set = SetOf(type);
        const udsClassGroupT *logical = Group(set, 15);
        ASSERT_NE(logical, nullptr);
        for (uint32_t line = 0; line < 4; ++line) {
            EXPECT_EQ(NameOf(logical->records[71 + line]), lines[line]);
            EXPECT_EQ(Local(set, 15, lines[line]), 71 + line);
        }
        const udsTemplateRecordT *card = Named(set, 6, "SDCARD_LIDX_MAIN");
        ASSERT_NE(card, nullptr);
        ASSERT_EQ(card->bytes.size(), 456u);
        const uint32_t expected[] = {71, 72, 73, 74, 0};
        const uint32_t subRecords[] = {88, 156, 224, 292, 360};
        for (uint32_t at = 0; at < 5; ++at) {
            EXPECT_EQ(At(*card, subRecords[at]), expected[at]);
            EXPECT_EQ(At(*card, 428 + at * 4), expected[at]);
        }
        EXPECT_EQ(At(*card, 420), 36u);
        EXPECT_EQ(At(*card, 448), 1u);
        EXPECT_EQ(At(*card, 452), 1u);
        EXPECT_EQ(At(*Named(set, 4, "CARD_LIDX_SDCARD_SLOT"), 4), 6u);
    }
}

// The storage drivers', SPI driver's and UART service's records, as those
// services read them.
TEST(UdsTemplate, ProcessorRecordsCarryTheDriversConfiguration)
{
    const udsTemplateSetT &set = SetOf(255);
    struct {
        uint32_t componentClass;
        const char *name;
        size_t size;
        std::vector<uint32_t> words;  // from byte 80
    } const cases[] = {
        {2, "NVS_LIDX_MAIN", 100, {20, 1, 0xFE000000, 0x80000, 1}},
        {3,
         "FLASH_LIDX_MAIN",
         156,
         {76, 1, 0xF8000000, 0x02000000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0xFFFFFFFF, 0, 0x40000,
          0x20000, 0}},
        {9, "SPICTL_LIDX_MAIN", 108, {0xFF700000, 0, 166666, 100, 1, 0xFF783000}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const udsTemplateRecordT *record = Named(set, c.componentClass, c.name);
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->bytes.size(), c.size);
        for (uint32_t word = 0; word < c.words.size(); ++word)
            EXPECT_EQ(At(*record, 80 + word * 4), c.words[word]) << word;
    }

    // The serial ports are built when the board is configured, from the
    // board description of that moment, keeping the instance the
    // configuration assigned (here one that is not the channel); a record
    // of another size is refused.
    const udsClassGroupT *uarts = Group(set, 12);
    ASSERT_NE(uarts, nullptr);
    ASSERT_NE(uarts->customiser, nullptr);
    for (udsTemplateRecordT uart : uarts->records) {
        constexpr uint32_t ASSIGNED = 7;
        UtlWirePutU32(uart.bytes.data() + 8, ASSIGNED + At(uart, 20));
        std::vector<uint8_t> built;
        ASSERT_TRUE(uarts->customiser({}, uart, &built));
        ASSERT_EQ(built.size(), 420u);
        EXPECT_EQ(UtlWireGetU32(built.data() + 8), ASSIGNED + At(uart, 20)) << "instance";
        EXPECT_EQ(UtlWireGetU32(built.data() + 20), At(uart, 20));
        EXPECT_EQ(UtlWireGetU32(built.data() + 72), At(uart, 20)) << "channel";
        EXPECT_EQ(UtlWireGetU32(built.data() + 12), 12u);
    }
    udsTemplateRecordT cut = uarts->records[0];
    cut.bytes.resize(100);
    std::vector<uint8_t> built;
    EXPECT_FALSE(uarts->customiser({}, cut, &built));
}

TEST(UdsTemplate, RegisterAndI2cRecordsCarryTheBoardData)
{
    const udsTemplateSetT &set = SetOf(255);
    // A module bay's presence line: bit 0 of the status byte, inverted.
    const udsTemplateRecordT *in = Named(set, 15, "REG_LOG_LIDX_L_VUB_IN");
    ASSERT_NE(in, nullptr);
    ASSERT_EQ(in->bytes.size(), 168u);
    EXPECT_EQ(At(*in, 92), Local(set, 16, "REG_PHYS_LIDX_MODULE_STATUS"));
    EXPECT_EQ(At(*in, 156), 1u);
    EXPECT_EQ(At(*in, 160), 0u);
    EXPECT_EQ(At(*in, 164), 1u);
    const udsTemplateRecordT *status = Named(set, 16, "REG_PHYS_LIDX_MODULE_STATUS");
    ASSERT_NE(status, nullptr);
    ASSERT_EQ(status->bytes.size(), 164u);
    EXPECT_EQ(At(*status, 4), 1u);  // board logic
    EXPECT_EQ(At(*status, 148), 0xFF000040u);
    EXPECT_EQ(At(*status, 152), 8u);

    const udsTemplateRecordT *slow = Named(set, 8, "I2CCTL_LIDX_SLOW");
    ASSERT_NE(slow, nullptr);
    ASSERT_EQ(slow->bytes.size(), 92u);
    EXPECT_EQ(At(*slow, 80), 0x31u);
    EXPECT_EQ(At(*slow, 84), 1u);
    EXPECT_EQ(At(*slow, 88), 27u);
    EXPECT_EQ(At(*Named(set, 8, "I2CCTL_LIDX_FAST"), 84), 2u);

    // The right bay's identity memory: one step on the base multiplexer,
    // then the end entry.
    const udsTemplateRecordT *pprom = Named(set, 11, "I2CDEV_LIDX_VUB_RIGHT_PPROM");
    ASSERT_NE(pprom, nullptr);
    ASSERT_EQ(pprom->bytes.size(), 952u);
    EXPECT_EQ(At(*pprom, 88), Local(set, 8, "I2CCTL_LIDX_SLOW"));
    EXPECT_EQ(At(*pprom, 148), At(*Named(set, 11, "I2CDEV_LIDX_VUB_LEFT_PPROM"), 148));
    EXPECT_NE(At(*pprom, 152), 0u);
    EXPECT_NE(At(*pprom, 152), At(*Named(set, 11, "I2CDEV_LIDX_VUB_LEFT_PPROM"), 152))
        << "each segment has its own switch";
    EXPECT_EQ(At(*pprom, 156), 2u);
    EXPECT_EQ(At(*pprom, 160), 0u);
    EXPECT_EQ(At(*pprom, 172), Local(set, 15, "REG_LOG_LIDX_I2C_BASE_MUX_CTRL"));
    EXPECT_EQ(At(*pprom, 232), 0u);
    EXPECT_EQ(At(*Named(set, 11, "I2CDEV_LIDX_LM85_INST_1"), 152), 0u) << "no route";
}

TEST(UdsTemplate, CageDevicesRoutesAndCarriersOfType271)
{
    const udsTemplateSetT &set = SetOf(271);
    // Cage 6 is the second of group 2: the base multiplexer's transceiver
    // segment, then bit 1 of group 2's multiplexer.
    const udsTemplateRecordT *id = Named(set, 11, "I2CDEV_LIDX_SFP_SID_6");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(At(*id, 172), Local(set, 15, "REG_LOG_LIDX_I2C_BASE_MUX_CTRL"));
    EXPECT_EQ(At(*id, 156), 3u);
    EXPECT_EQ(At(*id, 232 + 20), Local(set, 15, "REG_LOG_LIDX_SFP_MUX_2_SELECT"));
    EXPECT_EQ(At(*id, 232 + 4), 0x2u);
    EXPECT_EQ(At(*id, 312), 0u);
    // The base multiplexer is switched through an expander on this board.
    const udsTemplateRecordT *mux = Named(set, 15, "REG_LOG_LIDX_I2C_BASE_MUX_CTRL");
    ASSERT_NE(mux, nullptr);
    const uint32_t expander = At(*mux, 92);
    EXPECT_EQ(expander, Local(set, 16, "REG_PHYS_LIDX_BASE_MUX_CTRL"));
    const udsTemplateRecordT &physical = Group(set, 16)->records[expander];
    EXPECT_EQ(At(physical, 4), 2u);  // 16-bit expander
    EXPECT_EQ(At(physical, 88), Local(set, 11, "I2CDEV_LIDX_BASE_MUX_CTRL"));

    const udsTemplateRecordT *port = Named(set, 22, "ETHPORT_LIDX_DEVICE_0_PORTONDEVICE_5");
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(At(*port, 20), 6u) << "carrier id";
    EXPECT_EQ(At(*port, 220), 2u) << "SFP cage";
    EXPECT_EQ(At(*port, 232), Local(set, 11, "I2CDEV_LIDX_SFP_SID_6"));
    EXPECT_EQ(At(*port, 300), Local(set, 11, "I2CDEV_LIDX_SFP_PHY_6"));
    EXPECT_EQ(At(*port, 572), Local(set, 15, "REG_LOG_LIDX_XCVR_6_TX_DISABLE"));
    EXPECT_EQ(At(*port, 640), 0xFFFFFFFFu);
    EXPECT_EQ(At(*port, 708), Local(set, 15, "REG_LOG_LIDX_XCVR_6_TX_FAULT"));
    EXPECT_EQ(At(*port, 844), Local(set, 15, "REG_LOG_LIDX_XCVR_6_ABSENT"));
    // The standard board's ports have no cage.
    EXPECT_EQ(At(*Named(SetOf(255), 22, "ETHPORT_LIDX_DEVICE_0_PORTONDEVICE_5"), 220), 0u);
    // The STATUS_A LEDs follow the switch ports' status channel.
    const udsTemplateRecordT *led = Named(set, 14, "LED_LIDX_PORT_24_STATUS_A");
    ASSERT_NE(led, nullptr);
    EXPECT_EQ(led->bytes.size(), 244u);
    EXPECT_EQ(led->bytes[80], 1u);
    EXPECT_EQ(At(*led, 96), 1u);
}

// The 10 Gbit/s modules' two XFP uplink ports: carriers whose ids the
// bay sets (25 and 26 on the left, 27 and 28 on the right); the other
// modules have no ports.
TEST(UdsTemplate, UplinkXfpCarriersOfThe10GigabitModules)
{
    for (const uint32_t type : MODULE_TYPES) {
        SCOPED_TRACE(type);
        const udsTemplateSetT &set = SetOf(type);
        const udsClassGroupT *ports = Group(set, 22);
        if (type != 265 && type != 272) {
            EXPECT_EQ(ports, nullptr);
            continue;
        }
        ASSERT_NE(ports, nullptr);
        EXPECT_EQ(ports->customiser, &UdsModuleCarrierCustomise);
        ASSERT_EQ(ports->records.size(), 2u);
        // The module's packet processor has one port, behind the first
        // cage: its device table lists that one.
        const udsTemplateRecordT *table = Named(set, 20, "DEVTBL_LIDX_UPLINK_PKT_PROC");
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(At(*table, 88), 1u);
        EXPECT_EQ(At(*table, 92), Local(set, 22, "ETHPORT_LIDX_UPLINK_XFP_1"));
        for (uint32_t uplink = 1; uplink <= 2; ++uplink) {
            const udsTemplateRecordT &port = ports->records[uplink - 1];
            const std::string lines = "REG_LOG_LIDX_UPLINK_XCVR_" + std::to_string(uplink) + "_";
            EXPECT_EQ(port.bytes.size(), 904u);
            EXPECT_EQ(NameOf(port), "ETHPORT_LIDX_UPLINK_XFP_" + std::to_string(uplink));
            EXPECT_EQ(At(port, 220), 1u) << "XFP cage";
            const uint32_t expected[10] = {
                Local(set, 11, "I2CDEV_LIDX_UPLINK_XFP_" + std::to_string(uplink)),
                0xFFFFFFFF,
                Local(set, 11, "I2CDEV_LIDX_UPLINK_XCVR_CTRL"),
                Local(set, 15, "REG_LOG_LIDX_UPLINK_XFP_SELECT"),
                0xFFFFFFFF,  // these modules have no port LEDs' enable
                Local(set, 15, lines + "TX_DISABLE"),
                0xFFFFFFFF,
                Local(set, 15, lines + "TX_FAULT"),
                Local(set, 15, lines + "LOS"),
                Local(set, 15, lines + "ABSENT"),
            };
            for (uint32_t at = 0; at < 10; ++at)
                EXPECT_EQ(At(port, 232 + 68 * at), expected[at]) << at;
            EXPECT_NE(expected[0], 0xFFFFFFFFu);
            EXPECT_NE(expected[9], 0xFFFFFFFFu);

            // The carrier id by bay; a record from anything but a module
            // bay, or of another uplink number, is refused.
            std::vector<uint8_t> bay(492, 0);
            UtlWirePutU32(bay.data() + 15 * 4, 12);
            for (const uint32_t side : {0u, 1u}) {
                UtlWirePutU32(bay.data() + 4 * 4, side);
                std::vector<uint8_t> record;
                ASSERT_TRUE(UdsModuleCarrierCustomise(bay, port, &record));
                EXPECT_EQ(UtlWireGetU32(record.data() + 20), 24 + 2 * side + uplink);
                record[20] = port.bytes[20];
                record[21] = port.bytes[21];
                record[22] = port.bytes[22];
                record[23] = port.bytes[23];
                EXPECT_EQ(record, port.bytes) << "nothing else changes";
            }
            UtlWirePutU32(bay.data() + 4 * 4, 2);
            std::vector<uint8_t> record;
            EXPECT_FALSE(UdsModuleCarrierCustomise(bay, port, &record)) << "no third bay";
            UtlWirePutU32(bay.data() + 4 * 4, 0);
            UtlWirePutU32(bay.data() + 15 * 4, 19);
            EXPECT_FALSE(UdsModuleCarrierCustomise(bay, port, &record)) << "a supply's bay";
            UtlWirePutU32(bay.data() + 15 * 4, 12);
            udsTemplateRecordT third = port;
            UtlWirePutU32(third.bytes.data() + 20, 3);
            EXPECT_FALSE(UdsModuleCarrierCustomise(bay, third, &record)) << "no third cage";
        }
    }
}

TEST(UdsTemplate, ModulesPowerSuppliesAndUnknownTypes)
{
    for (const uint32_t type : MODULE_TYPES) {
        SCOPED_TRACE(type);
        const udsTemplateSetT &set = SetOf(type);
        const udsClassGroupT *devices = Group(set, 11);
        ASSERT_NE(devices, nullptr);
        EXPECT_EQ(devices->customiser, &UdsModuleI2cCustomise);
        for (const udsTemplateRecordT &record : devices->records)
            EXPECT_LE(At(record, 88), 1u) << "word 22 selects one of the bay's two lists";
        EXPECT_NE(Named(set, 11, "I2CDEV_LIDX_UPLINK_FABRIC_ADAPTOR"), nullptr);
        EXPECT_NE(Named(set, 11, "I2CDEV_LIDX_UPLINK_ENVT_MONITOR"), nullptr);
        for (const char *name :
             {"REG_LOG_LIDX_UPLINK_ENV_MON_RESET", "REG_LOG_LIDX_UPLINK_PP_RESET",
              "REG_LOG_LIDX_UPLINK_PP_BUF_MEM_RESET", "REG_LOG_LIDX_UPLINK_FA_RESET",
              "REG_LOG_LIDX_UPLINK_FA_BUF_MEM_RESET", "REG_LOG_LIDX_UPLINK_FA_TWS_BUS_RESET",
              "REG_LOG_LIDX_UPLINK_PHY_RESETS"})
            EXPECT_NE(Named(set, 15, name), nullptr) << name;
        const BOOL firstKind = type == 265 || type == 272 ? TRUE : FALSE;
        EXPECT_EQ(Named(set, 15, "REG_LOG_LIDX_UPLINK_PORT_LEDS_ENABLE") != nullptr, !firstKind);
        EXPECT_EQ(Named(set, 15, "REG_LOG_LIDX_UPLINK_FA_HYPERGLINK_LANES") != nullptr,
                  type != 265);
        EXPECT_EQ(Count(set, 8), 0u) << "a module uses its main board's controllers";
    }
    for (const uint32_t type : {212u, 213u, 214u, 253u, 254u, 263u, 264u}) {
        const udsTemplateSetT *set = UdsTemplateSetGet(type);
        ASSERT_NE(set, nullptr) << type;
        EXPECT_TRUE(set->groups.empty()) << type;
    }
    for (const uint32_t type : {0u, 200u, 201u, 239u, 268u, 281u, 0xFFFFFFFFu})
        EXPECT_EQ(UdsTemplateSetGet(type), nullptr) << type;
}

}  // namespace

namespace {

// The LEDs a port record lists (92 the count, 68-byte entries from 96).
std::vector<uint32_t> LedsOf(const udsTemplateRecordT &port)
{
    std::vector<uint32_t> leds;
    for (uint32_t j = 0; j < At(port, 92); ++j)
        leds.push_back(At(port, 96 + 68 * j));
    return leds;
}

TEST(UdsTemplate, PortsListTheirLedsAndTheControllerItsManagementPort)
{
    struct caseT {
        uint32_t type;
        std::vector<std::string> port7;
    };
    for (const caseT &c : {caseT{255, {"LED_LIDX_PORT_7_LINK_ACT", "LED_LIDX_PORT_7_DUP_COLL"}},
                           caseT{271, {"LED_LIDX_PORT_7_STATUS_A"}}}) {
        SCOPED_TRACE(c.type);
        const udsTemplateSetT &set = SetOf(c.type);
        const udsTemplateRecordT *port = Named(set, 22, "ETHPORT_LIDX_DEVICE_0_PORTONDEVICE_6");
        ASSERT_NE(port, nullptr);
        std::vector<uint32_t> expected;
        for (const std::string &name : c.port7)
            expected.push_back(Local(set, 14, name));
        EXPECT_EQ(LedsOf(*port), expected);
        const udsTemplateRecordT *management = Named(set, 22, "ETHPORT_LIDX_MANAGEMENT_PORT");
        ASSERT_NE(management, nullptr);
        EXPECT_EQ(LedsOf(*management),
                  (std::vector<uint32_t>{Local(set, 14, "LED_LIDX_MGMT_PORT_LINK_ACT"),
                                         Local(set, 14, "LED_LIDX_MGMT_PORT_DUP_COLL")}));
        const udsTemplateRecordT *controller = Named(set, 21, "ETHCTL_LIDX_MANAGEMENT_PORT");
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->bytes.size(), 152u);
        EXPECT_EQ(At(*controller, 0), 152u);
        EXPECT_EQ(At(*controller, 80), 0xFF791300u) << "the controller's own fields stay";
        EXPECT_EQ(At(*controller, 92), 1u);
        EXPECT_EQ(At(*controller, 96), At(*management, UDS_TEMPLATE_LOCAL_OFFSET));
    }
}

}  // namespace
