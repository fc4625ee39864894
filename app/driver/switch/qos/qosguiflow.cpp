// The QoS GUI objects of the flow groups (type 9) and the member rows of
// their classifiers (type 11).
#include "guiobject.h"
#include "qosgui.h"
#include "qosguiint.h"
#include "qosshow.h"

namespace {

utlListT classifiersOf_f(uint32_t key)
{
    const qosFlowGroupT *flowGroup = qosFlowGroupFind(key);
    return flowGroup != nullptr ? flowGroup->classifiers : nullptr;
}

}  // namespace

void qosGuiFlowGroupsBuild()
{
    char list[QOS_LIST_TEXT_SIZE];
    uint32_t index = 0;
    for (const uint32_t key : qosGuiFlowGroupKeys()) {
        const qosFlowGroupT *flowGroup = qosFlowGroupFind(key);
        if (flowGroup == nullptr)
            continue;
        const qosFlowGroupParamsT &p = flowGroup->p;
        guiStartObject(QOS_MODULE_ID, QOS_GUI_FLOW_GROUPS_ROWS);
        guiAddNumber(QOS_GUI_INDEX, ++index);
        guiAddNumber(QOS_GUI_FLOW_GROUP, qosNumber(p.number));
        qosGuiDescriptionField(QOS_GUI_FLOW_GROUP_DESCRIPTION, p.description);
        qosGuiKeyOrNone(QOS_GUI_FLOW_GROUP_CLASS, flowGroup->trafficClass);
        guiAddText(QOS_GUI_CLASSIFIERS, qosNumberListFormat(flowGroup->classifiers, list));
        qosGuiNumberOrNone(QOS_GUI_PRIORITY, p.priority);
        qosGuiNumberOrNone(QOS_GUI_MARK_VALUE, p.markValue);
        qosGuiObjectEnd();
    }
}

// Flow groups without classifiers give no row and take no index.
void qosGuiFlowGroupClassifierBuild()
{
    qosGuiMemberRowsBuild({QOS_GUI_FLOW_GROUP_CLASSIFIERS, qosGuiFlowGroupKeys, classifiersOf_f, QOS_GUI_FLOW_GROUPS,
                           QOS_GUI_CLASSIFIERS, 0});
}
