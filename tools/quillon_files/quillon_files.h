// Host access to a unit's volumes: the FAT volumes in the board directory's
// flash.bin (its file-system area, from offset 0 up to the fallback area)
// and nvs.bin (512-byte sectors, each stored behind the NVS header with a
// 16-bit checksum), reached through the FAT layer with drive entries whose
// sector input/output reads and writes the image file directly. Only one
// volume is open at a time. The unit must not be running: it holds the
// same media.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class qfilesVolumeT { Flash, Nvs };

// "flash" or "nvs" (any letter case); false for another name.
bool QfilesVolumeParse(const std::string &name, qfilesVolumeT *volume);

// Opens the volume's image file and mounts its FAT volume. False with the
// reason in *error: the file is missing or of the wrong size, the flash has
// no fallback frame, the NVS no header, or (unless formatting is intended)
// the area holds no FAT volume.
bool QfilesVolumeOpen(const std::string &board, qfilesVolumeT volume, bool forFormat,
                      std::string *error);
// Writes back and closes the open volume.
bool QfilesVolumeClose(std::string *error);

// Writes a new FAT volume over the open volume's area (label may be empty),
// laid out with the geometry the unit's driver gives for the same area.
bool QfilesFormat(const std::string &label, std::string *error);
// Whether the open volume's area holds nothing a format could lose: every
// sector erased (all 0xFF) or zeroed, in *blank. False with the reason
// when the area cannot be read.
bool QfilesAreaBlank(bool *blank, std::string *error);
// Whether a format of the open volume, which has no FAT volume the layer
// can mount, must wait for the user to ask: *refused when its area holds
// data, with the reason and how to format on purpose in *error. A volume
// that mounts, or a blank area, is not refused. False with the reason when
// the area cannot be read.
bool QfilesFormatRefused(const std::string &board, bool *refused, std::string *error);
// Checks, before the unit boots, that each of its volumes is one the unit
// mounts or a blank area it may format. False with the reason and how to
// format on purpose when an area holds data but no FAT volume. An image
// this tool cannot open (missing, no fallback frame, a foreign NVS
// header) is left to the unit. No volume may be open.
bool QfilesVolumesCheck(const std::string &board, std::string *error);
// Copies a host file to a path on the open volume (made or replaced whole).
bool QfilesPut(const std::string &path, const std::string &hostFile, std::string *error);
// Copies a file of the open volume to a host file (through a temporary
// file beside it, synced before it takes the name, so a failure leaves no
// half-written file); a host name that is a link, a device or a folder is
// refused.
bool QfilesGet(const std::string &path, const std::string &hostFile, std::string *error);
// The entries of a directory of the open volume, one line each:
// "<DIR>" or the size, then the name.
bool QfilesList(const std::string &path, std::vector<std::string> *lines, std::string *error);

// The NVS layout in nvs.bin: where sector n's record lies and how many
// sectors the driver's geometry gives an image of fileSize bytes.
uint32_t QfilesNvsSectorOffset(uint32_t sector);
uint32_t QfilesNvsSectorCount(uint64_t fileSize);
// Writes the raw FAT view of an nvs.bin (the 512 data bytes of every
// sector, checksums stripped) to outPath, replacing it whole. False with
// the reason in *error.
bool QfilesNvsExport(const std::string &nvsPath, const std::string &outPath, std::string *error);

// Gives a board without nvs.bin the NVS the unit's own format would leave:
// a BOARD_NVS_SIZE image holding the header, the zeroed sector records and
// an empty FAT volume, so the unit mounts it as is. An existing nvs.bin,
// whatever it holds, is left alone. *made tells whether one was made. False
// with the reason in *error, and no nvs.bin left behind, when making it
// failed (a volume of this tool must not be open).
bool QfilesNvsProvision(const std::string &board, bool *made, std::string *error);
