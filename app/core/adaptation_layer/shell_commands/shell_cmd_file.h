// The file displays the file commands, the support display and the script
// commands share.
#pragma once

#include <cstdint>

// Device number of the listing that covers every device.
inline constexpr uint32_t FILE_LIST_ALL_DEVICES = 0;

// Lists the files matching the pattern (nullptr or "" for all), on the
// device the pattern names, else on device number `device` (file-interface
// numbering, FILE_LIST_ALL_DEVICES for all): name, device, size, creation
// time and read-only mark, or "No files found". False when the listing
// could not be opened (the empty table is shown).
bool fileListShow(uint32_t handle, const char *pattern, uint32_t device);

// Shows a text file with numbered lines. A missing file, a file that is not
// of a text type and one that will not open are reported as File messages;
// false then.
bool fileTextShow(uint32_t handle, const char *name);
