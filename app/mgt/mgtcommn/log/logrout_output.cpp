// The sending side of the NEW router log protocol: the ROUTER definitions,
// the outstanding messages, and the transmission pass that sends each at
// minutes 0, 1, 5, 21 and 85 until it is acknowledged or given up.
#include <array>
#include <vector>

#include "logint.h"
#include "sys.h"
#include "utldate.h"

namespace {

constexpr uint32_t PASS_SEND_MAX = 5;
constexpr uint32_t ATTEMPTS_MAX = 5;
constexpr uint32_t FIRST_DELAY = 1;   // minutes after the first attempt
constexpr uint32_t DELAY_FACTOR = 4;
constexpr uint32_t MINUTES_PER_DAY = 1440;
constexpr uint32_t MINUTES_PER_HOUR = 60;

struct routerSlotT {
    bool defined;
    bool transmitNow;  // a queue-only definition's batch is due
    logRouterDefT definition;
};
std::array<routerSlotT, LOG_ROUTER_DEFINITION_MAX + 1> slots_f{};

// An outstanding message; the list is sorted by definition, then sequence.
struct pendingT {
    uint32_t definition;
    uint32_t sequence;
    uint32_t lastMinute;
    uint32_t attempts;
    uint32_t delay;
};
std::vector<pendingT> pending_f;

const logRouterStoreOpsT *store_f = nullptr;

void pendingInsert_f(uint32_t definition, uint32_t sequence)
{
    auto at = pending_f.begin();
    while (at != pending_f.end() &&
           (at->definition < definition || (at->definition == definition && at->sequence < sequence)))
        ++at;
    pending_f.insert(at, {definition, sequence, 0, 0, 0});
}

uint32_t minuteNow_f()
{
    utlDateTimeT now{};
    rtcTimeGet(&now);
    return now.hour * MINUTES_PER_HOUR + now.minute;
}

// The entry is waiting for its delay since the last attempt to pass.
bool pendingWaits_f(const pendingT &entry, uint32_t now)
{
    return entry.attempts > 0 && (now + 2 * MINUTES_PER_DAY - entry.lastMinute) % MINUTES_PER_DAY < entry.delay;
}

// Gives up an entry: its record leaves the store and the failure is counted.
void pendingGiveUp_f(size_t index)
{
    const pendingT entry = pending_f[index];
    pending_f.erase(pending_f.begin() + static_cast<std::ptrdiff_t>(index));
    store_f->remove(entry.definition, entry.sequence);
    ++logProtocolCounters_g.newFailed;
}

enum attemptResultT { ATTEMPT_SENT, ATTEMPT_UNSENT, ATTEMPT_GIVEN_UP };

attemptResultT pendingAttempt_f(size_t index, uint32_t now)
{
    pendingT &entry = pending_f[index];
    logRecordT record{};
    if (entry.attempts >= ATTEMPTS_MAX || store_f->find(entry.definition, entry.sequence, &record) == 0) {
        pendingGiveUp_f(index);
        return ATTEMPT_GIVEN_UP;
    }
    const logRouterDefT &definition = slots_f[entry.definition].definition;
    if (logRouterSend(definition.server, &record, nullptr, definition.password, entry.definition, entry.sequence) == 0)
        return ATTEMPT_UNSENT;
    if (entry.attempts == 0) {
        ++logProtocolCounters_g.newTransmitted;
        entry.delay = FIRST_DELAY;
    } else {
        ++logProtocolCounters_g.newRetransmitted;
        entry.delay *= DELAY_FACTOR;
    }
    entry.lastMinute = now;
    ++entry.attempts;
    return ATTEMPT_SENT;
}

}  // namespace

void logRouterStoreOpsSet(const logRouterStoreOpsT *ops)
{
    store_f = ops;
}

const logRouterStoreOpsT *logRouterStoreOpsGet()
{
    return store_f;
}

uint32_t logRouterDefine(uint32_t number, const logRouterDefT *definition)
{
    if (number == 0 || number > LOG_ROUTER_DEFINITION_MAX || definition == nullptr)
        return 0;
    slots_f[number].defined = true;
    slots_f[number].definition = *definition;
    slots_f[number].definition.password[LOG_PASSWORD_SIZE - 1] = '\0';
    return 1;
}

const logRouterDefT *logRouterDefGet(uint32_t number)
{
    if (number == 0 || number > LOG_ROUTER_DEFINITION_MAX || !slots_f[number].defined)
        return nullptr;
    return &slots_f[number].definition;
}

void logRouterRemove(uint32_t number)
{
    std::erase_if(pending_f, [number](const pendingT &entry) { return entry.definition == number; });
    if (number >= 1 && number <= LOG_ROUTER_DEFINITION_MAX)
        slots_f[number] = {};
}

uint32_t logRouterPendingRemove(uint32_t number, uint32_t sequence)
{
    return std::erase_if(pending_f, [number, sequence](const pendingT &entry) {
               return entry.definition == number && entry.sequence == sequence;
           }) > 0
               ? 1
               : 0;
}

void logRouterPendingClear()
{
    pending_f.clear();
    for (routerSlotT &slot : slots_f)
        slot.transmitNow = false;
}

uint32_t logRouterOutput(uint32_t number, const logRecordT *record)
{
    const logRouterDefT *definition = logRouterDefGet(number);
    uint32_t sequence = 0;
    if (definition == nullptr || store_f == nullptr || store_f->add(number, record, &sequence) == 0)
        return 0;
    pendingInsert_f(number, sequence);
    ++logProtocolCounters_g.transmitPasses;
    const bool held = definition->queueOnly != 0 && store_f->count(number) < definition->messages &&
                      (record->severity & LOG_SEVERITY_MASK) <= definition->maxQueueSeverity;
    if (!held) {
        slots_f[number].transmitNow = true;
        logWork_g = logWork_g | LOG_WORK_ROUTER_TRANSMIT;
    }
    return 1;
}

uint32_t logRouterTransmit(uint32_t number)
{
    if (store_f == nullptr)
        return pending_f.empty() ? 0 : 1;
    const uint32_t now = minuteNow_f();
    uint32_t sent = 0;
    size_t index = 0;
    while (index < pending_f.size() && sent < PASS_SEND_MAX) {
        const uint32_t definition = pending_f[index].definition;
        routerSlotT &slot = slots_f[definition];
        const bool skipped = (number != 0 && definition != number) ||
                             (slot.definition.queueOnly != 0 && !slot.transmitNow) ||
                             pendingWaits_f(pending_f[index], now);
        attemptResultT result = ATTEMPT_UNSENT;
        if (!skipped)
            result = pendingAttempt_f(index, now);
        if (result == ATTEMPT_SENT)
            ++sent;
        if (result != ATTEMPT_GIVEN_UP)
            ++index;
        // A queue-only batch is done once its last entry has been passed.
        const bool lastOfDefinition = index >= pending_f.size() || pending_f[index].definition != definition;
        if (lastOfDefinition && slot.definition.queueOnly != 0 && (number == 0 || number == definition))
            slot.transmitNow = false;
    }
    if (pending_f.empty())
        logWork_g = logWork_g & ~LOG_WORK_ROUTER_TRANSMIT;
    return pending_f.empty() ? 0 : 1;
}

uint32_t logRouterFlush(uint32_t number)
{
    if (logRouterDefGet(number) == nullptr || slots_f[number].definition.server == 0)
        return 0;
    slots_f[number].transmitNow = true;
    logRouterTransmit(number);
    return 1;
}

uint32_t logRouterPendingCountGet(uint32_t number)
{
    uint32_t count = 0;
    for (const pendingT &entry : pending_f)
        count += number == 0 || entry.definition == number ? 1 : 0;
    return count;
}

uint32_t logRouterPendingAt(uint32_t index, logRouterPendingViewT *view)
{
    if (index >= pending_f.size())
        return 0;
    const pendingT &entry = pending_f[index];
    *view = {entry.definition, entry.sequence, entry.lastMinute, entry.attempts, entry.delay};
    return 1;
}

void logRouterRebuild()
{
    pending_f.clear();
    if (store_f != nullptr) {
        for (uint32_t number = 1; number <= LOG_ROUTER_DEFINITION_MAX; ++number) {
            if (!slots_f[number].defined)
                continue;
            uint32_t sequence = 0;
            for (uint32_t index = 0; store_f->sequenceAt(number, index, &sequence) != 0; ++index)
                pendingInsert_f(number, sequence);
        }
    }
    if (!pending_f.empty())
        logWork_g = logWork_g | LOG_WORK_ROUTER_TRANSMIT;
    logWork_g = logWork_g & ~LOG_WORK_ROUTER_REBUILD;
}
