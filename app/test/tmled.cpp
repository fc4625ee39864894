// The LED test: every LED device of the unit (the unit information's LED
// records) is taken from its normal indication through the LED service's
// test session and shows a test pattern: ELEMENT1 flashes the first element
// of every device, ELEMENT2 the second element of the devices that have
// more than one. Stopping gives every device its normal indication back.
#include <iterator>

#include "led_interface.h"
#include "led_interface_auxiliary.h"
#include "tmcmd.h"
#include "tmcomp.h"
#include "uis_interface.h"
#include "utl_container.h"
#include "utl_memory.h"
#include "utl_wire.h"

namespace {

// The unit information's LED device records.
constexpr uint32_t ledRecordKind_f = 14;
constexpr uint32_t ledRecordSize_f = 244;
constexpr uint32_t ledRecordIdOffset_f = 20;
constexpr uint32_t ledRecordElementsOffset_f = 80;

constexpr uint32_t msgSuccess_f = 3;
constexpr uint32_t msgInternalError_f = 9;
constexpr uint32_t msgRequired_f = 59;
constexpr uint32_t msgNoTestsRunning_f = 261;

// One LED device; the id is the first word, by which the list is sorted.
struct tmLedDeviceT {
    uint32_t id;
    uint8_t elements;
    uint32_t spare;
};

struct tmLedStateT {
    utlContainerT *devices;  // null while no test is active
    uint32_t session;
    uint32_t type;
    uint32_t active;
};

tmLedStateT led_f = {nullptr, 0, TM_LED_TYPE_NONE, 0};

// The pattern each type shows: the element it flashes.
constexpr ledStateT patternOf_f[] = {{0, 0}, {0, 1}};

void listRelease()
{
    if (led_f.session != 0)
        LedAuxSessionClose(led_f.session);
    led_f.session = 0;
    if (led_f.devices == nullptr)
        return;
    while (void *device = UtlContainerSortedRemoveFirst(led_f.devices))
        UtlFree(device);
    UtlContainerSortedDestroy(led_f.devices);
    led_f.devices = nullptr;
}

uint32_t deviceAdd(uint32_t index)
{
    uint8_t record[ledRecordSize_f] = {};
    if (UisInfoGet(ledRecordKind_f, index, record, sizeof(record)) != UIS_STATUS_SUCCESS)
        return TM_LED_ERR_LIST;
    auto *device = static_cast<tmLedDeviceT *>(UtlMalloc(sizeof(tmLedDeviceT)));
    if (device == nullptr)
        return TM_LED_ERR_LIST;
    *device = {UtlWireGetU32(record + ledRecordIdOffset_f), record[ledRecordElementsOffset_f], 0};
    if (UtlContainerSortedAdd(led_f.devices, device) != UTL_CONTAINER_STATUS_OK) {
        UtlFree(device);
        return TM_LED_ERR_LIST;
    }
    return 0;
}

// The device list and the LED service's test session; a failure keeps
// neither.
uint32_t listBuild()
{
    led_f.devices = UtlContainerSortedCreate(UtlCompareFirstWord);
    if (led_f.devices == nullptr)
        return TM_LED_ERR_LIST;
    uint32_t index = UIS_INSTANCE_NONE;
    uint32_t next = UIS_INSTANCE_NONE;
    while (UisInfoLengthGet(ledRecordKind_f, index, &next) == UIS_STATUS_SUCCESS) {
        const uint32_t status = deviceAdd(next);
        if (status != 0) {
            listRelease();
            return status;
        }
        index = next;
    }
    led_f.session = 0;
    if (LedAuxSessionOpen(&led_f.session) < 0) {
        led_f.session = 0;
        listRelease();
        return TM_LED_ERR_SERVICE;
    }
    return 0;
}

// The devices a type drives: all for ELEMENT1, the multi-element ones for
// ELEMENT2.
bool typeDrives(uint32_t type, const tmLedDeviceT &device)
{
    return type == TM_LED_TYPE_ELEMENT1 || device.elements > 1;
}

// Runs `each` on every device the type drives: 0, TM_LED_ERR_TYPE, or
// TM_LED_ERR_SERVICE when a request failed (the others are still made).
template <typename eachT>
uint32_t forDevices(uint32_t type, eachT each)
{
    if (type != TM_LED_TYPE_ELEMENT1 && type != TM_LED_TYPE_ELEMENT2)
        return TM_LED_ERR_TYPE;
    uint32_t status = 0;
    utlContainerIteratorT iterator = {};
    UtlContainerSortedIteratorCreate(&iterator, led_f.devices, UTL_ITERATOR_FORWARD);
    while (void *item = UtlContainerSortedIteratorNext(&iterator)) {
        const auto *device = static_cast<const tmLedDeviceT *>(item);
        if (typeDrives(type, *device) && !each(device->id))
            status = TM_LED_ERR_SERVICE;
    }
    UtlContainerSortedIteratorRelease(&iterator);
    return status;
}

uint32_t typeStop(uint32_t type)
{
    const uint32_t session = led_f.session;
    return forDevices(type, [session](uint32_t id) {
        const bool stopped = LedTestStop(session, id) >= 0;
        return LedTestRestore(session, id, 0) >= 0 && stopped;
    });
}

uint32_t typeStart(uint32_t type)
{
    const uint32_t session = led_f.session;
    const ledStateT *pattern = type < std::size(patternOf_f) ? &patternOf_f[type] : nullptr;
    return forDevices(type, [session, pattern](uint32_t id) {
        return LedTestOpen(session, id, 0, 0) >= 0 &&
               LedTestPatternStart(session, id, pattern) >= 0;
    });
}

// No test is active any more: the devices go back and the list is freed.
void testEnd()
{
    listRelease();
    led_f.type = TM_LED_TYPE_NONE;
    led_f.active = 0;
}

}  // namespace

uint32_t tmLedTestStart(uint32_t type)
{
    uint32_t status = 0;
    if (led_f.active == 0)
        status = listBuild();
    else {
        status = typeStop(led_f.type);
        led_f.type = TM_LED_TYPE_NONE;
    }
    if (status == 0)
        status = typeStart(type);
    // A start that fails leaves no test behind: its session closes, which
    // gives every device it reached its normal indication back.
    if (status != 0) {
        testEnd();
        return status;
    }
    led_f.type = type;
    led_f.active = 1;
    return 0;
}

uint32_t tmLedTestStop()
{
    if (led_f.active == 0)
        return TM_LED_ERR_IDLE;
    const uint32_t status = typeStop(led_f.type);
    testEnd();
    return status;
}

BOOL tmLedTestActiveGet(uint32_t *type)
{
    if (type != nullptr)
        *type = led_f.type;
    return led_f.active != 0 ? TRUE : FALSE;
}

namespace {

int32_t outcomeReport(cmdContextT *context, uint32_t status)
{
    if (status == 0) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_INFO, msgSuccess_f);
        return 1;
    }
    if (status == TM_LED_ERR_IDLE)
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgNoTestsRunning_f);
    else
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgInternalError_f, status);
    return 0;
}

}  // namespace

int32_t tmLedEnableCmd(cmdContextT *context, BOOL typeGiven, uint32_t type)
{
    if (!typeGiven) {
        tmCmdMessage(context, UTL_MSG_SEVERITY_ERROR, msgRequired_f, "TYPE");
        return 0;
    }
    return outcomeReport(context, tmLedTestStart(type));
}

int32_t tmLedDisableCmd(cmdContextT *context) { return outcomeReport(context, tmLedTestStop()); }
