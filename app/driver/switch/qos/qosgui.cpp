// The QoS module's GUI page function: the object type names the builder;
// and the single object of the priority queueing switch.
#include "qosgui.h"

#include "guiobject.h"
#include "qosdata.h"
#include "qosguiint.h"

namespace {

using builderT = void (*)();
struct pageT {
    uint8_t objectType;
    builderT build;
};
constexpr pageT pages_f[] = {
    {QOS_GUI_POLICIES, qosGuiPoliciesBuild},
    {QOS_GUI_POLICY_DTC, qosGuiPolicyDtcBuild},
    {QOS_GUI_POLICY_CLASSES_ROWS, qosGuiPolicyTrafficClassBuild},
    {QOS_GUI_CLASSES, qosGuiTrafficClassesBuild},
    {QOS_GUI_CLASS_FLOW_GROUPS, qosGuiTrafficClassFlowGroupBuild},
    {QOS_GUI_FLOW_GROUPS_ROWS, qosGuiFlowGroupsBuild},
    {QOS_GUI_FLOW_GROUP_CLASSIFIERS, qosGuiFlowGroupClassifierBuild},
    {QOS_GUI_POLICY_PORTS_ROWS, qosGuiPolicyPortBuild},
    {QOS_GUI_PRIORITY_QUEUEING_ROW, qosGuiPriorityQueueingBuild},
};

}  // namespace

uint32_t qosGuiPage(uint8_t objectType)
{
    for (const pageT &page : pages_f) {
        if (page.objectType == objectType) {
            page.build();
            return 1;
        }
    }
    return 0;
}

void qosGuiPriorityQueueingBuild()
{
    const uint32_t on = qosHwSettings_g.queueingEnabled;
    guiStartObject(QOS_MODULE_ID, QOS_GUI_PRIORITY_QUEUEING_ROW);
    guiAddNumber(QOS_GUI_INDEX, 1);
    guiAddField(QOS_GUI_PRIORITY_QUEUEING, sizeof on, GUI_FIELD_FLAG, &on, 0);
    guiAddText(QOS_GUI_PRIORITY_QUEUEING_TEXT, on != 0 ? "ENABLED" : "DISABLED");
    guiEndObject();
}
