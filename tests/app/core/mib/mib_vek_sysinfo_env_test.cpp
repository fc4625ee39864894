// The environment-monitor tables and traps: monitors put on the client's
// list as the service announces them, read through a stand-in of the
// monitoring service, asked through the registry.
#include "hostrec_test.h"

#include <cstring>
#include <map>

#include "env_monitoring_app.h"
#include "log.h"
#include "mib_vek_sysinfo_env.h"
#include "snmp.h"
#include "snmp_trap.h"

namespace {

const mibOidT ENV_OID = mibJoin(E1_OID, {8, 4, 4, 3, 10});
const mibOidT FAN_ENTRY = mibJoin(ENV_OID, {1, 1});
const mibOidT VOLTAGE_ENTRY = mibJoin(ENV_OID, {2, 1});
const mibOidT BAY_DEVICE_ENTRY = mibJoin(ENV_OID, {4, 2, 1});
const mibOidT BAY_ENTRY = mibJoin(ENV_OID, {4, 1, 1});
const mibOidT TRAP_OID = mibJoin(ENV_OID, {5, 0});

constexpr uint32_t VOLTAGE_A = 20;  // unit 0, monitor 1
constexpr uint32_t VOLTAGE_B = 21;  // unit 0, monitor 2
constexpr uint32_t VOLTAGE_C = 22;  // unit 1, monitor 1
constexpr uint32_t FAN = 30;
constexpr uint32_t BAY_DEVICE = 40;

// The service as the test sets it: a reading per monitor (none: the read
// fails), and the monitors whose limits it refuses.
struct serviceT {
    std::map<uint32_t, std::pair<envmonReadingT, BOOL>> readings;
    std::vector<uint32_t> refused;
    std::vector<envmonMonitorT> limits;
};
serviceT service_f;

BOOL readingGet(uint32_t id, envmonReadingT *reading, BOOL *state)
{
    const auto found = service_f.readings.find(id);
    if (found == service_f.readings.end())
        return FALSE;
    if (reading != nullptr)
        *reading = found->second.first;
    *state = found->second.second;
    return TRUE;
}

BOOL limitsSet(envmonMonitorT *record, int32_t *, int32_t *)
{
    if (std::find(service_f.refused.begin(), service_f.refused.end(), record->id) !=
        service_f.refused.end())
        return FALSE;
    service_f.limits.push_back(*record);
    return TRUE;
}

constexpr envMibServiceOpsT standIn_f = {readingGet, limitsSet};

envmonMonitorT monitorOf(uint32_t id, uint32_t kind, uint32_t monitorClass, const char *name,
                         uint32_t unit, uint32_t number, int32_t upper, int32_t lower)
{
    envmonMonitorT monitor;
    monitor.id = id;
    std::snprintf(monitor.name.data(), monitor.name.size(), "%s", name);
    monitor.kind = kind;
    monitor.monitorClass = monitorClass;
    monitor.owner = unit;
    monitor.number = number;
    monitor.decimals = kind == ENVMON_TYPE_VOLTAGE ? 3 : 0;
    monitor.upper = upper;
    monitor.lower = lower;
    return monitor;
}

// The unit information service's bay entries, held here: board, bay number,
// class, occupant and its type, name.
struct bayEntryT {
    uint32_t board;
    uint32_t bay;
    uint32_t bayClass;
    uint32_t occupant;
    uint32_t occupantType;
    const char *name;
};
const bayEntryT BAY_ENTRIES[] = {
    {0, 0, 19, 5, 0xD5, "PSU bay 1"},
    {0, 1, 19, 0xFFFFFFFF, 0, "PSU bay 2"},
    {0, 2, 7, 6, 0x10, "Uplink bay"},
    {1, 0, 19, 9, 0x99, "Expansion PSU"},
};

void wordPut(uint8_t *at, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(word >> (24 - 8 * i));
}

uisStatusT boardNext(uint32_t board, uint32_t *next)
{
    if (board != UIS_INSTANCE_NONE && board >= 1)
        return UIS_STATUS_OUT_OF_RANGE;
    *next = board == UIS_INSTANCE_NONE ? 0 : board + 1;
    return UIS_STATUS_SUCCESS;
}

uisStatusT bayCountGet(uint32_t board, uint32_t *count)
{
    *count = 0;
    for (const bayEntryT &entry : BAY_ENTRIES)
        *count += entry.board == board ? 1 : 0;
    return UIS_STATUS_SUCCESS;
}

uisStatusT bayGet(uint32_t board, uint32_t bay, void *buffer)
{
    for (const bayEntryT &entry : BAY_ENTRIES) {
        if (entry.board != board || entry.bay != bay)
            continue;
        auto *bytes = static_cast<uint8_t *>(buffer);
        std::memset(bytes, 0, UIS_BAY_RECORD_SIZE);
        wordPut(bytes + 16, entry.bay);
        wordPut(bytes + 60, entry.bayClass);
        std::memcpy(bytes + 64, entry.name, std::strlen(entry.name));
        wordPut(bytes + 112, entry.occupant);
        wordPut(bytes + 116, entry.occupantType);
        return UIS_STATUS_SUCCESS;
    }
    return UIS_STATUS_NOT_FOUND;
}

constexpr envMibBayOpsT bayStandIn_f = {boardNext, bayCountGet, bayGet};

class envMibTest : public hostrecTest {
protected:
    void SetUp() override
    {
        hostrecTest::SetUp();
        // The registry's start-up order ends with these tables; a second
        // registration of the same table changes nothing.
        snmpMibObjectsRegister(mibSysinfoEnvObjects_g);
        envmonStateReset();
        service_f = {};
        envMibServiceOpsSet(&standIn_f);
        const envmonMonitorT monitors[] = {
            monitorOf(VOLTAGE_C, ENVMON_TYPE_VOLTAGE, 3, "3.3V uplink", 1, 1, 3600, 3000),
            monitorOf(VOLTAGE_A, ENVMON_TYPE_VOLTAGE, 3, "3.3V main", 0, 1, 3600, 3000),
            monitorOf(VOLTAGE_B, ENVMON_TYPE_VOLTAGE, 3, "5V main", 0, 2, 5500, 4500),
            monitorOf(FAN, ENVMON_TYPE_FAN, 5, "Fan 1", 0, 1, 0, 2000),
            monitorOf(BAY_DEVICE, ENVMON_TYPE_BAY1, 1, "PSU temperature", 0, 1, 0, 0),
        };
        for (const envmonMonitorT &monitor : monitors)
            envmonMonitorAddedHandle(0, &monitor);
        logRecordedTake();
        snmpTrapRecordedTake();
    }
    void TearDown() override
    {
        envMibServiceOpsSet(nullptr);
        envMibBayOpsSet(nullptr);
        envmonStateReset();
    }

    static void Status(uint32_t id, uint32_t raised, int32_t value = 0)
    {
        envmonEventT event;
        event.id = id;
        event.flag = raised;
        event.reading = {1, 3, value};
        envmonMonitorStatusHandle(0, &event);
    }
};

// Rows are ordered by unit index + 1 and monitor id, whatever the list's order.
TEST_F(envMibTest, VoltageTableWalksByUnitThenMonitor)
{
    std::vector<mibOidT> instances;
    std::vector<std::string> names;
    for (const snmpVarBindT &binding : Walk(mibJoin(VOLTAGE_ENTRY, {3}))) {
        instances.push_back(Instance(binding, mibJoin(VOLTAGE_ENTRY, {3})));
        names.push_back(mibOctets(binding.value));
    }
    EXPECT_EQ(instances, (std::vector<mibOidT>{{1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(names, (std::vector<std::string>{"3.3V main", "5V main", "3.3V uplink"}));

    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(VOLTAGE_ENTRY, {5, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE) << "both indexes are needed";
    ASSERT_EQ(Get(mibJoin(FAN_ENTRY, {5, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 2000);
}

// The current value and status are read at every request; a failed read
// answers the last value and an alarm status.
TEST_F(envMibTest, CurrentValueAndStatusAreReadLive)
{
    service_f.readings[VOLTAGE_A] = {{1, 3, 3312}, TRUE};
    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(VOLTAGE_ENTRY, {4, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 3312);
    EXPECT_STREQ(envmonRecordFind(VOLTAGE_A)->currentText, "3.312");
    ASSERT_EQ(Get(mibJoin(VOLTAGE_ENTRY, {7, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 2);

    service_f.readings[VOLTAGE_A].second = FALSE;
    ASSERT_EQ(Get(mibJoin(VOLTAGE_ENTRY, {7, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 1) << "an alarm";

    service_f.readings.clear();
    ASSERT_EQ(Get(mibJoin(VOLTAGE_ENTRY, {4, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 3312);
    EXPECT_STREQ(envmonRecordFind(VOLTAGE_A)->currentText, "Error");
    ASSERT_EQ(Get(mibJoin(VOLTAGE_ENTRY, {7, 1, 1}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, 1) << "a failed read answers as an alarm";
}

// Thresholds must be positive and keep the upper above the lower; the
// service has the last word, and an accepted change is stored, logged and
// marked for the configuration.
TEST_F(envMibTest, ThresholdWrites)
{
    struct caseT {
        mibOidT name;
        snmpValueT value;
        uint32_t status;
    };
    const caseT refusals[] = {
        {mibJoin(FAN_ENTRY, {5, 1, 1}), mibIntegerValue(0), SNMP_ERR_WRONG_VALUE},
        {mibJoin(FAN_ENTRY, {5, 1, 1}), mibIntegerValue(-5), SNMP_ERR_WRONG_VALUE},
        {mibJoin(FAN_ENTRY, {5, 1, 1}), mibOctetsValue("1"), SNMP_ERR_WRONG_TYPE},
        {mibJoin(VOLTAGE_ENTRY, {5, 1, 1}), mibIntegerValue(2900), SNMP_ERR_WRONG_VALUE},
        {mibJoin(VOLTAGE_ENTRY, {6, 1, 1}), mibIntegerValue(3600), SNMP_ERR_WRONG_VALUE},
        {mibJoin(VOLTAGE_ENTRY, {3, 1, 1}), mibOctetsValue("x"), SNMP_ERR_NOT_WRITABLE},
    };
    for (const caseT &c : refusals) {
        SCOPED_TRACE(&c - refusals);
        snmpVarBindT binding = mibBinding(c.name);
        EXPECT_EQ(mibSet(&binding, c.value), c.status);
    }
    EXPECT_TRUE(service_f.limits.empty());

    service_f.refused.push_back(VOLTAGE_B);
    snmpVarBindT binding = mibBinding(mibJoin(VOLTAGE_ENTRY, {6, 1, 2}));
    EXPECT_EQ(mibSet(&binding, mibIntegerValue(4600)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(envmonRecordFind(VOLTAGE_B)->lowerThreshold, 4500);

    binding = mibBinding(mibJoin(VOLTAGE_ENTRY, {6, 1, 1}));
    ASSERT_EQ(mibSet(&binding, mibIntegerValue(3100)), SNMP_ERR_NONE);
    ASSERT_EQ(service_f.limits.size(), 1u);
    EXPECT_EQ(service_f.limits[0].upper, 3600);
    EXPECT_EQ(service_f.limits[0].lower, 3100);
    const envmonRecordT *record = envmonRecordFind(VOLTAGE_A);
    EXPECT_EQ(record->lowerThreshold, 3100);
    EXPECT_STREQ(record->lowerText, "3.100");
    EXPECT_EQ(record->thresholdsChanged, 1u);
    std::vector<std::string> texts;
    for (const logRecordedT &log : logRecordedTake())
        texts.push_back(log.text);
    EXPECT_EQ(texts, std::vector<std::string>{
                         "System environment monitor lower threshold set: Desc=3.3V main, "
                         "Lower=3.100"});
}

// Power supply bays are the bay entries of their class on every unit; an
// occupant shows its instance + 1 and, when it is a power supply, its type.
TEST_F(envMibTest, PowerSupplyBaysFromTheUnitInformation)
{
    envMibBayOpsSet(&bayStandIn_f);
    std::vector<mibOidT> instances;
    for (const snmpVarBindT &binding : Walk(mibJoin(BAY_ENTRY, {5})))
        instances.push_back(Instance(binding, mibJoin(BAY_ENTRY, {5})));
    EXPECT_EQ(instances, (std::vector<mibOidT>{{1, 1}, {1, 2}, {2, 1}}));

    struct caseT {
        mibOidT instance;
        int32_t occupant;
        uint32_t type;
        std::string name;
    };
    const caseT cases[] = {
        {{1, 1}, 6, 0xD5 + 1, "PSU bay 1"},
        {{1, 2}, 0, 0, "PSU bay 2"},
        {{2, 1}, 10, 0, "Expansion PSU"},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.name);
        snmpVarBindT binding;
        ASSERT_EQ(Get(mibJoin(mibJoin(BAY_ENTRY, {3}), c.instance), &binding), SNMP_ERR_NONE);
        EXPECT_EQ(binding.value.u.integer, c.occupant);
        ASSERT_EQ(Get(mibJoin(mibJoin(BAY_ENTRY, {4}), c.instance), &binding), SNMP_ERR_NONE);
        EXPECT_EQ(mibOidValue(binding.value), mibJoin(E1_OID, {8, 4, 4, 1, 1, c.type}));
        ASSERT_EQ(Get(mibJoin(mibJoin(BAY_ENTRY, {5}), c.instance), &binding), SNMP_ERR_NONE);
        EXPECT_EQ(mibOctets(binding.value), c.name);
    }
    snmpVarBindT binding;
    ASSERT_EQ(Get(mibJoin(BAY_ENTRY, {5, 1, 3}), &binding), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE) << "another class of bay";

    envMibBayOpsSet(nullptr);
    EXPECT_TRUE(Walk(mibJoin(BAY_ENTRY, {1})).empty()) << "no service, no bays";
}

// A voltage failure traps with six bindings, a bay device back to normal
// with four; each binding names its column and the row's instance.
TEST_F(envMibTest, TrapsCarryTheRowsColumns)
{
    Status(VOLTAGE_A, 1, 3712);
    Status(BAY_DEVICE, 0);
    const std::vector<snmpTrapRecordT> traps = snmpTrapRecordedTake();
    ASSERT_EQ(traps.size(), 2u);

    const snmpTrapRecordT &voltage = traps[0];
    EXPECT_EQ(mibOidT(voltage.trap.subIds, voltage.trap.subIds + voltage.trap.count), TRAP_OID);
    EXPECT_EQ(voltage.number, 3u);
    ASSERT_EQ(voltage.bindings.size(), 6u);
    const uint32_t voltageColumns[] = {1, 2, 3, 5, 6, 4};
    const int32_t voltageValues[] = {1, 1, 0, 3600, 3000, 3712};
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const snmpNotifyBindT &binding = voltage.bindings[i];
        EXPECT_EQ(mibOidT(binding.name.subIds, binding.name.subIds + binding.name.count),
                  mibJoin(VOLTAGE_ENTRY, {voltageColumns[i], 1, 1}));
        if (voltageColumns[i] == 3)
            EXPECT_EQ(std::string(voltage.strings[i].begin(), voltage.strings[i].end()),
                      "3.3V main");
        else
            EXPECT_EQ(binding.value.u.integer, voltageValues[i]);
    }

    const snmpTrapRecordT &bay = traps[1];
    EXPECT_EQ(bay.number, 8u);
    ASSERT_EQ(bay.bindings.size(), 4u);
    for (uint32_t column = 1; column <= 4; ++column) {
        const snmpNotifyBindT &binding = bay.bindings[column - 1];
        EXPECT_EQ(mibOidT(binding.name.subIds, binding.name.subIds + binding.name.count),
                  mibJoin(BAY_DEVICE_ENTRY, {column, 1, 1}));
    }
    EXPECT_EQ(bay.bindings[2].value.u.integer, 2) << "a bay's temperature state";

    envmonMonitorDeletedHandle(0, FAN);
    envmonRecordT gone{};
    gone.handle = FAN;
    EXPECT_EQ(envTrapSend(&gone, 1), 1u);
    EXPECT_TRUE(snmpTrapRecordedTake().empty());
}

}  // namespace
