// The 802.1D elements of procedure (clause 8.6) on one instance: root and
// designated port selection, the port state machine, configuration and
// topology change notification BPDUs and topology change detection.
#include <cstring>

#include "stpint.h"
#include "swi.h"
#include "sys.h"

namespace {

constexpr uint32_t TICKS_PER_SECOND = 10;
constexpr uint32_t SHORTEST_TIMEOUT = 5;  // ticks
constexpr uint32_t MIN_AGE_TICKS = 10;    // a message age grows by at least one second per hop

void debugLine_f(const stpPortT *record, const char *format)
{
    if ((record->debugModes & STP_DEBUG_PROTOCOL) != 0)
        utlPrint(record->debugHandle, format, record->port);
}

void timerStartSeconds_f(utlTimerT *timer, uint32_t seconds)
{
    utlTimerTimeoutSet(timer, seconds * TICKS_PER_SECOND);
    utlTimerStart(timer);
}

// Offsets in a configuration BPDU body.
constexpr uint32_t FLAGS = 4;
constexpr uint32_t ROOT_ID = 5;
constexpr uint32_t ROOT_COST = 13;
constexpr uint32_t BRIDGE_ID = 17;
constexpr uint32_t PORT_ID = 25;
constexpr uint32_t MESSAGE_AGE = 27;
constexpr uint32_t MAX_AGE = 29;
constexpr uint32_t HELLO_TIME = 31;
constexpr uint32_t FORWARD_DELAY = 33;
constexpr uint32_t ACK_BYTE = 35;
constexpr uint32_t TC_BYTE = 36;

bool supersedes_f(const stpInstanceT *instance, const stpPortT *record, const uint8_t *bpdu)
{
    const int32_t root = stpBridgeIdCompare(bpdu + ROOT_ID, record->plain.designatedRoot);
    if (root != 0)
        return root < 0;
    const uint32_t cost = stpGet32(bpdu + ROOT_COST);
    if (cost != record->plain.designatedCost)
        return cost < record->plain.designatedCost;
    const int32_t bridge = stpBridgeIdCompare(bpdu + BRIDGE_ID, record->plain.designatedBridge);
    if (bridge != 0)
        return bridge < 0;
    return std::memcmp(bpdu + BRIDGE_ID, instance->bridgeId, STP_ID_SIZE) != 0 ||
           stpGet16(bpdu + PORT_ID) <= record->plain.designatedPort;
}

void recordConfigInformation_f(stpInstanceT *instance, stpPortT *record, const uint8_t *bpdu)
{
    std::memcpy(record->plain.designatedRoot, bpdu + ROOT_ID, STP_ID_SIZE);
    record->plain.designatedCost = stpGet32(bpdu + ROOT_COST);
    std::memcpy(record->plain.designatedBridge, bpdu + BRIDGE_ID, STP_ID_SIZE);
    record->plain.designatedPort = stpGet16(bpdu + PORT_ID);
    instance->receivedMessageAge = stpGet16(bpdu + MESSAGE_AGE);
    utlTimerTimeoutSet(&record->messageAgeTimer,
                       stpMessageAgeTimeout(instance->times.maxAge, instance->receivedMessageAge));
    utlTimerStart(&record->messageAgeTimer);
}

// Re-arms a running timer so that the time already elapsed counts against the new value.
void rearm_f(utlTimerT *timer, uint32_t oldSeconds, uint32_t newSeconds)
{
    if (utlTimerIsRunning(timer) == 0)
        return;
    const uint32_t remaining = utlTimerRemainingGet(timer) / TICKS_PER_SECOND;
    const uint32_t elapsed = oldSeconds > remaining ? oldSeconds - remaining : 0;
    utlTimerTimeoutSet(timer, elapsed < newSeconds ? (newSeconds - elapsed) * TICKS_PER_SECOND : SHORTEST_TIMEOUT);
    utlTimerStart(timer);
}

void recordConfigTimeoutValues_f(stpInstanceT *instance, const uint8_t *bpdu)
{
    const stpTimesT old = instance->times;
    instance->times.maxAge = bpdu[MAX_AGE];
    instance->times.helloTime = bpdu[HELLO_TIME];
    instance->times.forwardDelay = bpdu[FORWARD_DELAY];
    instance->topologyChange = bpdu[TC_BYTE];
    const bool maxAgeChanged = old.maxAge != instance->times.maxAge;
    const bool delayChanged = old.forwardDelay != instance->times.forwardDelay;
    if (maxAgeChanged || delayChanged) {
        absPortNumT cursor = SWITCH_PORT_START;
        stpPortT *record = nullptr;
        while (stpInstancePortNext(instance, &cursor, &record) != 0) {
            if (maxAgeChanged)
                rearm_f(&record->messageAgeTimer, old.maxAge, instance->times.maxAge);
            if (delayChanged)
                rearm_f(&record->forwardDelayTimer, old.forwardDelay, instance->times.forwardDelay);
        }
    }
    if (old.helloTime != instance->times.helloTime)
        rearm_f(&instance->helloTimer, old.helloTime, instance->times.helloTime);
}

void rootSelection_f(stpInstanceT *instance)
{
    stpPortT *best = nullptr;
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        const stpPortVariantT &v = record->plain;
        if (stpDesignatedPort(instance, record) || stpStateOff(record->state) ||
            stpBridgeIdCompare(v.designatedRoot, instance->bridgeId) >= 0)
            continue;
        if (best != nullptr) {
            const stpPortVariantT &b = best->plain;
            const int32_t root = stpBridgeIdCompare(v.designatedRoot, b.designatedRoot);
            const uint32_t cost = v.designatedCost + v.pathCost;
            const uint32_t bestCost = b.designatedCost + b.pathCost;
            const int32_t bridge = stpBridgeIdCompare(v.designatedBridge, b.designatedBridge);
            const bool better =
                root < 0 ||
                (root == 0 && (cost < bestCost ||
                               (cost == bestCost &&
                                (bridge < 0 || (bridge == 0 && (v.designatedPort < b.designatedPort ||
                                                                (v.designatedPort == b.designatedPort &&
                                                                 v.portId < b.portId)))))));
            if (!better)
                continue;
        }
        best = record;
    }
    if (best == nullptr) {
        instance->rootPort = STP_NO_ROOT_PORT;
        std::memcpy(instance->designatedRoot, instance->bridgeId, STP_ID_SIZE);
        instance->rootPathCost = 0;
        return;
    }
    instance->rootPort = best->port;
    std::memcpy(instance->designatedRoot, best->plain.designatedRoot, STP_ID_SIZE);
    instance->rootPathCost = best->plain.designatedCost + best->plain.pathCost;
}

void designatedPortSelection_f(stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        const stpPortVariantT &v = record->plain;
        const int32_t bridge = stpBridgeIdCompare(instance->bridgeId, v.designatedBridge);
        if (stpDesignatedPort(instance, record) ||
            std::memcmp(v.designatedRoot, instance->designatedRoot, STP_ID_SIZE) != 0 ||
            instance->rootPathCost < v.designatedCost ||
            (instance->rootPathCost == v.designatedCost &&
             (bridge < 0 || (bridge == 0 && v.portId <= v.designatedPort))))
            stpBecomeDesignatedPort(instance, record);
    }
}

void makeForwarding_f(stpInstanceT *instance, stpPortT *record)
{
    if (record->state != STP_PORT_STATE_BLOCKING)
        return;
    stpPortStateChange(instance, record, STP_EVENT_ALGORITHM, STP_PORT_STATE_LISTENING);
    timerStartSeconds_f(&record->forwardDelayTimer, instance->times.forwardDelay);
}

void makeBlocking_f(stpInstanceT *instance, stpPortT *record)
{
    const uint32_t state = record->state;
    if (state != STP_PORT_STATE_LISTENING && state != STP_PORT_STATE_LEARNING && state != STP_PORT_STATE_FORWARDING)
        return;
    if ((state == STP_PORT_STATE_FORWARDING || state == STP_PORT_STATE_LEARNING) &&
        record->changeDetectionEnabled != 0)
        stpTopologyChangeDetection(instance);
    stpPortStateChange(instance, record, STP_EVENT_ALGORITHM + 1, STP_PORT_STATE_BLOCKING);
    utlTimerStop(&record->forwardDelayTimer);
}

}  // namespace

int32_t stpBridgeIdCompare(const uint8_t *a, const uint8_t *b)
{
    const uint32_t a0 = stpGet32(a), b0 = stpGet32(b);
    if (a0 != b0)
        return a0 < b0 ? -1 : 1;
    const uint32_t a1 = stpGet32(a + 4), b1 = stpGet32(b + 4);
    if (a1 != b1)
        return a1 < b1 ? -1 : 1;
    return 0;
}

bool stpRootBridge(const stpInstanceT *instance)
{
    return std::memcmp(instance->designatedRoot, instance->bridgeId, STP_ID_SIZE) == 0;
}

bool stpDesignatedPort(const stpInstanceT *instance, const stpPortT *record)
{
    return std::memcmp(record->plain.designatedBridge, instance->bridgeId, STP_ID_SIZE) == 0 &&
           record->plain.designatedPort == record->plain.portId;
}

bool stpDesignatedForSomePort(const stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (std::memcmp(record->plain.designatedBridge, instance->bridgeId, STP_ID_SIZE) == 0)
            return true;
    return false;
}

uint32_t stpMessageAgeTimeout(uint16_t maxAgeInUse, uint16_t messageAge)
{
    // A message age at or past the max age in use leaves no time: the
    // shortest timeout, never a wrapped one that would keep stale root
    // information for ever.
    const int64_t ticks = (static_cast<int64_t>(maxAgeInUse) * 256 - messageAge) * TICKS_PER_SECOND / 256;
    return ticks > 0 ? static_cast<uint32_t>(ticks) : SHORTEST_TIMEOUT;
}

void stpPortStateChange(stpInstanceT *instance, stpPortT *record, uint32_t event, uint32_t state)
{
    static constexpr const char *EVENTS[] = {"MGMT_ENABLE ", "MGMT_DISABLE", "ALGORTM_SEL ", "ALGORTM_SEL ",
                                             "FWD_TMR_EXP "};
    if ((record->debugModes & STP_DEBUG_STATE) != 0) {
        const char *old = stpPortStateDebugWord(record->state);
        const char *now = stpPortStateDebugWord(state);
        if (stpLimitEnabled_g != 0)
            utlPrint(record->debugHandle, "\r\nSTP \"%s\" Port%P:\r\n  Event: %s  Old State: %s  New State: %s",
                     instance->name, record->port, EVENTS[event], old, now);
        else
            utlPrint(record->debugHandle, "\r\nSTP Port%P:  Event: %s  Old State: %s  New State: %s", record->port,
                     EVENTS[event], old, now);
    }
    stpPortStateSet(instance, record->port, state);
}

void stpTransmitConfig(stpInstanceT *instance, stpPortT *record)
{
    if (utlTimerIsRunning(&record->holdTimer) != 0) {
        record->configPending = 1;
        return;
    }
    uint8_t *b = record->configBpdu;
    std::memset(b, 0, STP_CONFIG_BUFFER_SIZE);
    b[3] = 0x00;
    std::memcpy(b + ROOT_ID, instance->designatedRoot, STP_ID_SIZE);
    stpPut32(b + ROOT_COST, instance->rootPathCost);
    std::memcpy(b + BRIDGE_ID, instance->bridgeId, STP_ID_SIZE);
    stpPut16(b + PORT_ID, record->plain.portId);
    uint32_t age = 0;
    if (!stpRootBridge(instance)) {
        const stpPortT *root = stpInstancePortGet(instance, instance->rootPort);
        uint32_t elapsed = root != nullptr ? utlTimerElapsedGet(&root->messageAgeTimer) : 0;
        if (elapsed < MIN_AGE_TICKS)
            elapsed = MIN_AGE_TICKS;
        age = elapsed * 256 / TICKS_PER_SECOND + instance->receivedMessageAge;
    }
    stpPut16(b + MESSAGE_AGE, age);
    stpPut16(b + MAX_AGE, static_cast<uint32_t>(instance->times.maxAge) << 8);
    stpPut16(b + HELLO_TIME, static_cast<uint32_t>(instance->times.helloTime) << 8);
    stpPut16(b + FORWARD_DELAY, static_cast<uint32_t>(instance->times.forwardDelay) << 8);
    b[ACK_BYTE] = record->topologyChangeAck != 0 ? 1 : 0;
    b[TC_BYTE] = instance->topologyChange != 0 ? 1 : 0;
    if (age >= static_cast<uint32_t>(instance->times.maxAge) * 256)
        return;
    b[FLAGS] = static_cast<uint8_t>((b[ACK_BYTE] != 0 ? 0x80 : 0) | (b[TC_BYTE] != 0 ? 0x01 : 0));
    record->topologyChangeAck = 0;
    record->configPending = 0;
    if (stpBpduSend(instance, record->port, b, STP_CONFIG_BPDU_SIZE) == 0)
        return;
    ++instance->counters.txConfig;
    utlTimerStart(&record->holdTimer);
}

void stpConfigBpduGeneration(stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0)
        if (stpDesignatedPort(instance, record) && !stpStateOff(record->state))
            stpTransmitConfig(instance, record);
}

void stpTransmitTcn(stpInstanceT *instance)
{
    stpPortT *root = stpInstancePortGet(instance, instance->rootPort);
    if (root == nullptr)
        return;
    std::memset(root->tcnBpdu, 0, STP_TCN_BPDU_SIZE);
    root->tcnBpdu[3] = 0x80;
    if (stpBpduSend(instance, root->port, root->tcnBpdu, STP_TCN_BPDU_SIZE) != 0)
        ++instance->counters.txTcn;
}

void stpConfigurationUpdate(stpInstanceT *instance)
{
    rootSelection_f(instance);
    designatedPortSelection_f(instance);
}

void stpBecomeDesignatedPort(stpInstanceT *instance, stpPortT *record)
{
    std::memcpy(record->plain.designatedRoot, instance->designatedRoot, STP_ID_SIZE);
    record->plain.designatedCost = instance->rootPathCost;
    std::memcpy(record->plain.designatedBridge, instance->bridgeId, STP_ID_SIZE);
    record->plain.designatedPort = record->plain.portId;
}

void stpPortStateSelection(stpInstanceT *instance)
{
    absPortNumT cursor = SWITCH_PORT_START;
    stpPortT *record = nullptr;
    while (stpInstancePortNext(instance, &cursor, &record) != 0) {
        if (stpStateOff(record->state))
            continue;
        if (record->port == instance->rootPort) {
            record->configPending = 0;
            record->topologyChangeAck = 0;
            makeForwarding_f(instance, record);
        } else if (stpDesignatedPort(instance, record)) {
            utlTimerStop(&record->messageAgeTimer);
            makeForwarding_f(instance, record);
        } else {
            record->configPending = 0;
            record->topologyChangeAck = 0;
            makeBlocking_f(instance, record);
        }
    }
}

void stpTopologyChangeDetection(stpInstanceT *instance)
{
    if (stpRootBridge(instance)) {
        instance->topologyChange = 1;
        timerStartSeconds_f(&instance->topologyChangeTimer, instance->topologyChangeTime);
        stpFastAgeingSet(instance, instance->times.forwardDelay, 1);
    } else if (instance->topologyChangeDetected == 0) {
        stpTransmitTcn(instance);
        timerStartSeconds_f(&instance->tcnTimer, instance->bridgeTimes.helloTime);
    }
    if (instance->topologyChangeDetected == 0) {
        ++instance->topologyChangeCount;
        instance->lastTopologyChange = sysUptimeTicksGet();
    }
    instance->topologyChangeDetected = 1;
}

void stpTopologyChangeAcknowledged(stpInstanceT *instance)
{
    instance->topologyChangeDetected = 0;
    utlTimerStop(&instance->tcnTimer);
}

void stpAcknowledgeTopologyChange(stpInstanceT *instance, stpPortT *record)
{
    record->topologyChangeAck = 1;
    stpTransmitConfig(instance, record);
}

void stpBecameRootActions(stpInstanceT *instance, bool wasRoot)
{
    if (wasRoot || !stpRootBridge(instance))
        return;
    instance->times = instance->bridgeTimes;
    instance->topologyChangeTime =
        static_cast<uint16_t>(instance->bridgeTimes.maxAge + instance->bridgeTimes.forwardDelay);
    stpTopologyChangeDetection(instance);
    utlTimerStop(&instance->tcnTimer);
    stpConfigBpduGeneration(instance);
    timerStartSeconds_f(&instance->helloTimer, instance->times.helloTime);
}

void stpReceivedConfigBpdu(stpInstanceT *instance, stpPortT *record, const uint8_t *bpdu)
{
    if (stpStateOff(record->state)) {
        ++instance->counters.portDisabled;
        return;
    }
    const bool wasRoot = stpRootBridge(instance);
    const bool superior = supersedes_f(instance, record, bpdu);
    if (superior) {
        debugLine_f(record, "stpReceivedConfigBpdu: Port %P, received Config BPDU from Root/Designated Bridge\r\n");
        recordConfigInformation_f(instance, record, bpdu);
        stpConfigurationUpdate(instance);
        stpPortStateSelection(instance);
        if (wasRoot && !stpRootBridge(instance)) {
            debugLine_f(record, "stpReceivedConfigBpdu: Port %P, I have been replaced as Root Bridge\r\n");
            utlTimerStop(&instance->helloTimer);
            if (instance->topologyChangeDetected != 0) {
                utlTimerStop(&instance->topologyChangeTimer);
                stpTransmitTcn(instance);
                timerStartSeconds_f(&instance->tcnTimer, instance->bridgeTimes.helloTime);
            }
        }
    }
    if (record->port == instance->rootPort) {
        debugLine_f(record, "stpReceivedConfigBpdu: Port %P has become Root Port\r\n");
        if (bpdu[TC_BYTE] != 0 && instance->topologyChange == 0) {
            stpFastAgeingSet(instance, instance->times.forwardDelay, 1);
            debugLine_f(record, "stpReceivedConfigBpdu: TC set in Config BPDU\r\n");
        } else if (bpdu[TC_BYTE] == 0 && instance->topologyChange != 0) {
            instance->topologyChange = 0;
            stpNormalAgeingRestore(instance);
            debugLine_f(record, "stpReceivedConfigBpdu: TC UNset in Config BPDU\r\n");
        }
        recordConfigTimeoutValues_f(instance, bpdu);
        stpConfigBpduGeneration(instance);
        if (bpdu[ACK_BYTE] != 0)
            stpTopologyChangeAcknowledged(instance);
    } else if (!superior && stpDesignatedPort(instance, record)) {
        debugLine_f(record, "stpReceivedConfigBpdu: Port %P, received BPDU from inferior bridge\r\n");
        stpTransmitConfig(instance, record);
    }
}

void stpReceivedTcnBpdu(stpInstanceT *instance, stpPortT *record)
{
    if (stpStateOff(record->state)) {
        ++instance->counters.portDisabled;
        return;
    }
    if (!stpDesignatedPort(instance, record))
        return;
    stpFastAgeingSet(instance, instance->times.forwardDelay, 1);
    debugLine_f(record, "stpReceivedTcnBpdu: Port %P, received TCN\r\n");
    stpTopologyChangeDetection(instance);
    stpAcknowledgeTopologyChange(instance, record);
}
