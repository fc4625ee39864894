// Release packages seen from the host: what the board generator and the
// launcher read of a package (its release description, its members' sizes,
// one member's bytes) with minizip, and putting a package into a board's
// flash volume with the preferred installation record naming it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The member that holds the kernel executable. Members whose name contains
// "system" (any case) are part of the kernel image, never installed images.
inline constexpr char BOARD_PACKAGE_KERNEL_MEMBER[] = "system.rel";
inline constexpr char BOARD_PACKAGE_PREFERRED_FILE[] = "prefer.ins";
// How the installation record names a package of the flash volume.
inline constexpr char BOARD_PACKAGE_DEVICE[] = "flash:/";
// Free room the file-system area keeps beyond two packages, for the files
// the unit writes (logs, records, core files).
inline constexpr uint64_t BOARD_PACKAGE_SLACK = 2 * 1024 * 1024;

// The package's global comment (its release description). False with the
// reason when the file is no zip archive.
bool BoardPackageCommentRead(const std::string &path, std::string *comment, std::string *error);

// The bytes of the member of that name (matched literally, case ignored),
// its CRC checked. False with the reason.
bool BoardPackageMemberRead(const std::string &path, const char *member,
                            std::vector<uint8_t> *bytes, std::string *error);

// The largest uncompressed size of the members installed as images, and
// their number. False with the reason when the archive cannot be listed.
bool BoardPackageImagesSize(const std::string &path, uint64_t *largest, uint32_t *count,
                            std::string *error);

// Checks that the package can serve the board: its release description
// parses, it has the kernel member and at least one image, every image fits
// the download area (downloadSize bytes) and two packages of its size with
// the slack fit the file-system area (fileSystemSize bytes). False with the
// reason.
bool BoardPackageCheck(const std::string &path, uint64_t downloadSize, uint64_t fileSystemSize,
                       std::string *error);

// The factory boot configuration a new board's volume gets: "enable ip"
// and eth0's address on the default user-mode network (198.18.254.15/24).
inline constexpr char BOARD_FACTORY_CONFIG_FILE[] = "boot.cfg";

// What putting a package into a board's flash volume takes.
struct boardPackageInstallT {
    std::string package;        // the host file; it keeps its base name in the volume
    bool replace = false;       // a different file of that name in the volume is replaced
    uint64_t downloadSize = 0;  // bytes of the download area
    bool factoryConfig = true;  // a volume formatted now gets the factory boot configuration
    std::string gui;            // the GUI resource file (host path) put beside it; empty for none
};

// How long the installation records' GUI name may be: a resource file put
// with a package keeps its base name, at most this many characters.
inline constexpr size_t BOARD_PACKAGE_GUI_NAME_MAX = 15;

// Writes the factory boot configuration into the open flash volume. False
// with the reason.
bool BoardFactoryConfigWrite(std::string *error);

// Puts the package into the flash volume of the board directory (which must
// have its flash.bin and no running unit), formatting the file-system area
// first when it is blank (erased or zeroed) and then, unless factoryConfig
// is cleared, writing the factory boot configuration; an area that holds data but no
// FAT volume is refused with the reason and how to format it on purpose. A
// file of the same name that is equal (or different, unless replace is set)
// is kept; when the package was put, "prefer.ins" naming "flash:/<name>" is
// written unless the volume has one. With replace, a "prefer.ins" no boot
// can follow (not one whole record of the preferred kind, or naming no
// release, a missing file of the volume or an installation file) is replaced
// by one naming the package, and a "fallback.ins" marker is removed when the
// fallback area holds no image. *changed tells whether anything was
// written, *mended what of the installation was mended, for the user
// (empty: nothing). A GUI resource file given goes into the volume by the
// same rules as the package, and a "prefer.ins" that names no resource
// file, or one missing from the volume, is made to name it. False with the
// reason.
bool BoardPackageInstall(const std::string &directory, const boardPackageInstallT &request,
                         bool *changed, std::string *mended, std::string *error);

