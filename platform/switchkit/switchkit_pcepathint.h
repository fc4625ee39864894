// Inside the policy engine's data path: the key a frame is looked up by
// (its PCE sub-type, its profile packet type and its fields, read once
// each and only when a PCE compares them), a PCL compiled for lookup, and
// the plain first-match walk over a PCL's entries that the compiled one
// must always agree with.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "switchkit_pceint.h"
#include "switchkit_policyint.h"

// A field as the data path compares it: its bytes left-aligned in 64 bits
// (the first byte of the field in bits 63-56), zero past its width.
inline constexpr uint32_t SK_PCE_FIELD_BYTES = 6;

// A frame's key for one lookup. Fields are read from the frame on first
// use and kept for the rest of the lookup.
struct skPceKeyT {
    skPolicyKeyT frame;
    uint32_t subType;      // one KIT_PCE_SUB_* bit
    uint32_t profileType;  // the profile row: KIT_PCL_PROFILE_*, or 2 for MPLS
    uint16_t logicalIf;    // of the ingress port
    const skDeviceT *device;  // null: the pipeline's internal fields are 0
    const skFrameT *pipeline;
    bool internalRead;
    std::array<uint64_t, 4> read;  // by kit field id: looked up
    std::array<uint64_t, 4> held;  // by kit field id: the frame holds it
    std::array<uint64_t, KIT_PCL_FIELD_IDS> value;
};

// The key of a frame as received on a device's port; `device` and `f`
// give the pipeline's fields (VID, routed, destination known).
void skPceKeyMake(const skDeviceT &device, const uint8_t *frame, uint32_t length, const skFrameT &f,
                  skPceKeyT *key);
// The key of a frame alone, as for a port of device 0 with the given
// logical interface and VID, the destination never known (benchmarks and
// tests of the lookup).
void skPceKeyMakeBare(const uint8_t *frame, uint32_t length, uint16_t logicalIf, uint16_t vid, skPceKeyT *key);
// A field of the key; false when the frame does not hold it.
bool skPceKeyField(skPceKeyT &key, uint32_t fieldId, uint64_t *value);

// The bits a PCE field compares (the complement of its mask) and its
// value under them, left-aligned as above.
uint64_t skPceFieldCompareBits(const pceFilterFieldT &field);
uint64_t skPceFieldValueBits(const pceFilterFieldT &field);
// The sub-types a PCE applies to (KIT_PCE_SUB_* bits; 0 for a packet type
// the engine does not know, which matches no frame).
uint32_t skPceEntrySubTypes(const skPceEntryT &entry);

// The first entry of a PCL, in index order, that a key matches: its
// position in `entries`, or SK_PCE_NO_ENTRY.
inline constexpr uint32_t SK_PCE_NO_ENTRY = 0xFFFFFFFF;
uint32_t skPcePlainLookup(const std::vector<skPceEntryT> &entries, skPceKeyT &key);

// A PCL compiled for lookup: its entries grouped by the sub-types they
// apply to and the bits they compare, each group a hash of the compared
// bits that gives the lowest entry of the group holding them.
struct skPceCompiledT;
struct skPceCompiledFreeT {
    void operator()(skPceCompiledT *compiled) const;
};
using skPceCompiledPtrT = std::unique_ptr<skPceCompiledT, skPceCompiledFreeT>;
skPceCompiledPtrT skPceCompile(const std::vector<skPceEntryT> &entries);
// The same answer as skPcePlainLookup over the entries it was made of.
uint32_t skPceCompiledLookup(const skPceCompiledT &compiled, skPceKeyT &key);
// The number of groups (benchmarks report it).
uint32_t skPceCompiledGroups(const skPceCompiledT &compiled);

// A frame out of an outLif's port or trunk in the outLif's VLAN, in place
// of its bridging; counted discarded for a VLAN or kind the device lacks.
void skPceRedirectSend(skDeviceT &device, const skFrameT &f, uint32_t outLif);
