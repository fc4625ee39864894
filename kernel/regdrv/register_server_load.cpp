// Loading the registers from the unit information service: the components
// of class 16 (physical) and 15 (logical) that are added but not loaded yet,
// at start-up and whenever components of the class are added.
//
// Logical register record (class 15, 168 bytes), big-endian words at:
//   80 access   92 physical index   152 hold time (us)   156 width
//   160 shift   164 invert
// Physical register record (class 16, 164 bytes):
//   4 kind   80 to 147 the 17 device parameter words   148 address
//   152 access width   156 configuration   160 initial value
// A register's index is its component's instance number.
#include <array>

#include "register_server_int.h"
#include "uis_interface.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t logicalRecordSize_f = 168;
constexpr uint32_t logicalAccess_f = 80;
constexpr uint32_t logicalPhysical_f = 92;
constexpr uint32_t logicalHoldTime_f = 152;
constexpr uint32_t logicalWidth_f = 156;
constexpr uint32_t logicalShift_f = 160;
constexpr uint32_t logicalInvert_f = 164;

constexpr uint32_t physicalRecordSize_f = 164;
constexpr uint32_t physicalKind_f = 4;
constexpr uint32_t physicalDevice_f = 80;
constexpr uint32_t physicalAddress_f = 148;
constexpr uint32_t physicalAccessWidth_f = 152;
constexpr uint32_t physicalConfiguration_f = 156;
constexpr uint32_t physicalInitial_f = 160;

constexpr uint32_t recordSizeMax_f = logicalRecordSize_f;
using recordT = std::array<uint8_t, recordSizeMax_f>;

constexpr uint32_t wordBits_f = 32;

// Adds a logical register from its record. One whose field does not fit a
// word is kept, so that it reads as known, but refuses every access.
BOOL logicalLoad(uint32_t instance, const recordT &record)
{
    regLogicalT logical{};
    logical.index = instance;
    logical.access = UtlWireGetU32(record.data() + logicalAccess_f);
    logical.physicalIndex = UtlWireGetU32(record.data() + logicalPhysical_f);
    logical.holdTime = UtlWireGetU32(record.data() + logicalHoldTime_f);
    logical.width = UtlWireGetU32(record.data() + logicalWidth_f);
    logical.shift = UtlWireGetU32(record.data() + logicalShift_f);
    logical.invert = UtlWireGetU32(record.data() + logicalInvert_f);
    logical.usable = logical.width != 0 && logical.width <= wordBits_f &&
                             logical.shift < wordBits_f &&
                             logical.shift + logical.width <= wordBits_f
                         ? TRUE
                         : FALSE;
    if (!RegisterLock())
        return FALSE;
    RegisterLogicalAdd(logical);
    RegisterUnlock();
    return TRUE;
}

// Adds a physical register from its record and starts it when its kind has
// a start-up. One that an earlier pass added but could not start (its
// component is still not loaded) is started again.
BOOL physicalLoad(uint32_t instance, const recordT &record)
{
    regPhysicalT physical{};
    physical.index = instance;
    physical.kind = UtlWireGetU32(record.data() + physicalKind_f);
    if (physical.kind >= REGISTER_KIND_COUNT)
        physical.kind = REGISTER_KIND_NONE;
    physical.operations = RegisterKindOpsGet(physical.kind);
    for (uint32_t word = 0; word < REGISTER_DEVICE_WORDS; ++word)
        physical.device[word] = UtlWireGetU32(record.data() + physicalDevice_f + word * 4);
    physical.address = UtlWireGetU32(record.data() + physicalAddress_f);
    physical.accessWidth = UtlWireGetU32(record.data() + physicalAccessWidth_f);
    physical.configuration = UtlWireGetU32(record.data() + physicalConfiguration_f);
    physical.shadow = UtlWireGetU32(record.data() + physicalInitial_f);
    physical.readValue = physical.shadow;
    if (!RegisterLock())
        return FALSE;
    RegisterPhysicalAdd(physical);
    regPhysicalT *kept = RegisterPhysicalFind(instance);
    RegisterUnlock();
    if (kept != nullptr && kept->operations->Startup != nullptr)
        return kept->operations->Startup(kept) == REGISTER_STATUS_SUCCESS ? TRUE : FALSE;
    return TRUE;
}

void notified(uint32_t componentClass, uint32_t kind, void *)
{
    if (kind == UIS_NOTIFY_ADDED)
        RegisterClassLoad(componentClass);
}

}  // namespace

void RegisterClassLoad(uint32_t componentClass)
{
    const BOOL logical = componentClass == REGISTER_CLASS_LOGICAL ? TRUE : FALSE;
    if (!logical && componentClass != REGISTER_CLASS_PHYSICAL)
        return;
    const uint32_t size = logical ? logicalRecordSize_f : physicalRecordSize_f;
    uint32_t instance = UIS_INSTANCE_NONE;
    while (UisInfoLengthGet(componentClass, instance, &instance) == UIS_STATUS_SUCCESS) {
        if (!UisComptValueIs(componentClass, instance, UIS_STATE_ADDED))
            continue;
        recordT record{};
        if (UisComptGetConfig(componentClass, instance, record.data(), size) != UIS_STATUS_SUCCESS)
            return;
        // A component that could not be loaded (an expander that did not
        // answer its start-up) stays added for the next pass, and the
        // components after it are loaded all the same.
        if (!(logical ? logicalLoad(instance, record) : physicalLoad(instance, record)))
            continue;
        if (UisOp38(componentClass, instance, UIS_STATE_LOADED) != UIS_STATUS_SUCCESS)
            return;
    }
}

BOOL RegisterNotifyRegister()
{
    return UisNotifyRegister(REGISTER_CLASS_PHYSICAL, notified, nullptr) &&
                   UisNotifyRegister(REGISTER_CLASS_LOGICAL, notified, nullptr)
               ? TRUE
               : FALSE;
}
