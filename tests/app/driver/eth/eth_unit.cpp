// The ETH module's test unit.
#include "eth_unit.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <thread>

#include "eth85xxT.h"
#include "ethconf.h"
#include "ethint.h"
#include "if_table.h"
#include "mono.h"
#include "mono_app_int.h"
#include "os.h"
#include "shim_board_info_slot.h"
#include "snmp_mib.h"
#include "svr_config.h"
#include "test_unit.h"
#include "utltimer.h"
#include "utltimerint.h"

const uint8_t ethUnitTest::BASE_MAC[6] = {0x02, 0x00, 0x00, 0x12, 0x34, 0x56};
const uint8_t ethUnitTest::OWN_MAC[6] = {0x02, 0x00, 0x00, 0x12, 0x34, 0x57};
const uint8_t ethUnitTest::PEER_MAC[6] = {0x02, 0x00, 0x00, 0xAA, 0xBB, 0xCC};
std::vector<ethReceivedT> ethUnitTest::received_;

namespace {

using namespace std::chrono_literals;

// The pool at a physical address the 32-bit descriptors can carry.
constexpr uintptr_t POOL_PHYS = 0x10000000;
constexpr uint32_t POOL_BUFFERS = 8192;
constexpr uint32_t COMMAND_ENABLE = 0;
constexpr uint32_t COMMAND_DISABLE = 1;
constexpr uint32_t COMMAND_ATTACH = 2;
constexpr uint32_t COMMAND_RAISE = 3;

// The kernel's interrupt devices as the board plays them: a raise of an
// unmasked vector masks it and interrupts the device; the interrupt task
// unmasks it once served; a raise while masked is latched and delivered
// at the unmask.
struct deviceT {
    osObjectT device;
    uint32_t vector;
    bool attached;
    bool masked;
    bool pending;
};
std::mutex devicesLock_f;
std::array<deviceT, MONO_APP_INTERRUPT_MAX> devices_f{};

osErrorT registerWrite_f(void *model, uint32_t command, uint32_t value)
{
    auto *entry = static_cast<deviceT *>(model);
    const std::lock_guard guard(devicesLock_f);
    switch (command) {
    case COMMAND_ENABLE:
    case COMMAND_DISABLE:
        entry->masked = command == COMMAND_DISABLE;
        if (!entry->masked && entry->pending) {
            entry->pending = false;
            entry->masked = true;
            OsIoDeviceInterruptRaise(entry->device, entry->vector);
        }
        break;
    case COMMAND_ATTACH:
        entry->vector = value;
        entry->attached = true;
        entry->pending = false;
        break;
    case COMMAND_RAISE:
        for (deviceT &device : devices_f) {
            if (!device.attached || device.vector != value)
                continue;
            if (device.masked) {
                device.pending = true;
            } else {
                device.masked = true;
                OsIoDeviceInterruptRaise(device.device, value);
            }
        }
        break;
    default:
        break;
    }
    return Success;
}

const osDeviceModelT deviceOps_f = {nullptr, registerWrite_f, nullptr, nullptr};

bool physToVirt_f(uintptr_t physical, uintptr_t *address) { return monoAppBufferPhysToVirt(physical, address); }
void raise_f(uint32_t vector) { monoAppInterruptRaise(static_cast<uint16_t>(vector)); }

void receive_f(switchPktT *packet)
{
    const ethPktInfoT *info = ethPktInfo(packet);
    ethUnitTest::received_.push_back(
        {frameT(packet->data, packet->data + packet->length), info->tagWord, info->slot});
    monoAppBufferChainFree(packet);
}

}  // namespace

void ethUnitTest::SetUpTestSuite()
{
    static const bool started = [] {
        const size_t size = MONO_APP_BUFFER_KIT_AREA_SIZE + 4 + size_t{POOL_BUFFERS} * MONO_APP_BUFFER_SIZE;
        void *region = nullptr;
        EXPECT_EQ(OsMemoryRegionCreate(size, &region), Success);
        EXPECT_TRUE(monoAppBufferPoolBuild(region, size, POOL_PHYS));
        cmdDriverTest::SetUpTestSuite();
        snmpMibInit();
        ::setenv("QUILLON_UNIT_ID", ("ethunit-" + std::to_string(::getpid())).c_str(), 1);
        EXPECT_EQ(OsBrokerStart(), Success);
        EXPECT_TRUE(TestFrameworkStart([] {
            EthModelStop();
            OsBrokerStop();
        }));
        for (uint32_t index = 0; index < MONO_APP_INTERRUPT_MAX; ++index) {
            char name[32];
            std::snprintf(name, sizeof name, "MonoAppInterrupt%u", index);
            EXPECT_EQ(OsIoDeviceModelCreate(&deviceOps_f, &devices_f[index], &devices_f[index].device), Success);
            EXPECT_EQ(OsResourceRegister(name, devices_f[index].device, SvrResourcePasswordGet()), Success);
        }
        monoAppInterruptTaskStart();
        return true;
    }();
    (void)started;
}

void ethUnitTest::Boot(uint16_t boardType, ethModelControllerT controller, bool linkAtStart)
{
    controller_ = controller;
    received_.clear();
    EthModelStop();
    ifTableInit();
    ethconfClear();
    boardRecordsFree(0);
    ASSERT_EQ(boardSlotsCreate(0, 0, 8), 0u);
    tsecPhyResetForget();
    const ethModelHostT host = {physToVirt_f, raise_f, reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base),
                                monoAppBufferPool_g.poolEnd - reinterpret_cast<uintptr_t>(monoAppBufferPool_g.base)};
    ASSERT_EQ(EthModelCreate(boardType, host), ethModelStatusT::Ok);
    for (auto which : {ethModelControllerT::Tsec1, ethModelControllerT::Tsec2, ethModelControllerT::Fec})
        EthModelWireTap(which, Tap, this);
    ASSERT_EQ(EthModelStart(), ethModelStatusT::Ok);
    if (linkAtStart) {
        ASSERT_EQ(EthModelLinkSet(controller, true), ethModelStatusT::Ok);
    }
    ethconfBoardSetup(boardType, BASE_MAC);
    // The module registers its MIB objects afresh.
    snmpMibTreeCreate();
    ethModuleInit();
    EthModelLogTake();
}

void ethUnitTest::TearDown()
{
    EthModelStop();
    // The instances go with the next start-up: their timers first.
    for (utlTimerQueueT *queue : {&ethModule_g.addrTimers, &ethModule_g.txWatchdogs, &ethModule_g.ledTimers,
                                  &ethModule_g.linkTimers})
        utlTimerQueueStopAll(queue);
    utlTimerStop(&ethModule_g.linkMonitorTimer);
    for (uint32_t unit = 0; unit < ETH_UNIT_LIMIT; ++unit) {
        ethInstanceT *eth = ethInstanceGet(unit);
        if (eth == nullptr)
            continue;
        if (eth->config->controllerType == ETH_CTRL_M860F)
            eth->ops.setTestMode(eth, 1);
        // The driver's packets and buffers back to the pool.
        eth->ops.resetHalt(eth);
        utlQueueFreeAll(&eth->rxQueue);
        utlQueueFreeAll(&eth->txQueue);
    }
    for (auto which : {ethModelControllerT::Tsec1, ethModelControllerT::Tsec2, ethModelControllerT::Fec})
        EthModelWireTap(which, nullptr, nullptr);
    received_.clear();
}

void ethUnitTest::Tap(void *context, const uint8_t *frame, uint32_t length)
{
    auto *unit = static_cast<ethUnitTest *>(context);
    const std::lock_guard guard(unit->sentLock_);
    unit->sent_.emplace_back(frame, frame + length);
}

std::vector<frameT> ethUnitTest::Sent()
{
    const std::lock_guard guard(sentLock_);
    std::vector<frameT> taken;
    taken.swap(sent_);
    return taken;
}

bool ethUnitTest::ServeUntil(const std::function<bool()> &done)
{
    const auto limit = std::chrono::steady_clock::now() + 2s;
    for (;;) {
        if (ethWork_g != 0)
            ethService();
        utlTimerProcess();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > limit)
            return false;
        std::this_thread::sleep_for(1ms);
    }
}

void ethUnitTest::ServeFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    ServeUntil([end] { return std::chrono::steady_clock::now() > end; });
}

void ethUnitTest::Ticks(uint32_t queue, uint32_t ticks)
{
    for (uint32_t tick = 0; tick < ticks; ++tick) {
        utlTimerTick(&utlTimerTickQueues_g[queue]);
        utlTimerProcess();
    }
}

void ethUnitTest::LinkUp()
{
    ASSERT_EQ(EthModelLinkSet(controller_, true), ethModelStatusT::Ok);
    // The PHY interrupt, then the debounce (25 ticks of tick queue 0).
    ASSERT_TRUE(ServeUntil([] {
        Ticks(0, 1);
        return ethInstanceGet(0)->ifRecord->ifOperStatus == IF_STATUS_UP;
    }));
}

switchPktT *ethUnitTest::Packet(const frameT &frame, uint32_t slot)
{
    auto *packet = static_cast<switchPktT *>(monoAppPktBufferGet());
    std::memset(packet, 0, sizeof *packet + sizeof(ethPktInfoT));
    packet->data = reinterpret_cast<uint8_t *>(packet) + ETH_PKT_DATA_OFFSET;
    std::memcpy(packet->data, frame.data(), frame.size());
    packet->length = static_cast<uint16_t>(frame.size());
    packet->totalLength = static_cast<uint32_t>(frame.size());
    ethPktInfoT *info = ethPktInfo(packet);
    info->unit = 0;
    info->slot = slot;
    info->release = 1;
    return packet;
}

uint32_t ethUnitTest::Attach(uint16_t type, uint32_t module, bool buildHeader, bool promiscuous)
{
    ethProtocolAttachT request{};
    request.instance = 0;
    request.moduleId = module;
    request.typeValue = &type;
    request.encapsulation = ETH_ENCAP_ETHII;
    request.buildHeader = buildHeader ? 1 : 0;
    request.ownSourceAddress = 1;
    request.promiscuous = promiscuous ? 1 : 0;
    request.receive = receive_f;
    ethProtocolAttach(&request);
    EXPECT_EQ(request.result, ETH_ATTACH_OK);
    return request.encapsulation;
}

frameT ethUnitTest::Frame(const uint8_t *destination, uint16_t type, uint32_t length, uint8_t fill)
{
    frameT frame(length, fill);
    std::memcpy(frame.data(), destination, 6);
    std::memcpy(frame.data() + 6, PEER_MAC, 6);
    frame[12] = static_cast<uint8_t>(type >> 8);
    frame[13] = static_cast<uint8_t>(type);
    return frame;
}
