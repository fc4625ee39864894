// The kernel executable: the kernel image's "system" AddressSpace, or, when
// the boot table started it for that entry, the thread monitor.
#include <cstring>

#include "kernel.h"
#include "os.h"

int main(int argc, char **argv)
{
    const char *entry = OsBootEntryGet(argc, argv);
    if (entry != nullptr && std::strcmp(entry, KERNEL_THREAD_MONITOR_ENTRY) == 0) {
        KernelAddressSpaceNameSet(KERNEL_THREAD_MONITOR_ENTRY);
        KernelThreadMonitorMain();
    }
    if (entry != nullptr)
        return 1;
    KernelSystemMain();
}
