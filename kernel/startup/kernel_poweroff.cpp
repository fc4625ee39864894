// The kernel at a power-off (the launcher's SIGTERM): a flash block rewrite
// in progress reaches the flash before the process ends, so a power-off
// from the console or the launcher never leaves a rewrite for the next
// mount; then the flash file's pages go to the disk.
#include "board_model_flash.h"
#include "fat_ftl.h"
#include "kernel_int.h"
#include "os.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "kernelpoweroff";

namespace {

void PowerOffEnd()
{
    BoardModelFlashSync();
    OsPowerOffEnd();
}

// In signal context: ends the process now, or lets the writing thread end
// it once its rewrite is on the flash.
void PowerOff()
{
    if (fatFtlStop(PowerOffEnd))
        PowerOffEnd();
}

}  // namespace

void KernelPowerOffPrepare()
{
    UTL_ASSERT_OS(OsPowerOffHandlerSet(PowerOff));
}
