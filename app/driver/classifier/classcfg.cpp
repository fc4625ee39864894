// The classifier's configuration lines: the module heading, then one
// CREATE CLASSIFIER line per rule in number order, the fields as the
// command takes them back.
#include "class.h"
#include "classcmd.h"
#include "classint.h"
#include "utllayout.h"
#include "utlprint.h"

void classConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, CLASS_MODULE_ID);
    if (classRuleListGet() == nullptr)
        return;
    utlListIterT it{};
    utlListIterInit(&it, classRuleListGet());
    while (uintptr_t item = utlListIterNext(&it)) {
        const auto &rule = *reinterpret_cast<const classRuleT *>(item);
        if (rule.ruleNumber > CLASS_RULE_NUMBER_MAX)
            continue;
        utlPrint(out, "create classifier=%u", rule.ruleNumber);
        if ((rule.layer2Params & CLASS_L2_VLAN_SET) != 0)
            utlPrint(out, " vlan=%u", rule.vlan);
        if ((rule.layer2Params & CLASS_L2_MACDADDR_SET) != 0)
            utlPrint(out, " macdaddr=%E", rule.macDAddr);
        utlPrint(out, "\r\n");
    }
}
