// The monitored devices (instances), sorted by Device Id, and each device's
// variables, sorted by id: their creation and destruction.
//
// A new device takes the smallest Device Id that no device holds, so that a
// bay emptied and filled again any number of times always finds one. A new
// variable takes the next id of the run from one counter: an id once handed
// out is never handed out again, not even after its device went.
#include <cstdio>
#include <cstring>
#include <new>

#include "envmon_server_int.h"
#include "svr_timer.h"

static constexpr char utlSourceName_f[] = "envmon_model";

namespace {

constexpr uint64_t clearTimerMs_f = 10000;
constexpr uint32_t variableIdLast_f = 0xFFFFFFFF;

constexpr char textInstanceFailed_f[] = "EnvMon: Unable to create instance. Device Id=%u Loc=%u";
constexpr char textVariableFailed_f[] = "EnvMon: Unable to create variable. Desc=%s";

utlContainerT *instances_f = nullptr;
uint32_t nextVariableId_f = 1;

uint32_t deviceIdCompare(const void *item, const void *other)
{
    const uint8_t first = static_cast<const envmonInstanceT *>(item)->deviceId;
    const uint8_t second = static_cast<const envmonInstanceT *>(other)->deviceId;
    return first > second ? UTL_COMPARE_GREATER
                          : first == second ? UTL_COMPARE_EQUAL : UTL_COMPARE_LESS;
}

// The smallest Device Id no device holds (the list is in Device Id order),
// 0 when all are taken.
uint8_t deviceIdFree()
{
    uint32_t candidate = 1;
    EnvmonInstancesEach([&candidate](envmonInstanceT *instance) {
        if (instance->deviceId == candidate)
            ++candidate;
    });
    return candidate <= ENVMON_DEVICE_ID_MAX ? static_cast<uint8_t>(candidate) : 0;
}

bool limitTextsMake(envmonVariableT *variable)
{
    if (!EnvmonVariableReads(variable))
        return true;
    const uint32_t decimals = variable->decimals;
    return EnvmonValueTextMake(variable->upper, decimals, &variable->upperText) &&
           EnvmonValueTextMake(variable->nominal, decimals, &variable->nominalText) &&
           EnvmonValueTextMake(variable->lower, decimals, &variable->lowerText) &&
           EnvmonValueTextMake(variable->spare, decimals, &variable->spareText);
}

bool definitionAccepted(const envmonInstanceT *instance, const envmonVariableDefT &definition)
{
    // A fan's speed divides by its pulse factor: a fan reading without one
    // could never be read. The bays' fan states carry none and read none.
    return instance != nullptr && instance->variables != nullptr && definition.description != nullptr &&
           std::strlen(definition.description) <= ENVMON_DESCRIPTION_MAX &&
           nextVariableId_f != variableIdLast_f &&
           EnvmonVariableCount() < ENVMON_MONITORS_MAX &&
           !(definition.variableClass == ENVMON_CLASS_FAN && definition.pulseFactor == 0);
}

envmonVariableT *variableMake(envmonInstanceT *instance, const envmonVariableDefT &definition)
{
    auto *variable = new (std::nothrow) envmonVariableT;
    if (variable == nullptr)
        return nullptr;
    variable->type = definition.type;
    variable->unit = definition.unit;
    variable->index = definition.index;
    variable->channel = definition.channel;
    std::snprintf(variable->description.data(), variable->description.size(), "%s",
                  definition.description);
    variable->variableClass = definition.variableClass;
    variable->decimals = definition.decimals;
    variable->upper = definition.upper;
    variable->lower = definition.lower;
    variable->spare = definition.spare;
    variable->nominal = definition.nominal;
    variable->pulseFactor = definition.pulseFactor;
    variable->fanDivisor = definition.fanDivisor;
    variable->instance = instance;
    const uintptr_t argument = reinterpret_cast<uintptr_t>(variable);
    if (!limitTextsMake(variable) ||
        TimerCreate(clearTimerMs_f, FALSE, EnvmonVariableTimerExpired, argument,
                    &variable->timer) != SVR_STATUS_SUCCESS) {
        delete variable;
        return nullptr;
    }
    variable->id = nextVariableId_f;
    if (UtlContainerSortedAdd(instance->variables, variable) != UTL_CONTAINER_STATUS_OK) {
        TimerDelete(variable->timer);
        delete variable;
        return nullptr;
    }
    ++nextVariableId_f;
    return variable;
}

}  // namespace

utlContainerT *EnvmonInstanceList() { return instances_f; }

BOOL EnvmonInstanceListCreate()
{
    EnvmonInstanceListDestroy();
    instances_f = UtlContainerSortedCreate(deviceIdCompare);
    return instances_f != nullptr ? TRUE : FALSE;
}

void EnvmonInstanceListDestroy()
{
    if (instances_f == nullptr)
        return;
    while (auto *instance = static_cast<envmonInstanceT *>(UtlContainerSortedGetFirst(instances_f)))
        EnvmonInstanceDestroy(instance);
    UtlContainerSortedDestroy(instances_f);
    instances_f = nullptr;
}

envmonInstanceT *EnvmonInstanceCreate(uint32_t location, uint32_t kind, uint32_t device,
                                      uint32_t interruptMask, uint32_t deviceFlagMask)
{
    const uint8_t deviceId = instances_f != nullptr ? deviceIdFree() : 0;
    envmonInstanceT *instance = deviceId != 0 ? new (std::nothrow) envmonInstanceT : nullptr;
    if (instance != nullptr) {
        instance->kind = kind;
        instance->location = location;
        instance->deviceId = deviceId;
        instance->device = device;
        instance->interruptMask = interruptMask;
        instance->deviceFlagMask = deviceFlagMask;
        instance->variables = UtlContainerSortedCreate(UtlCompareFirstWord);
        if (instance->variables == nullptr ||
            UtlContainerSortedAdd(instances_f, instance) != UTL_CONTAINER_STATUS_OK) {
            if (instance->variables != nullptr)
                UtlContainerSortedDestroy(instance->variables);
            delete instance;
            instance = nullptr;
        }
    }
    if (instance == nullptr)
        ENVMON_LOG(textInstanceFailed_f, deviceId, location);
    return instance;
}

void EnvmonInstanceDestroy(envmonInstanceT *instance)
{
    if (instance == nullptr)
        return;
    while (auto *variable =
               static_cast<envmonVariableT *>(UtlContainerSortedRemoveFirst(instance->variables))) {
        TimerDelete(variable->timer);
        delete variable;
    }
    UtlContainerSortedDestroy(instance->variables);
    if (instances_f != nullptr)
        UtlContainerSortedRemoveByKey(instances_f, instance, deviceIdCompare);
    delete instance;
}

envmonVariableT *EnvmonVariableCreate(envmonInstanceT *instance, const envmonVariableDefT &definition)
{
    envmonVariableT *variable =
        definitionAccepted(instance, definition) ? variableMake(instance, definition) : nullptr;
    if (variable == nullptr)
        ENVMON_LOG(textVariableFailed_f,
                  definition.description != nullptr ? definition.description : "");
    return variable;
}

uint32_t EnvmonVariableCount()
{
    uint32_t count = 0;
    EnvmonInstancesEach([&count](envmonInstanceT *instance) {
        count += UtlContainerSortedCount(instance->variables);
    });
    return count;
}

envmonInstanceT *EnvmonInstanceAt(uint32_t location)
{
    envmonInstanceT *found = nullptr;
    EnvmonInstancesEach([&found, location](envmonInstanceT *instance) {
        if (found == nullptr && instance->location == location)
            found = instance;
    });
    return found;
}

envmonVariableT *EnvmonVariableFind(uint32_t id)
{
    envmonVariableT *found = nullptr;
    EnvmonInstancesEach([&found, id](envmonInstanceT *instance) {
        if (found == nullptr)
            found = static_cast<envmonVariableT *>(
                UtlContainerSortedGetByKey(instance->variables, &id, UtlMatchFirstWord));
    });
    return found;
}

envmonMonitorT EnvmonVariableRecord(const envmonVariableT *variable)
{
    envmonMonitorT record;
    record.id = variable->id;
    std::snprintf(record.name.data(), record.name.size(), "%s", variable->description.data());
    const uint32_t location = variable->instance->location;
    record.kind = location == ENVMON_LOCATION_BAY1   ? ENVMON_KIND_BAY1
                  : location == ENVMON_LOCATION_BAY2 ? ENVMON_KIND_BAY2
                                                     : variable->type;
    record.owner = variable->unit;
    record.number = variable->index;
    record.monitorClass = variable->variableClass;
    record.decimals = variable->decimals;
    record.upper = variable->upper;
    record.lower = variable->lower;
    record.nominal = variable->nominal;
    record.module = variable->instance->kind;
    record.upperText = variable->upperText;
    record.nominalText = variable->nominalText;
    record.lowerText = variable->lowerText;
    return record;
}
