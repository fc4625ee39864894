// The classifier conversion's frame: checks the rule for its bind point,
// runs the layer steps in their fixed order over one working list and, on
// success only, settles the packet type and hands the list to the caller.
#include <algorithm>

#include "class.h"
#include "swmxpclmconv.h"

namespace {

constexpr uint32_t NO_OUTPUT_HANDLE = 0;

}  // namespace

int32_t swmxPclConvAppend(swmxPclConvT *conv, uint32_t fieldType, std::span<const uint8_t> value,
                          std::span<const uint8_t> mask, uint32_t l4Message)
{
    if (conv->count >= SWMX_PCL_MAX_MATCH_FIELDS) {
        swmxPclConvTrace("swmxPclCheckClassifrConvert2MatchInfo: Number of fields exceeds\r\n"
                         "\tSWMX_PCL_MAX_MATCH_FIELDS (%u). \r\n",
                         SWMX_PCL_MAX_MATCH_FIELDS);
        return SWMX_PCL_BAD_ARGUMENT;
    }
    pclMatchFieldT &entry = conv->entries[conv->count];
    entry.fieldType = fieldType;
    entry.l4Message = l4Message;
    std::copy_n(value.begin(), std::min(value.size(), sizeof entry.value), entry.value);
    std::copy_n(mask.begin(), std::min(mask.size(), sizeof entry.mask), entry.mask);
    entry.valid = 1;
    ++conv->count;
    return 0;
}

int32_t swmxPclCheckClassifrConvert2MatchInfo(const classRuleT *classifierPt, pclMatchFieldT *matchInfo,
                                              uint32_t *packetType, uint32_t mgmtInstNum, uint32_t bindIndex)
{
    swmxPclConvTrace("swmxPclCheckClassifrConvert2MatchInfo:\r\n");
    if (classifierPt == nullptr) {
        switchTraceError("swmxPclCheckClassifrConvert2MatchInfo: classifierPt == NULL\r\n");
        return SWMX_PCL_MISSING;
    }
    // The whole working list starts cleared: entries not in use have valid
    // and l4Message 0, and no byte of the caller's list is left undefined.
    swmxPclConvT conv{};
    conv.rule = classifierPt;
    conv.defaultType = true;
    conv.packetType = packetType;
    // A bind point on no device has no ports whose tags the rule could
    // match: nothing is converted for it.
    if (swmxPclConfigurePortAttachType(mgmtInstNum, bindIndex, &conv.portAttach) != 0)
        return SWMX_PCL_MISSING;
    const int32_t checked = swmxPclCheckClassifier(NO_OUTPUT_HANDLE, classifierPt, &conv.portAttach);
    if (checked < 0) {
        // Its own category: the filter "failed" selects this line alone.
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclCheckClassifrConvert2MatchInfo: swmxPclCheckClassifier failed\r\n");
        return checked;
    }
    *packetType = SWMX_PCL_PACKET_ETHERNET;
    int32_t status = 0;
    if (classifierPt->l2Type == CLASS_RULE_L2_ETH_TYPE) {
        swmxPclConvTrace("  l2Type is CLASS_RULE_L2_ETH_TYPE\r\n");
        conv.defaultType = false;
        status = swmxPclConvLayer2(&conv);
    }
    if (status == 0)
        status = swmxPclConvLayer3(&conv);
    if (status == 0)
        status = swmxPclConvLayer4(&conv);
    if (status == 0)
        status = swmxPclConvSpecial(&conv);
    if (status != 0)
        return status;
    if (conv.defaultType)
        *packetType = SWMX_PCL_PACKET_DEFAULT;
    std::copy_n(conv.entries, SWMX_PCL_MAX_MATCH_FIELDS, matchInfo);
    return 0;
}
