// The switch layer's test unit.
#include "switch_unit.h"

#include <cstdlib>
#include <cstring>

#include "cmd_driver.h"
#include "garpint.h"
#include "if_table.h"
#include "mono.h"
#include "os.h"
#include "shim_board_info.h"
#include "shim_file.h"
#include "stp.h"
#include "stpint.h"
#include "sys.h"
#include "utlprint.h"
#include "utltimerint.h"

fakeDriverT fake_g;
std::vector<deliveredT> delivered_g;
const uint8_t switchUnitTest::MAC[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

namespace {

constexpr uint32_t FRAME_OFFSET = 424;

switchDriverFuncsT savedFuncs_f{};
swmxChipOpsT savedOps_f{};
switchRxDeliveryT savedDelivery_f{};
switchTxAccessT savedAccess_f{};
switchNeighbourCallsT savedNeighbours_f{};

std::string call_f(const char *slot, const switchInstanceT *instance)
{
    return std::string(slot) + " " + std::to_string(instance->index);
}

int32_t slot0_f(switchInstanceT *instance)
{
    fake_g.calls.push_back(call_f("slot0", instance));
    auto &script = fake_g.deviceStart[instance->index];
    if (script.empty())
        return 0;
    const int32_t result = script.front();
    script.pop_front();
    return result;
}

int32_t slot7_f(switchInstanceT *instance)
{
    fake_g.calls.push_back(call_f("slot7", instance));
    return 0;
}

int32_t slot22_f(switchInstanceT *instance, switchPktT *first)
{
    fake_g.calls.push_back(call_f("slot22", instance));
    uint32_t taken = 0;
    for (utlQueueT *link = reinterpret_cast<utlQueueT *>(first);
         link != &instance->txQueue && taken < fake_g.takePerCall; link = link->next, ++taken) {
        auto *packet = reinterpret_cast<switchPktT *>(link);
        fake_g.handedToChip.push_back(packet);
        instance->handOff = packet;
    }
    return 0;
}

int32_t slot23_f(switchInstanceT *instance)
{
    fake_g.calls.push_back(call_f("slot23", instance));
    return 0;
}

int32_t slot24_f(switchInstanceT *, switchPktT *packet)
{
    return fake_g.unsent.count(packet) != 0 ? 0 : 1;
}

int32_t slot25_f(switchInstanceT *instance, switchPktT **chain, uint32_t *count)
{
    fake_g.calls.push_back(call_f("slot25", instance) + " " + std::to_string(*count));
    auto &waiting = fake_g.rxWaiting[instance->index];
    switchPktT *first = nullptr;
    switchPktT *last = nullptr;
    uint32_t given = 0;
    while (given < *count && !waiting.empty()) {
        switchPktT *packet = waiting.front();
        waiting.pop_front();
        packet->next = nullptr;
        (last == nullptr ? first : last->next) = packet;
        last = packet;
        ++given;
    }
    *chain = first;
    *count = given;
    return 0;
}

int32_t slot27_f(switchInstanceT *instance, switchPortT *port, uint32_t)
{
    fake_g.calls.push_back(call_f("slot27", instance) + " " + std::to_string(port->portOnDevice));
    return 0;
}

int32_t configCreate_f(switchDevConfigT *record, const boardRecordT *board, uint32_t device)
{
    if (fake_g.configCreate < 0)
        return fake_g.configCreate;
    return swmxCfgDevConfigCreate(record, board, device);
}

void record_f(const char *entry, switchPktT *packet, absPortNumT port)
{
    uint32_t length = 0;
    for (switchPktT *p = packet; p != nullptr; p = p->next)
        ++length;
    delivered_g.push_back({entry, port, length});
    while (packet != nullptr) {
        switchPktT *next = packet->next;
        monoAppBufferChainFree(packet);
        packet = next;
    }
}

void freeRing_f(utlQueueT *head)
{
    if (head->next == nullptr)
        return;
    while (head->next != head) {
        utlQueueT *link = head->next;
        utlQueueRemove(link);
        monoAppBufferChainFree(link);
    }
}

}  // namespace

static std::vector<void *> drained_f;

void switchUnitTest::SetUpTestSuite()
{
    // A unit boots once; a test program boots once a test, and each boot
    // sets up the modules' free lists afresh while the pages the previous
    // boot's lists held stay taken (about 20 buffers a boot). The pool holds
    // a whole program of booting tests run in one process, with room for a
    // test that fills a transmit queue of 2047 packets at its end.
    ::setenv(OS_BUFFER_POOL_VARIABLE, "16384", 1);
    fileUnitTest::SetUpTestSuite();
}

std::vector<switchPktT *> switchUnitTest::Queue(uint32_t index)
{
    std::vector<switchPktT *> packets;
    switchInstanceT *instance = switchInstAnyGet(index);
    for (utlQueueT *link = instance->txQueue.next; link != &instance->txQueue; link = link->next)
        packets.push_back(reinterpret_cast<switchPktT *>(link));
    return packets;
}

void switchUnitTest::Drain(uint32_t free)
{
    while (monoAppBufferFreeCountGet() >= free)
        drained_f.push_back(monoAppBufferGet());
}

void switchUnitTest::InstanceSlotSet(switchInstanceT *instance, uint32_t n, void *function)
{
    void *slots[SWITCH_DRIVER_SLOTS];
    std::memcpy(slots, &instance->rtn, sizeof slots);
    slots[n] = function;
    std::memcpy(&instance->rtn, slots, sizeof slots);
}

void switchUnitTest::Give()
{
    for (void *buffer : drained_f)
        monoAppBufferFree(buffer);
    drained_f.clear();
}

void switchUnitTest::SetUp()
{
    fileUnitTest::SetUp();
    savedFuncs_f = swmxDriverFuncs_g;
    savedOps_f = swmxChipOps_g;
    savedDelivery_f = switchRxDelivery_g;
    savedAccess_f = switchTxAccess_g;
    savedNeighbours_f = switchNeighbours_g;
    fake_g = fakeDriverT{};
    delivered_g.clear();
    swmxDriverFuncs_g.deviceInitialise = slot0_f;
    swmxDriverFuncs_g.deviceStatsCopyMacCntrs = slot7_f;
    swmxDriverFuncs_g.dmaTxPkt = slot22_f;
    swmxDriverFuncs_g.dmaTxAbort = slot23_f;
    swmxDriverFuncs_g.dmaIsPktTxd = slot24_f;
    swmxDriverFuncs_g.dmaGetRxdPkt = slot25_f;
    swmxDriverFuncs_g.portReset = slot27_f;
    swmxChipOps_g.devConfigCreate = configCreate_f;
    switchRxDelivery_g.stp = [](switchPktT *p, absPortNumT port) { record_f("stp", p, port); };
    switchRxDelivery_g.eapol = [](switchPktT *p, absPortNumT port) { record_f("eapol", p, port); };
    switchRxDelivery_g.lacp = [](switchPktT *p, absPortNumT port) { record_f("lacp", p, port); };
    switchRxDelivery_g.zolt = [](switchPktT *p, absPortNumT port) { record_f("zolt", p, port); };
    switchRxDelivery_g.vlan = [](uint32_t, switchPktT *chain) { record_f("vlan", chain, SWITCH_PORT_NONE); };
    switchNeighbours_g.stpInstanceAdd = [](uint32_t index) { fake_g.neighbours.push_back("stp " + std::to_string(index)); };
    switchNeighbours_g.paPortAdd = [](uint32_t ifIndex) { fake_g.neighbours.push_back("pa " + std::to_string(ifIndex)); };
    switchNeighbours_g.arpFlush = [](uint32_t port, uint32_t staticToo) {
        fake_g.neighbours.push_back("arp " + std::to_string(port) + " " + std::to_string(staticToo));
    };
    for (const char *name : {"flash:switch.ini", "flash:switch.ins", "nvs:switch.ins"})
        fileDelete(name);
    switchConfigClear();
    switchWork_g = 0;
    switchTrace_g = switchTraceT{0, {}, SWITCH_CONSOLE, 0};
    Console();
}

void switchUnitTest::TearDown()
{
    Give();
    for (uint32_t index = 0; index < SWITCH_INST_MAX; ++index) {
        if (switchInstanceT *instance = switchInstAnyGet(index); instance != nullptr)
            freeRing_f(&instance->txQueue);
        switchInstTable_g[index] = nullptr;
        switchInstDormant_g[index] = nullptr;
        for (switchPktT *packet : fake_g.rxWaiting[index])
            monoAppBufferChainFree(packet);
        if (switchDevConfigT *dev = switchDevConfigGet(index); dev != nullptr) {
            for (switchPortT *port : dev->ports) {
                if (port != nullptr && port->ifEntry != nullptr)
                    ifDestroy(port->ifEntry);
            }
        }
    }
    // Spanning tree's queue too: the next boot initialises it again, which
    // must not happen while its running timers keep it on the tick ring.
    for (utlTimerQueueT *queue : {&switchLostTxQueue_g, &switchLinkUpdateQueue_g, &switchCountersQueue_g,
                                  &switchDebugQueue_g, &stpTimerQueue_g}) {
        if (queue->tag != 0)
            utlTimerQueueDestroy(queue);
    }
    // Every timer still running belongs to records that go with the unit:
    // each queue on a tick queue's ring stops, so that none ticks on into
    // the next test's records.
    for (utlTimerTickQueueT &tickQueue : utlTimerTickQueues_g) {
        while (tickQueue.ring.next != &tickQueue.ring) {
            utlTimerRingT *first = tickQueue.ring.next;
            utlTimerQueueStopAll(reinterpret_cast<utlTimerQueueT *>(first));
            ASSERT_NE(tickQueue.ring.next, first) << "a queue without timers on the tick queue's ring";
        }
    }
    // Timers that expired and were never delivered belong to records that
    // go with the unit: the next test starts without them.
    utlTimerExpired_g.next = &utlTimerExpired_g;
    utlTimerExpired_g.prev = &utlTimerExpired_g;
    sysTimerFlagsClear(UTL_TIMER_FLAG_EXPIRED);
    // A booted GARP stops with the unit: its timers end and the switch layer
    // of the next test that does not boot it finds no GARP.
    if (switchUnitBootsGarp_g) {
        for (utlTimerQueueT *queue : {&garpPortTimerQueue_f, &garpDebugTimerQueue_f}) {
            if (queue->tag != 0)
                utlTimerQueueDestroy(queue);
        }
        garpApplicationList_f = nullptr;
        garpGmrpApplicationList_f = nullptr;
        garpVlanAttachList_f = nullptr;
    }
    switchConfigClear();
    switchWork_g = 0;
    swmxDriverFuncs_g = savedFuncs_f;
    swmxChipOps_g = savedOps_f;
    switchRxDelivery_g = savedDelivery_f;
    switchTxAccess_g = savedAccess_f;
    switchNeighbours_g = savedNeighbours_f;
}

void switchUnitTest::Configure(uint16_t typeCode, uint16_t bay)
{
    boardRecordT board{};
    board.number = 0;
    board.typeCode = typeCode;
    board.bay = bay;
    Configure(board);
}

void switchUnitTest::Configure(const boardRecordT &board)
{
    swiIdentityT identity{};
    std::memcpy(identity.mac, MAC, sizeof(MAC));
    swiConfig(&board, &identity, 0);
}

void switchUnitTest::Boot(uint16_t typeCode)
{
    Configure(typeCode);
    switchInitialise();
    // GARP (when asked for) and spanning tree start after the switch layer,
    // before the VLANs: the default instance holds every port, forwarding,
    // and has its GVRP application.
    if (switchUnitBootsGarp_g)
        garpModuleInit();
    stpInit();
}

std::string switchUnitTest::Console()
{
    return cmdDriverCollect().text(SWITCH_CONSOLE);
}

switchPktT *switchUnitTest::Frame(const std::vector<uint8_t> &head, uint32_t length)
{
    auto *packet = static_cast<switchPktT *>(monoAppBufferGet());
    std::memset(packet, 0, sizeof(*packet) + sizeof(switchPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + FRAME_OFFSET;
    std::memset(packet->data, 0, length);
    std::memcpy(packet->data, head.data(), head.size() < length ? head.size() : length);
    packet->length = static_cast<uint16_t>(length);
    return packet;
}

void switchUnitTest::DriverSlotSet(uint32_t index, uint32_t n, void *function)
{
    switchInstanceT *instance = switchInstAnyGet(index);
    void *slots[SWITCH_DRIVER_SLOTS];
    std::memcpy(slots, &instance->rtn, sizeof slots);
    slots[n] = function;
    std::memcpy(&instance->rtn, slots, sizeof slots);
}

void switchUnitTest::PortUp(uint32_t index, uint32_t devicePort)
{
    switchInstanceT *instance = switchInstAnyGet(index);
    switchPortT *port = instance->dev->ports[devicePort];
    port->siModeAct |= 0x40;
    if (devicePort >= 32)
        instance->activeMask[0] |= 1U << (devicePort - 32);
    else
        instance->activeMask[1] |= 1U << devicePort;
}
