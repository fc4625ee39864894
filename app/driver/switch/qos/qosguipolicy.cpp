// The QoS GUI objects of the policies: one per policy with its lists and
// the relation of every port to it (type 1), its default traffic class
// (type 2), and the member rows of its traffic classes (type 4) and ports
// (type 12).
#include "guiobject.h"
#include "mono.h"
#include "qosgui.h"
#include "qosguiint.h"
#include "qosobjint.h"
#include "qosshow.h"
#include "swiguiports.h"

namespace {

utlListT trafficClassesOf_f(uint32_t key)
{
    const qosPolicyT *policy = qosPolicyFind(key);
    return policy != nullptr ? policy->trafficClasses : nullptr;
}

utlListT portsOf_f(uint32_t key)
{
    const qosPolicyT *policy = qosPolicyFind(key);
    return policy != nullptr ? policy->ports : nullptr;
}

// Every port as "<ports>=<value>" runs: 0 no policy, 1 this policy, 9
// another, 99 a port of another instance. `text` holds
// SWITCH_PORT_STRING_LIMIT characters.
void portRelations_f(const qosPolicyT *policy, char *text)
{
    switchPortMapValueT none{};
    switchPortMapValueT mine{};
    switchPortMapValueT other{};
    switchPortMapsByQosPolicy(policy, &none, &mine, &other);
    const switchPortMapValueT *const values[5] = {&none, &mine, &other, nullptr, nullptr};
    switchMakePortValueString(values, text, SWITCH_PORT_STRING_LIMIT);
    switchGuiDataText(QOS_GUI_PORT_RELATIONS, text);
}

void policyHead_f(uint8_t objectType, uint32_t index, const qosPolicyT *policy)
{
    guiStartObject(QOS_MODULE_ID, objectType);
    guiAddNumber(QOS_GUI_INDEX, index);
    guiAddNumber(QOS_GUI_POLICY, qosNumber(policy->p.number));
    qosGuiDescriptionField(QOS_GUI_POLICY_DESCRIPTION, policy->p.description);
}

}  // namespace

void qosGuiPoliciesBuild()
{
    static_assert(QOS_LIST_TEXT_SIZE <= SWITCH_PORT_STRING_LIMIT);
    auto *text = static_cast<char *>(monoAppBufferTryGet());
    if (text == nullptr)
        return;
    uint32_t index = 0;
    for (const uint32_t key : qosGuiPolicyKeys()) {
        const qosPolicyT *policy = qosPolicyFind(key);
        if (policy == nullptr)
            continue;
        text[0] = '\0';
        policyHead_f(QOS_GUI_POLICIES, ++index, policy);
        guiAddText(QOS_GUI_POLICY_CLASSES, qosNumberListFormat(policy->trafficClasses, text));
        guiAddText(QOS_GUI_POLICY_PORTS, qosPortListFormat(policy->ports, text, 0));
        portRelations_f(policy, text);
        qosGuiObjectEnd();
    }
    monoAppBufferFree(text);
}

void qosGuiPolicyDtcBuild()
{
    uint32_t index = 0;
    for (const uint32_t key : qosGuiPolicyKeys()) {
        const qosPolicyT *policy = qosPolicyFind(key);
        if (policy == nullptr)
            continue;
        guiStartObject(QOS_MODULE_ID, QOS_GUI_POLICY_DTC);
        guiAddNumber(QOS_GUI_INDEX, ++index);
        guiAddNumber(QOS_GUI_DTC_WEIGHT, policy->p.dtcWeight);
        guiAddNumber(QOS_GUI_DTC_PERCENT, policy->p.dtcPercent);
        qosGuiObjectEnd();
    }
}

void qosGuiPolicyTrafficClassBuild()
{
    qosGuiMemberRowsBuild({QOS_GUI_POLICY_CLASSES_ROWS, qosGuiPolicyKeys, trafficClassesOf_f, QOS_GUI_POLICY,
                           QOS_GUI_POLICY_CLASS, 1});
}

void qosGuiPolicyPortBuild()
{
    uint32_t index = 0;
    for (const uint32_t key : qosGuiPolicyKeys()) {
        const qosPolicyT *policy = qosPolicyFind(key);
        if (policy == nullptr)
            continue;
        ++index;
        if (qosListLast(policy->ports) == 0) {
            policyHead_f(QOS_GUI_POLICY_PORTS_ROWS, index, policy);
            guiAddText(QOS_GUI_POLICY_PORT, "None");
            guiEndObject();
            continue;
        }
        qosGuiMembersWalk(key, portsOf_f, [&](uint32_t portKey) {
            const uint32_t display = switchPortGetDisplayNum(qosNumber(portKey));
            guiStartObject(QOS_MODULE_ID, QOS_GUI_POLICY_PORTS_ROWS);
            guiAddNumber(QOS_GUI_INDEX, display);
            guiAddNumber(QOS_GUI_POLICY, qosNumber(key));
            qosGuiDescriptionField(QOS_GUI_POLICY_DESCRIPTION, qosPolicyFind(key)->p.description);
            guiAddNumber(QOS_GUI_POLICY_PORT, display);
        });
    }
}
