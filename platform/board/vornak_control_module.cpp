// The module bays' commands of the control socket: a user plugs a module
// with its identity into a bay the board wires, or pulls it. The module
// goes to the board-state page, where the running kernel's bay model finds
// it, with its personality image file, as `bay vub-left|vub-right` plugs
// one; it stays in its bay across resets.
#include <string>
#include <vector>

#include "board_page.h"
#include "vornak_bay.h"
#include "vornak_board.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_MODULE[] = "module takes: insert BAY TYPE SERIAL [REVISION], pull BAY";
constexpr char ERROR_BAY[] = "BAY must be 1 or 2";
constexpr char ERROR_TYPE[] = "TYPE must be a board type code from 1 to 65535";
constexpr char ERROR_SERIAL[] = "SERIAL must be 1 to 19 printable characters without spaces";
constexpr char ERROR_REVISION[] = "REVISION must be a number from 0 to 65535";
constexpr char INSERT_WORD[] = "insert";
constexpr char PULL_WORD[] = "pull";
constexpr uint32_t TYPE_CODE_MIN = 1;
constexpr uint32_t SIXTEEN_BITS_MAX = 0xFFFF;

// "BAY" as the user counts bays (1 and 2) into the bay's index.
const char *BayParse(const std::string &text, vornakCommandT *command)
{
    uint32_t bay = 0;
    if (!VornakControlNumberParse(text, 1, BOARD_PAGE_MODULE_BAYS, &bay))
        return ERROR_BAY;
    command->bay = bay - 1;
    return nullptr;
}

// "BAY TYPE SERIAL [REVISION]".
const char *InsertParse(const std::vector<std::string> &words, vornakCommandT *command)
{
    if (words.size() < 4 || words.size() > 5)
        return ERROR_MODULE;
    if (const char *error = BayParse(words[1], command))
        return error;
    uint32_t typeCode = 0;
    if (!VornakControlNumberParse(words[2], TYPE_CODE_MIN, SIXTEEN_BITS_MAX, &typeCode))
        return ERROR_TYPE;
    if (!VornakControlModuleSerialValid(words[3]))
        return ERROR_SERIAL;
    uint32_t revision = 0;
    if (words.size() == 5 && !VornakControlNumberParse(words[4], 0, SIXTEEN_BITS_MAX, &revision))
        return ERROR_REVISION;
    command->kind = vornakCommandKindT::ModuleInsert;
    command->typeCode = static_cast<uint16_t>(typeCode);
    command->revision = static_cast<uint16_t>(revision);
    command->serial = words[3];
    return nullptr;
}

std::string BayName(uint32_t bay)
{
    return "bay " + std::to_string(bay + 1);
}

}  // namespace

const char *VornakControlModuleParse(const std::string &argument, vornakCommandT *command)
{
    std::vector<std::string> words;
    if (!VornakControlWordsSplit(argument, &words))
        return ERROR_MODULE;
    if (words[0] == INSERT_WORD)
        return InsertParse(words, command);
    if (words[0] != PULL_WORD || words.size() != 2)
        return ERROR_MODULE;
    command->kind = vornakCommandKindT::ModulePull;
    return BayParse(words[1], command);
}

std::string VornakControlModuleServe(const std::string &directory, boardPageT *page,
                                     const vornakCommandT &command)
{
    vornakBoardT board;
    std::string error;
    if (!VornakBoardLoad(directory, &board, &error))
        return VornakControlError(error.c_str());
    if (command.bay >= board.moduleBays)
        return VornakControlError((BayName(command.bay) + " is not wired on this board").c_str());
    const bool occupied = page->modules[command.bay].present.load() != 0;
    if (command.kind == vornakCommandKindT::ModulePull) {
        if (!occupied)
            return VornakControlError((BayName(command.bay) + " is empty").c_str());
        VornakBayModulePull(directory, page, command.bay);
        return VornakControlDone("module pull");
    }
    if (occupied)
        return VornakControlError((BayName(command.bay) + " holds a module already").c_str());
    vornakModuleT module;
    module.bay = command.bay;
    module.typeCode = command.typeCode;
    module.revision = command.revision;
    module.serial = command.serial;
    if (!VornakBayModulePlug(directory, page, module, &error))
        return VornakControlError(error.c_str());
    return VornakControlDone("module insert");
}
