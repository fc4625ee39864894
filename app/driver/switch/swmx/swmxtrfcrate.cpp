// The policer rate conversion: a rate in kbps into the data-unit mode, tick
// mode and 16-bit interval of a token bucket. The hardware rate of an
// interval I is the mode's base (its rate at I = 1) divided by I.
#include <array>

#include "switrace.h"
#include "swmxtrfcint.h"

namespace {

constexpr uint32_t INTERVAL_MAX = 0xFFFF;
constexpr uint32_t FARTHEST = 0xFFFFFFFF;

struct modeT {
    uint8_t duMode;    // 0: a token is 1 byte; 1: 64 bytes
    uint8_t tickMode;  // 0: the interval counts ticks; 1: eight ticks
    uint32_t perMhz;   // the base per MHz of clock
};
// In the order the best-mode search tries them: the 1-byte modes (the low
// group), then the 64-byte modes (the high group), slow before fast.
constexpr std::array<modeT, 4> MODES{{{0, 1, 1000}, {0, 0, 8000}, {1, 1, 64000}, {1, 0, 512000}}};

// The distance of two rates: their signed 32-bit difference made positive.
uint32_t distance_f(uint32_t a, uint32_t b)
{
    const auto difference = static_cast<int32_t>(a - b);
    return difference < 0 ? 0u - static_cast<uint32_t>(difference) : static_cast<uint32_t>(difference);
}

uint32_t clamp_f(uint32_t rate, uint32_t lowest, uint32_t highest)
{
    if (rate < lowest)
        return lowest;
    return rate > highest ? highest : rate;
}

void clockCheck_f(uint32_t clock)
{
    if (clock != SWMX_TRFC_EXPECTED_CLOCK)
        switchTraceError("System clock (%u) not the expected value (%u). Please check QOS\r\n", clock,
                         SWMX_TRFC_EXPECTED_CLOCK);
}

// One mode's conversion as the best-mode search weighs it.
struct conversionT {
    uint32_t rate;
    uint16_t interval;
    uint32_t base;
    bool excluded;
};

conversionT convertIn_f(uint32_t mode, uint32_t rate, uint32_t lowestBase, uint32_t lowest, uint32_t highest,
                        uint32_t clock)
{
    conversionT c{rate, 0, 0, false};
    swmxlbICalculInMode(MODES[mode].duMode, MODES[mode].tickMode, &c.rate, &c.interval, &c.base, lowest, highest,
                        clock);
    c.excluded = c.interval == 0 || c.base < lowestBase;
    return c;
}

// The pick of a group of two modes: the faster one unless the slower is
// strictly nearer; an excluded mode loses to one that is not. Both
// excluded: the slower, with its rate counted as 0.
uint32_t groupPick_f(const std::array<conversionT, 4> &c, uint32_t slow, uint32_t rate)
{
    const uint32_t fast = slow + 1;
    if (c[slow].excluded && c[fast].excluded)
        return slow;
    if (c[slow].excluded)
        return fast;
    if (c[fast].excluded)
        return slow;
    return distance_f(c[fast].rate, rate) <= distance_f(c[slow].rate, rate) ? fast : slow;
}

}  // namespace

int32_t swmxlbICalculInMode(uint8_t duMode, uint8_t tickMode, uint32_t *rate, uint16_t *interval, uint32_t *base,
                            uint32_t lowest, uint32_t highest, uint32_t clock)
{
    clockCheck_f(clock);
    const uint32_t wanted = clamp_f(*rate, lowest, highest);
    *rate = wanted;
    const modeT *mode = nullptr;
    for (const modeT &m : MODES)
        if (m.duMode == duMode && m.tickMode == tickMode)
            mode = &m;
    if (mode == nullptr)
        return 1;
    const uint32_t modeBase = clock * mode->perMhz;
    *base = modeBase;
    // A rate of 0 (only with a lowest rate of 0) takes the slowest interval.
    uint32_t i = wanted == 0 ? INTERVAL_MAX : modeBase / wanted;
    if (i > INTERVAL_MAX)
        i = INTERVAL_MAX;
    const uint32_t achieved = i != 0 ? modeBase / i : wanted;
    struct candidateT {
        uint32_t interval;
        uint32_t rate;
        uint32_t distance;
    };
    std::array<candidateT, 3> candidates{{{i, achieved, distance_f(achieved, wanted)},
                                          {i - 1, 0, FARTHEST},
                                          {i + 1, 0, FARTHEST}}};
    uint32_t best = 0;
    if (achieved != wanted) {
        if (i >= 3) {
            candidates[1].rate = modeBase / (i - 1);
            candidates[1].distance = distance_f(candidates[1].rate, wanted);
            switchTraceLine(SWMX_TRFC_SOURCE, "swmxqos :    -1 rate %u hwrate %u \r\n", wanted, candidates[1].rate);
        }
        if (i < INTERVAL_MAX) {
            candidates[2].rate = modeBase / (i + 1);
            candidates[2].distance = distance_f(candidates[2].rate, wanted);
            switchTraceLine(SWMX_TRFC_SOURCE, "swmxqos :    +1 rate %u hwrate %u \r\n", wanted, candidates[2].rate);
        }
        for (uint32_t n = 1; n < candidates.size(); ++n)
            if (candidates[n].distance < candidates[best].distance)
                best = n;
    }
    switchTraceLine(SWMX_TRFC_SOURCE, "swmxqos :    bestMode = %u\r\n", best);
    *interval = static_cast<uint16_t>(candidates[best].interval);
    *rate = candidates[best].rate;
    return 0;
}

void swmxlbI0Calcul(uint32_t *rate, uint8_t *duMode, uint8_t *tickMode, uint16_t *interval, uint32_t *base,
                    uint32_t lowest, uint32_t highest, uint32_t clock)
{
    switchTraceLine(SWMX_TRFC_SOURCE, "swmxqos : swmxlbI0Calcul : rate %u\r\n", *rate);
    const uint32_t wanted = clamp_f(*rate, lowest, highest);
    *rate = wanted;
    const uint32_t lowestBase = *base;
    std::array<conversionT, 4> c{};
    for (uint32_t m = 0; m < MODES.size(); ++m)
        c[m] = convertIn_f(m, wanted, lowestBase, lowest, highest, clock);
    const uint32_t low = groupPick_f(c, 0, wanted);
    const uint32_t high = groupPick_f(c, 2, wanted);
    const bool lowExcluded = c[low].excluded;
    const bool highExcluded = c[high].excluded;
    // A group that holds no usable mode counts as rate 0 and loses to one
    // that does; between two usable groups a tie goes to the 64-byte unit.
    uint32_t pick = high;
    if (highExcluded && !lowExcluded)
        pick = low;
    else if (!highExcluded && !lowExcluded)
        pick = distance_f(c[low].rate, wanted) >= distance_f(c[high].rate, wanted) ? high : low;
    *rate = c[pick].rate;
    *duMode = MODES[pick].duMode;
    *tickMode = MODES[pick].tickMode;
    *interval = c[pick].interval;
    *base = c[pick].base;
}

uint32_t swmxlbMinRateInRange(uint32_t *minimum, uint32_t rate, uint32_t clock)
{
    clockCheck_f(clock);
    uint32_t result = 0;
    for (const modeT &m : MODES) {
        const uint32_t modeBase = clock * m.perMhz;
        if (modeBase >= rate) {
            result = modeBase / INTERVAL_MAX + 1;
            break;
        }
    }
    *minimum = result;
    return result;
}
