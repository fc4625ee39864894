// The spanning-tree GUI page: the dispatcher by object type and the
// objects of an instance as a whole (its bridge information, its VLANs,
// its counters, the list of its VLAN names, its bridge role and its role
// selection state).
#include "stpgui.h"

#include <cstdarg>

#include "gui.h"
#include "guiobject.h"
#include "stpdebug.h"
#include "stpguiint.h"
#include "stprint.h"
#include "stpshowint.h"
#include "sysmod.h"
#include "utldtmsg.h"
#include "utllist.h"
#include "utlsprint.h"

namespace {

constexpr uint8_t TYPE_INSTANCE = 1;
constexpr uint8_t TYPE_VLAN = 2;
constexpr uint8_t TYPE_PORT = 3;
constexpr uint8_t TYPE_COUNTERS = 4;
constexpr uint8_t TYPE_BOARD = 5;
constexpr uint8_t TYPE_VLAN_NAMES = 6;
constexpr uint8_t TYPE_ROLE = 7;
constexpr uint8_t TYPE_SELECTION = 8;
constexpr uint8_t TYPE_MACHINES = 9;

bool rapid_f(const stpInstanceT *instance)
{
    return instance->protocolMode == STP_MODE_RAPID;
}

// The instance's key: "<host id>.0.<name>".
void instanceKey_f(const stpInstanceT *instance)
{
    stpGuiTextf(149, "%u.0.%s", sysHostIdGet(), instance->name);
}

// The times in use, as SHOW STP gives them: learnt from the root in
// standard mode; in rapid mode the root times while the instance runs,
// else the configured ones.
stpTimesT timesInUse_f(const stpInstanceT *instance)
{
    if (!rapid_f(instance))
        return instance->times;
    if (instance->status != STP_STATUS_ENABLED)
        return instance->rapidBridgeTimes;
    const stprTimesT &root = instance->rapid.rootTimes;
    return {root.maxAge, root.helloTime, root.forwardDelay};
}

void instanceObject_f(const stpInstanceT *instance)
{
    const bool rapid = rapid_f(instance);
    const char *mode = rapid ? "Rapid" : "Standard";
    const char *type = !rapid ? "N/A" : (instance->rstpType == STP_RSTP_TYPE_NORMAL ? "Normal" : "StpCompatible");
    stpGuiStart(TYPE_INSTANCE);
    instanceKey_f(instance);
    guiAddNumber(174, sysHostIdGet());
    guiAddText(101, instance->name);
    guiAddText(150, mode);
    guiAddText(151, type);
    stpGuiTextf(152, "%s(%s)", mode, type);
    guiAddFlagByte(102, instance->status == STP_STATUS_ENABLED ? 1 : 0);
    const stpShowPortCountT ports = stpShowPortCount(instance);
    guiAddNumber(103, ports.enabled + ports.disabled);
    guiAddNumber(104, ports.disabled);
    guiAddNumber(105, ports.enabled);
    stpGuiIdentifier(106, 107, instance->bridgeId);
    if (rapid) {
        stpGuiIdentifier(154, 155, instance->rapid.rootPriority.rootId);
        stpGuiIdentifier(156, 157, instance->rapid.rootPriority.designatedBridgeId);
    } else {
        stpGuiIdentifier(108, 109, instance->designatedRoot);
    }
    if (stpShowIsRoot(instance))
        guiAddText(110, "N/A");
    else
        guiAddNumberByte(110, switchPortGetDisplayNum(instance->rootPort));
    guiAddNumber(111, rapid ? instance->rapid.rootPriority.rootPathCost : instance->rootPathCost);
    const stpTimesT times = timesInUse_f(instance);
    guiAddNumberShort(112, times.maxAge);
    guiAddNumberShort(113, times.helloTime);
    guiAddNumberShort(114, times.forwardDelay);
    if (rapid)
        guiAddNumber(153, STPR_TX_HOLD_COUNT);
    else
        guiAddNumberShort(118, instance->holdTime);
    guiAddNumberShort(115, instance->bridgeTimes.maxAge);
    guiAddNumberShort(116, instance->bridgeTimes.helloTime);
    guiAddNumberShort(117, instance->bridgeTimes.forwardDelay);
    stpGuiEnd();
}

void vlanObjects_f(const stpInstanceT *instance)
{
    utlListIterT it{};
    utlListIterInit(&it, instance->vlanList);
    while (utlListIterValid(&it)) {
        const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterNext(&it));
        if (entry == nullptr)
            continue;
        stpGuiStart(TYPE_VLAN);
        instanceKey_f(instance);
        guiAddNumber(174, sysHostIdGet());
        guiAddText(101, instance->name);
        guiAddText(122, entry->name);
        guiAddNumber(123, entry->vid);
        stpGuiEnd();
    }
}

struct counterFieldT {
    uint32_t field;
    uint32_t stpCountersT::*counter;
};

constexpr counterFieldT COUNTER_FIELDS[] = {
    {135, &stpCountersT::rxTotal},           {136, &stpCountersT::txTotal},
    {137, &stpCountersT::rxConfig},          {138, &stpCountersT::txConfig},
    {139, &stpCountersT::rxTcn},             {140, &stpCountersT::txTcn},
    {172, &stpCountersT::rxTcFlag},          {173, &stpCountersT::txTcFlag},
    {166, &stpCountersT::rxRst},             {167, &stpCountersT::txRst},
    {141, &stpCountersT::invalid},           {142, &stpCountersT::portDisabled},
    {143, &stpCountersT::invalidProtocol},   {144, &stpCountersT::invalidType},
    {145, &stpCountersT::invalidMessageAge}, {146, &stpCountersT::configLength},
    {147, &stpCountersT::tcnLength},         {171, &stpCountersT::rstLength},
};

void counterObject_f(const stpInstanceT *instance)
{
    const stpCountersT &c = instance->counters;
    stpGuiStart(TYPE_COUNTERS);
    guiAddText(149, instance->name);
    guiAddText(101, instance->name);
    for (const counterFieldT &field : COUNTER_FIELDS) {
        uint32_t value = c.*field.counter;
        // The rapid receive path counts a second kind of invalid type.
        if (field.counter == &stpCountersT::invalidType && rapid_f(instance))
            value += c.rstpInvalidVersion;
        stpGuiTextf(field.field, "%u", value);
    }
    stpGuiEnd();
}

// The names of the instance's VLANs, ", " between them, as a data message.
void vlanNamesObject_f(const stpInstanceT *instance)
{
    stpGuiStart(TYPE_VLAN_NAMES);
    instanceKey_f(instance);
    utlDtmsgT *names = utlDtmsgCreate();
    if (names != nullptr) {
        utlListIterT it{};
        utlListIterInit(&it, instance->vlanList);
        bool first = true;
        while (utlListIterValid(&it)) {
            const auto *entry = reinterpret_cast<const stpVlanEntryT *>(utlListIterNext(&it));
            if (entry == nullptr)
                continue;
            if (!first)
                utlDtmsgStringPut(names, ", ");
            utlDtmsgStringPut(names, entry->name);
            first = false;
        }
        if (first)
            utlDtmsgStringPut(names, "None");
        guiAddField(124, utlDtmsgLengthGet(names), GUI_FIELD_DATA_MESSAGE, names, 0);
        utlDtmsgFree(names);
    } else {
        // No message to fill: the missing value fails the object.
        guiAddField(124, 0, GUI_FIELD_DATA_MESSAGE, nullptr, 0);
    }
    stpGuiEnd();
}

void roleObject_f(const stpInstanceT *instance)
{
    stpGuiStart(TYPE_ROLE);
    guiAddText(149, instance->name);
    guiAddText(158, stpShowIsRoot(instance) ? "Root Bridge" : "Designated Bridge");
    stpGuiEnd();
}

void selectionObject_f(const stpInstanceT *instance)
{
    stpGuiStart(TYPE_SELECTION);
    guiAddText(149, instance->name);
    guiAddText(101, instance->name);
    guiAddText(159, stpGuiStateName(STPR_PRS, instance->rapid.prsState));
    stpGuiEnd();
}

}  // namespace

void stpGuiStart(uint32_t type)
{
    guiStartObject(STP_MODULE_ID, type);
}

void stpGuiEnd()
{
    guiEndObject();
    guiYieldCheck();
}

void stpGuiTextf(uint32_t field, const char *format, ...)
{
    char text[STP_GUI_TEXT_SIZE];
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    guiAddText(field, text);
}

void stpGuiIdentifier(uint32_t priorityField, uint32_t macField, const uint8_t *id)
{
    guiAddNumberShort(priorityField, stpShowIdPriority(id));
    guiAddMac(macField, stpShowIdMac(id));
}

const char *stpGuiStateName(uint32_t machine, uint32_t code)
{
    return stprStateName(code != STPR_STATE_NONE ? code : stprStateCode(machine, STPR_STATE_NONE));
}

uint32_t stpGuiPage(uint8_t type)
{
    if (type < TYPE_INSTANCE || type > TYPE_MACHINES)
        return 0;
    if (type == TYPE_PORT) {
        stpGuiPortObjects();
        return 1;
    }
    for (const stpInstanceT *instance = stpInstanceNext(nullptr); instance != nullptr;
         instance = stpInstanceNext(instance)) {
        switch (type) {
        case TYPE_INSTANCE:
            instanceObject_f(instance);
            break;
        case TYPE_VLAN:
            vlanObjects_f(instance);
            break;
        case TYPE_COUNTERS:
            counterObject_f(instance);
            break;
        case TYPE_BOARD:
            stpGuiBoardObjects(instance);
            break;
        case TYPE_VLAN_NAMES:
            vlanNamesObject_f(instance);
            break;
        case TYPE_ROLE:
            roleObject_f(instance);
            break;
        case TYPE_SELECTION:
            selectionObject_f(instance);
            break;
        default:
            stpGuiMachineObjects(instance);
            break;
        }
    }
    return 1;
}
