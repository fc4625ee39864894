// The unit as the trigger display and module-trigger tests see it: a clock
// that stands at 17 December 2026, 10:20, a normal restart, no load, half
// the buffers free, every file present, and nothing run or told.
#pragma once

#include "trg.h"

inline constexpr utlDateTimeT TRG_TEST_NOW = {0, 10, 20, 0, 12, 17, 26, 4, UTL_DATE_TIME_KIND_DATE_TIME};

inline constexpr trgOpsT trgTestOps_g = {
    [](utlDateTimeT *now) -> uint32_t {
        *now = TRG_TEST_NOW;
        return 1;
    },
    [](uint32_t *cause) -> uint32_t {
        *cause = 0;
        return 1;
    },
    [](uint32_t *percent) -> uint32_t {
        *percent = 0;
        return 1;
    },
    [](uint32_t *freeCount, uint32_t *total) -> uint32_t {
        *freeCount = 50;
        *total = 100;
        return 1;
    },
    [](const char *) { return true; },
    [](utlPrintHandleT, const char *, const trgArgsT *) {},
    [](uint32_t, uint32_t, uint32_t) {},
};
