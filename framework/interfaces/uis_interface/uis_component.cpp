// Components: the steps of a walk over a type, the reads of a component's
// record and its words, the lookups by name. Statuses are folded at
// UIS_STATUS_FOLD.
#include <cstring>

#include "uis_interface_int.h"
#include "utl_format.h"
#include "utl_memory.h"

// The longest name a request carries: the service reads at most 64 KB of a
// request's structure, the name's NUL included.
static constexpr uint32_t uisNameLengthMax_f = 0xFFFF;

uisStatusT UisValueExchange(uint16_t primitive, uint32_t first, uint32_t second, uint32_t third,
                            uint32_t *value)
{
    return UisStatusFold(
        UisReplyValue(UisTransaction(primitive, UisRequestValues(first, second, third)), value));
}

// A value answer stored in *out only on success; *out is set to
// UIS_INSTANCE_NONE before anything else.
static uisStatusT uisIndexExchange_f(uint16_t primitive, uint32_t type, uint32_t index,
                                     uint32_t *out)
{
    if (out == nullptr)
        return UIS_STATUS_FAILURE;
    *out = UIS_INSTANCE_NONE;
    if (!uisInitialised_g)
        return UIS_STATUS_FAILURE;
    uint32_t value = UIS_INSTANCE_NONE;
    const uisStatusT status = UisValueExchange(primitive, type, index, 0, &value);
    if (status == UIS_STATUS_SUCCESS)
        *out = value;
    return status;
}

uisStatusT UisInfoLengthGet(uint32_t type, uint32_t index, uint32_t *next)
{
    return uisIndexExchange_f(UIS_PRIM_CLASS_NEXT_GET, type, index, next);
}

uisStatusT UisComptFirstIndexGet(uint32_t type, uint32_t *index)
{
    return uisIndexExchange_f(UIS_PRIM_CLASS_FIRST_GET, type, 0, index);
}

uisStatusT UisComptGetConfig(uint32_t type, uint32_t index, void *buffer, uint32_t length)
{
    if (!uisInitialised_g || buffer == nullptr)
        return UIS_STATUS_FAILURE;
    return UisStatusFold(UisReplyBytes(
        UisTransaction(UIS_PRIM_COMPONENT_DATA_GET, UisRequestValues(type, index, length)),
        buffer, length));
}

uisStatusT UisInfoGet(uint32_t type, uint32_t index, void *buffer, uint32_t length)
{
    if (!uisInitialised_g || buffer == nullptr)
        return UIS_STATUS_FAILURE;
    uint32_t stored = 0;
    const uisStatusT sized = UisComptSizeGet(type, index, &stored);
    if (sized != UIS_STATUS_SUCCESS)
        return sized;
    if (stored > UIS_COMPONENT_RECORD_MAX)
        return UIS_STATUS_FAILURE;
    auto *bytes = static_cast<uint8_t *>(buffer);
    if (stored == length) {
        const uisStatusT status = UisComptGetConfig(type, index, bytes, length);
        return status == UIS_STATUS_LENGTH ? UIS_STATUS_FAILURE : status;
    }
    // The service answers only the exact length: the whole record comes
    // into a buffer of its own and its first bytes are handed on.
    auto *record = static_cast<uint8_t *>(UtlMalloc(stored > 0 ? stored : 1));
    const uisStatusT status = UisComptGetConfig(type, index, record, stored);
    if (status == UIS_STATUS_SUCCESS) {
        const uint32_t copied = stored < length ? stored : length;
        std::memcpy(bytes, record, copied);
        std::memset(bytes + copied, 0, length - copied);
    }
    UtlFree(record);
    return status == UIS_STATUS_LENGTH ? UIS_STATUS_FAILURE : status;
}

uisStatusT UisInfoRead(uint32_t type, uint32_t *index, void *buffer, uint32_t length)
{
    if (index == nullptr)
        return UIS_STATUS_FAILURE;
    const uisStatusT status = UisInfoLengthGet(type, *index, index);
    if (status != UIS_STATUS_SUCCESS)
        return status;
    return UisComptGetConfig(type, *index, buffer, length);
}

uisStatusT UisComptSizeGet(uint32_t type, uint32_t index, uint32_t *size)
{
    if (!uisInitialised_g || size == nullptr)
        return UIS_STATUS_FAILURE;
    return UisValueExchange(UIS_PRIM_COMPONENT_LENGTH_GET, type, index, 0, size);
}

BOOL UisTypeCheck(uint32_t type)
{
    if (!uisInitialised_g)
        return FALSE;
    return UisReplyFlag(UisTransaction(UIS_PRIM_CLASS_VALID, UisRequestValues(type, 0, 0)));
}

BOOL UisComptIndexValid(uint32_t type, uint32_t index)
{
    if (!uisInitialised_g)
        return FALSE;
    return UisReplyFlag(UisTransaction(UIS_PRIM_INDEX_VALID, UisRequestValues(type, index, 0)));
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

uisStatusT UisComptIndexByIndexedName(uint32_t type, const char *baseName, uint32_t n,
                                      uint32_t *index)
{
    if (index == nullptr)
        return UIS_STATUS_FAILURE;
    *index = UIS_INSTANCE_NONE;
    if (baseName == nullptr)
        return UIS_STATUS_FAILURE;
    // The base, the point, up to ten digits and the NUL.
    char name[UIS_INDEXED_NAME_BASE_MAX + 12] = {};
    const size_t baseLength = strnlen(baseName, UIS_INDEXED_NAME_BASE_MAX + 1);
    const BOOL cut = baseLength > UIS_INDEXED_NAME_BASE_MAX ? TRUE : FALSE;
    std::memcpy(name, baseName, cut ? UIS_INDEXED_NAME_BASE_MAX : baseLength);
    UtlStringPrintf(name + std::strlen(name), sizeof name - 1 - std::strlen(name), ".%u", n);
    const uisStatusT status = UisComptIndexByName(type, name, index);
    return status == UIS_STATUS_SUCCESS && cut ? UIS_STATUS_NAME_CUT : status;
}

static uisStatusT uisCountExchange_f(uint16_t primitive, uint32_t type, uint32_t *count)
{
    if (!uisInitialised_g || count == nullptr)
        return UIS_STATUS_FAILURE;
    return UisValueExchange(primitive, type, 0, 0, count);
}

uisStatusT UisComptCountGet(uint32_t type, uint32_t *count)
{
    return uisCountExchange_f(UIS_PRIM_CLASS_COUNT_GET, type, count);
}

uisStatusT UisComptCountGet2(uint32_t type, uint32_t *count)
{
    return uisCountExchange_f(UIS_PRIM_CLASS_COUNT_GET2, type, count);
}

uisStatusT UisValue22Get(uint32_t type, uint32_t index, uint32_t *value)
{
    if (!uisInitialised_g || value == nullptr)
        return UIS_STATUS_FAILURE;
    return UisValueExchange(UIS_PRIM_COMPONENT_WORD_GET, type, index, 0, value);
}
