// The queue that holds IPv4 route changes back from the hardware: the two
// producers the route slots call, and the drain the switch idle entry runs
// once no change has been queued for the hardware learn delay (20 changes a
// pass), or a producer forces when the queue is at its allocation. A change
// that finds the entry list at the pool's record floor is carried out at
// once, after what is queued, so that a burst of changes as large as a whole
// route table never takes the pool below the floor the rest of the unit
// works with.
#include <cstring>

#include "log.h"
#include "mono.h"
#include "switch.h"
#include "swiip4fail.h"
#include "swmxip4hw.h"
#include "sys.h"

// One queued change; a delete leaves MAC, VID and port unset.
struct swmxIp4RouteDeferEntryT {
    swmxIp4RouteDeferEntryT *next;
    uint32_t ipAddr;
    uint32_t netMask;
    uint8_t macAddr[6];
    uint16_t vid;
    absPortNumT absPortNum;
    uint32_t nextHopIpAddr;
    uint32_t operation;
};
static_assert(sizeof(swmxIp4RouteDeferEntryT) <= SWMX_IP4_DEFER_ENTRY_SIZE);

namespace {

constexpr uint32_t OPERATION_ADD = 0;
constexpr uint32_t OPERATION_DELETE = 1;
constexpr uint32_t LOG_TYPE_SWITCH = 66;
constexpr uint32_t LOG_SUBTYPE_ROUTE = 4;
constexpr uint32_t LOG_SEVERITY_ROUTE = 3;
// Refusals logged one by one in a drain run: a chip table that is full
// refuses every add past it, and a line each would push the rest of the
// log out and hold the main loop.
constexpr uint32_t REFUSALS_LOGGED_PER_RUN = 10;

swmxIp4RouteDeferQueueT &queue_f()
{
    return swmxIp4RouteDeferQueue_f;
}

void workSet_f()
{
    switchWorkSet(SWITCH_WORK_ROUTE_QUEUE);
}

void workClear_f()
{
    monoAppIntLock();
    switchWork_g = switchWork_g & ~SWITCH_WORK_ROUTE_QUEUE;
    monoAppIntUnlock();
}

// A new entry with its destination, next hop and operation; null (counted
// and reported) when the entry list would need a pool buffer below the
// pool's record floor: the caller then carries the change out at once.
swmxIp4RouteDeferEntryT *entryNew_f(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop, uint32_t operation)
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    auto *entry = static_cast<swmxIp4RouteDeferEntryT *>(utlFreeListGetZeroed(&queue.entryFreeList));
    if (entry == nullptr) {
        ++queue.atFloor;
        switchTraceError("swmxIp4InternalRouteAdd_defer():\r\n    No memory to defer Add\r\n");
        return nullptr;
    }
    entry->ipAddr = ipAddr;
    entry->netMask = netMask;
    entry->nextHopIpAddr = nextHop;
    entry->operation = operation;
    return entry;
}

// A queued change the hardware refused: logged (the first few of a drain
// run; the rest counted), and reported to the switch layer, whose listener
// (the route table) offers the route again.
void failureReport_f(const swmxIp4RouteDeferEntryT &entry, int32_t result)
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    if (queue.refusalsLogged < REFUSALS_LOGGED_PER_RUN) {
        ++queue.refusalsLogged;
        logMessageGenerate(SWMX_IP4_SOURCE, __LINE__, SWITCH_MODULE_ID, LOG_TYPE_SWITCH, LOG_SUBTYPE_ROUTE,
                           LOG_SEVERITY_ROUTE, nullptr, 0, 0, "Hardware route %s of %I/%I failed (%s%u)",
                           entry.operation == OPERATION_ADD ? "add" : "delete", entry.ipAddr, 0U, entry.netMask,
                           0U, result < 0 ? "-" : "", static_cast<uint32_t>(result < 0 ? -result : result));
    } else {
        ++queue.refusalsUnlogged;
    }
    switchIp4RouteFailed({entry.ipAddr, entry.netMask, entry.nextHopIpAddr,
                          entry.operation == OPERATION_ADD ? SWITCH_IP4_ROUTE_FAILED_ADD
                                                           : SWITCH_IP4_ROUTE_FAILED_DELETE,
                          result});
}

// Carries out one queued change. An add the hardware refuses by rule (the
// path or prefix already there, -192) and a delete of a route that is not
// there (-199) leave the hardware as asked; any other failure is reported.
void apply_f(const swmxIp4RouteDeferEntryT &entry)
{
    if (entry.operation == OPERATION_ADD) {
        const int32_t result = swmxIp4InternalRouteAdd(entry.ipAddr, entry.netMask, entry.nextHopIpAddr,
                                                       entry.macAddr, entry.vid, entry.absPortNum);
        if (result != 0)
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxIp4RouteDeferSynchronise():\r\n    deferred swmxIp4InternalRouteAdd() returned %s%u\r\n",
                            result < 0 ? "-" : "", static_cast<uint32_t>(result < 0 ? -result : result));
        if (result < 0 && result != SWMX_ERR_REFUSED)
            failureReport_f(entry, result);
    } else if (entry.operation == OPERATION_DELETE) {
        const int32_t result = swmxIp4InternalRouteDelete(entry.ipAddr, entry.netMask, entry.nextHopIpAddr);
        if (result != 0)
            switchTraceLine(
                SWMX_IP4_SOURCE,
                "swmxIp4RouteDeferSynchronise():\r\n    deferred swmxIp4InternalRouteDelete() returned %s%u\r\n",
                result < 0 ? "-" : "", static_cast<uint32_t>(result < 0 ? -result : result));
        if (result < 0 && result != SWMX_ERR_ABSENT)
            failureReport_f(entry, result);
    }
}

// The end of a drain run: the refusals past those logged in one line.
void refusalsSummarise_f()
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    if (queue.refusalsUnlogged != 0)
        logMessageGenerate(SWMX_IP4_SOURCE, __LINE__, SWITCH_MODULE_ID, LOG_TYPE_SWITCH, LOG_SUBTYPE_ROUTE,
                           LOG_SEVERITY_ROUTE, nullptr, 0, 0, "Hardware route changes failed: %u more not logged",
                           queue.refusalsUnlogged);
    queue.refusalsLogged = 0;
    queue.refusalsUnlogged = 0;
}

// With deferral off, changes still queued go to the hardware before a
// direct one, so that the hardware sees them in the order they were made.
void drainAll_f()
{
    while (queue_f().count != 0)
        swmxIp4RouteDeferSynchronise(1);
}

swmxIp4RouteDeferEntryT *takeFirst_f()
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    swmxIp4RouteDeferEntryT *entry = queue.head;
    queue.head = entry->next;
    if (queue.head == nullptr)
        queue.tail = nullptr;
    --queue.count;
    return entry;
}

// Queues a filled entry, first carrying out a batch when the queue is at
// its allocation; 7.
int32_t enqueue_f(swmxIp4RouteDeferEntryT *entry, const char *queuedFormat)
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    if (queue.count >= queue.allocation)
        swmxIp4RouteDeferSynchronise(1);
    entry->next = nullptr;
    if (queue.tail == nullptr)
        queue.head = entry;
    else
        queue.tail->next = entry;
    queue.tail = entry;
    ++queue.count;
    queue.lastQueuedTime = swmxIp4RouteDeferClock_g();
    switchTraceLine(SWMX_IP4_SOURCE, queuedFormat, queue.count);
    workSet_f();
    return SWMX_IP4_QUEUED;
}

// A real port has instance part 0 and a port record.
bool realPort_f(absPortNumT port)
{
    return (port & 0xF00) == 0 && switchPortGet(port & 0xFF) != nullptr;
}

}  // namespace

uint32_t (*swmxIp4RouteDeferClock_g)() = sysMicrosecondsGet;

int32_t swmxIp4InternalRouteAdd_Defer(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop, const uint8_t *mac,
                                      uint16_t vid, absPortNumT port)
{
    if (switchHwLearnDelay_g == SWMX_LEARN_DELAY_OFF) {
        drainAll_f();
        return swmxIp4InternalRouteAdd(ipAddr, netMask, nextHop, mac, vid, port);
    }
    switchTraceLine(SWMX_IP4_SOURCE,
                    "swmxIp4InternalRouteAdd_defer():\r\n    ipAddrIn / netMaskIn = %I / %I\r\n    nextHopIpAddr = "
                    "%I\r\n    macAddrIn = %E\r\n    vlanIntfIn = %u\r\n    absPortNumIn = %u\r\n",
                    ipAddr, 0U, netMask, 0U, nextHop, 0U, mac, uint32_t{vid}, port);
    if (ipAddr == 0 && netMask != 0) {
        switchTraceError("swmxIp4InternalRouteAdd_Defer():\r\n    ipAddrIn = 0, but netMaskIn is not 0\r\n");
        return SWMX_ERR_NO_MEMORY;
    }
    if (port != SWMX_PORT_CPU && port != SWMX_BLACKHOLE_PORT) {
        if (!realPort_f(port)) {
            switchTraceError("swmxIp4InternalRouteAdd_Defer():\r\n    absPortIn is invalid\r\n");
            return SWMX_ERR_NO_INSTANCE;
        }
        const uint32_t vid12 = vid & 0xFFF;
        if (vid12 == 0 || vid12 == 0xFFF) {
            switchTraceError("swmxIp4InternalRouteAdd_Defer():\r\n    VID in = %u is invalid\r\n", vid12);
            return SWMX_ERR_INVALID;
        }
    }
    swmxIp4RouteDeferEntryT *entry = entryNew_f(ipAddr, netMask, nextHop, OPERATION_ADD);
    if (entry == nullptr) {
        drainAll_f();
        return swmxIp4InternalRouteAdd(ipAddr, netMask, nextHop, mac, vid, port);
    }
    std::memcpy(entry->macAddr, mac, sizeof entry->macAddr);
    entry->vid = vid;
    entry->absPortNum = port;
    return enqueue_f(entry, "swmxIp4InternalRouteAdd_defer():\r\n    %u queued\r\n");
}

int32_t swmxIp4InternalRouteDelete_Defer(uint32_t ipAddr, uint32_t netMask, uint32_t nextHop)
{
    if (switchHwLearnDelay_g == SWMX_LEARN_DELAY_OFF) {
        drainAll_f();
        return swmxIp4InternalRouteDelete(ipAddr, netMask, nextHop);
    }
    switchTraceLine(SWMX_IP4_SOURCE,
                    "swmxIp4InternalRouteDelete_Defer():\r\n    ipAddrIn / netMaskIn = %I / %I\r\n    nextHopIpAddrIn "
                    "= %I\r\n",
                    ipAddr, 0U, netMask, 0U, nextHop, 0U);
    if (ipAddr == 0 && netMask != 0) {
        switchTraceError("swmxIp4InternalRouteDelete_Defer():\r\n    ipAddrIn = 0, but netMaskIn is not 0\r\n");
        return SWMX_ERR_INVALID;
    }
    swmxIp4RouteDeferEntryT *entry = entryNew_f(ipAddr, netMask, nextHop, OPERATION_DELETE);
    if (entry == nullptr) {
        drainAll_f();
        return swmxIp4InternalRouteDelete(ipAddr, netMask, nextHop);
    }
    return enqueue_f(entry, "swmxIp4InternalRouteDelete_Defer():\r\n    %u queued");
}

void swmxIp4RouteDeferSynchronise(uint32_t force)
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    const uint32_t length = queue.count;
    if (length == 0)
        return;
    if (length > queue.peakCount)
        queue.peakCount = length;
    const uint32_t since = swmxIp4RouteDeferClock_g() - queue.lastQueuedTime;
    if (force == 0) {
        if (switchHwLearnDelay_g != SWMX_LEARN_DELAY_OFF && since < switchHwLearnDelay_g && queue.remaining == 0) {
            workSet_f();
            if (queue.processing != 0)
                switchTraceLine(SWMX_IP4_SOURCE,
                                "swmxIp4RouteDeferSynchronise_Sched():\r\n    stop processing (%u us delay, %u/%u)\r\n",
                                since, length, queue.peakCount);
            queue.processing = 0;
            return;
        }
        if (queue.processing == 0) {
            switchTraceLine(SWMX_IP4_SOURCE,
                            "swmxIp4RouteDeferSynchronise_Sched():\r\n    start processing (%u us delay, %u/%u)\r\n",
                            since, length, queue.peakCount);
            queue.remaining = length;
            queue.processing = 1;
        }
    } else {
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4RouteDeferSynchronise():\r\n    force process (%u us delay, %u/%u)\r\n",
                        since, length, queue.peakCount);
    }
    for (uint32_t done = 0; done < queue.batchSize && queue.count != 0; ++done) {
        swmxIp4RouteDeferEntryT *entry = takeFirst_f();
        apply_f(*entry);
        utlFreeListPut(&queue.entryFreeList, entry);
        if (queue.remaining != 0)
            --queue.remaining;
    }
    if (queue.count != 0) {
        workSet_f();
        return;
    }
    refusalsSummarise_f();
    queue.processing = 0;
    if (force == 0)
        switchTraceLine(SWMX_IP4_SOURCE, "swmxIp4RouteDeferSynchronise_Sched():\r\n    done processing (%u peak)\r\n",
                        queue.peakCount);
    else
        workClear_f();
}

uint32_t swmxIp4RouteDeferCount()
{
    return queue_f().count;
}

void swmxIp4RouteDeferDiscard()
{
    swmxIp4RouteDeferQueueT &queue = queue_f();
    if (queue.entryFreeList.magic != UTL_FREE_MAGIC)
        return;
    while (queue.count != 0)
        utlFreeListPut(&queue.entryFreeList, takeFirst_f());
}

uint32_t swmxIp4RouteDeferPercent()
{
    const uint32_t allocation = queue_f().allocation;
    return allocation == 0 ? 0 : static_cast<uint32_t>(uint64_t{swmxIp4RouteDeferCount()} * 100 / allocation);
}
