// The bays' command of the control socket: a user puts a power supply or an
// expansion module into a bay, with its identity memory, or takes it out,
// and sets a supply's status lines:
//   bay psu1|psu2 insert type=N [serial=S] [fans=ok|bad] [temp=ok|bad] [volt=ok|bad]
//   bay psu1|psu2 set [fans=ok|bad] [temp=ok|bad] [volt=ok|bad]
//   bay vub-left|vub-right insert type=N [serial=S] [ready-after=Nms]
//   bay BAY remove
// The board stays in its bay across resets. A supply's lines not named are
// good at insertion and stay as they are with set.
#include <string>
#include <vector>

#include "board_page.h"
#include "vornak_bay.h"
#include "vornak_board.h"
#include "vornak_control.h"

namespace {

constexpr char ERROR_BAY[] = "bay takes: psu1|psu2 insert type=N [serial=S] [fans=ok|bad] "
                             "[temp=ok|bad] [volt=ok|bad], "
                             "psu1|psu2 set [fans=ok|bad] [temp=ok|bad] [volt=ok|bad], "
                             "vub-left|vub-right insert type=N [serial=S] [ready-after=Nms], "
                             "BAY remove";
constexpr char ERROR_LINE[] = "fans, temp and volt take ok or bad";
constexpr char ERROR_SET[] = "set takes one or more of fans=ok|bad, temp=ok|bad, volt=ok|bad";
constexpr char ERROR_TYPE[] = "type must be a board type code from 1 to 65535";
constexpr char ERROR_PSU_SERIAL[] = "serial of a supply must be 1 to 14 decimal digits";
constexpr char ERROR_MODULE_SERIAL[] =
    "serial of a module must be 1 to 19 printable characters without spaces";
constexpr char ERROR_READY_AFTER[] = "ready-after must be 0ms to 3600000ms";
constexpr char INSERT_WORD[] = "insert";
constexpr char REMOVE_WORD[] = "remove";
constexpr char SET_WORD[] = "set";
constexpr char LINE_OK[] = "ok";
constexpr char LINE_BAD[] = "bad";
constexpr char TYPE_KEY[] = "type";
constexpr char SERIAL_KEY[] = "serial";
constexpr char READY_AFTER_KEY[] = "ready-after";
constexpr char MILLISECONDS_SUFFIX[] = "ms";
constexpr uint32_t TYPE_CODE_MAX = 0xFFFF;
constexpr uint32_t READY_AFTER_MAX_MS = 3600000;
constexpr size_t PSU_SERIAL_DIGITS_MAX = 14;

enum class bayKindT { Psu, Module };

// A supply's status lines the user names: the line, and whether "bad"
// drives it (the power-good line is active while good).
struct psuLineNameT {
    const char *key;
    uint32_t line;
    bool activeWhenBad;
};

constexpr psuLineNameT psuLineNames_f[] = {
    {"fans", BOARD_PAGE_PSU_FAN_FAIL, true},
    {"temp", BOARD_PAGE_PSU_OVER_TEMP, true},
    {"volt", BOARD_PAGE_PSU_POWER_GOOD, false},
};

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

// The option keys the bay and the action take: a supply's lines (set, and
// insert of a supply) and the identity and timing of an inserted board.
std::vector<const char *> OptionKeys(const bayNameT &bay, bool set)
{
    std::vector<const char *> keys;
    if (bay.kind == bayKindT::Psu)
        for (const psuLineNameT &entry : psuLineNames_f)
            keys.push_back(entry.key);
    if (set)
        return keys;
    keys.insert(keys.end(), {TYPE_KEY, SERIAL_KEY});
    if (bay.kind == bayKindT::Module)
        keys.push_back(READY_AFTER_KEY);
    return keys;
}

// A supply's lines: those the options name from their values, the others as
// in lines. False for a value other than ok or bad.
bool PsuLinesApply(const vornakControlOptionsT &options, uint32_t *lines)
{
    for (const psuLineNameT &entry : psuLineNames_f) {
        const auto given = options.find(entry.key);
        if (given == options.end())
            continue;
        if (given->second != LINE_OK && given->second != LINE_BAD)
            return false;
        if ((given->second == LINE_BAD) == entry.activeWhenBad)
            *lines |= entry.line;
        else
            *lines &= ~entry.line;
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
                   const vornakControlOptionsT &options)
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
        uint32_t lines = BOARD_PAGE_PSU_PRESENT | BOARD_PAGE_PSU_POWER_GOOD;
        if (!PsuLinesApply(options, &lines))
            return VornakControlError(ERROR_LINE);
        if (!PsuSerialValid(serial))
            return VornakControlError(ERROR_PSU_SERIAL);
        if (!VornakBayPsuPlug(directory, page, bay.bay, typeCode, serial, lines, &error))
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

// "set ...": the supply's lines named change, the others stay.
std::string PsuSet(boardPageT *page, const bayNameT &bay,
                   const vornakControlOptionsT &options)
{
    if (options.empty())
        return VornakControlError(ERROR_SET);
    uint32_t lines = page->psu[bay.bay].lines.load();
    if (!PsuLinesApply(options, &lines))
        return VornakControlError(ERROR_LINE);
    if (!BoardPagePsuLinesSet(page, bay.bay, lines))
        return VornakControlError((std::string(bay.name) + " is empty").c_str());
    return VornakControlDone("bay set");
}

}  // namespace

std::string VornakControlBayServe(const std::string &directory, boardPageT *page,
                                  const std::string &argument)
{
    std::vector<std::string> words;
    if (!VornakControlWordsSplit(argument, &words))
        return VornakControlError(ERROR_BAY);
    const bayNameT *bay = nullptr;
    for (const bayNameT &entry : bayNames_f)
        if (words[0] == entry.name)
            bay = &entry;
    vornakControlOptionsT options;
    const bool insert = words.size() >= 2 && words[1] == INSERT_WORD;
    const bool remove = words.size() == 2 && words[1] == REMOVE_WORD;
    const bool set = words.size() >= 2 && words[1] == SET_WORD && bay != nullptr &&
                     bay->kind == bayKindT::Psu;
    if (bay == nullptr || !(insert || remove || set) ||
        !VornakControlOptionsParse(words, 2, OptionKeys(*bay, set), &options))
        return VornakControlError(ERROR_BAY);
    if (set)
        return PsuSet(page, *bay, options);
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
