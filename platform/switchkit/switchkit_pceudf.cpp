// The user-defined fields of the policy engine: a kit field id's byte run
// at an offset from an anchor of the frame, with the bits of its first and
// last byte that are not part of it; and the key bytes each kit field takes.
#include "switchkit_log.h"
#include "switchkit_pcestate.h"
#include "switchkit_policy.h"
#include "switchkit_policyint.h"

namespace {

constexpr uint32_t BITS_PER_BYTE = 8;
constexpr uint32_t MAC_BYTES = 6;
constexpr uint32_t TWO_BYTES = 2;

// The anchor of an offset type; false for a type the kit does not know.
bool anchorOf(uint32_t offsetType, uint32_t *anchor)
{
    switch (offsetType) {
    case KIT_PCL_OFFSET_L2:
        *anchor = SWITCHKIT_ANCHOR_L2;
        return true;
    case KIT_PCL_OFFSET_L3:
        *anchor = SWITCHKIT_ANCHOR_L3;
        return true;
    case KIT_PCL_OFFSET_L4:
        *anchor = SWITCHKIT_ANCHOR_L4;
        return true;
    case KIT_PCL_OFFSET_L5:
        *anchor = SWITCHKIT_ANCHOR_L5;
        return true;
    default:
        return false;
    }
}

}  // namespace

GT_STATUS gtPclSetUserDefinedField(uint32_t fieldId, const kitPclUdfT &definition)
{
    switchKitCallScope call("gtPclSetUserDefinedField", {fieldId, definition.offsetType, definition.offset,
                                                         definition.length, definition.dropMsBits,
                                                         definition.dropLsBits});
    if (call.faulted())
        return call.faultStatus();
    uint32_t anchor = 0;
    const uint32_t length = definition.length;
    if (fieldId < KIT_PCL_UDF_FIRST || fieldId > KIT_PCL_UDF_LAST || !anchorOf(definition.offsetType, &anchor) ||
        (length != 1 && length != 2 && length != 4) || definition.dropMsBits >= BITS_PER_BYTE ||
        definition.dropLsBits >= BITS_PER_BYTE ||
        (length == 1 && definition.dropMsBits + definition.dropLsBits >= BITS_PER_BYTE))
        return call.answer(GT_BAD_PARAM);
    skPolicyUdfDefine(fieldId, anchor, definition.offset, length, definition.dropMsBits, definition.dropLsBits);
    return call.answer(GT_OK);
}

uint32_t skPceFieldWidth(uint32_t fieldType)
{
    switch (fieldType) {
    case SWITCHKIT_POLICY_FIELD_MAC_DA:
    case SWITCHKIT_POLICY_FIELD_MAC_SA:
        return MAC_BYTES;
    case SWITCHKIT_POLICY_FIELD_ETHERTYPE:
    case SWITCHKIT_POLICY_FIELD_VID:
    case SWITCHKIT_POLICY_FIELD_INLIF:
        return TWO_BYTES;
    default:
        break;
    }
    skPolicyUdfT udf{};
    return skPolicyUdfGet(fieldType, &udf) ? udf.length : 1;
}
