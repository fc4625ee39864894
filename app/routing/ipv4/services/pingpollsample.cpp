// Ping poll samples: the interval timer starts a one-packet ping per
// interval; its end moves the sample window and, by its counts, the poll
// between up and down, with debug lines, a log message and the triggers.
#include <cstdio>

#include "ipv6tcp.h"
#include "log.h"
#include "pingpollint.h"
#include "trg.h"
#include "utlprint.h"

namespace {

constexpr uint32_t LOG_TYPE_f = 65;
constexpr uint32_t LOG_SUBTYPE_f = 1;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr char LOG_SOURCE_f[] = "pingpoll";
constexpr uint32_t PROBE_NUMBER_f = 1;
constexpr uint32_t PATTERN_NOT_SET_f = 1;
constexpr uint32_t PROBE_TICKS_PER_SECOND_f = 10;  // the probe timers count 100 ms ticks

bool windowBit_f(const pingPollT *record, uint32_t index)
{
    return (record->window[index / 8] >> (index % 8) & 1) != 0;
}

void windowBitSet_f(pingPollT *record, uint32_t index, bool reply)
{
    const auto bit = static_cast<uint8_t>(1u << (index % 8));
    if (reply)
        record->window[index / 8] |= bit;
    else
        record->window[index / 8] &= static_cast<uint8_t>(~bit);
}

void debugAddressLine_f(const pingPollT *record, const char *text)
{
    utlPrint(record->debugHandle, "Ping Poll(%u): %s", record->poll, text);
    pingPollAddressPrint(record->debugHandle, &record->settings);
    utlPrint(record->debugHandle, "\r\n");
}

// An IPv6 source toward the destination: the given one, else the one of the
// named interface or of the interface the route leaves by. False when none
// can be chosen.
bool ipv6SourceSelect_f(const pingPollSettingsT *settings, pingAddrT *source)
{
    if (settings->sourceGiven != 0) {
        *source = settings->source;
        return true;
    }
    uint32_t ifIndex = settings->interface != 0 ? pingPollIpv6IfIndex(settings->interface) : 0;
    uint32_t addrIndex = 0;
    if (ifIndex == 0 && ipv6RouteInterfaceGet(settings->destination.ipv6, &ifIndex, &addrIndex) == 0)
        return false;
    return ipv6SourceAddressGet(settings->destination.ipv6, ifIndex, source->ipv6) != 0;
}

void sampleStart_f(pingPollT *record)
{
    const uint32_t owner = pingPollOwnerNext(record);
    const pingPollSettingsT &settings = record->settings;
    pingAddrT source{};
    const bool ipv6 = settings.family == PING_ADDR_IPV6;
    // Without an IPv6 source there is no sample at all, so no failure is counted.
    if (ipv6 && !ipv6SourceSelect_f(&settings, &source))
        return;
    uint32_t create = 1;
    pingSessionT *session = pingSessionGet(owner, &create);
    if (session == nullptr || create == 0)
        return;
    session->type = static_cast<pingAddrTypeT>(settings.family);
    session->destination = settings.destination;
    session->destinationIsIpv6 = ipv6 ? 1 : 0;
    session->destinationSet = 1;
    if (ipv6 || settings.sourceGiven != 0) {
        session->source = ipv6 ? source : settings.source;
        session->sourceIsIpv6 = ipv6 ? 1 : 0;
        session->sourceSet = 1;
        session->sourceGiven = ipv6 ? 0 : 1;
    }
    session->number = PROBE_NUMBER_f;
    session->length = static_cast<uint16_t>(settings.length);
    session->timeout = static_cast<uint16_t>(settings.timeout);
    session->delay = settings.timeout;
    session->patternNotSet = PATTERN_NOT_SET_f;
    session->screenOutput = 0;
    pingResultReset(session, 0);
    // The sample ends with its own timer whatever the send does: a request
    // that could not go out (no route, no source) ends the engine's ping at
    // once and the sample then counts as a failure, as silence does.
    pingProbeT *probe =
        pingProbeCreate(owner, session, pingPollSampleDone, settings.timeout * PROBE_TICKS_PER_SECOND_f);
    utlTimerStart(&probe->timer);
    session->result->active = 1;
    pingEchoSend(session);
}

void logStateChange_f(const pingPollT *record, bool up)
{
    char address[PING_POLL_ADDRESS_TEXT];
    pingPollAddressText(address, &record->settings);
    char reference[12];
    std::snprintf(reference, sizeof reference, "%u", record->poll);
    logMessageGenerate(LOG_SOURCE_f, __LINE__, PING_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_f, LOG_SEVERITY_f,
                       reference, 0, 0, up ? "%s is reachable (poll=%u)" : "%s is not reachable (poll=%u)",
                       address, record->poll);
}

// Moves the window by one sample.
void windowStep_f(pingPollT *record, bool reply)
{
    const uint32_t index = record->windowIndex;
    if (!windowBit_f(record, index) && record->failCountCurrent > 0)
        --record->failCountCurrent;
    windowBitSet_f(record, index, reply);
    if (reply) {
        ++record->upCountCurrent;
    } else {
        ++record->failCountCurrent;
        record->upCountCurrent = 0;
    }
    record->windowIndex = index + 1 >= record->settings.sampleSize ? 0 : index + 1;
}

void goDown_f(pingPollT *record)
{
    record->state = PING_POLL_DOWN;
    ++record->downStateEntered;
    if (record->debug != 0)
        utlPrint(record->debugHandle, "Ping Poll(%u): Old State=UP New State=DOWN\r\n", record->poll);
    if (record->downTrigger != 0) {
        if (record->debug != 0)
            utlPrint(record->debugHandle, "Ping Poll(%u): Down Trigger\r\n", record->poll);
        pingPollTriggerRaise(record, record->downTrigger, PING_POLL_EVENT_DOWN);
    }
    logStateChange_f(record, false);
}

void goUp_f(pingPollT *record)
{
    record->state = PING_POLL_UP;
    ++record->upStateEntered;
    if (record->debug != 0)
        utlPrint(record->debugHandle, "Ping Poll(%u): Old State=DOWN New State=UP\r\n", record->poll);
    if (record->upTrigger != 0) {
        if (record->debug != 0)
            utlPrint(record->debugHandle, "Ping Poll(%u): Up Trigger\r\n", record->poll);
        pingPollTriggerRaise(record, record->upTrigger, PING_POLL_EVENT_UP);
    }
    logStateChange_f(record, true);
}

void stateStep_f(pingPollT *record, bool reply)
{
    const pingPollSettingsT &settings = record->settings;
    if (record->state == PING_POLL_UP) {
        if (reply)
            return;
        ++record->pingsFailedUpstate;
        if (record->failCountCurrent >= settings.failCount)
            goDown_f(record);
        // The first failure in the window moves the poll to the critical interval.
        if (record->failCountCurrent == 1)
            pingPollIntervalRestart(record, settings.criticalInterval);
        return;
    }
    if (!reply) {
        ++record->pingsFailedDownstate;
        return;
    }
    if (record->upCountCurrent >= settings.upCount)
        goUp_f(record);
}

const char *stateWord_f(pingPollStateT state)
{
    if (state == PING_POLL_UP)
        return "UP";
    return state == PING_POLL_DOWN ? "DOWN" : "DISABLED";
}

}  // namespace

uint32_t pingPollOwnerNext(pingPollT *record)
{
    const uint32_t owner = PING_OWNER_POLL_BASE + record->poll * 256 + record->sampleSequence;
    ++record->sampleSequence;
    return owner;
}

void pingPollTimerExpired(uintptr_t poll)
{
    pingPollT *record = pingPollGet(static_cast<uint32_t>(poll));
    if (record == nullptr)
        return;
    if (record->debug != 0)
        debugAddressLine_f(record, "Sending Ping to ");
    sampleStart_f(record);
    ++record->pingsSent;
    if (record->state == PING_POLL_DISABLED)
        return;
    const bool clean = record->state == PING_POLL_UP && record->failCountCurrent == 0;
    pingPollIntervalRestart(record, clean ? record->settings.normalInterval : record->settings.criticalInterval);
}

void pingPollSampleDone(uintptr_t argument)
{
    auto *probe = reinterpret_cast<pingProbeT *>(argument);
    const uint32_t owner = probe->owner;
    // The session by its owner: a purge may have freed the one the probe names.
    uint32_t create = 0;
    pingSessionT *session = pingSessionGet(owner, &create);
    const bool reply = session != nullptr && session->result != nullptr && session->result->received != 0;
    if (session != nullptr)
        pingSessionFree(session);
    pingProbeFree(probe);
    if (session != nullptr)
        pingPollSampleResult(owner, reply);
}

void pingPollSampleResult(uint32_t owner, bool reply)
{
    pingPollT *record = pingPollGet(pingPollOwnerPoll(owner));
    if (record == nullptr || record->state == PING_POLL_DISABLED)
        return;
    if (record->debug != 0)
        debugAddressLine_f(record, reply ? "Received a ping reply from " : "Received no reply from ");
    windowStep_f(record, reply);
    if (record->debug != 0)
        utlPrint(record->debugHandle, "Ping Poll(%u): State=%s upCount=%u(%u) failCount=%u(%u/%u)\r\n",
                 record->poll, stateWord_f(record->state), record->upCountCurrent, record->settings.upCount,
                 record->failCountCurrent, record->settings.failCount, record->settings.sampleSize);
    stateStep_f(record, reply);
}

void pingPollTriggerRaise(const pingPollT *record, uint32_t trigger, uint32_t event)
{
    char number[12];
    std::snprintf(number, sizeof number, "%u", record->poll);
    trgArgsT args{};
    args.count = 1;
    args.values[0] = number;
    trgModuleEventRaise(trigger, PING_MODULE_ID, event, &args);
}
