// Policy rules: the kit calls write a device's rules, each under its own
// sequence lock, and the data path finds the first valid rule a frame
// matches.
#include "switchkit_policy.h"

#include <cstring>
#include <memory>
#include <mutex>

#include "switchkit_log.h"
#include "switchkit_policyint.h"

namespace {

constexpr uint32_t MATCH_WORDS = 5;  // field, value (2 words), mask (2 words)
constexpr uint32_t ACTION_WORDS = 3;
constexpr uint32_t RULE_WORDS = 1 + SWITCHKIT_POLICY_MATCHES * MATCH_WORDS + ACTION_WORDS;
constexpr uint32_t FIELD_NONE = 0xFFFFFFFF;

struct ruleSlotT {
    std::atomic<uint32_t> sequence{0};
    std::array<std::atomic<uint32_t>, RULE_WORDS> words{};  // word 0: valid, match count
};

struct deviceRulesT {
    std::array<ruleSlotT, SWITCHKIT_POLICY_RULES> rules;
    std::atomic<uint32_t> end{0};  // one past the highest index ever written
};

struct udfT {
    std::atomic<uint32_t> defined{0};  // anchor << 16 | offset << 4 | length, bit 31 set
};

std::mutex policyLock_f;
std::array<std::atomic<deviceRulesT *>, SWITCHKIT_MAX_DEVICES> devices_f{};
std::array<udfT, SWITCHKIT_POLICY_UDF_COUNT> udfs_f;
constexpr uint32_t UDF_DEFINED = 1u << 31;

uint32_t wordOf(const uint8_t *bytes)
{
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

bool fieldKnown(uint32_t field)
{
    if (field == SWITCHKIT_POLICY_FIELD_DA || field == SWITCHKIT_POLICY_FIELD_VID) {
        return true;
    }
    return field >= SWITCHKIT_POLICY_UDF_FIRST && field < SWITCHKIT_POLICY_UDF_FIRST + SWITCHKIT_POLICY_UDF_COUNT;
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

// The bytes of a field in a frame, left-aligned in 8 bytes; false when the
// frame does not hold them.
bool fieldBytes(const skFrameT &f, uint32_t field, std::array<uint8_t, 8> *bytes)
{
    *bytes = {};
    if (field == SWITCHKIT_POLICY_FIELD_DA) {
        std::memcpy(bytes->data(), f.addresses, 6);
        return true;
    }
    if (field == SWITCHKIT_POLICY_FIELD_VID) {
        (*bytes)[0] = uint8_t(f.vid >> 8);
        (*bytes)[1] = uint8_t(f.vid);
        return true;
    }
    uint32_t defined = udfs_f[field - SWITCHKIT_POLICY_UDF_FIRST].defined.load(std::memory_order_relaxed);
    if (!(defined & UDF_DEFINED)) {
        return false;
    }
    uint32_t anchor = (defined >> 16) & 0xFF;
    uint32_t offset = (defined >> 4) & 0xFFF;
    uint32_t length = defined & 0xF;
    const uint8_t *l3 = f.payload + 2;
    uint32_t l3Length = f.payloadLength >= 2 ? f.payloadLength - 2 : 0;
    const uint8_t *base = nullptr;
    uint32_t room = 0;
    switch (anchor) {
    case SWITCHKIT_ANCHOR_FRAME:
        // The frame as the rule sees it: the addresses, then what follows
        // the tag (if it had one).
        if (offset + length > 12 + f.payloadLength) {
            return false;
        }
        for (uint32_t i = 0; i < length; i++) {
            uint32_t at = offset + i;
            (*bytes)[i] = at < 12 ? f.addresses[at] : f.payload[at - 12];
        }
        return true;
    case SWITCHKIT_ANCHOR_L3:
        base = l3;
        room = l3Length;
        break;
    case SWITCHKIT_ANCHOR_L4: {
        uint32_t header = l3Length >= 20 ? uint32_t(l3[0] & 0xF) * 4 : 0;
        if (header < 20 || (l3[0] >> 4) != 4 || header > l3Length) {
            return false;
        }
        base = l3 + header;
        room = l3Length - header;
        break;
    }
    case SWITCHKIT_ANCHOR_IPV6_NEXT:
        if (l3Length < 40) {
            return false;
        }
        base = l3 + 40;
        room = l3Length - 40;
        break;
    default:
        return false;
    }
    if (offset + length > room) {
        return false;
    }
    std::memcpy(bytes->data(), base + offset, length);
    return true;
}

}  // namespace

GT_STATUS pclRuleWrite(uint8_t device, uint32_t index, const std::array<kitPclMatchT, SWITCHKIT_POLICY_MATCHES> &matches,
                       const kitPclActionT &action)
{
    switchKitCallScope call("pclRuleWrite", {device, index, action.mainCmd, action.copyToAnalyzerPort, action.copyToCpu},
                            SwitchKitRecordBytes(matches));
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (device >= SWITCHKIT_MAX_DEVICES || index >= SWITCHKIT_POLICY_RULES || action.mainCmd > SWITCHKIT_POLICY_FORWARD) {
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
        w[1] = wordOf(m.value.data());
        w[2] = wordOf(m.value.data() + 4);
        w[3] = wordOf(m.mask.data());
        w[4] = wordOf(m.mask.data() + 4);
        count++;
    }
    words[0] = 1u << 31 | count;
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

GT_STATUS pclUserDefinedFieldSet(uint32_t fieldId, uint32_t anchor, uint32_t offset, uint32_t length)
{
    switchKitCallScope call("pclUserDefinedFieldSet", {fieldId, anchor, offset, length});
    if (call.faulted()) {
        return call.faultStatus();
    }
    if (fieldId < SWITCHKIT_POLICY_UDF_FIRST || fieldId >= SWITCHKIT_POLICY_UDF_FIRST + SWITCHKIT_POLICY_UDF_COUNT ||
        anchor > SWITCHKIT_ANCHOR_IPV6_NEXT || offset > 0xFFF || length == 0 || length > SWITCHKIT_POLICY_UDF_BYTES) {
        return call.answer(GT_BAD_PARAM);
    }
    udfs_f[fieldId - SWITCHKIT_POLICY_UDF_FIRST].defined.store(UDF_DEFINED | anchor << 16 | offset << 4 | length);
    return call.answer(GT_OK);
}

bool skPolicyMatch(const skDeviceT &device, const skFrameT &f, skPolicyActionT *action)
{
    const deviceRulesT *rules = devices_f[device.number].load(std::memory_order_acquire);
    if (rules == nullptr) {
        return false;
    }
    uint32_t end = rules->end.load(std::memory_order_acquire);
    std::array<uint32_t, RULE_WORDS> words;
    for (uint32_t index = 0; index < end; index++) {
        if (!slotRead(rules->rules[index], &words)) {
            continue;
        }
        uint32_t count = words[0] & 0xFF;
        bool matched = true;
        for (uint32_t m = 0; m < count && matched; m++) {
            const uint32_t *w = &words[1 + m * MATCH_WORDS];
            std::array<uint8_t, 8> bytes;
            if (!fieldBytes(f, w[0], &bytes)) {
                matched = false;
                break;
            }
            uint64_t have = uint64_t(wordOf(bytes.data())) << 32 | wordOf(bytes.data() + 4);
            uint64_t value = uint64_t(w[1]) << 32 | w[2];
            uint64_t mask = uint64_t(w[3]) << 32 | w[4];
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
    for (udfT &udf : udfs_f) {
        udf.defined.store(0);
    }
}
