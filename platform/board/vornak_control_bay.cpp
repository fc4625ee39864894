// The bays' command of the control socket: a user puts a power supply or an
// expansion module into a bay, with its identity memory, or takes it out:
//   bay psu1|psu2 insert type=N [serial=S] | remove
//   bay vub-left|vub-right insert type=N [serial=S] [ready-after=Nms] | remove
// The board stays in its bay across resets.
#include <map>
#include <string>
#include <vector>

#include "board_page.h"
#include "vornak_bay.h"
#include "vornak_board.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_BAY[] = "bay takes: psu1|psu2 insert type=N [serial=S], "
                             "vub-left|vub-right insert type=N [serial=S] [ready-after=Nms], "
                             "BAY remove";
constexpr char ERROR_TYPE[] = "type must be a board type code from 1 to 65535";
constexpr char ERROR_PSU_SERIAL[] = "serial of a supply must be 1 to 14 decimal digits";
constexpr char ERROR_MODULE_SERIAL[] =
    "serial of a module must be 1 to 19 printable characters without spaces";
constexpr char ERROR_READY_AFTER[] = "ready-after must be 0ms to 3600000ms";
constexpr char INSERT_WORD[] = "insert";
constexpr char REMOVE_WORD[] = "remove";
constexpr char TYPE_KEY[] = "type";
constexpr char SERIAL_KEY[] = "serial";
constexpr char READY_AFTER_KEY[] = "ready-after";
constexpr char MILLISECONDS_SUFFIX[] = "ms";
constexpr uint32_t TYPE_CODE_MAX = 0xFFFF;
constexpr uint32_t READY_AFTER_MAX_MS = 3600000;
constexpr size_t PSU_SERIAL_DIGITS_MAX = 14;

enum class bayKindT { Psu, Module };

struct bayNameT {
    const char *name;
    bayKindT kind;
    uint32_t bay;
    const char *defaultSerial;
};

constexpr bayNameT bayNames_f[] = {
    {"psu1", bayKindT::Psu, 0, "10000001"},
    {"psu2", bayKindT::Psu, 1, "10000002"},
    {"vub-left", bayKindT::Module, 0, "VUB-L-0001"},
    {"vub-right", bayKindT::Module, 1, "VUB-R-0001"},
};

bool PsuSerialValid(const std::string &serial)
{
    return !serial.empty() && serial.size() <= PSU_SERIAL_DIGITS_MAX &&
           serial.find_first_not_of("0123456789") == std::string::npos;
}

// "key=value" words, each key once and one the bay takes; false otherwise.
bool OptionsParse(const std::vector<std::string> &words, const bayNameT &bay,
                  std::map<std::string, std::string> *options)
{
    for (size_t index = 2; index < words.size(); ++index) {
        const size_t equals = words[index].find('=');
        if (equals == std::string::npos)
            return false;
        const std::string key = words[index].substr(0, equals);
        const bool known = key == TYPE_KEY || key == SERIAL_KEY ||
                           (key == READY_AFTER_KEY && bay.kind == bayKindT::Module);
        if (!known || !options->emplace(key, words[index].substr(equals + 1)).second)
            return false;
    }
    return true;
}

// "N" or "Nms", in milliseconds.
bool ReadyAfterParse(std::string text, uint32_t *milliseconds)
{
    const std::string suffix = MILLISECONDS_SUFFIX;
    if (text.size() > suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(),
                                                    suffix) == 0)
        text.resize(text.size() - suffix.size());
    return VornakControlNumberParse(text, 0, READY_AFTER_MAX_MS, milliseconds);
}

bool Occupied(const boardPageT *page, const bayNameT &bay)
{
    return bay.kind == bayKindT::Psu ? page->psu[bay.bay].present.load() != 0
                                     : page->modules[bay.bay].present.load() != 0;
}

std::string Insert(const std::string &directory, boardPageT *page, const bayNameT &bay,
                   const std::map<std::string, std::string> &options)
{
    uint32_t typeCode = 0;
    const auto type = options.find(TYPE_KEY);
    if (type == options.end() ||
        !VornakControlNumberParse(type->second, 1, TYPE_CODE_MAX, &typeCode))
        return VornakControlError(ERROR_TYPE);
    const auto given = options.find(SERIAL_KEY);
    const std::string serial = given != options.end() ? given->second : bay.defaultSerial;
    std::string error;
    if (bay.kind == bayKindT::Psu) {
        if (!PsuSerialValid(serial))
            return VornakControlError(ERROR_PSU_SERIAL);
        if (!VornakBayPsuPlug(directory, page, bay.bay, typeCode, serial, &error))
            return VornakControlError(error.c_str());
        return VornakControlDone("bay insert");
    }
    vornakModuleT module;
    module.bay = bay.bay;
    module.typeCode = static_cast<uint16_t>(typeCode);
    module.serial = serial;
    const auto readyAfter = options.find(READY_AFTER_KEY);
    if (readyAfter != options.end() && !ReadyAfterParse(readyAfter->second, &module.readyAfterMs))
        return VornakControlError(ERROR_READY_AFTER);
    if (!VornakControlModuleSerialValid(serial))
        return VornakControlError(ERROR_MODULE_SERIAL);
    if (!VornakBayModulePlug(directory, page, module, &error))
        return VornakControlError(error.c_str());
    return VornakControlDone("bay insert");
}

}  // namespace

std::string VornakControlBayServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument)
{
    const std::vector<std::string> words = VornakControlWordsSplit(argument);
    const bayNameT *bay = nullptr;
    for (const bayNameT &entry : bayNames_f)
        if (words[0] == entry.name)
            bay = &entry;
    std::map<std::string, std::string> options;
    const bool insert = words.size() >= 2 && words[1] == INSERT_WORD;
    const bool remove = words.size() == 2 && words[1] == REMOVE_WORD;
    if (bay == nullptr || !(insert || remove) || !OptionsParse(words, *bay, &options))
        return VornakControlError(ERROR_BAY);
    if (bay->kind == bayKindT::Module) {
        vornakBoardT board;
        std::string error;
        if (!VornakBoardLoad(directory, &board, &error))
            return VornakControlError(error.c_str());
        if (bay->bay >= board.moduleBays)
            return VornakControlError(
                (std::string(bay->name) + " is not wired on this board").c_str());
    }
    const std::string name = bay->name;
    if (remove) {
        if (!Occupied(page, *bay))
            return VornakControlError((name + " is empty").c_str());
        if (bay->kind == bayKindT::Psu)
            VornakBayPsuPull(directory, page, bay->bay);
        else
            VornakBayModulePull(directory, page, bay->bay);
        return VornakControlDone("bay remove");
    }
    if (Occupied(page, *bay))
        return VornakControlError((name + " holds a board already").c_str());
    return Insert(directory, page, *bay, options);
}
