// The port table: installing it, and the assertion hook every wrapper
// falls back on.
#include "portkern_int.h"

#include "os.h"

portStateT &portState()
{
    static portStateT state {};
    return state;
}

void portTableClear()
{
    portState() = portStateT {};
}

BOOL portTableInstall(const fsPortTableT *table)
{
    portTableClear();
    if (table == nullptr || table->size < FS_PORT_TABLE_BYTES)
        return FALSE;
    portState().table = *table;
    return TRUE;
}

void portAssertionsEnabledSet(BOOL enabled)
{
    portState().assertionsEnabled = enabled ? TRUE : FALSE;
}

BOOL portAssertionsEnabledGet()
{
    return portState().assertionsEnabled;
}

void portAssertFailed(const char *expression, const char *message, const char *file,
                      uint32_t line)
{
    if (portState().table.assertFailed != nullptr) {
        portState().table.assertFailed(expression, message, file, line);
        return;
    }
    // Nobody to report to: the thread stops here, as a halted board thread
    // would, and stays stopped.
    for (;;) {
        OsTaskHalt(OsThreadCurrent());
        OsSleepSeconds(1);
    }
}

void portMissingCallback(const char *name)
{
    if (portState().assertionsEnabled)
        portAssertFailed(name, "", __FILE__, __LINE__);
}
