// The interrupt operations the kit's OS port calls: they put the kit's
// interrupts into the application core's interrupt table and lock.
#include <array>

#include "mono.h"
#include "mono_app_int.h"
#include "mono_app_int_table.h"
#include "swmx.h"

namespace {

constexpr uint32_t TRUE_RESULT = 1;
// The line the fatal report of a kit interrupt disable names.
constexpr uint32_t DISABLE_LINE = 448;

// The kit's service routines take a pointer-sized parameter; the
// application's table passes a word, the index of the connection here.
struct connectionT {
    void (*routine)(uintptr_t);
    uintptr_t parameter;
};
std::array<connectionT, MONO_APP_INTERRUPT_MAX> connections_f{};
uint32_t connectionCount_f = 0;

void serve_f(uint32_t index)
{
    const connectionT &connection = connections_f[index];
    connection.routine(connection.parameter);
}

}  // namespace

uint32_t swmxIntConnect(uint32_t vector, void (*routine)(uintptr_t), uintptr_t parameter)
{
    // The application's table has no room for more sources than this.
    if (connectionCount_f >= connections_f.size())
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, __FILE__, __LINE__);
    const uint32_t index = connectionCount_f++;
    connections_f[index] = connectionT{routine, parameter};
    monoAppInterruptRegisterArg(static_cast<uint16_t>(vector), serve_f, index);
    return TRUE_RESULT;
}

bool swmxIntDispatchRunning()
{
    return monoAppInterruptTask_g.task != 0;
}

uint32_t swmxIntEnable(uint32_t vector)
{
    monoAppInterruptEnable(static_cast<uint16_t>(vector));
    return TRUE_RESULT;
}

void swmxIntDisable(uint32_t)
{
    monoAppAssertFail(MONO_APP_ASSERT_FATAL, __FILE__, DISABLE_LINE);
    __builtin_unreachable();
}

uint32_t swmxIntLock()
{
    monoAppIntLock();
    return TRUE_RESULT;
}

uint32_t swmxIntUnlock()
{
    monoAppIntUnlock();
    return TRUE_RESULT;
}

int32_t swmxIntrGlobalInitialise()
{
    return SWITCH_OK;
}
