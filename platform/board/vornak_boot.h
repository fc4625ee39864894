// The launcher as the board's boot loader: it reads the flash read-only,
// picks the installation to boot from the installation files of the flash
// volume, opens that release package (or the fallback image) and hands its
// kernel member and release description to the boot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vornak_board.h"

// Which installation a boot starts: by the files of the flash volume, or
// the one boardctl chose for the next boot.
enum class vornakBootSelectT : uint8_t { Auto, Temporary, Preferred, Fallback };

// The boot selections of the boot information.
inline constexpr uint32_t VORNAK_SELECTION_TEMPORARY = 0;
inline constexpr uint32_t VORNAK_SELECTION_PREFERRED = 1;
inline constexpr uint32_t VORNAK_SELECTION_FALLBACK = 2;

// The selection for a flash volume holding (or not) each installation file:
// "fallback.ins" → fallback, else "temp.ins" → temporary, else "prefer.ins"
// → preferred, else fallback. A choice other than Auto decides alone.
uint32_t VornakBootSelection(vornakBootSelectT choice, bool fallbackMarker, bool temporary,
                             bool preferred);

// The flash volume of a board, mounted read-only through the FAT layer.
// Only one is open at a time.
// Opens flash.bin of the directory; false with the reason (no flash, no
// fallback frame). A file-system area without a FAT volume opens as empty.
bool VornakFlashOpen(const std::string &directory, std::string *error);
void VornakFlashClose();
// Whether the volume's root holds the file.
bool VornakFlashExists(const char *name);
// The whole file; false when it is missing or cannot be read.
bool VornakFlashRead(const char *name, std::vector<uint8_t> *bytes);
// The stored fallback image: its name and bytes; false with the reason.
bool VornakFlashFallbackImage(std::string *name, std::vector<uint8_t> *bytes, std::string *error);

// What a boot starts: the kernel held in a memory file (close-on-exec) and
// the release for the boot information.
struct vornakBootT {
    int kernelFd = -1;
    vornakReleaseT release;
    std::string package;  // the package's name, as the installation record gave it
};

// Loads the boot of the board directory: the selection, the package of the
// selected installation record ("<fb>..." is the fallback image), its
// release description and its "system.rel" member. The release fields and
// the fallback name are filled whatever else fails; false with the reason
// when no kernel could be taken from the package (*boot then has no kernel).
bool VornakBootLoad(const std::string &directory, vornakBootSelectT choice, vornakBootT *boot,
                    std::string *error);
