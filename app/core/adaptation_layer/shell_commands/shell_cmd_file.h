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

// Shows a file as rows of 32 bytes in hexadecimal ("%x: " offset, a space
// after every fourth byte). A missing file and one that will not open are
// reported as File messages; false then.
bool fileHexShow(uint32_t handle, const char *name);

// Shows the volume figures of a device ("flash", "nvs", "card"): label,
// total size and count of the files, used, free and total space. A device
// that is not present or not ready is reported with `title` (File 291);
// false then, and false without a message when a figure cannot be read.
bool fileVolumeShow(uint32_t handle, const char *device, const char *title);
