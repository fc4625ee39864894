// The FAT layer's task and mutex services, and the small helpers the
// storage drivers share.
#include "portkern_int.h"

// The handle every mutex gets: only one thread enters the FAT layer.
inline constexpr uint32_t PORT_MUTEX_HANDLE = 1;
inline constexpr uint32_t PORT_TASK_ID = 1;

uint32_t portTaskId()
{
    return PORT_TASK_ID;
}

uint32_t portMutexAlloc()
{
    return PORT_MUTEX_HANDLE;
}

void portMutexClaim(uint32_t)
{
}

void portMutexRelease(uint32_t)
{
}

uint32_t portHexDigits(uint32_t value)
{
    uint32_t digits = 1;
    while (digits < 8 && (value >> (4 * digits)) != 0)
        digits++;
    return digits;
}

BOOL portAppendBounded(char *destination, const char *source, uint32_t limit)
{
    if (destination == nullptr || source == nullptr)
        return FALSE;
    uint32_t length = 0;
    while (length < limit && destination[length] != '\0')
        length++;
    while (length < limit && *source != '\0')
        destination[length++] = *source++;
    destination[length] = '\0';
    return *source != '\0' ? TRUE : FALSE;
}

int32_t portMemCompare(const void *first, const void *second, uint32_t count)
{
    const auto *left = static_cast<const uint8_t *>(first);
    const auto *right = static_cast<const uint8_t *>(second);
    for (uint32_t index = 0; index < count; index++)
        if (left[index] != right[index])
            return static_cast<int32_t>(left[index]) - right[index];
    return 0;
}

int32_t portToUpper(int32_t character)
{
    return character >= 'a' && character <= 'z' ? character - ('a' - 'A') : character;
}

int32_t portStrCaseCompare(const char *first, const char *second)
{
    // A missing string sorts before every string.
    if (first == nullptr || second == nullptr)
        return (first != nullptr ? 1 : 0) - (second != nullptr ? 1 : 0);
    for (;; first++, second++) {
        const int32_t left = portToUpper(static_cast<uint8_t>(*first));
        const int32_t right = portToUpper(static_cast<uint8_t>(*second));
        if (left != right || left == '\0')
            return left - right;
    }
}
