// The Diffie-Hellman jobs on the engine thread: Phase 1, y = g^x mod p, and
// Phase 2, z = y^x mod p, each one throttled exponentiation.
#include <cstring>

#include "encodhint.h"
#include "encoint.h"
#include "utl_memory.h"
#include "utlbn.h"

namespace {

constexpr uint32_t WORD_BYTES = 4;
// Room of each scratch number: a value of the longest prime and the spare
// words the conversions may touch.
constexpr uint32_t SCRATCH_WORDS = 72;

// The scratch numbers, engine thread only; cleared after every job, since
// they hold the private value and the shared secret.
struct dhScratchT {
    uint32_t exponent[SCRATCH_WORDS];
    uint32_t base[SCRATCH_WORDS];
    uint32_t result[SCRATCH_WORDS];
};
dhScratchT scratch_f;

// The job's numbers and the big-number code's shared scratch, which keeps
// the last modulus, exponent and intermediate values, cleared.
void scratchWipe_f()
{
    UtlMemWipe(&scratch_f, sizeof scratch_f);
    utlBnScratchWipe();
}

uint32_t fail_f(uint32_t *counter)
{
    ++*counter;
    scratchWipe_f();
    return ENCO_RESULT_FAIL;
}

// A value of a packet's bytes: 1..4 x (prime words) bytes. Its word count,
// 0 for a length out of range.
uint32_t valueRead_f(const encoPacketT *packet, uint32_t primeWords, uint32_t *number)
{
    if (packet == nullptr || packet->data == nullptr || packet->length == 0 ||
        packet->length > WORD_BYTES * primeWords)
        return 0;
    utlBnZero(number, SCRATCH_WORDS);
    return utlBnFromBytes(packet->data, packet->length, number);
}

// A peer's public value must lie in 2..p - 2: 0, 1 and p - 1 (and anything
// at or above p) would give a secret an eavesdropper knows.
bool peerValueGood_f(const uint32_t *value, uint32_t count, const encoDhGroupT &group)
{
    uint32_t limit[ENCO_DH_PRIME_WORDS_MAX];
    utlBnCopy(limit, group.prime, group.primeWords);
    const uint32_t limitCount = utlBnSubWord(limit, group.primeWords, 1);
    const uint32_t two = 2;
    return utlBnCompare(value, count, &two, 1) >= 0 && utlBnCompare(value, count, limit, limitCount) < 0;
}

// base^exponent mod p, throttled by the Diffie-Hellman priority; the
// result's word count without zero words at the top.
uint32_t exponentiate_f(const uint32_t *base, uint32_t baseCount, uint32_t exponentCount, const encoDhGroupT &group)
{
    utlBnZero(scratch_f.result, SCRATCH_WORDS);
    encoYieldThrottleOn(encoDhPriorityGet());
    utlBnModExp(base, baseCount, scratch_f.exponent, exponentCount, group.prime, group.primeWords,
                scratch_f.result);
    encoYieldThrottleOff();
    uint32_t count = group.primeWords;
    while (count > 0 && scratch_f.result[count - 1] == 0)
        --count;
    return count;
}

// The result as big-endian bytes at the output's data, with padding on
// preceded by the zero bytes that fill its top word. FALSE when there is
// no result or no room for it.
bool resultWrite_f(uint32_t count, encoPacketT *output)
{
    if (count == 0 || output == nullptr)
        return false;
    const uint32_t top = scratch_f.result[count - 1];
    const uint32_t topBytes = top > 0xFFFFFF ? 4 : top > 0xFFFF ? 3 : top > 0xFF ? 2 : 1;
    const uint32_t pad = encoDhPaddingGet() != 0 ? WORD_BYTES - topBytes : 0;
    const uint32_t length = WORD_BYTES * (count - 1) + topBytes + pad;
    if (length > encoOutputRoom(output))
        return false;
    std::memset(output->data, 0, pad);
    utlBnToBytes(scratch_f.result, count, output->data + pad);
    output->length = static_cast<uint16_t>(length);
    return true;
}

bool primeGood_f(const encoDhGroupT &group)
{
    return group.primeWords >= 1 && group.primeWords <= ENCO_DH_PRIME_WORDS_MAX;
}

uint32_t phase1_f(const encoDhGroupT &group, const encoPacketT *input, encoPacketT *output)
{
    if (!primeGood_f(group))
        return fail_f(&encoDhCounters_g.badGroupParameters);
    const uint32_t exponentCount = valueRead_f(input, group.primeWords, scratch_f.exponent);
    if (exponentCount == 0)
        return fail_f(&encoDhCounters_g.badDataLength);
    const uint32_t generator = group.generator;
    const uint32_t count = exponentiate_f(&generator, 1, exponentCount, group);
    if (!resultWrite_f(count, output))
        return fail_f(&encoDhCounters_g.badGroupParameters);
    scratchWipe_f();
    ++encoDhCounters_g.goodPhase1;
    return ENCO_RESULT_OK;
}

uint32_t phase2_f(const encoDhGroupT &group, const encoPacketT *input, encoPacketT *output,
                  const encoPacketT *param)
{
    if (!primeGood_f(group))
        return fail_f(&encoDhCounters_g.badGroupParameters);
    const uint32_t baseCount = valueRead_f(input, group.primeWords, scratch_f.base);
    const uint32_t exponentCount = valueRead_f(param, group.primeWords, scratch_f.exponent);
    if (baseCount == 0 || exponentCount == 0 || !peerValueGood_f(scratch_f.base, baseCount, group))
        return fail_f(&encoDhCounters_g.badDataLength);
    const uint32_t count = exponentiate_f(scratch_f.base, baseCount, exponentCount, group);
    if (!resultWrite_f(count, output))
        return fail_f(&encoDhCounters_g.badGroupParameters);
    scratchWipe_f();
    ++encoDhCounters_g.goodPhase2;
    return ENCO_RESULT_OK;
}

}  // namespace

uint32_t encoDhPhaseRun(const encoDhConfigT *config, const encoPacketT *input, encoPacketT *output,
                        const encoPacketT *param)
{
    const encoDhGroupT &group = *config->groupRecord;
    switch (config->mode) {
    case ENCO_DH_MODE_PHASE1:
        return phase1_f(group, input, output);
    case ENCO_DH_MODE_PHASE2:
        return phase2_f(group, input, output, param);
    default:
        return ENCO_RESULT_FAIL;
    }
}
