// The transceiver cages' commands of the control socket: a user puts a
// module into a cage (its memory file first, then the cage in the
// board-state page, where the kernel's cage models find it), takes it out,
// drives its lines and the link its copper PHY reports, and looks at it:
//   xcvr list
//   xcvr N insert sfp [vendor=TEXT] [part=TEXT] [media=copper|sx|lx]
//                     [vendor-bytes=HH,HH,...] [phy=silent|answer]
//   xcvr N insert xfp [vendor=TEXT] [part=TEXT]
//   xcvr N remove
//   xcvr N txfault on|off | los on|off | phy silent|answer
//   xcvr N link up [speed=10|100|1000 duplex=full|half] | link down
//   xcvr N show
// A text with blanks is given in double quotes (vendor="FINISAR CORP.").
// The main board of type 271 has SFP cages 1 to 24; an expansion module
// of type 265 or 272 has XFP cages 25 and 26 in the left bay, 27 and 28 in
// the right one.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "board_page.h"
#include "board_page_xcvr.h"
#include "vornak_board.h"
#include "vornak_control.h"
#include "vornak_xcvr.h"

namespace {

constexpr char ERROR_XCVR[] =
    "xcvr takes: list, N insert sfp [vendor=TEXT] [part=TEXT] [media=copper|sx|lx] "
    "[vendor-bytes=HH,...] [phy=silent|answer], N insert xfp [vendor=TEXT] [part=TEXT], "
    "N remove, N txfault|los on|off, N phy silent|answer, "
    "N link up [speed=10|100|1000 duplex=full|half], N link down, N show";
constexpr char ERROR_TEXT[] = "vendor and part must be 1 to 16 printable characters";
constexpr char ERROR_MEDIA[] = "media must be copper, sx or lx";
constexpr char ERROR_VENDOR_BYTES[] = "vendor-bytes must be 1 to 16 hex bytes separated by commas";
constexpr char ERROR_PHY[] = "phy must be silent or answer";
constexpr char ERROR_LINK[] =
    "link up takes both speed=10|100|1000 and duplex=full|half, or neither";

constexpr char LIST_WORD[] = "list";
constexpr char INSERT_WORD[] = "insert";
constexpr char REMOVE_WORD[] = "remove";
constexpr char SHOW_WORD[] = "show";
constexpr char LINK_WORD[] = "link";
constexpr char VENDOR_KEY[] = "vendor";
constexpr char PART_KEY[] = "part";
constexpr char MEDIA_KEY[] = "media";
constexpr char VENDOR_BYTES_KEY[] = "vendor-bytes";
constexpr char PHY_KEY[] = "phy";
constexpr char SPEED_KEY[] = "speed";
constexpr char DUPLEX_KEY[] = "duplex";
constexpr char XCVR_DIRECTORY[] = "xcvr";
constexpr char PHY_SILENT[] = "silent";
constexpr char PHY_ANSWER[] = "answer";

constexpr uint32_t CAGE_MAIN_LAST = BOARD_CAGE_MODULE_FIRST - 1;
constexpr uint32_t CAGE_UPLINK_LAST =
    BoardCageOfModule(BOARD_PAGE_MODULE_BAYS - 1, BOARD_CAGES_PER_MODULE);
constexpr uint32_t CAGE_BOARD_TYPE = 271;
constexpr char PRINTABLE_FIRST = ' ';
constexpr char PRINTABLE_LAST = '~';
// The latest entries of the PHY's write log `show` gives.
constexpr size_t PHY_LOG_SHOWN = 256;

// Names of what a cage holds, indexed by BOARD_CAGE_*.
constexpr const char *KIND_NAMES[] = {"empty", "sfp", "xfp"};
constexpr char KIND_UNKNOWN[] = "unknown";

// A line of the cage the user drives by a word and on|off (or the PHY's
// silent|answer).
struct lineWordT {
    const char *word;
    uint32_t line;
    const char *set;
    const char *clear;
};
constexpr lineWordT lineWords_f[] = {
    {"txfault", BOARD_CAGE_TX_FAULT, "on", "off"},
    {"los", BOARD_CAGE_RX_LOS, "on", "off"},
    {"phy", BOARD_CAGE_PHY_SILENT, PHY_SILENT, PHY_ANSWER},
};

struct mediaNameT {
    const char *name;
    vornakXcvrMediaT media;
};
constexpr mediaNameT mediaNames_f[] = {
    {"copper", vornakXcvrMediaT::Copper},
    {"sx", vornakXcvrMediaT::Sx},
    {"lx", vornakXcvrMediaT::Lx},
};

// The link speeds by their Mbit/s, indexed by the cage's speed code.
constexpr const char *SPEED_NAMES[] = {"10", "100", "1000"};

// The kind of module the cage takes (BOARD_CAGE_SFP or _XFP), or
// BOARD_CAGE_EMPTY for a cage the board lacks: the main board's by its
// type, the uplink cages while a module with uplinks is in their bay.
uint32_t CageTakes(const vornakBoardT &board, const boardPageT *page, uint32_t cage)
{
    if (cage >= 1 && cage <= CAGE_MAIN_LAST)
        return board.mainBoardType == CAGE_BOARD_TYPE ? BOARD_CAGE_SFP : BOARD_CAGE_EMPTY;
    if (cage < BOARD_CAGE_MODULE_FIRST || cage > CAGE_UPLINK_LAST)
        return BOARD_CAGE_EMPTY;
    boardPageModuleIdT module{};
    if (!BoardPageModuleGet(page, (cage - BOARD_CAGE_MODULE_FIRST) / BOARD_CAGES_PER_MODULE,
                            &module))
        return BOARD_CAGE_EMPTY;
    return BoardCageModuleTyped(module.typeCode) ? BOARD_CAGE_XFP : BOARD_CAGE_EMPTY;
}

// The name of a cage kind, which the page may hold as any number.
const char *KindName(uint32_t kind)
{
    return kind < std::size(KIND_NAMES) ? KIND_NAMES[kind] : KIND_UNKNOWN;
}

std::string CageName(uint32_t cage)
{
    return "cage " + std::to_string(cage);
}

bool TextValid(const std::string &text)
{
    if (text.empty() || text.size() > VORNAK_XCVR_TEXT_MAX)
        return false;
    for (const char c : text)
        if (c < PRINTABLE_FIRST || c > PRINTABLE_LAST)
            return false;
    return true;
}

// "HH,HH,...": one or two hex digits each.
bool VendorBytesParse(const std::string &text, std::vector<uint8_t> *bytes)
{
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        const std::string digits = text.substr(start, comma - start);
        if (digits.empty() || digits.size() > 2 ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
            bytes->size() >= VORNAK_XCVR_TEXT_MAX)
            return false;
        bytes->push_back(static_cast<uint8_t>(std::stoul(digits, nullptr, 16)));
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

// The module the options describe; an error text, or nullptr.
const char *ModuleParse(uint32_t kind, const vornakControlOptionsT &options,
                        vornakXcvrModuleT *module)
{
    module->kind = kind;
    const auto vendor = options.find(VENDOR_KEY);
    const auto part = options.find(PART_KEY);
    module->vendor = vendor != options.end() ? vendor->second : VornakXcvrDefaultVendor();
    module->part = part != options.end() ? part->second : VornakXcvrDefaultPart(kind);
    if (!TextValid(module->vendor) || !TextValid(module->part))
        return ERROR_TEXT;
    module->media = VornakXcvrDefaultMedia(module->vendor, module->part);
    const auto media = options.find(MEDIA_KEY);
    if (media != options.end()) {
        const mediaNameT *found = nullptr;
        for (const mediaNameT &entry : mediaNames_f)
            if (media->second == entry.name)
                found = &entry;
        if (found == nullptr)
            return ERROR_MEDIA;
        module->media = found->media;
    }
    const auto bytes = options.find(VENDOR_BYTES_KEY);
    if (bytes != options.end() && !VendorBytesParse(bytes->second, &module->vendorBytes))
        return ERROR_VENDOR_BYTES;
    return nullptr;
}

// The module's memory file, then its PHY's write log emptied.
bool FilesWrite(const std::string &directory, uint32_t cage, const vornakXcvrMemoryT &memory,
                std::string *error)
{
    std::error_code made;
    std::filesystem::create_directories(directory + "/" + XCVR_DIRECTORY, made);
    if (made) {
        *error = directory + "/" + XCVR_DIRECTORY + ": " + made.message();
        return false;
    }
    if (!VornakFileReplace(BoardCageMemoryPath(directory, cage), memory.data(), memory.size(),
                           error))
        return false;
    // The new module's PHY starts with an empty write log; the kernel's PHY
    // model opens the log for each write and appends to it.
    const std::string log = BoardCagePhyLogPath(directory, cage);
    std::FILE *file = std::fopen(log.c_str(), "w");
    if (file == nullptr) {
        *error = log + ": cannot be emptied";
        return false;
    }
    std::fclose(file);
    return true;
}

// "insert sfp|xfp [OPTION ...]" (words from the command's second on).
std::string Insert(const std::string &directory, boardPageT *page, uint32_t cage,
                   uint32_t takes, const std::vector<std::string> &words)
{
    uint32_t kind = BOARD_CAGE_EMPTY;
    for (const uint32_t each : {BOARD_CAGE_SFP, BOARD_CAGE_XFP})
        if (words.size() >= 3 && words[2] == KIND_NAMES[each])
            kind = each;
    const std::vector<const char *> keys =
        kind == BOARD_CAGE_SFP ? std::vector<const char *>{VENDOR_KEY, PART_KEY, MEDIA_KEY,
                                                           VENDOR_BYTES_KEY, PHY_KEY}
                               : std::vector<const char *>{VENDOR_KEY, PART_KEY};
    vornakControlOptionsT options;
    if (kind == BOARD_CAGE_EMPTY || !VornakControlOptionsParse(words, 3, keys, &options))
        return VornakControlError(ERROR_XCVR);
    if (kind != takes)
        return VornakControlError(
            (CageName(cage) + " takes " + KindName(takes) + " modules").c_str());
    vornakXcvrModuleT module;
    if (const char *error = ModuleParse(kind, options, &module))
        return VornakControlError(error);
    uint32_t lines = 0;
    const auto phy = options.find(PHY_KEY);
    if (phy != options.end()) {
        if (phy->second != PHY_SILENT && phy->second != PHY_ANSWER)
            return VornakControlError(ERROR_PHY);
        lines = phy->second == PHY_SILENT ? BOARD_CAGE_PHY_SILENT : 0;
    }
    const boardPageCageT *slot = BoardPageCage(page, cage);
    if (slot->kind.load() != BOARD_CAGE_EMPTY)
        return VornakControlError((CageName(cage) + " holds a module: remove it first").c_str());
    char serial[VORNAK_XCVR_TEXT_MAX + 1];
    std::snprintf(serial, sizeof serial, "OQ%02u%06u", cage, slot->insertions.load() + 1);
    module.serial = serial;
    std::string error;
    if (!FilesWrite(directory, cage, VornakXcvrMemoryMake(module), &error))
        return VornakControlError(error.c_str());
    BoardPageCageInsert(page, cage, kind, lines);
    return VornakControlDone("xcvr insert");
}

// "link up [speed=S duplex=D]" or "link down".
std::string Link(boardPageT *page, uint32_t cage, const std::vector<std::string> &words)
{
    vornakControlOptionsT options;
    const bool up = words.size() >= 3 && words[2] == "up";
    const bool down = words.size() == 3 && words[2] == "down";
    if (!(up || down) || !VornakControlOptionsParse(words, 3, {SPEED_KEY, DUPLEX_KEY}, &options))
        return VornakControlError(ERROR_XCVR);
    uint32_t link = up ? BOARD_CAGE_LINK_UP : 0;
    if (!options.empty()) {
        const auto speed = options.find(SPEED_KEY);
        const auto duplex = options.find(DUPLEX_KEY);
        uint32_t code = std::size(SPEED_NAMES);
        for (uint32_t index = 0; speed != options.end() && index < std::size(SPEED_NAMES);
             ++index)
            if (speed->second == SPEED_NAMES[index])
                code = index;
        if (code == std::size(SPEED_NAMES) || duplex == options.end() ||
            (duplex->second != "full" && duplex->second != "half"))
            return VornakControlError(ERROR_LINK);
        link |= BOARD_CAGE_LINK_RESOLVED | (code << BOARD_CAGE_LINK_SPEED_SHIFT) |
                (duplex->second == "full" ? BOARD_CAGE_LINK_FULL_DUPLEX : 0);
    }
    if (!BoardPageCageLinkSet(page, cage, link))
        return VornakControlError((CageName(cage) + " is empty").c_str());
    return VornakControlDone("xcvr link");
}

// "txfault on|off", "los on|off", "phy silent|answer".
std::string LineSet(boardPageT *page, uint32_t cage, const lineWordT &entry,
                    const std::vector<std::string> &words)
{
    if (words.size() != 3 || (words[2] != entry.set && words[2] != entry.clear))
        return VornakControlError(ERROR_XCVR);
    const bool set = words[2] == entry.set;
    if (!BoardPageCageLinesSet(page, cage, set ? entry.line : 0, set ? 0 : entry.line))
        return VornakControlError((CageName(cage) + " is empty").c_str());
    return VornakControlDone((std::string("xcvr ") + entry.word).c_str());
}

std::string Bool(bool value)
{
    return value ? "true" : "false";
}

// The PHY's write log as JSON strings: its latest PHY_LOG_SHOWN lines, but
// for lines the kernel's model did not write.
std::string PhyLogShow(const std::string &directory, uint32_t cage)
{
    std::ifstream file(BoardCagePhyLogPath(directory, cage));
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) {
        bool plain = !line.empty();
        for (const char c : line)
            plain = plain && c >= PRINTABLE_FIRST && c <= PRINTABLE_LAST && c != '"' && c != '\\';
        if (plain)
            lines.push_back(line);
    }
    const size_t first = lines.size() > PHY_LOG_SHOWN ? lines.size() - PHY_LOG_SHOWN : 0;
    std::string shown;
    for (size_t index = first; index < lines.size(); ++index)
        shown += (index == first ? "\"" : ",\"") + lines[index] + "\"";
    return "[" + shown + "]";
}

// {"cage":N,"takes":K,"kind":K,"tx_fault":B,"rx_los":B,"tx_disabled":B,
//  "phy":"answer"|"silent","link":{"up":B[,"speed":S,"duplex":D]},
//  "insertions":N,"phy_log":[...]}
std::string Show(const std::string &directory, const boardPageT *page, uint32_t cage,
                 uint32_t takes)
{
    const boardPageCageT *slot = BoardPageCage(page, cage);
    const uint32_t kind = slot->kind.load();
    const uint32_t lines = slot->lines.load();
    const uint32_t link = slot->link.load();
    std::string linkShown = "{\"up\":" + Bool((link & BOARD_CAGE_LINK_UP) != 0);
    const uint32_t speed = (link & BOARD_CAGE_LINK_SPEED_MASK) >> BOARD_CAGE_LINK_SPEED_SHIFT;
    if ((link & BOARD_CAGE_LINK_RESOLVED) != 0 && speed < std::size(SPEED_NAMES))
        linkShown += std::string(",\"speed\":") + SPEED_NAMES[speed] + ",\"duplex\":\"" +
                     ((link & BOARD_CAGE_LINK_FULL_DUPLEX) != 0 ? "full" : "half") + "\"";
    return "{\"cage\":" + std::to_string(cage) + ",\"takes\":\"" + KindName(takes) +
           "\",\"kind\":\"" + KindName(kind) +
           "\",\"tx_fault\":" + Bool((lines & BOARD_CAGE_TX_FAULT) != 0) +
           ",\"rx_los\":" + Bool((lines & BOARD_CAGE_RX_LOS) != 0) +
           ",\"tx_disabled\":" + Bool((lines & BOARD_CAGE_TX_DISABLED) != 0) + ",\"phy\":\"" +
           ((lines & BOARD_CAGE_PHY_SILENT) != 0 ? PHY_SILENT : PHY_ANSWER) + "\",\"link\":" +
           linkShown + "},\"insertions\":" + std::to_string(slot->insertions.load()) +
           ",\"phy_log\":" + PhyLogShow(directory, cage) + "}";
}

// {"cages":[{"cage":N,"takes":K,"kind":K},...]} for the cages the board has.
std::string List(const vornakBoardT &board, const boardPageT *page)
{
    std::string cages;
    for (uint32_t cage = 1; cage <= BOARD_PAGE_CAGES; ++cage) {
        const uint32_t takes = CageTakes(board, page, cage);
        if (takes == BOARD_CAGE_EMPTY)
            continue;
        const uint32_t kind = BoardPageCage(page, cage)->kind.load();
        cages += std::string(cages.empty() ? "" : ",") + "{\"cage\":" + std::to_string(cage) +
                 ",\"takes\":\"" + KindName(takes) + "\",\"kind\":\"" + KindName(kind) + "\"}";
    }
    return "{\"cages\":[" + cages + "]}";
}

}  // namespace

std::string VornakControlXcvrServe(const std::string &directory, boardPageT *page,
                                   const std::string &argument)
{
    std::vector<std::string> words;
    if (!VornakControlWordsSplit(argument, &words))
        return VornakControlError(ERROR_XCVR);
    const bool list = words.size() == 1 && words[0] == LIST_WORD;
    uint32_t cage = 0;
    if (!list && (words.size() < 2 || !VornakControlNumberParse(words[0], 1, UINT32_MAX, &cage)))
        return VornakControlError(ERROR_XCVR);
    vornakBoardT board;
    std::string error;
    if (!VornakBoardLoad(directory, &board, &error))
        return VornakControlError(error.c_str());
    if (list)
        return List(board, page);
    const uint32_t takes = CageTakes(board, page, cage);
    if (takes == BOARD_CAGE_EMPTY)
        return VornakControlError(("no transceiver cage " + std::to_string(cage) +
                                   " on this board").c_str());
    const std::string &action = words[1];
    if (action == INSERT_WORD)
        return Insert(directory, page, cage, takes, words);
    if (action == LINK_WORD)
        return Link(page, cage, words);
    for (const lineWordT &entry : lineWords_f)
        if (action == entry.word)
            return LineSet(page, cage, entry, words);
    if (words.size() != 2)
        return VornakControlError(ERROR_XCVR);
    if (action == SHOW_WORD)
        return Show(directory, page, cage, takes);
    if (action != REMOVE_WORD)
        return VornakControlError(ERROR_XCVR);
    if (BoardPageCage(page, cage)->kind.load() == BOARD_CAGE_EMPTY)
        return VornakControlError((CageName(cage) + " is empty").c_str());
    BoardPageCageRemove(page, cage);
    return VornakControlDone("xcvr remove");
}
