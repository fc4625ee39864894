// The classifier's configuration lines: the module heading, then one
// CREATE CLASSIFIER line per rule in number order, the fields as the
// command takes them back.
#include "class.h"
#include "classcmd.h"
#include "utllayout.h"
#include "utlprint.h"

void classConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    printConfigHeaderModule(out, CLASS_MODULE_ID);
    for (uint32_t number = 1; number <= CLASS_RULE_MAX; ++number) {
        classRuleT rule{};
        if (classRuleGet(number, &rule) == 0)
            continue;
        utlPrint(out, "create classifier=%u", number);
        if ((rule.fields & CLASS_FIELD_VID) != 0)
            utlPrint(out, " vlan=%u", rule.vid);
        if ((rule.fields & CLASS_FIELD_DST_MAC) != 0)
            utlPrint(out, " macdaddr=%E", rule.dstMac);
        utlPrint(out, "\r\n");
    }
}
