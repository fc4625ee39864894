// What the launcher keeps about its unit across its own restarts, in
// "state.json" of the board directory.
#pragma once

#include <cstdint>
#include <string>

#include "board_page.h"

// A transceiver cage as the user set it: "xcvr.N.kind", "xcvr.N.lines" and
// "xcvr.N.link" for cage N. The module's BOARD_CAGE_* kind (0 for an empty
// cage, which has no members), its lines but the transmitter-disabled one,
// which is the kernel's, and the link its PHY reports (board_page_xcvr.h).
struct vornakCageStateT {
    uint32_t kind = 0;
    uint32_t lines = 0;
    uint32_t link = 0;

    bool operator==(const vornakCageStateT &) const = default;
};

// The board's hardware as the user set it through the control socket, kept
// so that a launcher started later puts it back into its new board-state
// page. Each family is written only while it differs from the board's
// default, so a file without it reads as the defaults.
struct vornakHardwareStateT {
    // "sensor.NAME": the sensors set (bits of sensorsSet, indexes of
    // BOARD_SENSORS) with their values in thousandths, signed.
    int32_t sensors[BOARD_PAGE_SENSORS] = {};
    uint32_t sensorsSet = 0;
    // "psu1_lines", "psu2_lines": a supply's status lines (BOARD_PAGE_PSU_*
    // bits, present included); 0 for an empty bay.
    uint32_t psuLines[BOARD_PAGE_PSU_BAYS] = {};
    // "rtc_battery_failed": 1 while the clock chip's battery has failed.
    uint32_t rtcBatteryFailed = 0;
    // The transceiver cages, cage N in slot N - 1.
    vornakCageStateT cages[BOARD_PAGE_CAGES] = {};

    bool operator==(const vornakHardwareStateT &) const = default;
};

struct vornakStateT {
    uint32_t resets = 0;  // "resets": boots after the first (reset, power cycle, restart request)
    uint8_t bootKey = 0;  // "boot_key": the key the next boot holds down, 0 for none
    uint32_t reason = 0;  // "reason": the reason word found at the last reset
    // "boot_select": the installation the next boot starts whatever the
    // flash's records say (vornakBootSelectT), for that boot only; 0: none.
    uint8_t bootSelect = 0;
    vornakHardwareStateT hardware;
};

// Reads "state.json" of the directory; a missing file gives the defaults.
// A file that is empty or not a state the launcher wrote is renamed to
// "state.json.damaged-N" (the first free N) with a message on standard
// error, and gives the defaults too. False with the reason in *error when
// the file cannot be read or set aside; it is then left as it is.
bool VornakStateLoad(const std::string &directory, vornakStateT *state, std::string *error);

// Replaces "state.json" whole (temporary file and rename). False with the
// reason in *error.
bool VornakStateSave(const std::string &directory, const vornakStateT &state,
                     std::string *error);

// Takes the page's hardware the user sets into state->hardware; true when
// that changed it (the state is then to be saved).
bool VornakStateHardwareTake(const boardPageT &page, vornakStateT *state);

// Puts the state's hardware into a new page: the sensors, the battery,
// each supply whose PPROM file is still in the directory (the supply's
// identity; without it the bay stays empty), and each transceiver cage's
// module whose memory file is still there (likewise).
void VornakStateHardwareRestore(const std::string &directory, const vornakStateT &state,
                                boardPageT *page);

// The reason word the unit left at the start of its scratch area
// ("scratch.bin", big-endian) for the reset that is under way; 0 when the
// board has no scratch area yet or it is shorter than a word.
uint32_t VornakResetReasonFind(const std::string &directory);

// A power cycle: the scratch area loses its contents (the next boot finds
// it all zeros). True when there was none; false with the reason in *error.
bool VornakScratchForget(const std::string &directory, std::string *error);
