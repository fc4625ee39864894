// The VLAN rows of the CALL/CHECK table: the VLAN module's form checks
// over the fields of a page's argument. Each field check that fails answers
// its text and ends the row; the VLAN module prints its own refusals on the
// GUI's output handle.
#include <cstring>

#include "guicall.h"
#include "guicallint.h"
#include "guidebug.h"
#include "guitext.h"
#include "utlsprint.h"
#include "utlcmd.h"
#include "utlval.h"
#include "vlangui.h"

namespace {

// The vlanId field as a number, else the failure answer with the field's
// name as the row spells it.
uint32_t vlanIdGet_f(char *result, const char *text, const char *name, uint32_t *vlanId)
{
    if (guiNumberGet(text, vlanId) != 0)
        return 1;
    utlSnprint(result, GUI_CALL_RESULT_SIZE, "Failed StringToDecimal, %s = [%s]\r\n", name, text);
    return 0;
}

uint32_t typeGet_f(char *result, const char *text, uint32_t *type)
{
    if (guiNumberGet(text, type) != 0)
        return 1;
    utlSnprint(result, GUI_CALL_RESULT_SIZE, "Failed StringToDecimal, type = [%s]\r\n", text);
    return 0;
}

// Rows 6 and 7: "vlanId|item|frameType" through one of the VLAN's checks.
void portCheck_f(char *result, const char *argument, const char *name,
                 uint32_t (*check)(uint32_t, const char *, uint32_t))
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    guiCallFieldsT fields;
    guiCallFieldsSplit(argument, "|", GUI_TOKEN_SINGLE, 3, &fields);
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nDoing '%s' vlanId = %s, item = %s, frameType = %s ", name,
                  fields.field[0], fields.field[1], fields.field[2]);
    uint32_t vlanId = 0;
    uint32_t frameType = 0;
    if (vlanIdGet_f(result, fields.field[0], "vlanId", &vlanId) == 0 || typeGet_f(result, fields.field[2], &frameType) == 0)
        return;
    guiCallAnswer(result, check(vlanId, fields.field[1], frameType) != 0 ? "1" : "0");
}

}  // namespace

// Row 2: "vlanID,item,type". An item with a full stop is a subnet's IPv4
// address; any other item is a rule's position, all bits set when it is no
// number.
void guiCallVlanAssocDelete(char *result, const char *argument)
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    guiCallFieldsT fields;
    guiCallFieldsSplit(argument, ",", GUI_TOKEN_SINGLE, 3, &fields);
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nDoing 'CHECK VLAN ASSOC DELETE OK' vlanID = %s, item = %s, type = %s ",
                  fields.field[0], fields.field[1], fields.field[2]);
    uint32_t vlanId = 0;
    if (vlanIdGet_f(result, fields.field[0], "vlanID", &vlanId) == 0)
        return;
    uint32_t item = 0xFFFFFFFF;
    if (std::strchr(fields.field[1], '.') != nullptr) {
        const utlTokenT token{fields.field[1], static_cast<uint32_t>(std::strlen(fields.field[1]))};
        if (utlCmdIpAddrGet(&token, &item) == 0) {
            utlSnprint(result, GUI_CALL_RESULT_SIZE, "Failed StringToIPAddress, string = [%s]\r\n", fields.field[1]);
            return;
        }
    } else if (guiNumberGet(fields.field[1], &item) == 0) {
        item = 0xFFFFFFFF;
    }
    uint32_t type = 0;
    if (typeGet_f(result, fields.field[2], &type) == 0)
        return;
    guiCallAnswer(result, vlanGuiAssocRuleGet(vlanId, item, type) != 0 ? "1" : "0");
}

// Row 5: "vlanId|untagged ports|tagged ports" fills the five port-list
// texts with the changes that make those the VLAN's members; always "1"
// once the VLAN number reads.
void guiCallVlanGetPorts(char *result, const char *argument)
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    guiCallFieldsT fields;
    guiCallFieldsSplit(argument, "|", GUI_TOKEN_SINGLE, 3, &fields);
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nDoing 'VLAN GET PORTS' vlanId = %s, untagged ports = %s, tagged ports = %s ",
                  fields.field[0], fields.field[1], fields.field[2]);
    uint32_t vlanId = 0;
    if (vlanIdGet_f(result, fields.field[0], "vlanId", &vlanId) == 0)
        return;
    static_assert(GUI_PORT_LIST_TEXT_SIZE > VLAN_GUI_TEXT_SIZE);
    vlanGuiCheckPortChange(vlanId, fields.field[1], fields.field[2], guiPortListText_g[0], guiPortListText_g[1],
                           guiPortListText_g[2], guiPortListText_g[3], guiPortListText_g[4]);
    guiCallAnswer(result, "1");
}

void guiCallVlanAdd(char *result, const char *argument)
{
    portCheck_f(result, argument, "CHECK VLAN ADD OK", vlanGuiCheckPortAdd);
}

void guiCallVlanSet(char *result, const char *argument)
{
    portCheck_f(result, argument, "CHECK VLAN SET OK", vlanGuiCheckPortFrame);
}

// Row 8: "vlanId|item".
void guiCallVlanDelete(char *result, const char *argument)
{
    if (guiCallArgumentPresent(result, argument) == 0)
        return;
    guiCallFieldsT fields;
    guiCallFieldsSplit(argument, "|", GUI_TOKEN_SINGLE, 2, &fields);
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nDoing 'CHECK VLAN DELETE OK' vlanId = %s, item = %s", fields.field[0],
                  fields.field[1]);
    uint32_t vlanId = 0;
    if (vlanIdGet_f(result, fields.field[0], "vlanId", &vlanId) == 0)
        return;
    guiCallAnswer(result, vlanGuiCheckPortList(vlanId, fields.field[1]) != 0 ? "1" : "0");
}
