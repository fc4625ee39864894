// The bay records of a main board: the two power-supply bays and the two
// expansion-module bays, each with the logical indices of its lines and,
// for a module bay, the I2C route to the bay's bus segment.
#include <array>
#include <cstring>

#include "board_model_layout.h"
#include "i2c_interface.h"
#include "uds_server_int.h"
#include "uis_interface.h"

namespace {

constexpr uint32_t classPciController_f = 7;
constexpr uint32_t classI2cController_f = 8;
constexpr uint32_t classI2cDevice_f = 11;
constexpr uint32_t routeSwitchWord_f = 0;
constexpr uint32_t routeOnWord_f = 1;
constexpr uint32_t routeOffWord_f = 2;
constexpr uint32_t routeRegisterWord_f = 5;
constexpr uint32_t routeNameOffset_f = 28;

constexpr char warningLookup_f[] = "\r\n WARNING: %s of %s not found\r\n\r\n";

struct bayTemplateT {
    uint32_t side;
    uint32_t kind;
    const char *name;
};

// Bays 0 to 3.
constexpr std::array<bayTemplateT, UDS_MAIN_BOARD_BAY_COUNT> bayTemplates_f = {{
    {UDS_BAY_SIDE_LEFT, UDS_BAY_KIND_PSU, "PSU Bay 1"},
    {UDS_BAY_SIDE_RIGHT, UDS_BAY_KIND_PSU, "PSU Bay 2"},
    {UDS_BAY_SIDE_LEFT, UDS_BAY_KIND_MODULE, "VUB Bay 1"},
    {UDS_BAY_SIDE_RIGHT, UDS_BAY_KIND_MODULE, "VUB Bay 2"},
}};

// A word of the bay record and the component it names, by class and by
// name for the left and the right bay.
struct lookupT {
    uint32_t word;
    uint32_t componentClass;
    const char *left;
    const char *right;
};

constexpr lookupT psuLookups_f[] = {
    {UDS_BAY_WORD_PSU_SELECT, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_L_PSU_PPROM_SELECT",
     "REG_LOG_LIDX_R_PSU_PPROM_SELECT"},
    {UDS_BAY_WORD_PSU_FAN_FAIL, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_PSU_INTR_LEFT_FAN_FAIL",
     "REG_LOG_LIDX_PSU_INTR_RIGHT_FAN_FAIL"},
    {UDS_BAY_WORD_PSU_POWER_GOOD, UDS_CLASS_LOGICAL_REGISTER,
     "REG_LOG_LIDX_PSU_INTR_LEFT_POWER_GOOD", "REG_LOG_LIDX_PSU_INTR_RIGHT_POWER_GOOD"},
    {UDS_BAY_WORD_PSU_OVER_TEMP, UDS_CLASS_LOGICAL_REGISTER,
     "REG_LOG_LIDX_PSU_INTR_LEFT_OVER_TEMP", "REG_LOG_LIDX_PSU_INTR_RIGHT_OVER_TEMP"},
};

constexpr lookupT moduleLookups_f[] = {
    {UDS_BAY_WORD_MODULE_PPROM, classI2cDevice_f, "I2CDEV_LIDX_VUB_LEFT_PPROM",
     "I2CDEV_LIDX_VUB_RIGHT_PPROM"},
    {UDS_BAY_WORD_MODULE_PCI, classPciController_f, "PCICTL_LIDX_PCI2_VUBS_PAC2",
     "PCICTL_LIDX_PCI2_VUBS_PAC2"},
    {UDS_BAY_WORD_MODULE_I2C_SLOW, classI2cController_f, "I2CCTL_LIDX_SLOW", "I2CCTL_LIDX_SLOW"},
    {UDS_BAY_WORD_MODULE_I2C_FAST, classI2cController_f, "I2CCTL_LIDX_FAST", "I2CCTL_LIDX_FAST"},
    {UDS_BAY_WORD_MODULE_IN, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_L_VUB_IN",
     "REG_LOG_LIDX_R_VUB_IN"},
    {UDS_BAY_WORD_MODULE_POWER, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_L_VUB_POWER",
     "REG_LOG_LIDX_R_VUB_POWER"},
    {UDS_BAY_WORD_MODULE_READY, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_L_VUB_READY",
     "REG_LOG_LIDX_R_VUB_READY"},
    {UDS_BAY_WORD_MODULE_BUFFERS, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_L_VUB_HS_BUF_ENABLE",
     "REG_LOG_LIDX_R_VUB_HS_BUF_ENABLE"},
    {UDS_BAY_WORD_MODULE_RESET, UDS_CLASS_LOGICAL_REGISTER, "REG_LOG_LIDX_L_VUB_RESET",
     "REG_LOG_LIDX_R_VUB_RESET"},
};

template <size_t count>
BOOL lookupsFill_f(const lookupT (&lookups)[count], const bayTemplateT &bay, udsBytesT *record)
{
    BOOL found = TRUE;
    for (const lookupT &lookup : lookups) {
        const char *name = bay.side == UDS_BAY_SIDE_LEFT ? lookup.left : lookup.right;
        uint32_t index = UDS_NONE;
        if (UisComptIndexByName(lookup.componentClass, name, &index) != UIS_STATUS_SUCCESS) {
            UdsPrint(warningLookup_f, name, bay.name);
            index = UDS_NONE;
            found = FALSE;
        }
        UdsWordPut(record, lookup.word, index);
    }
    return found;
}

// The bay's route list for the module's devices: the steps that switch the
// bay's segment on, then the end entry. The layouts give one route per bay,
// for the first controller; the second list stays empty, and a device on
// the second controller is refused by the customiser.
BOOL routeFill_f(uint32_t type, const bayTemplateT &bay, udsBytesT *record)
{
    const boardLayoutT *layout = BoardLayoutMainGet(type);
    if (layout == nullptr || bay.side >= BOARD_LAYOUT_MODULE_BAYS)
        return FALSE;
    const std::vector<boardLayoutRouteStepT> &steps = layout->bayRoutes[bay.side];
    if (steps.size() >= UDS_BAY_ROUTE_ENTRIES)
        return FALSE;
    BOOL found = TRUE;
    for (uint32_t at = 0; at < steps.size(); ++at) {
        uint8_t *entry = record->data() + UDS_BAY_ROUTES_FIRST_OFFSET + at * I2C_ROUTE_ENTRY_SIZE;
        uint32_t index = UDS_NONE;
        if (!UdsRegisterFind(steps[at].reg.c_str(), &index)) {
            UdsPrint(warningLookup_f, steps[at].reg.c_str(), bay.name);
            found = FALSE;
        }
        UtlWirePutU32(entry + routeSwitchWord_f * 4, steps[at].switchId);
        UtlWirePutU32(entry + routeOnWord_f * 4, steps[at].on);
        UtlWirePutU32(entry + routeOffWord_f * 4, steps[at].off);
        UtlWirePutU32(entry + routeRegisterWord_f * 4, index);
        std::strncpy(reinterpret_cast<char *>(entry + routeNameOffset_f), steps[at].reg.c_str(),
                     I2C_ROUTE_ENTRY_SIZE - routeNameOffset_f - 1);
    }
    return found;
}

BOOL bayRecordBuild_f(const bayTemplateT &bay, uint32_t boardId, uint32_t type, udsBytesT *record)
{
    record->assign(UDS_BAY_RECORD_SIZE, 0);
    UdsWordPut(record, UDS_BAY_WORD_LENGTH, UDS_BAY_RECORD_SIZE);
    UdsWordPut(record, UDS_BAY_WORD_BOARD_ID, boardId);
    UdsWordPut(record, UDS_BAY_WORD_SIDE, bay.side);
    std::strncpy(reinterpret_cast<char *>(record->data() + UDS_BAY_WORD_NAME * 4), bay.name,
                 UDS_BAY_NAME_SIZE - 1);
    UdsWordPut(record, UDS_BAY_WORD_KIND, bay.kind);
    UdsWordPut(record, UDS_BAY_WORD_MAIN_TYPE, type);
    UdsWordPut(record, UDS_BAY_WORD_CURRENT_ID, UDS_NONE);
    UdsWordPut(record, UDS_BAY_WORD_BEFORE_ID, UDS_NONE);
    if (bay.kind == UDS_BAY_KIND_PSU)
        return lookupsFill_f(psuLookups_f, bay, record);
    const BOOL firstVariant = type == UDS_MAIN_TYPE_FIRST_VARIANT ? TRUE : FALSE;
    UdsWordPut(record, UDS_BAY_WORD_MODULE_LANES,
               firstVariant ? UDS_BAY_LANES_HELD : UDS_BAY_LANES_ASSERTED);
    UdsWordPut(record, UDS_BAY_WORD_MODULE_VARIANT,
               firstVariant ? UDS_VARIANT_FIRST : UDS_VARIANT_SECOND);
    const BOOL found = lookupsFill_f(moduleLookups_f, bay, record);
    return routeFill_f(type, bay, record) && found;
}

}  // namespace

std::string UdsBayNameGet(const udsBytesT &bayRecord)
{
    if (bayRecord.size() < (UDS_BAY_WORD_KIND) * 4)
        return {};
    const char *name = reinterpret_cast<const char *>(bayRecord.data() + UDS_BAY_WORD_NAME * 4);
    return std::string(name, strnlen(name, UDS_BAY_NAME_SIZE));
}

BOOL UdsBayRecordsBuild(uint32_t boardId, uint32_t type, std::vector<udsBytesT> *records)
{
    records->assign(UDS_MAIN_BOARD_BAY_COUNT, {});
    BOOL found = TRUE;
    for (uint32_t bay = 0; bay < UDS_MAIN_BOARD_BAY_COUNT; ++bay)
        found = bayRecordBuild_f(bayTemplates_f[bay], boardId, type, &(*records)[bay]) && found;
    return found;
}

BOOL UdsBayRecordRead(uint32_t unit, uint32_t bay, udsBytesT *record)
{
    uint32_t length = 0;
    if (UisValue14Get(unit, bay, &length) != UIS_STATUS_SUCCESS || length < UDS_BAY_RECORD_SIZE ||
        length > UIS_COMPONENT_RECORD_MAX)
        return FALSE;
    record->assign(length, 0);
    return UisBytes13Get(unit, bay, record->data(), length) == UIS_STATUS_SUCCESS ? TRUE : FALSE;
}
