// Comparators of the software-manager client's sorted lists: records are
// ordered by their leading NUL-terminated names, without regard to case.
#include "sms_interface.h"
#include "utl_string.h"

static uint32_t smsKeyCompare_f(const void *first, const void *second)
{
    const int32_t difference =
        UtlStringCaseCompare(static_cast<const char *>(first), static_cast<const char *>(second));
    if (difference > 0)
        return UTL_COMPARE_GREATER;
    if (difference == 0)
        return UTL_COMPARE_EQUAL;
    return UTL_COMPARE_LESS;
}

uint32_t SmsKeyCompare1(const void *first, const void *second) { return smsKeyCompare_f(first, second); }
uint32_t SmsKeyCompare2(const void *first, const void *second) { return smsKeyCompare_f(first, second); }
uint32_t SmsKeyCompare3(const void *first, const void *second) { return smsKeyCompare_f(first, second); }
uint32_t SmsKeyCompare4(const void *first, const void *second) { return smsKeyCompare_f(first, second); }
uint32_t SmsKeyCompare5(const void *first, const void *second) { return smsKeyCompare_f(first, second); }
