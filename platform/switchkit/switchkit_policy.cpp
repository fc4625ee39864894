// Policy rules: the kit calls write a device's rules, each under its own
// sequence lock, and the data path finds the first valid rule of the
// frame's packet type that the frame's key matches.
#include "switchkit_policy.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "switchkit_log.h"
#include "switchkit_policyint.h"
#include "switchkit_routeint.h"

namespace {

constexpr uint32_t MATCH_WORDS = 5;  // field, value (2 words), mask (2 words)
constexpr uint32_t ACTION_WORDS = 3;
constexpr uint32_t RULE_WORDS = 1 + SWITCHKIT_POLICY_MATCHES * MATCH_WORDS + ACTION_WORDS;

struct ruleSlotT {
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint32_t>, RULE_WORDS> words{};  // word 0: valid, packet type, match count
};

struct deviceRulesT {
    std::array<ruleSlotT, SWITCHKIT_POLICY_RULES> rules;
    std::atomic<uint32_t> end{0};  // one past the highest index ever written
};

std::mutex policyLock_f;
std::array<std::atomic<deviceRulesT *>, SWITCHKIT_MAX_DEVICES> devices_f{};

uint32_t wordOf(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool fieldKnown(uint32_t field)
{
    return field <= SWITCHKIT_POLICY_FIELD_ETHERTYPE ||
           (field >= SWITCHKIT_POLICY_UDF_FIRST && field <= SWITCHKIT_POLICY_UDF_LAST) ||
           (field >= SWITCHKIT_POLICY_FIELD_ROUTED && field <= SWITCHKIT_POLICY_FIELD_INLIF);
}

// The fields of no width hold a number in host order in their first four
// bytes; it is kept in the high word, as the key reads them.
bool numberField(uint32_t field)
{
    return field == SWITCHKIT_POLICY_FIELD_ROUTED || field == SWITCHKIT_POLICY_FIELD_DA_KNOWN ||
           field == SWITCHKIT_POLICY_FIELD_DA_TYPE;
}

uint32_t numberOf(const uint8_t *bytes)
{
    uint32_t number = 0;
    std::memcpy(&number, bytes, sizeof number);
    return number;
}

deviceRulesT &rulesOf(uint8_t device)
{
    deviceRulesT *rules = devices_f[device].load();
    if (rules == nullptr) {
        rules = new deviceRulesT;
        devices_f[device].store(rules, std::memory_order_release);
    }
    return *rules;
}

void slotWrite(ruleSlotT &slot, const std::array<uint32_t, RULE_WORDS> &words)
{
    uint32_t sequence = slot.sequence.load(std::memory_order_relaxed);
    slot.sequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    for (uint32_t i = 0; i < RULE_WORDS; i++) {
        slot.words[i].store(words[i], std::memory_order_relaxed);
    }
    slot.sequence.store(sequence + 2, std::memory_order_release);
}

// A rule's words, read whole; false when it is not valid.
bool slotRead(const ruleSlotT &slot, std::array<uint32_t, RULE_WORDS> *words)
{
    for (;;) {
        uint32_t before = slot.sequence.load(std::memory_order_acquire);
        if (before & 1) {
            continue;
        }
        (*words)[0] = slot.words[0].load(std::memory_order_relaxed);
        uint32_t count = (*words)[0] & 0xFF;
        if ((*words)[0] != 0) {
            for (uint32_t i = 1; i < 1 + count * MATCH_WORDS && i < RULE_WORDS; i++) {
                (*words)[i] = slot.words[i].load(std::memory_order_relaxed);
            }
            for (uint32_t i = RULE_WORDS - ACTION_WORDS; i < RULE_WORDS; i++) {
                (*words)[i] = slot.words[i].load(std::memory_order_relaxed);
            }
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        if (slot.sequence.load(std::memory_order_relaxed) == before) {
            return (*words)[0] != 0;
        }
    }
}

// The pipeline's internal fields of a frame: routed when its destination
// is a router MAC and it is IPv4 from a routing port (as forwarding routes
// it), known when the FDB holds its destination in its VLAN.
void internalFieldsFind(const skDeviceT &device, const skFrameT &f, skPolicyKeyT *key)
{
    skMacT destination;
    std::memcpy(destination.data(), f.addresses, destination.size());
    skFdbSlotT slot{};
    bool known = skFdbFind(destination, f.vid, &slot);
    bool ipv4 = f.payloadLength >= 2 && (f.payload[0] << 8 | f.payload[1]) == 0x0800;
    key->daKnown = known ? 1 : 0;
    key->routed = known && slot.entry.daRoute && !(destination[0] & 1) && ipv4 &&
                  skPortRouting(device.number, f.sourcePort) ? 1 : 0;
}

bool internalField(uint32_t field)
{
    return field == SWITCHKIT_POLICY_FIELD_ROUTED || field == SWITCHKIT_POLICY_FIELD_DA_KNOWN;
}

}  // namespace

GT_STATUS pclRuleWrite(uint8_t device, uint32_t index, uint32_t packetType,
                       const std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> &matches, const kitPclActionT &action)
{
    switchKitCallScope call("pclRuleWrite",
                            {device, index, packetType, action.mainCmd, action.copyToAnalyzerPort, action.copyToCpu},
                            SwitchKitRecordBytes(matches));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (device >= SWITCHKIT_MAX_DEVICES || index >= SWITCHKIT_POLICY_RULES || packetType > SWITCHKIT_POLICY_PACKET_ANY ||
        action.mainCmd > SWITCHKIT_POLICY_FORWARD) {
        return call.answer(GT_BAD_PARAM);
    }
    std::array<uint32_t, RULE_WORDS> words{};
    uint32_t count = 0;
    for (const kitPclMatchT &m : matches) {
        if (m.inUse == 0) {
            continue;
        }
        if (!fieldKnown(m.field)) {
            return call.answer(GT_BAD_PARAM);
        }
        uint32_t *w = &words[1 + count * MATCH_WORDS];
        w[0] = m.field;
        if (numberField(m.field)) {
            w[1] = numberOf(m.value.data());
            w[3] = numberOf(m.mask.data());
        } else {
            w[1] = wordOf(m.value.data());
            w[2] = wordOf(m.value.data() + 4);
            w[3] = wordOf(m.mask.data());
            w[4] = wordOf(m.mask.data() + 4);
        }
        count++;
    }
    words[0] = 1u << 31 | packetType << 8 | count;
    uint32_t *a = &words[RULE_WORDS - ACTION_WORDS];
    a[0] = action.mainCmd | (action.copyToAnalyzerPort != 0 ? 1u << 8 : 0) | (action.copyToCpu != 0 ? 1u << 9 : 0) |
           (action.markCmd != 0 ? 1u << 10 : 0);
    a[1] = uint32_t(action.dp) << 16 | uint32_t(action.tc & 7) << 8 | (action.up & 7);
    a[2] = action.outLif;
    std::lock_guard guard(policyLock_f);
    deviceRulesT &rules = rulesOf(device);
    slotWrite(rules.rules[index], words);
    if (index + 1 > rules.end.load()) {
        rules.end.store(index + 1, std::memory_order_release);
    }
    return call.answer(GT_OK);
}

GT_STATUS pclRuleInvalidate(uint8_t device, uint32_t index)
{
    switchKitCallScope call("pclRuleInvalidate", {device, index});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (device >= SWITCHKIT_MAX_DEVICES || index >= SWITCHKIT_POLICY_RULES) {
        return call.answer(GT_BAD_PARAM);
    }
    std::lock_guard guard(policyLock_f);
    deviceRulesT &rules = rulesOf(device);
    if (rules.rules[index].words[0].load() == 0) {
        return call.answer(GT_NOT_FOUND);
    }
    slotWrite(rules.rules[index], {});
    return call.answer(GT_OK);
}

bool skPolicyMatch(const skDeviceT &device, const uint8_t *frame, uint32_t length, const skFrameT &f,
                   skPolicyActionT *action)
{
    const deviceRulesT *rules = devices_f[device.number].load(std::memory_order_acquire);
    if (rules == nullptr) {
        return false;
    }
    uint32_t end = rules->end.load(std::memory_order_acquire);
    if (end == 0) {
        return false;
    }
    skPolicyKeyT key;
    uint16_t nestedTpid = skGlobal().nestedVlans.load(std::memory_order_relaxed)
                              ? device.nestedTpid.load(std::memory_order_relaxed)
                              : uint16_t(0x8100);
    skPolicyKeyParse(frame, length, nestedTpid, &key);
    key.vid = f.vid;
    key.inLif = SwitchKitPolicyInLif(device.number, f.sourcePort);
    bool internalFound = false;
    std::array<uint32_t, RULE_WORDS> words;
    for (uint32_t index = 0; index < end; index++) {
        if (!slotRead(rules->rules[index], &words)) {
            continue;
        }
        uint32_t packetType = (words[0] >> 8) & 3;
        if (packetType != SWITCHKIT_POLICY_PACKET_ANY && packetType != key.packetType) {
            continue;
        }
        uint32_t count = words[0] & 0xFF;
        bool matched = true;
        for (uint32_t m = 0; m < count && matched; m++) {
            const uint32_t *w = &words[1 + m * MATCH_WORDS];
            if (internalField(w[0]) && !internalFound) {
                internalFieldsFind(device, f, &key);
                internalFound = true;
            }
            uint64_t have = 0;
            uint64_t width = 0;
            if (!skPolicyFieldRead(key, w[0], &have, &width)) {
                matched = false;
                break;
            }
            uint64_t value = uint64_t(w[1]) << 32 | w[2];
            uint64_t mask = (uint64_t(w[3]) << 32 | w[4]) & width;
            matched = (have & mask) == (value & mask);
        }
        if (matched) {
            const uint32_t *a = &words[RULE_WORDS - ACTION_WORDS];
            action->command = a[0] & 0xFF;
            action->copyToAnalyzer = a[0] & (1u << 8);
            action->copyToCpu = a[0] & (1u << 9);
            action->mark = a[0] & (1u << 10);
            action->trafficClass = uint8_t((a[1] >> 8) & 7);
            action->userPriority = uint8_t(a[1] & 7);
            return true;
        }
    }
    return false;
}

void skPolicyClear()
{
    std::lock_guard guard(policyLock_f);
    for (auto &device : devices_f) {
        deviceRulesT *rules = device.load();
        if (rules == nullptr) {
            continue;
        }
        for (ruleSlotT &slot : rules->rules) {
            slotWrite(slot, {});
        }
        rules->end.store(0);
    }
    skPolicyUdfClear();
}
