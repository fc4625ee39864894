// The bays' boards and their identity memories' files in the board
// directory.
#include "vornak_bay.h"

#include <algorithm>
#include <filesystem>

#include "board_directory.h"
#include "board_generator.h"
#include "board_page_pprom.h"
#include "board_personality.h"

namespace {

constexpr const char *MODULE_PPROMS[BOARD_PAGE_MODULE_BAYS] = {BOARD_PPROM_VUB_LEFT,
                                                               BOARD_PPROM_VUB_RIGHT};
constexpr const char *PSU_PPROMS[BOARD_PAGE_PSU_BAYS] = {BOARD_PPROM_PSU_LEFT,
                                                         BOARD_PPROM_PSU_RIGHT};

// The path of a memory's file, its directory made when missing.
bool PpromPathMake(const std::string &directory, const char *name, std::string *path,
                   std::string *error)
{
    *path = BoardPpromPath(directory, name);
    return BoardDirectoryMake(std::filesystem::path(*path).parent_path().string(), error);
}

// The module's personality: the generated fields of a board of its type,
// with the user's serial number and revision (stored less one).
boardPersonalityImageT ModulePersonality(const vornakModuleT &module)
{
    boardPersonalityImageT image = BoardGeneratorPersonality(module.typeCode, module.serial);
    image.serialNumber.fill('\0');
    std::copy_n(module.serial.begin(), std::min(module.serial.size(), image.serialNumber.size()),
                image.serialNumber.begin());
    image.pcbRevision = module.revision > 0 ? static_cast<uint16_t>(module.revision - 1) : 0;
    return image;
}

void FileRemove(const std::string &directory, const char *name)
{
    std::error_code ignored;
    std::filesystem::remove(BoardPpromPath(directory, name), ignored);
}

}  // namespace

bool VornakBayModulePlug(const std::string &directory, boardPageT *page,
                         const vornakModuleT &module, std::string *error)
{
    if (module.bay >= BOARD_PAGE_MODULE_BAYS || module.serial.empty() ||
        module.serial.size() > BOARD_PAGE_MODULE_SERIAL_MAX) {
        *error = "no such module";
        return false;
    }
    std::string path;
    if (!PpromPathMake(directory, MODULE_PPROMS[module.bay], &path, error))
        return false;
    uint8_t image[BOARD_PERSONALITY_IMAGE_SIZE];
    BoardPersonalityEncode(ModulePersonality(module), image);
    if (!BoardFileReplace(path, image, sizeof image, error))
        return false;
    BoardPageModuleReadyAfterSet(page, module.bay, module.readyAfterMs);
    return BoardPageModuleInsert(page, module.bay, module.typeCode, module.revision,
                                 module.serial.c_str());
}

void VornakBayModulePull(const std::string &directory, boardPageT *page, uint32_t bay)
{
    if (!BoardPageModuleRemove(page, bay))
        return;
    FileRemove(directory, MODULE_PPROMS[bay]);
}

bool VornakBayPsuPlug(const std::string &directory, boardPageT *page, uint32_t bay,
                      uint32_t typeCode, const std::string &serial, uint32_t lines,
                      std::string *error)
{
    if (bay >= BOARD_PAGE_PSU_BAYS) {
        *error = "no such bay";
        return false;
    }
    std::string path;
    if (!PpromPathMake(directory, PSU_PPROMS[bay], &path, error) ||
        !BoardPpromOneWireFileWrite(path, typeCode, serial, error))
        return false;
    return BoardPagePsuInsert(page, bay, lines);
}

bool VornakBayPsuRestore(const std::string &directory, boardPageT *page, uint32_t bay,
                         uint32_t lines)
{
    std::error_code status;
    if (bay >= BOARD_PAGE_PSU_BAYS ||
        !std::filesystem::is_regular_file(BoardPpromPath(directory, PSU_PPROMS[bay]), status))
        return false;
    return BoardPagePsuInsert(page, bay, lines);
}

void VornakBayPsuPull(const std::string &directory, boardPageT *page, uint32_t bay)
{
    if (!BoardPagePsuRemove(page, bay))
        return;
    FileRemove(directory, PSU_PPROMS[bay]);
}
