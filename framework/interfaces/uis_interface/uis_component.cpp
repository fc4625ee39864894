// Components, units and bays: the walks, reads and adds the kernel's
// services use. Statuses are folded at UIS_STATUS_FOLD.
#include <cstring>

#include "uis_interface_int.h"

// The longest name a request carries: the service reads at most 64 KB of a
// request's structure, the name's NUL included.
static constexpr uint32_t uisNameLengthMax_f = 0xFFFF;

// One request of three values answered with a status and a value.
static uisStatusT uisValueExchange_f(uint16_t primitive, uint32_t first, uint32_t second,
                                     uint32_t third, uint32_t *value)
{
    return UisStatusFold(
        UisReplyValue(UisTransaction(primitive, UisRequestValues(first, second, third)), value));
}

uisStatusT UisInfoNext(uint32_t componentClass, uint32_t previous, uint32_t *next)
{
    if (next == nullptr)
        return UIS_STATUS_FAILURE;
    *next = UIS_INSTANCE_NONE;
    if (!uisInitialised_g)
        return UIS_STATUS_FAILURE;
    uint32_t value = UIS_INSTANCE_NONE;
    const uisStatusT status =
        uisValueExchange_f(UIS_PRIM_CLASS_NEXT_GET, componentClass, previous, 0, &value);
    if (status == UIS_STATUS_SUCCESS)
        *next = value;
    return status;
}

uisStatusT UisInfoGet(uint32_t componentClass, uint32_t instance, void *buffer, uint32_t length)
{
    if (!uisInitialised_g || buffer == nullptr)
        return UIS_STATUS_FAILURE;
    return UisStatusFold(UisReplyBytes(
        UisTransaction(UIS_PRIM_COMPONENT_DATA_GET,
                       UisRequestValues(componentClass, instance, length)),
        buffer, length));
}

uisStatusT UisComptIndexByName(uint32_t componentClass, const char *name, uint32_t *index)
{
    if (index == nullptr)
        return UIS_STATUS_FAILURE;
    *index = UIS_INSTANCE_NONE;
    if (!uisInitialised_g || name == nullptr)
        return UIS_STATUS_FAILURE;
    const size_t length = strnlen(name, uisNameLengthMax_f + 1);
    if (length == 0 || length > uisNameLengthMax_f)
        return UIS_STATUS_FAILURE;
    uint32_t found = UIS_INSTANCE_NONE;
    const uisStatusT status = UisStatusFold(UisReplyValue(
        UisTransaction(UIS_PRIM_NAME_INDEX_GET,
                       UisRequestBytes(componentClass, 0, name, static_cast<uint32_t>(length) + 1)),
        &found));
    if (status == UIS_STATUS_SUCCESS)
        *index = found;
    return status;
}

uisStatusT UisRecordCountGet(uint32_t componentClass, uint32_t *count)
{
    if (!uisInitialised_g || count == nullptr)
        return UIS_STATUS_FAILURE;
    return uisValueExchange_f(UIS_PRIM_CLASS_COUNT_GET, componentClass, 0, 0, count);
}

BOOL UisRecordStateIs(uint32_t componentClass, uint32_t instance, uint32_t state)
{
    if (!uisInitialised_g)
        return FALSE;
    uint32_t current = 0;
    return uisValueExchange_f(UIS_PRIM_COMPONENT_STATE_GET, componentClass, instance, 0,
                              &current) == UIS_STATUS_SUCCESS &&
                   current == state
               ? TRUE
               : FALSE;
}

uisStatusT UisRecordStateSet(uint32_t componentClass, uint32_t instance, uint32_t state)
{
    if (!uisInitialised_g)
        return UIS_STATUS_FAILURE;
    return uisValueExchange_f(UIS_PRIM_COMPONENT_STATE_SET, componentClass, instance, state,
                              nullptr);
}

// An add: two values, the length and the record.
static uisStatusT uisAdd_f(uint16_t primitive, uint32_t first, uint32_t second, uint32_t length,
                           const void *record)
{
    if (!uisInitialised_g || record == nullptr)
        return UIS_STATUS_FAILURE;
    return UisStatusFold(
        UisReplyValue(UisTransaction(primitive, UisRequestBytes(first, second, record, length)),
                      nullptr));
}

uisStatusT UisUnitAdd(uint32_t unit, uint32_t length, const void *record)
{
    return uisAdd_f(UIS_PRIM_UNIT_ADD, unit, 0, length, record);
}

uisStatusT UisBayAdd(uint32_t unit, uint32_t bay, uint32_t length, const void *record)
{
    return uisAdd_f(UIS_PRIM_BAY_ADD, unit, bay, length, record);
}

uisStatusT UisComponentAdd(uint32_t componentClass, uint32_t instance, uint32_t length,
                           const void *record)
{
    return uisAdd_f(UIS_PRIM_COMPONENT_ADD, componentClass, instance, length, record);
}

BOOL UisNotificationsSend(uint32_t kind)
{
    if (!uisInitialised_g)
        return FALSE;
    return UisReplyFlag(UisTransaction(UIS_PRIM_NOTIFICATIONS_SEND, UisRequestValues(kind, 0, 0)));
}
