// The QoS module's start, its purge back to the start-up state and its
// SHOW DEBUG lines.
#include "qoscmd.h"
#include "qosdata.h"
#include "qosmib.h"
#include "qosmsg.h"
#include "qosobjint.h"
#include "shell_cmd_debug.h"

uint32_t qosInitialised_g = 0;

namespace {

constexpr uint32_t DEBUG_OUTPUT_START = 16;

struct debugItemT {
    const char *name;
    uint32_t bit;
};
constexpr debugItemT DEBUG_ITEMS[] = {
    {"TRACE", QOS_DEBUG_TRACE},
    {"DETAIL", QOS_DEBUG_DETAIL},
    {"CMD", QOS_DEBUG_COMMAND},
};

uint32_t debugShow_f(uint32_t handle)
{
    if (qosDebugFlags_g == 0)
        return 0;
    qosDebugShow(handle);
    return 1;
}

// Every port's queue settings lose their RED curve.
void portRedClearAll_f(uint32_t ctx)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        const qosPortQueueT settings{QOS_NOT_SET, QOS_NOT_SET, QOS_NONE, port};
        qosPortQueueParamsSet(ctx, &settings);
    }
}

template <typename recordT>
void recordsDrop_f(utlListT list, utlFreeListT *store)
{
    while (auto *record = reinterpret_cast<recordT *>(utlListGetLast(list))) {
        qosRecordUnlist(list, record);
        utlFreeListPut(store, record);
    }
}

// A start after an earlier one (a test's fresh board) begins from an empty
// model: the records left are dropped without a word to the chips.
void modelDrop_f()
{
    qosFlowGroupDestroyAll();
    qosTrafficClassDestroyAll();
    qosPolicyDestroyAll();
    while (qosRedCurveT *curve = qosRedCurveGetLast())
        qosRedCurveRecordFree(curve);
    recordsDrop_f<qosPortGroupT>(qosPortGroupList_f, &qosPortGroupRecords_f);
    recordsDrop_f<qosPortLinkT>(qosPortLinkList_f, &qosPortLinkRecords_f);
    for (qosRedCurveT *&speedDefault : qosRedSpeedDefault_f)
        speedDefault = nullptr;
}

}  // namespace

uint32_t qosInit()
{
    qosInitialised_g = 0;
    qosDebugOutput_g = DEBUG_OUTPUT_START;
    qosDebugFlags_g = 0;
    qosCmdMsgInit();
    if (qosPolicyList_f != nullptr)
        modelDrop_f();
    qosListsCreate();
    const uint32_t result = qosRedDefaultsCreate() == 0 ? 1 : 0;
    qosHwDefaultsSet();
    shellDebugModuleRegister(QOS_MODULE_ID, nullptr, debugShow_f, "DIS QOS DEB=ALL");
    qosInitialised_g = 1;
    return result;
}

int32_t qosPurge(uint32_t ctx)
{
    qosFlowGroupDestroyAll();
    qosTrafficClassDestroyAll();
    qosPolicyDestroyAll();
    portRedClearAll_f(ctx);
    int32_t result = 0;
    if (qosRedSpeedDefaultsDestroy(ctx) != 0)
        result = QOS_FAILED;
    if (qosRedCurvesDestroyAll(ctx) != 0)
        result = QOS_FAILED;
    if (qosRedDefaultsCreate() != 0)
        result = QOS_FAILED;
    qosHwDefaultsSet();
    return result;
}

void qosModuleInit()
{
    qosInit();
    qosMibRegister();
}

void qosModulePurge()
{
    qosPurge(0);
}

int32_t qosDebugShow(uint32_t)
{
    shellDebugShowStart("Selected Debug Options for Module", "Enabled");
    for (const debugItemT &item : DEBUG_ITEMS)
        shellDebugShowItem(item.name, "ON", (qosDebugFlags_g & item.bit) != 0 ? 1 : 0);
    return 0;
}
