// The tables of monitors: the main board's LM85, an uplink module's monitor
// chip and a power-supply bay's module, and the creation of their devices
// and variables.
#include <array>
#include <cstdio>

#include "envmon_driver.h"
#include "envmon_server_int.h"
#include "uis_interface.h"
#include "utl_wire.h"

static constexpr char utlSourceName_f[] = "envmon_tables";

namespace {

constexpr uint32_t classI2cDevice_f = 11;
constexpr char boardMonitorName_f[] = "I2CDEV_LIDX_LM85_INST_1";
constexpr char uplinkMonitorName_f[] = "I2CDEV_LIDX_UPLINK_ENVT_MONITOR";
constexpr uint32_t mainBoard_f = 0;
constexpr uint32_t noBoard_f = 0xFFFFFFFF;
// A bay record's board id: the board in the bay, or none.
constexpr uint32_t bayRecordBoardIdOffset_f = 112;
// The unit information service's bays of the main board: the power-supply
// bays first, then the two uplink bays.
constexpr uint32_t uplinkBayRecordFirst_f = 2;
constexpr uint32_t uplinkBays_f = 2;

constexpr uint32_t boardInterruptMask_f = 0x8000;
constexpr uint32_t boardDeviceFlagMask_f = 1;
constexpr uint32_t uplinkInterruptMask_f = 64;
constexpr uint32_t uplinkDeviceFlagMask_f = 0;
constexpr uint32_t bayDeviceFlagMask_f = 1;

// Texts cut to this many characters: the uplink prefix and descriptions.
constexpr uint32_t uplinkTextMax_f = 29;

constexpr char textInvalidUplink_f[] = "EnvMon: Invalid VUB specified";
constexpr char textInvalidBayType_f[] = "EnvMon: Invalid hardware type specified";
constexpr char textInvalidBay_f[] = "EnvMon: Invalid PSB specified";
constexpr char uplinkPrefixFormat_f[] = "VUB Bay %u - %s ";

constexpr uint32_t V = ENVMON_KIND_VOLTAGE;
constexpr uint32_t T = ENVMON_KIND_TEMPERATURE;
constexpr uint32_t F = ENVMON_KIND_FAN;
constexpr uint32_t CV = ENVMON_CLASS_VOLTAGE;
constexpr uint32_t CT = ENVMON_CLASS_TEMPERATURE;
constexpr uint32_t CF = ENVMON_CLASS_FAN;

// channel, description, type, unit, index, class, decimals, upper, nominal,
// lower, spare, pulse factor, fan divisor
constexpr envmonVariableDefT boardTable_f[] = {
    {23, "1.65V", V, 0, 1, CV, 3, 1815, 1650, 1485, 0, 0, 0},
    {20, "1.8V", V, 0, 2, CV, 3, 1980, 1800, 1620, 0, 0, 0},
    {22, "2.5V", V, 0, 3, CV, 3, 2750, 2500, 2250, 0, 0, 0},
    {4, "3.3V", V, 0, 4, CV, 3, 3630, 3300, 2970, 0, 0, 0},
    {21, "12V", V, 0, 5, CV, 3, 13200, 12000, 10800, 0, 0, 0},
    {16, "Internal", T, 0, 1, CT, 1, 750, 0, -1270, 0, 0, 0},
    {18, "Ambient", T, 0, 2, CT, 1, 550, 0, -1270, 0, 0, 0},
};

// The uplink table: the description format's %s is the module's prefix; the
// message names the monitor when its creation fails.
struct uplinkEntryT {
    envmonVariableDefT definition;
    const char *failure;
};
constexpr uplinkEntryT uplinkFan_f = {
    {5, "%sFab Adpt", F, 0, 1, CF, 0, 0, 5000, 3500, 0, 2, 2},
    "EnvMon: Unable to create %sFab Adpt Fan monitor"};
constexpr uplinkEntryT uplinkRail25_f = {
    {18, "%s2.5V", V, 0, 3, CV, 3, 2750, 2500, 2250, 0, 0, 0},
    "EnvMon: Unable to create %s2.5V monitor"};
constexpr uplinkEntryT uplinkRail26_f = {
    {18, "%s2.6V", V, 0, 3, CV, 3, 2860, 2600, 2340, 0, 0, 0},
    "EnvMon: Unable to create %s2.6V monitor"};
constexpr uplinkEntryT uplinkTable_f[] = {
    uplinkFan_f,
    {{19, "%s1.65V", V, 0, 1, CV, 3, 1815, 1650, 1485, 0, 0, 0},
     "EnvMon: Unable to create %s1.65V monitor"},
    {{14, "%s1.8V", V, 0, 2, CV, 3, 1980, 1800, 1620, 0, 0, 0},
     "EnvMon: Unable to create %s1.8V monitor"},
    uplinkRail25_f,  // the 2.6 V rail on the types that have it
    {{17, "%s3.3V", V, 0, 4, CV, 3, 3630, 3300, 2970, 0, 0, 0},
     "EnvMon: Unable to create %s3.3V monitor"},
    {{16, "%s5V", V, 0, 5, CV, 3, 5500, 5000, 4500, 0, 0, 0},
     "EnvMon: Unable to create %s5V monitor"},
    {{15, "%s12V", V, 0, 6, CV, 3, 13200, 12000, 10800, 0, 0, 0},
     "EnvMon: Unable to create %s12V monitor"},
    {{0, "%sInternal", T, 0, 1, CT, 1, 750, 0, -1270, 0, 0, 0},
     "EnvMon: Unable to create %sInternal Temp monitor"},
};
constexpr uint32_t uplinkRailRow_f = 3;

constexpr uint32_t uplinkTypes_f[] = {265, 266, 267, 272, 273, 274, 279};
constexpr uint32_t uplinkTypes26_f[] = {265, 272};

// A bay module's variables: PSUs have all three, FOMs the first two.
struct bayEntryT {
    const char *description[2];  // bay 1, bay 2
    uint32_t type;
    uint32_t index;
    uint32_t variableClass;
    const char *failure[2];
};
constexpr bayEntryT psuTable_f[] = {
    {{"Bay 1 PSU Fans", "Bay 2 PSU Fans"}, F, 1, ENVMON_CLASS_BAY_FAN_STATE,
     {"EnvMon: Unable to create Bay 1 PSU Fan monitor",
      "EnvMon: Unable to create Bay 2 PSU Fan monitor"}},
    {{"Bay 1 PSU Temperature", "Bay 2 PSU Temperature"}, T, 2, ENVMON_CLASS_BAY_TEMPERATURE_STATE,
     {"EnvMon: Unable to create Bay 1 PSU Temperature monitor",
      "EnvMon: Unable to create Bay 2 PSU Temperature monitor"}},
    {{"Bay 1 PSU Voltage", "Bay 2 PSU Voltage"}, V, 3, ENVMON_CLASS_PSU_VOLTAGE_STATE,
     {"EnvMon: Unable to create Bay 1 PSU Voltage monitor",
      "EnvMon: Unable to create Bay 2 PSU Voltage monitor"}},
};
constexpr bayEntryT fomTable_f[] = {
    {{"Bay 1 FOM Fans", "Bay 2 FOM Fans"}, F, 1, ENVMON_CLASS_BAY_FAN_STATE,
     {"EnvMon: Unable to create Bay 1 FOM Fan monitor",
      "EnvMon: Unable to create Bay 2 FOM Fan monitor"}},
    {{"Bay 1 FOM Temperature", "Bay 2 FOM Temperature"}, T, 2,
     ENVMON_CLASS_BAY_TEMPERATURE_STATE,
     {"EnvMon: Unable to create Bay 1 FOM Temperature monitor",
      "EnvMon: Unable to create Bay 2 FOM Temperature monitor"}},
};
constexpr uint32_t psuTypes_f[] = {212, 213, 253};
constexpr uint32_t fomTypes_f[] = {214, 254};

// The module's description with its prefix, cut to 29 characters.
std::array<char, uplinkTextMax_f + 1> uplinkText(const char *format, const char *prefix)
{
    std::array<char, uplinkTextMax_f + 1> text{};
    std::snprintf(text.data(), text.size(), format, prefix);
    return text;
}

uint32_t bayIndexOf(uint32_t bayCode) { return bayCode - ENVMON_LOCATION_BAY1; }

// The board id that the main board's bay record holds; noBoard_f when the
// record cannot be read.
uint32_t bayBoardId(uint32_t bayRecord)
{
    uint8_t record[UIS_BAY_RECORD_SIZE] = {};
    if (UisBoardBayGet(mainBoard_f, bayRecord, record) != UIS_STATUS_SUCCESS)
        return noBoard_f;
    return UtlWireGetU32(record + bayRecordBoardIdOffset_f);
}

}  // namespace

BOOL EnvmonBayModuleAnnounce(uint32_t bayCode, uint32_t *boardId)
{
    const uint32_t bay = bayIndexOf(bayCode);
    EnvmonModuleInsertedHookRun(bay);
    *boardId = bayBoardId(bay);
    return *boardId != noBoard_f ? TRUE : FALSE;
}

envmonInstanceT *EnvmonBayMonitorsCreate(uint32_t boardId, uint32_t bayCode, uint32_t moduleType)
{
    const bool psu = EnvmonListed(psuTypes_f, moduleType);
    if (!psu && !EnvmonListed(fomTypes_f, moduleType)) {
        ENVMON_LOG(textInvalidBayType_f);
        return nullptr;
    }
    if (bayCode != ENVMON_LOCATION_BAY1 && bayCode != ENVMON_LOCATION_BAY2) {
        ENVMON_LOG(textInvalidBay_f);
        return nullptr;
    }
    envmonInstanceT *instance =
        EnvmonInstanceCreate(bayCode, psu ? ENVMON_DEVICE_PSU : ENVMON_DEVICE_FOM, 0, 0,
                             bayDeviceFlagMask_f);
    if (instance == nullptr)
        return nullptr;
    const uint32_t bay = bayIndexOf(bayCode);
    const bayEntryT *table = psu ? psuTable_f : fomTable_f;
    const size_t rows = psu ? std::size(psuTable_f) : std::size(fomTable_f);
    for (size_t row = 0; row < rows; ++row) {
        const bayEntryT &entry = table[row];
        const envmonVariableDefT definition = {0, entry.description[bay], entry.type, boardId,
                                          entry.index, entry.variableClass,
                                          ENVMON_DECIMALS_NONE, 0, 0, 0, 0, 0, 0};
        if (EnvmonVariableCreate(instance, definition) == nullptr)
            ENVMON_LOG(entry.failure[bay]);
    }
    EnvmonBayPollTimerStart(bayCode);
    return instance;
}

envmonInstanceT *EnvmonUplinkMonitorsCreate(uint32_t boardId, uint32_t logicalIndex)
{
    uint32_t type = 0;
    if (UisBoardTypeGet(boardId, &type) != UIS_STATUS_SUCCESS)
        return nullptr;
    if (!EnvmonListed(uplinkTypes_f, type)) {
        ENVMON_LOG(textInvalidUplink_f);
        return nullptr;
    }
    envmonInstanceT *instance =
        EnvmonInstanceCreate(ENVMON_LOCATION_UPLINK, ENVMON_DEVICE_UPLINK, logicalIndex,
                             uplinkInterruptMask_f, uplinkDeviceFlagMask_f);
    if (instance == nullptr)
        return nullptr;
    uint32_t firstIndex = UIS_INSTANCE_NONE;
    UisComptIndexByIndexedName(classI2cDevice_f, uplinkMonitorName_f, 0, &firstIndex);
    const uint32_t bayNumber = logicalIndex == firstIndex ? 1 : 2;
    std::array<char, uplinkTextMax_f + 1> prefix{};
    std::snprintf(prefix.data(), prefix.size(), uplinkPrefixFormat_f, bayNumber,
                  UisBoardTypeNameGet(type));
    for (uint32_t row = 0; row < std::size(uplinkTable_f); ++row) {
        const uplinkEntryT &entry = row == uplinkRailRow_f && EnvmonListed(uplinkTypes26_f, type)
                                        ? uplinkRail26_f
                                        : uplinkTable_f[row];
        const auto description = uplinkText(entry.definition.description, prefix.data());
        envmonVariableDefT definition = entry.definition;
        definition.description = description.data();
        definition.unit = boardId;
        if (EnvmonVariableCreate(instance, definition) == nullptr)
            ENVMON_LOG(entry.failure, prefix.data());
    }
    return instance;
}

BOOL EnvmonBoardMonitorsCreate()
{
    if (!EnvmonInstanceListCreate())
        return FALSE;
    uint32_t device = 0;
    envmonInstanceT *board =
        UisComptIndexByName(classI2cDevice_f, boardMonitorName_f, &device) == UIS_STATUS_SUCCESS
            ? EnvmonInstanceCreate(ENVMON_LOCATION_BOARD, ENVMON_DEVICE_LM85, device,
                                   boardInterruptMask_f, boardDeviceFlagMask_f)
            : nullptr;
    if (board == nullptr)
        return FALSE;
    BOOL complete = TRUE;
    for (const envmonVariableDefT &definition : boardTable_f)
        if (EnvmonVariableCreate(board, definition) == nullptr)
            complete = FALSE;
    for (const uint32_t bayCode : {ENVMON_LOCATION_BAY1, ENVMON_LOCATION_BAY2}) {
        const uint32_t moduleType = EnvmonBayModuleTypeRead(bayCode);
        uint32_t boardId = 0;
        if (moduleType != 0 && EnvmonBayModuleAnnounce(bayCode, &boardId) &&
            EnvmonBayMonitorsCreate(boardId, bayCode, moduleType) == nullptr)
            complete = FALSE;
    }
    for (uint32_t bay = 0; bay < uplinkBays_f; ++bay) {
        uint32_t logicalIndex = 0;
        const uint32_t boardId = bayBoardId(uplinkBayRecordFirst_f + bay);
        if (boardId == noBoard_f ||
            UisComptIndexByIndexedName(classI2cDevice_f, uplinkMonitorName_f, bay,
                                       &logicalIndex) != UIS_STATUS_SUCCESS)
            continue;
        if (EnvmonUplinkMonitorsCreate(boardId, logicalIndex) == nullptr)
            complete = FALSE;
    }
    return complete;
}
