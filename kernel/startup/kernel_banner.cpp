// The release banner, built from the boot information, printed on the
// start-up console.
#include "board_boot.h"
#include "char_session.h"
#include "kernel.h"

namespace {

// Room for the longest banner: two rules, the release line and the
// fallback warning.
constexpr uint32_t KERNEL_BANNER_SIZE = 512;

}  // namespace

void KernelBannerPrint()
{
    char banner[KERNEL_BANNER_SIZE + 1];
    BootBannerFormat(banner, KERNEL_BANNER_SIZE);
    charSessionT session{};
    CharSessionOpenStartup(&session);
    CharSessionPrintfDirect(&session, "%s", banner);
    CharSessionClose(&session);
}
