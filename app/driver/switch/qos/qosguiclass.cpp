// The QoS GUI objects of the traffic classes (type 5) and the member rows
// of their flow groups (type 8).
#include <cstring>

#include "guiobject.h"
#include "qosgui.h"
#include "qosguiint.h"
#include "qosshow.h"

namespace {

// The rate text's unit is its last four characters ("kbps", "Mbps",
// "Gbps").
constexpr uint32_t RATE_UNIT_LENGTH = 4;

utlListT flowGroupsOf_f(uint32_t key)
{
    const qosTrafficClassT *trafficClass = qosTrafficClassFind(key);
    return trafficClass != nullptr ? trafficClass->flowGroups : nullptr;
}

// The maximum bandwidth as number, unit and whole text ("1.500", "Mbps",
// "1.500Mbps"); without one "None", an empty unit and "None".
void maxBandwidth_f(uint32_t kbps)
{
    if (kbps == QOS_NONE) {
        guiAddText(QOS_GUI_MAX_BANDWIDTH, "None");
        guiAddText(QOS_GUI_MAX_BANDWIDTH_UNIT, "");
        guiAddText(QOS_GUI_MAX_BANDWIDTH_TEXT, "None");
        return;
    }
    const char *rate = qosRateFormat(kbps);
    const auto length = static_cast<uint32_t>(std::strlen(rate));
    const uint32_t number = length > RATE_UNIT_LENGTH ? length - RATE_UNIT_LENGTH : 0;
    guiAddField(QOS_GUI_MAX_BANDWIDTH, number, GUI_FIELD_TEXT, rate, 0);
    guiAddField(QOS_GUI_MAX_BANDWIDTH_UNIT, length - number, GUI_FIELD_TEXT, rate + number, 0);
    guiAddField(QOS_GUI_MAX_BANDWIDTH_TEXT, length, GUI_FIELD_TEXT, rate, 0);
}

}  // namespace

void qosGuiTrafficClassesBuild()
{
    char list[QOS_LIST_TEXT_SIZE];
    uint32_t index = 0;
    for (const uint32_t key : qosGuiTrafficClassKeys()) {
        const qosTrafficClassT *trafficClass = qosTrafficClassFind(key);
        if (trafficClass == nullptr)
            continue;
        const qosTrafficClassParamsT &p = trafficClass->p;
        guiStartObject(QOS_MODULE_ID, QOS_GUI_CLASSES);
        guiAddNumber(QOS_GUI_INDEX, ++index);
        guiAddNumber(QOS_GUI_CLASS, qosNumber(p.number));
        qosGuiDescriptionField(QOS_GUI_CLASS_DESCRIPTION, p.description);
        qosGuiKeyOrNone(QOS_GUI_CLASS_POLICY, trafficClass->policy);
        guiAddText(QOS_GUI_FLOW_GROUPS, qosNumberListFormat(trafficClass->flowGroups, list));
        qosGuiNumberOrNone(QOS_GUI_PRIORITY, p.priority);
        maxBandwidth_f(p.maxBandwidth);
        qosGuiNumberOrNone(QOS_GUI_MARK_VALUE, p.markValue);
        qosGuiObjectEnd();
    }
}

void qosGuiTrafficClassFlowGroupBuild()
{
    qosGuiMemberRowsBuild(
        {QOS_GUI_CLASS_FLOW_GROUPS, qosGuiTrafficClassKeys, flowGroupsOf_f, QOS_GUI_CLASS, QOS_GUI_FLOW_GROUPS, 1});
}
