// The system scratch area: the memory region "systemScratchArea" that keeps
// its contents across a reset of the board (on this board the file
// "scratch.bin" of the unit's board directory, which the launcher keeps
// across resets and clears on a power cycle). Its first word is the reason
// for the last reboot, the boot record of the running release follows, and
// the rest is a work area: the software manager's download area and the
// thread monitor's core-dump region. The lock "systemScratchAreaLock"
// serialises the work area's users across AddressSpaces; when a holder dies
// holding it, the next taker gets it.
#pragma once

#include "board_boot.h"
#include "utl_types.h"

inline constexpr char SYSTEM_SCRATCH_AREA_NAME[] = "systemScratchArea";
inline constexpr char SYSTEM_SCRATCH_AREA_LOCK_NAME[] = "systemScratchAreaLock";
// The region's file in the board directory.
inline constexpr char SYSTEM_SCRATCH_AREA_FILE_NAME[] = "scratch.bin";
// The layout: reason word, boot record, work area.
inline constexpr uint32_t SCRATCH_REASON_OFFSET = 0;
inline constexpr uint32_t SCRATCH_BOOT_RECORD_OFFSET = 4;
inline constexpr uint32_t SCRATCH_WORK_AREA_OFFSET = SCRATCH_BOOT_RECORD_OFFSET + BOOT_RECORD_SIZE;

// Kernel space, once per boot before the framework starts: procures and
// maps the region, publishes it to the thread monitor, creates the lock and
// registers it (linkable, no password) in place of any earlier one, and
// stores the boot record at offset 4. TRUE with the address of the work
// area (offset 36) and of the region's last byte; FALSE with a work area of
// 0 when the region cannot be had, is too small, or a registration fails.
BOOL SystemScratchAreaInitialise(const bootRecordT *bootRecord, uintptr_t *workAreaStart,
                                 uintptr_t *regionLast);
// The thread monitor's AddressSpace: procures and maps the region and then
// the lock, asking again for as long as they are not available, that is
// until the kernel has published them. TRUE with the work area's address
// and the region's last byte; FALSE (work area 0) on any other refusal.
BOOL SystemScratchAreaInitialiseInVirtualSpace(uintptr_t *workAreaStart, uintptr_t *regionLast);

// Stores the reason for the coming reboot in the first word (one aligned
// 32-bit store, big-endian as the board keeps it; no lock). Nothing happens
// before the area is mapped.
void SystemScratchAreaRebootReasonSet(uint32_t code);
// The reason word (0 before the area is mapped).
uint32_t SystemScratchAreaRebootReasonGet();
// The address of the stored boot record (offset 4), nullptr before the area
// is mapped.
uint8_t *SystemScratchAreaBootRecordGet();

// Takes the lock, waiting while another holder has it. TRUE when taken
// (also when its previous holder died holding it); FALSE before the lock is
// known in this AddressSpace.
BOOL SystemScratchAreaLockGet();
// Gives the lock back; TRUE when it was released by its holder.
BOOL SystemScratchAreaLockPut();
