// Database exchange between two stacking instances, each a process of its
// own (the module's state is the process's), over a loopback transport: a
// socket pair in place of the VLAN layer. Host 1 holds N records of a
// refreshing test type added without flooding; host 2 starts empty and
// learns them through the exchange (DD, SR, SU, SACK). The timers run 20
// times as fast as on a unit; the figure is records/s of wall time from
// host 2's exstart until it holds all N, with the 100-ms ticks it spent.
#include "stack_bench_exchange.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "log.h"
#include "mono.h"
#include "stkint.h"
#include "sys.h"
#include "sysmod.h"
#include "utlprint.h"
#include "utltimerint.h"
#include "vlan.h"

namespace {

constexpr uint32_t VID = 4000;
constexpr uint32_t TYPE = 10;
constexpr uint32_t DATA_SIZE = 40;
constexpr uint32_t TICKS_LIMIT = 20000;  // 2000 s of the 100-ms queue
constexpr auto WALL_LIMIT = std::chrono::seconds(120);
// Wall time a tick of the 100-ms queue takes here: timers run 20 times as
// fast as on a unit, with room for a batch of packets between ticks.
constexpr auto TICK_WALL = std::chrono::milliseconds(5);

int peer_f = -1;

// The transport: each packet is one datagram of the socket pair.
void loopbackTransmit(const stkInterfaceT *, const uint8_t *bytes, uint32_t length, const uint8_t *, uint32_t)
{
    // A full socket drops the packet, as a busy link would; the timers resend.
    (void)!send(peer_f, bytes, length, MSG_DONTWAIT);
}

void refresh_f(stkSdrT *record)
{
    stkApiSdrAdd(record->header.type, record->header.id0, record->header.id1, nullptr, record->data,
                 record->dataLength, true);
}

void tick_f(uint32_t *ticks)
{
    utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_100MS]);
    if (++*ticks % 10 == 0)
        utlTimerTick(&utlTimerTickQueues_g[UTL_TIMER_TICK_1S]);
    for (int pass = 0; pass < 1000; ++pass) {
        utlTimerProcess();
        if ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) == 0)
            break;
    }
}

bool instanceStart_f(uint32_t host)
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        return false;
    sysUtilitiesInitialise();
    logModuleInit();
    utlPrintCaptureSet(true);
    stkMainInitialise();
    stkSdrTypeT type{};
    type.typeId = TYPE;
    type.refresh = 1;
    type.delayedAck = 1;
    type.refreshTime = 1800;
    type.dataFreeList = 1;
    type.maxDataSize = DATA_SIZE;
    type.refreshFn = refresh_f;
    type.name = "Bench";
    type.magic = STK_MAGIC_TYPE;
    if (!stkApiSdrTypeAttach(&type))
        return false;
    stkTranTestTransmitSet(loopbackTransmit);
    sysHostIdSet(host);
    stkMain_g.interface = stkMainInterfaceNew(vlanInterfaceId(VID));
    return stkMainEnable(0);
}

uint32_t records_f()
{
    uint32_t count = 0;
    for (const stkSdrT *record : stkDbSnapshot())
        if (record->header.type == TYPE)
            count++;
    return count;
}

// One instance's loop: packets as they come, and one tick of the 100-ms
// queue every TICK_WALL of wall time, so that the two instances' timers
// keep the same pace. Host 2 writes the seconds from its neighbour's
// exstart to holding `records`, and the ticks meanwhile, to `result`.
void instanceRun_f(uint32_t host, uint32_t records, int result)
{
    if (!instanceStart_f(host))
        _exit(1);
    uint8_t data[DATA_SIZE] = {};
    if (host == 1)
        for (uint32_t i = 0; i < records; i++) {
            std::memcpy(data, &i, sizeof i);
            if (stkApiSdrAdd(TYPE, i, 0, nullptr, data, DATA_SIZE, false) == nullptr)
                _exit(2);
        }
    const uint8_t mac[6] = {2, 0, 0, 0, 0, static_cast<uint8_t>(host == 1 ? 2 : 1)};
    const auto begun = std::chrono::steady_clock::now();
    auto nextTick = begun;
    std::chrono::steady_clock::time_point exchanging{};
    uint32_t ticks = 0;
    uint32_t ticksAtExchange = 0;
    uint8_t packet[STK_PKT_BUFFER_SIZE];
    while (ticks < TICKS_LIMIT && std::chrono::steady_clock::now() - begun < WALL_LIMIT) {
        const auto now = std::chrono::steady_clock::now();
        const int wait = now >= nextTick ? 0 : 1;
        pollfd waiting{peer_f, POLLIN, 0};
        if (poll(&waiting, 1, wait) > 0) {
            const ssize_t got = read(peer_f, packet, sizeof packet);
            if (got > 0)
                stkTranReceive(stkMain_g.interface, packet, static_cast<uint32_t>(got), mac);
            continue;
        }
        if (std::chrono::steady_clock::now() < nextTick)
            continue;
        tick_f(&ticks);
        nextTick += TICK_WALL;
        if (host != 2)
            continue;
        const std::vector<stkNeighbourT *> &neighbours = stkMain_g.interface->neighbours;
        if (exchanging == std::chrono::steady_clock::time_point{} && !neighbours.empty() &&
            neighbours.front()->state >= STK_NBR_EXSTART) {
            exchanging = std::chrono::steady_clock::now();
            ticksAtExchange = ticks;
        }
        if (records_f() == records) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - exchanging).count();
            const uint32_t spent = ticks - ticksAtExchange;
            (void)!write(result, &seconds, sizeof seconds);
            (void)!write(result, &spent, sizeof spent);
            _exit(0);
        }
    }
    _exit(3);
}

}  // namespace

bool stackExchangeRun(uint32_t records, double *seconds, uint32_t *ticks)
{
    int pair[2];
    int result[2];
    if (socketpair(AF_UNIX, SOCK_SEQPACKET, 0, pair) != 0)
        return false;
    if (pipe(result) != 0) {
        close(pair[0]);
        close(pair[1]);
        return false;
    }
    pid_t children[2] = {-1, -1};
    for (uint32_t host = 1; host <= 2; host++) {
        children[host - 1] = fork();
        if (children[host - 1] == 0) {
            peer_f = pair[host - 1];
            close(pair[2 - host]);
            close(result[0]);
            instanceRun_f(host, records, result[1]);
        }
    }
    close(pair[0]);
    close(pair[1]);
    close(result[1]);
    bool done = read(result[0], seconds, sizeof *seconds) == sizeof *seconds &&
                read(result[0], ticks, sizeof *ticks) == sizeof *ticks;
    close(result[0]);
    for (const pid_t child : children) {
        if (child <= 0)
            continue;
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    return done;
}
