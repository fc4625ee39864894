// The power supply bays table: one row per bay entry of the power supply
// bay class that the unit information service holds for each unit, indexed
// by unit index + 1 and bay number + 1.
#include <cstring>

#include "mib_vek_sysinfo_env.h"
#include "mib_vek_sysinfo_int.h"
#include "utl_wire.h"

namespace {

enum : uint32_t { BAY_UNIT = 1, BAY_NUMBER, BAY_OCCUPANT, BAY_DEVICE_TYPE, BAY_NAME };

// The bay entry's fields.
constexpr uint32_t ENTRY_NUMBER = 16;
constexpr uint32_t ENTRY_CLASS = 60;
constexpr uint32_t ENTRY_NAME = 64;
constexpr uint32_t ENTRY_OCCUPANT = 112;
constexpr uint32_t ENTRY_OCCUPANT_TYPE = 116;
constexpr uint32_t CLASS_POWER_SUPPLY_BAY = 19;
constexpr uint32_t NAME_SIZE = ENTRY_OCCUPANT - ENTRY_NAME;
constexpr uint32_t UNITS_MAX = 64;
constexpr uint32_t BAYS_MAX = 64;
constexpr int32_t EMPTY = -1;
// The board types of power supply devices.
constexpr uint32_t POWER_SUPPLY_TYPES[] = {0xD4, 0xD5, 0xD6, 0xFD, 0xFE, 0x107, 0x108};
constexpr uint32_t DEVICE_TYPE_BRANCH[] = {8, 4, 4, 1, 1};

struct bayRowT {
    uint32_t unit;
    uint32_t number;
    int32_t occupant;
    uint32_t occupantType;
    char name[NAME_SIZE];
};

const envMibBayOpsT bayUnit_f = {UisBoardNext, UisBoardBayCountGet, UisBoardBayGet};
const envMibBayOpsT *bays_f = &bayUnit_f;
bayRowT row_f{};

bool powerSupplyType(uint32_t type)
{
    for (const uint32_t known : POWER_SUPPLY_TYPES)
        if (known == type)
            return true;
    return false;
}

bool rowRead(uint32_t unit, uint32_t bay, bayRowT *row)
{
    uint8_t entry[UIS_BAY_RECORD_SIZE] = {};
    if (bays_f->bayGet(unit, bay, entry) != UIS_STATUS_SUCCESS ||
        UtlWireGetU32(entry + ENTRY_CLASS) != CLASS_POWER_SUPPLY_BAY)
        return false;
    row->unit = unit;
    row->number = UtlWireGetU32(entry + ENTRY_NUMBER);
    row->occupant = static_cast<int32_t>(UtlWireGetU32(entry + ENTRY_OCCUPANT));
    row->occupantType = UtlWireGetU32(entry + ENTRY_OCCUPANT_TYPE);
    const char *name = reinterpret_cast<const char *>(entry + ENTRY_NAME);
    const size_t length = strnlen(name, NAME_SIZE - 1);
    std::memcpy(row->name, name, length);
    row->name[length] = '\0';
    return true;
}

// Offers every bay row of every unit; the chosen one is kept in row_f.
const bayRowT *rowPick(sysinfoPickT *pick)
{
    bayRowT candidate{};
    uint32_t unit = UIS_INSTANCE_NONE;
    for (uint32_t units = 0;
         units < UNITS_MAX && bays_f->boardNext(unit, &unit) == UIS_STATUS_SUCCESS; ++units) {
        uint32_t count = 0;
        if (bays_f->bayCountGet(unit, &count) != UIS_STATUS_SUCCESS)
            continue;
        for (uint32_t bay = 0; bay < count && bay < BAYS_MAX; ++bay) {
            if (!rowRead(unit, bay, &candidate))
                continue;
            const uint32_t index[] = {candidate.unit + 1, candidate.number + 1};
            if (sysinfoPickOffer(pick, index, 2, &row_f))
                row_f = candidate;
        }
    }
    return static_cast<const bayRowT *>(pick->row);
}

}  // namespace

void envMibBayOpsSet(const envMibBayOpsT *ops) { bays_f = ops != nullptr ? ops : &bayUnit_f; }

uint32_t envMibBayGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                      uint32_t mode, snmpValueT *value)
{
    sysinfoPickT pick;
    sysinfoPickStart(&pick, descriptor, binding, mode);
    const bayRowT *row = rowPick(&pick);
    const uint32_t result = sysinfoPickFinish(&pick, descriptor, binding, pduType);
    if (row == nullptr || pduType == SNMP_PDU_SET)
        return row == nullptr ? result : sysinfoColumnSetCheck(descriptor);
    switch (descriptor->tag) {
    case BAY_UNIT:
        sysinfoIntegerSet(value, static_cast<int32_t>(row->unit + 1));
        break;
    case BAY_NUMBER:
        sysinfoIntegerSet(value, static_cast<int32_t>(row->number + 1));
        break;
    case BAY_OCCUPANT:
        sysinfoIntegerSet(value, row->occupant == EMPTY ? 0 : row->occupant + 1);
        break;
    case BAY_DEVICE_TYPE: {
        uint32_t type[SNMP_MIB_OID_MAX];
        uint32_t n = 0;
        for (const uint32_t subId : SYSINFO_E1)
            type[n++] = subId;
        for (const uint32_t subId : DEVICE_TYPE_BRANCH)
            type[n++] = subId;
        const bool known = row->occupant != EMPTY && powerSupplyType(row->occupantType);
        type[n++] = known ? row->occupantType + 1 : 0;
        sysinfoOidSet(value, type, n);
        break;
    }
    default:
        sysinfoStringSet(value, row->name, NAME_SIZE);
        break;
    }
    return SNMP_HANDLER_OK;
}
