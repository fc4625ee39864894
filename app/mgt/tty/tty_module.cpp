// The TTY module's start and purge: the session table, the free lists and
// timer queues the sessions draw on, the defaults and the alias list; and
// the routines that take a module's debug output off a TTY whose user goes.
#include "tty_alias.h"
#include "tty_int.h"
#include "tty_login.h"

ttyDefaultsT ttyDefaults_g = TTY_DEFAULTS_INITIAL;
utlFreeListT ttySessionFreeList_g{};
utlFreeListT ttyHistoryFreeList_g{};
utlFreeListT ttyLoopbackFreeList_g{};
utlTimerQueueT ttyOutputRetryQueue_g{};
utlTimerQueueT ttyPromptQueue_g{};
utlTimerQueueT ttyCloseDelayQueue_g{};
utlTimerQueueT ttyLoginQueue_g{};
utlTimerQueueT ttyLoopbackQueue_g{};
utlTimerQueueT ttyIdleQueue_g{};
utlTimerQueueT ttyPortIdleQueue_g{};
utlTimerQueueT ttyLockoutQueue_g{};
utlTimerQueueT ttySecurityQueue_g{};

namespace {

// Queue timeouts in ticks of their tick queues; 0 is a timeout per timer.
constexpr uint32_t OUTPUT_RETRY_TICKS = 5;   // 100 ms ticks
constexpr uint32_t PROMPT_TICKS = 2;         // 100 ms ticks
constexpr uint32_t CLOSE_DELAY_TICKS = 5;    // 100 ms ticks
constexpr uint32_t LOGIN_TICKS = 6;          // 10 s ticks
constexpr uint32_t LOOPBACK_TICKS = 5;       // 1 s ticks
constexpr uint32_t PER_TIMER = 0;
constexpr uint32_t LOCKOUT_TICKS = 6000;     // 100 ms ticks
constexpr uint32_t SECURITY_TICKS = 3000;    // 100 ms ticks

struct queueSetupT {
    utlTimerQueueT *queue;
    uint32_t tickQueue;
    uint32_t timeout;
};
const std::array<queueSetupT, 9> QUEUES = {{
    {&ttyOutputRetryQueue_g, UTL_TIMER_TICK_100MS, OUTPUT_RETRY_TICKS},
    {&ttyPromptQueue_g, UTL_TIMER_TICK_100MS, PROMPT_TICKS},
    {&ttyCloseDelayQueue_g, UTL_TIMER_TICK_100MS, CLOSE_DELAY_TICKS},
    {&ttyLoginQueue_g, UTL_TIMER_TICK_10S, LOGIN_TICKS},
    {&ttyLoopbackQueue_g, UTL_TIMER_TICK_1S, LOOPBACK_TICKS},
    {&ttyIdleQueue_g, UTL_TIMER_TICK_1S, TTY_IDLE_TICKS_NEVER},
    {&ttyPortIdleQueue_g, UTL_TIMER_TICK_1S, PER_TIMER},
    {&ttyLockoutQueue_g, UTL_TIMER_TICK_100MS, LOCKOUT_TICKS},
    {&ttySecurityQueue_g, UTL_TIMER_TICK_100MS, SECURITY_TICKS},
}};

// Modules that print debug output to a TTY register the routine that stops
// it; a TTY whose user goes calls them all.
constexpr uint32_t DEBUG_RELEASE_MAX = 16;
std::array<ttyDebugReleaseFnT, DEBUG_RELEASE_MAX> debugReleases_f{};

void sessionsDestroy_f()
{
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty)
        ttySessionDestroy(tty);
}

}  // namespace

uint32_t ttyModuleInit()
{
    // A second start (the tests restart the module) gives back what the
    // first one made before the lists and queues are made again.
    if (ttySessionFreeList_g.magic == UTL_FREE_MAGIC)
        sessionsDestroy_f();
    ttySessionTable_g.fill(nullptr);
    utlFreeListCreate(&ttySessionFreeList_g, sizeof(ttySessionT));
    utlFreeListCreate(&ttyHistoryFreeList_g, sizeof(ttyHistoryEntryT));
    utlFreeListCreate(&ttyLoopbackFreeList_g, sizeof(ttyLoopbackTimerT));
    for (const queueSetupT &setup : QUEUES)
        utlTimerQueueInit(setup.queue, setup.tickQueue, nullptr, setup.timeout);
    ttyDefaults_g = TTY_DEFAULTS_INITIAL;
    ttyAliasListCreate();
    ttyTimeoutActionSet(TTY_TIMEOUT_DISCONNECT);
    ttyWork_g = 0;
    return 0;
}

uint32_t ttyModulePurge()
{
    ttyDefaults_g = TTY_DEFAULTS_INITIAL;
    // A serial port's session stays: the port delivers its input to that
    // TTY for as long as the unit runs, the console's included.
    for (uint32_t tty = 0; tty < TTY_TABLE_SIZE; ++tty) {
        const ttySessionT *session = ttySessionFind(tty);
        if (session != nullptr && session->kind != TTY_KIND_ASYN)
            ttySessionDestroy(tty);
    }
    return 0;
}

uint32_t ttyDebugReleaseRegister(ttyDebugReleaseFnT release)
{
    for (ttyDebugReleaseFnT &slot : debugReleases_f) {
        if (slot == release)
            return 1;
        if (slot == nullptr) {
            slot = release;
            return 1;
        }
    }
    return 0;
}

void ttySessionEndNotify(uint32_t tty)
{
    for (const ttyDebugReleaseFnT release : debugReleases_f) {
        if (release != nullptr)
            release(tty);
    }
}
