// A PCL compiled for the data path: its entries grouped by the sub-types
// they apply to and the bits of each field they compare. Within a group
// every entry compares the same bits, so a frame's bits under them, read
// once, find by hash the only entries of the group that can match it; the
// group keeps the lowest of those. The groups are taken in the order of
// their lowest entry, and a lookup stops at the first group whose lowest
// entry comes after the best match found so far: the answer is the first
// matching entry in PCL order, as the plain walk finds it.
#include <algorithm>
#include <map>
#include <tuple>

#include "switchkit_pcepathint.h"

namespace {

constexpr uint64_t HASH_MULTIPLIER = 0x9E3779B97F4A7C15ull;
constexpr uint64_t HASH_FOLD = 0xFF51AFD7ED558CCDull;
constexpr uint32_t EMPTY_SLOT = 0;

struct groupFieldT {
    uint32_t fieldId;
    uint64_t compare;
    bool operator<(const groupFieldT &other) const
    {
        return std::tie(fieldId, compare) < std::tie(other.fieldId, other.compare);
    }
};

struct groupT {
    uint32_t subTypes = 0;
    std::vector<groupFieldT> fields;
    uint32_t firstPosition = SK_PCE_NO_ENTRY;  // the group's lowest entry
    std::vector<uint64_t> keys;                // fields.size() words for each distinct key
    std::vector<uint32_t> positions;           // the lowest entry holding each key
    std::vector<uint32_t> slots;               // open addressing: key number + 1, or EMPTY_SLOT
    uint64_t slotMask = 0;
};

// The compared bits of a field lie high in its word: each word is mixed
// in whole and the result folded so that its low bits, which pick the
// slot, depend on every bit of the key.
uint64_t keyHash(const uint64_t *words, size_t count)
{
    uint64_t hash = count;
    for (size_t i = 0; i < count; i++) {
        hash = (hash ^ words[i]) * HASH_MULTIPLIER;
        hash ^= hash >> 32;
    }
    hash ^= hash >> 33;
    hash *= HASH_FOLD;
    hash ^= hash >> 29;
    return hash;
}

bool keyEqual(const uint64_t *a, const uint64_t *b, size_t count)
{
    uint64_t differ = 0;
    for (size_t i = 0; i < count; i++) {
        differ |= a[i] ^ b[i];
    }
    return differ == 0;
}

// A new key of a group with the entry that holds it first.
void keyAdd(groupT &group, const std::vector<uint64_t> &key, uint32_t position)
{
    group.keys.insert(group.keys.end(), key.begin(), key.end());
    group.positions.push_back(position);
}

// The hash over a group's distinct keys, at most half full.
void slotsBuild(groupT &group)
{
    size_t width = group.fields.size();
    size_t count = group.positions.size();
    size_t capacity = 4;
    while (capacity < 2 * count) {
        capacity *= 2;
    }
    group.slots.assign(capacity, EMPTY_SLOT);
    group.slotMask = capacity - 1;
    for (size_t k = 0; k < count; k++) {
        const uint64_t *key = group.keys.data() + k * width;
        uint64_t slot = keyHash(key, width) & group.slotMask;
        while (group.slots[slot] != EMPTY_SLOT) {
            slot = (slot + 1) & group.slotMask;
        }
        group.slots[slot] = uint32_t(k + 1);
    }
}

// The group's lowest entry holding a key; SK_PCE_NO_ENTRY when none.
uint32_t groupFind(const groupT &group, const uint64_t *key)
{
    size_t width = group.fields.size();
    uint64_t slot = keyHash(key, width) & group.slotMask;
    for (;;) {
        uint32_t held = group.slots[slot];
        if (held == EMPTY_SLOT) {
            return SK_PCE_NO_ENTRY;
        }
        if (keyEqual(group.keys.data() + size_t(held - 1) * width, key, width)) {
            return group.positions[held - 1];
        }
        slot = (slot + 1) & group.slotMask;
    }
}

// The fields an entry compares, one each in ascending id order with the
// bits it compares and its value under them (a field given twice compares
// the bits of both); false when two of them contradict each other, and
// the entry then matches no frame.
bool fieldsCompared(const skPceEntryT &entry, std::vector<groupFieldT> *fields, std::vector<uint64_t> *key)
{
    std::map<uint32_t, std::pair<uint64_t, uint64_t>> byId;  // compare, value
    for (const pceFilterFieldT &field : entry.fields) {
        uint64_t compare = skPceFieldCompareBits(field);
        if (compare == 0) {
            continue;
        }
        uint64_t value = skPceFieldValueBits(field);
        auto [at, added] = byId.try_emplace(field.fieldType, compare, value);
        if (!added) {
            auto &[heldCompare, heldValue] = at->second;
            if (((heldValue ^ value) & heldCompare & compare) != 0) {
                return false;
            }
            heldCompare |= compare;
            heldValue |= value;
        }
    }
    for (const auto &[id, compared] : byId) {
        fields->push_back({id, compared.first});
        key->push_back(compared.second);
    }
    return true;
}

}  // namespace

struct skPceCompiledT {
    std::vector<groupT> groups;  // by their lowest entry
};

void skPceCompiledFreeT::operator()(skPceCompiledT *compiled) const
{
    delete compiled;
}

skPceCompiledPtrT skPceCompile(const std::vector<skPceEntryT> &entries)
{
    skPceCompiledPtrT compiled(new skPceCompiledT);
    // Groups by their sub-types and compared fields; each key of a group
    // keeps the first entry (in PCL order) that holds it.
    std::map<std::pair<uint32_t, std::vector<groupFieldT>>, size_t> groupOf;
    std::vector<std::map<std::vector<uint64_t>, uint32_t>> keysOf;
    for (uint32_t position = 0; position < entries.size(); position++) {
        const skPceEntryT &entry = entries[position];
        uint32_t subTypes = skPceEntrySubTypes(entry);
        if (subTypes == 0) {
            continue;
        }
        std::vector<groupFieldT> fields;
        std::vector<uint64_t> key;
        if (!fieldsCompared(entry, &fields, &key)) {
            continue;
        }
        auto [at, added] = groupOf.try_emplace({subTypes, fields}, compiled->groups.size());
        if (added) {
            groupT group;
            group.subTypes = subTypes;
            group.fields = fields;
            group.firstPosition = position;
            compiled->groups.push_back(std::move(group));
            keysOf.emplace_back();
        }
        groupT &group = compiled->groups[at->second];
        if (keysOf[at->second].try_emplace(key, position).second) {
            keyAdd(group, key, position);
        }
    }
    // The groups were made in the order of their first entry.
    for (groupT &group : compiled->groups) {
        slotsBuild(group);
    }
    return compiled;
}

uint32_t skPceCompiledLookup(const skPceCompiledT &compiled, skPceKeyT &key)
{
    uint32_t best = SK_PCE_NO_ENTRY;
    std::array<uint64_t, KIT_PCL_FIELD_IDS> words;
    for (const groupT &group : compiled.groups) {
        if (group.firstPosition >= best) {
            break;
        }
        if ((group.subTypes & key.subType) == 0) {
            continue;
        }
        bool held = true;
        for (size_t i = 0; i < group.fields.size() && held; i++) {
            uint64_t value = 0;
            held = skPceKeyField(key, group.fields[i].fieldId, &value);
            words[i] = value & group.fields[i].compare;
        }
        if (held) {
            best = std::min(best, groupFind(group, words.data()));
        }
    }
    return best;
}

uint32_t skPceCompiledGroups(const skPceCompiledT &compiled)
{
    return uint32_t(compiled.groups.size());
}
