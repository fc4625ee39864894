// The RAM stress test: a block of the heap written with a pattern and read
// back, one stretch a tick, pass after pass; its verdict takes in the
// memory controller's error byte.
#include <cstdlib>

#include "adpt_pciconfig.h"
#include "mono.h"
#include "tmstressint.h"

namespace {

constexpr uint32_t KILOBYTE = 1024;
constexpr uint32_t WORDS_PER_KB = KILOBYTE / sizeof(uint32_t);
// The share of the free memory a test may take.
constexpr double FREE_SHARE = 0.95;
// Each tick covers this much of the block.
constexpr uint32_t STRETCH_KB = 64;
constexpr uint32_t PCI_HOST = 0;
constexpr uint32_t PCI_DEVICE = 0;
constexpr uint32_t PCI_FUNCTION = 0;
constexpr uint32_t MEMORY_ERROR_REGISTER = 0xB8;

// 95 % of the free memory in kilobytes; 0 when it cannot be had.
uint32_t allowedKb_f()
{
    uint32_t freeBytes = 0;
    if (monoAppFreeMemoryGet(&freeBytes) != 0)
        return 0;
    return static_cast<uint32_t>(freeBytes * FREE_SHARE / KILOBYTE);
}

uint32_t begin_f(tmStressTestT *test, uint32_t handle, BOOL sizeGiven, uint32_t sizeKb)
{
    const uint32_t allowed = allowedKb_f();
    if (allowed == 0 || (sizeGiven && sizeKb > allowed)) {
        tmStressMessage(handle, UTL_MSG_SEVERITY_ERROR, TM_STRESS_MSG_NO_RAM);
        return 1;
    }
    const uint32_t size = sizeGiven ? sizeKb : allowed;
    tmStressMemoryErrorClear();
    auto *buffer = static_cast<uint32_t *>(std::malloc(static_cast<size_t>(size) * KILOBYTE));
    if (buffer == nullptr) {
        tmStressMessage(handle, UTL_MSG_SEVERITY_ERROR, TM_STRESS_MSG_NO_RAM);
        return 1;
    }
    test->ramBuffer = buffer;
    test->ramCursor = 0;
    test->ramSizeKb = size;
    test->ramRemainingKb = size;
    test->errorCount = 0;
    test->ramErrorByte = 0;
    return 0;
}

// Writes the pattern over the next stretch, reads it back, counts each
// word that differs; a pass that reaches the block's end starts again.
void step_f(tmStressTestT *test)
{
    if (test->ramBuffer == nullptr)
        return;
    if (test->ramRemainingKb == 0) {
        test->ramCursor = 0;
        test->ramRemainingKb = test->ramSizeKb;
    }
    const uint32_t stretchKb = test->ramRemainingKb < STRETCH_KB ? test->ramRemainingKb : STRETCH_KB;
    volatile uint32_t *words = test->ramBuffer + test->ramCursor;
    const uint32_t count = stretchKb * WORDS_PER_KB;
    for (uint32_t index = 0; index < count; ++index)
        words[index] = test->pattern;
    for (uint32_t index = 0; index < count; ++index) {
        if (words[index] != test->pattern && test->errorCount < UINT32_MAX)
            ++test->errorCount;
    }
    test->ramCursor += count;
    test->ramRemainingKb -= stretchKb;
    test->pattern += TM_STRESS_PATTERN_STEP;
}

void end_f(tmStressTestT *test)
{
    std::free(test->ramBuffer);
    test->ramBuffer = nullptr;
    test->ramErrorByte = tmStressMemoryErrorRead();
    test->result = test->ramErrorByte != 0 || test->errorCount != 0 ? TM_STRESS_RESULT_BAD : TM_STRESS_RESULT_GOOD;
}

}  // namespace

const tmStressProcT tmStressRamProc_g = {begin_f, step_f, end_f};

uint8_t tmStressMemoryErrorRead()
{
    uint8_t byte = 0;
    if (!pciConfigReadByte(nullptr, PCI_HOST, PCI_DEVICE, PCI_FUNCTION, MEMORY_ERROR_REGISTER, &byte))
        return 0;
    return byte;
}

void tmStressMemoryErrorClear()
{
    pciConfigWriteWord(nullptr, PCI_HOST, PCI_DEVICE, PCI_FUNCTION, MEMORY_ERROR_REGISTER, 0);
}
