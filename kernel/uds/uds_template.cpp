// The template sets of the board types: the standard main board (types
// 255, 270, 280), the main board with transceiver cages (271), the
// expansion modules and the power supplies, each built once from the board
// data (board_model_layout.h) and the record layouts of its classes, and
// the writing of template records.
#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "uds_template_int.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t lengthOffset_f = 0;
constexpr uint32_t classOffset_f = 12;

constexpr uint32_t packetProcessors_f = 2;
constexpr uint32_t modulePacketProcessors_f = 1;

constexpr uint32_t mainTypes_f[] = {255, 270, 280};
constexpr uint32_t cagesType_f = 271;
// Power supplies: the types of board class 19.
constexpr uint32_t powerSupplyTypes_f[] = {212, 213, 214, 253, 254, 263, 264};

// The range of board types a module's board data may exist for.
constexpr uint32_t moduleTypeFirst_f = 201;
constexpr uint32_t moduleTypeLast_f = 280;

const udsClassGroupT emptyGroup_f{};

// A set whose board data could not be turned into records is no set.
const udsTemplateSetT *checked(const udsTemplateSetT &set, BOOL built)
{
    return built ? &set : nullptr;
}

BOOL mainSetBuild(uint32_t type, udsTemplateSetT *set)
{
    const boardLayoutT *layout = BoardLayoutMainGet(type);
    if (layout == nullptr)
        return FALSE;
    const BOOL cages = type == cagesType_f ? TRUE : FALSE;
    if (!UdsTemplateLayoutGroupsAdd(*layout, nullptr, set))
        return FALSE;
    // The groups below refer to the board data's components by name; the
    // copies keep them while the set grows.
    const udsClassGroupT devices = UdsTemplateGroupOf(*set, UDS_TEMPLATE_CLASS_I2C_DEVICE);
    const udsClassGroupT logical = UdsTemplateGroupOf(*set, UDS_TEMPLATE_CLASS_LOGICAL_REGISTER);
    UdsTemplateProcessorGroupsAdd(logical, set);
    UdsTemplateLedGroupAdd(cages, logical, set);
    if (!cages)
        UdsTemplateEnvironmentGroupsAdd(devices, set);
    UdsTemplateSwitchTableGroupAdd(packetProcessors_f, FALSE, set);
    UdsTemplateEthernetGroupsAdd(cages, devices, logical, set);
    UdsTemplatePortLedsAdd(set);
    std::stable_sort(set->groups.begin(), set->groups.end(),
                     [](const udsClassGroupT &left, const udsClassGroupT &right) {
                         return left.componentClass < right.componentClass;
                     });
    return TRUE;
}

BOOL moduleSetBuild(uint32_t type, udsTemplateSetT *set)
{
    const boardLayoutT *layout = BoardLayoutModuleGet(type);
    if (layout == nullptr || !UdsTemplateLayoutGroupsAdd(*layout, UdsModuleI2cCustomise, set))
        return FALSE;
    UdsTemplateSwitchTableGroupAdd(modulePacketProcessors_f, TRUE, set);
    // The copies keep the names while the set grows.
    const udsClassGroupT devices = UdsTemplateGroupOf(*set, UDS_TEMPLATE_CLASS_I2C_DEVICE);
    const udsClassGroupT logical = UdsTemplateGroupOf(*set, UDS_TEMPLATE_CLASS_LOGICAL_REGISTER);
    UdsTemplateUplinkPortsAdd(devices, logical, set);
    return TRUE;
}

template <size_t count>
BOOL listed(const uint32_t (&types)[count], uint32_t type)
{
    return std::find(std::begin(types), std::end(types), type) != std::end(types) ? TRUE : FALSE;
}

}  // namespace

void UdsRecordHeaderWrite(uint8_t *record, uint32_t size, uint32_t instance,
                          uint32_t componentClass, const std::string &name, uint32_t nameEnd)
{
    if (size < classOffset_f + 4)
        return;
    UtlWirePutU32(record + lengthOffset_f, size);
    UtlWirePutU32(record + UDS_TEMPLATE_INSTANCE_OFFSET, instance);
    UtlWirePutU32(record + classOffset_f, componentClass);
    const uint32_t limit = std::min(nameEnd, size);
    if (UDS_TEMPLATE_NAME_OFFSET >= limit)
        return;
    const size_t copied = std::min<size_t>(name.size(), limit - UDS_TEMPLATE_NAME_OFFSET - 1);
    std::memcpy(record + UDS_TEMPLATE_NAME_OFFSET, name.data(), copied);
    std::fill(record + UDS_TEMPLATE_NAME_OFFSET + copied, record + limit, 0);
}

udsTemplateRecordT UdsTemplateRecordStart(uint32_t length, uint32_t componentClass,
                                          uint32_t localNumber, const std::string &name,
                                          uint32_t nameEnd)
{
    udsTemplateRecordT record;
    record.bytes.assign(length, 0);
    // The instance is written when the record is recorded.
    UdsRecordHeaderWrite(record.bytes.data(), length, 0, componentClass, name, nameEnd);
    UdsTemplateWordPut(&record, UDS_TEMPLATE_LOCAL_OFFSET, localNumber);
    return record;
}

void UdsTemplateWordPut(udsTemplateRecordT *record, uint32_t offset, uint32_t value)
{
    if (offset + 4 <= record->bytes.size())
        UtlWirePutU32(record->bytes.data() + offset, value);
}

void UdsTemplateReferencePut(udsTemplateRecordT *record, uint32_t offset, uint32_t componentClass,
                             uint32_t localNumber)
{
    UdsTemplateWordPut(record, offset, localNumber);
    if (localNumber != UDS_TEMPLATE_NONE)
        record->references.push_back({offset, componentClass});
}

void UdsTemplateTextPut(udsTemplateRecordT *record, uint32_t offset, const std::string &text,
                        uint32_t end)
{
    const uint32_t limit = std::min<uint32_t>(end, static_cast<uint32_t>(record->bytes.size()));
    if (offset >= limit)
        return;
    const size_t copied = std::min<size_t>(text.size(), limit - offset - 1);
    std::memcpy(record->bytes.data() + offset, text.data(), copied);
    std::fill(record->bytes.begin() + offset + copied, record->bytes.begin() + limit, 0);
}

uint32_t UdsTemplateLocalFind(const udsClassGroupT &group, const std::string &name)
{
    for (const udsTemplateRecordT &record : group.records) {
        if (record.bytes.size() <= UDS_TEMPLATE_NAME_OFFSET)
            continue;
        const char *stored =
            reinterpret_cast<const char *>(record.bytes.data() + UDS_TEMPLATE_NAME_OFFSET);
        const size_t room = record.bytes.size() - UDS_TEMPLATE_NAME_OFFSET;
        if (name == std::string_view(stored, strnlen(stored, room)))
            return UtlWireGetU32(record.bytes.data() + UDS_TEMPLATE_LOCAL_OFFSET);
    }
    return UDS_TEMPLATE_NONE;
}

const udsClassGroupT &UdsTemplateGroupOf(const udsTemplateSetT &set, uint32_t componentClass)
{
    for (const udsClassGroupT &group : set.groups)
        if (group.componentClass == componentClass)
            return group;
    return emptyGroup_f;
}

const udsTemplateSetT *UdsTemplateSetGet(uint32_t boardType)
{
    // Each set is built on first use and kept for the life of the image.
    if (listed(mainTypes_f, boardType)) {
        static udsTemplateSetT standard;
        static const BOOL built = mainSetBuild(mainTypes_f[0], &standard);
        return checked(standard, built);
    }
    if (boardType == cagesType_f) {
        static udsTemplateSetT cages;
        static const BOOL built = mainSetBuild(cagesType_f, &cages);
        return checked(cages, built);
    }
    if (listed(powerSupplyTypes_f, boardType)) {
        // A power supply brings no components of its own: its sensors are
        // the main board's driver channels.
        static const udsTemplateSetT powerSupply{};
        return &powerSupply;
    }
    static const std::map<uint32_t, udsTemplateSetT> modules = [] {
        std::map<uint32_t, udsTemplateSetT> built;
        for (uint32_t type = moduleTypeFirst_f; type <= moduleTypeLast_f; ++type) {
            udsTemplateSetT set;
            if (moduleSetBuild(type, &set))
                built.emplace(type, std::move(set));
        }
        return built;
    }();
    const auto module = modules.find(boardType);
    return module != modules.end() ? &module->second : nullptr;
}
