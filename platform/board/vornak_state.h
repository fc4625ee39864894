// What the launcher keeps about its unit across its own restarts, in
// "state.json" of the board directory.
#pragma once

#include <cstdint>
#include <string>

struct vornakStateT {
    uint32_t resets = 0;  // "resets": boots after the first (reset, power cycle, restart request)
    uint8_t bootKey = 0;  // "boot_key": the key the next boot holds down, 0 for none
    uint32_t reason = 0;  // "reason": the reason word found at the last reset
    // "boot_select": the installation the next boot starts whatever the
    // flash's records say (vornakBootSelectT), for that boot only; 0: none.
    uint8_t bootSelect = 0;
};

// Reads "state.json" of the directory; a missing file gives the defaults.
// False with the reason in *error when the file cannot be read or is not a
// state the launcher wrote; the file is left as it is.
bool VornakStateLoad(const std::string &directory, vornakStateT *state, std::string *error);

// Replaces "state.json" whole (temporary file and rename). False with the
// reason in *error.
bool VornakStateSave(const std::string &directory, const vornakStateT &state,
                     std::string *error);

// The reason word the unit left at the start of its scratch area
// ("scratch.bin", big-endian) for the reset that is under way; 0 when the
// board has no scratch area yet or it is shorter than a word.
uint32_t VornakResetReasonFind(const std::string &directory);

// A power cycle: the scratch area loses its contents (the next boot finds
// it all zeros). True when there was none; false with the reason in *error.
bool VornakScratchForget(const std::string &directory, std::string *error);
