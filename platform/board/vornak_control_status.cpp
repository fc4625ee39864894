// The replies of the control socket, and the status of the unit: whether it
// runs (or is halted after its failed boots), its resets and the reason word found at the last one, the watchdog
// registers with the launcher's expiry count, the board's flash faults,
// card slot and modules, and the unit's processes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <utility>
#include <vector>

#include "board_model.h"
#include "board_model_module.h"
#include "board_page.h"
#include "vornak_control.h"

namespace {

// The kernel and every process descended from it, in ascending order. The
// images the software manager loads lead process groups of their own, so
// the kernel's group alone does not name them all.
std::vector<pid_t> UnitMembers(pid_t kernel)
{
    std::vector<std::pair<pid_t, pid_t>> parents;  // {pid, parent} of live processes
    DIR *proc = kernel > 0 ? opendir("/proc") : nullptr;
    if (proc == nullptr)
        return {};
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0)
            continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
        std::string stat;
        std::getline(file, stat);
        // After the command name in parentheses: state, parent.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld", &state, &parent) == 2 &&
            state != 'Z')
            parents.emplace_back(static_cast<pid_t>(pid), static_cast<pid_t>(parent));
    }
    closedir(proc);
    std::vector<pid_t> members;
    if (std::none_of(parents.begin(), parents.end(),
                     [kernel](const auto &entry) { return entry.first == kernel; }))
        return members;
    members.push_back(kernel);
    for (size_t next = 0; next < members.size(); ++next)
        for (const auto &[pid, parent] : parents)
            if (parent == members[next])
                members.push_back(pid);
    std::sort(members.begin(), members.end());
    return members;
}

// The watchdog as the board-state page holds it: its registers, the period
// selector, whether an expiry does anything, and the expiries counted since
// the last clear.
std::string WatchdogStatus(const vornakUnitT &unit)
{
    const uint32_t tcr = unit.page != nullptr ? unit.page->tcr.load() : 0;
    const uint32_t tsr = unit.page != nullptr ? unit.page->tsr.load() : 0;
    char text[160];
    std::snprintf(text, sizeof text,
                  "\"watchdog\":{\"tcr\":\"0x%08X\",\"tsr\":\"0x%08X\",\"selector\":%u,"
                  "\"enabled\":%s,\"expiries\":%u}",
                  tcr, tsr, BoardWatchdogSelectorOf(tcr),
                  (tcr & (BOARD_TCR_WIE | BOARD_TCR_WRC_MASK)) != 0 ? "true" : "false",
                  unit.watchdog.expiries);
    return text;
}

// The blocks whose operation the board-state page makes fail, as a list.
std::string FlashFaults(const boardPageT *page, boardPageFlashOpT operation)
{
    std::string blocks;
    for (uint32_t block = 0; page != nullptr && block < BOARD_PAGE_FLASH_BLOCKS; ++block)
        if (BoardPageFlashFailing(page, operation, block))
            blocks += (blocks.empty() ? "" : ",") + std::to_string(block);
    return "[" + blocks + "]";
}

// The card slot's lines.
std::string CardStatus(const boardPageT *page)
{
    const uint32_t lines = page != nullptr ? page->cardLines.load() : 0;
    const auto flag = [lines](uint32_t line) { return (lines & line) != 0 ? "true" : "false"; };
    return std::string(",\"card\":{\"present\":") + flag(BOARD_PAGE_CARD_PRESENT) +
           ",\"changed\":" + flag(BOARD_PAGE_CARD_CHANGED) +
           ",\"write_protect\":" + flag(BOARD_PAGE_CARD_WRITE_PROTECT) + "}";
}

// Text the user gave (a path, a serial number) as the inside of a JSON
// string.
std::string JsonEscaped(const char *text)
{
    std::string escaped;
    for (const char *at = text; *at != '\0'; ++at) {
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == '"' || c == '\\') {
            escaped += '\\';
            escaped += static_cast<char>(c);
        } else if (c < 0x20) {
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            escaped += code;
        } else {
            escaped += static_cast<char>(c);
        }
    }
    return escaped;
}

// The modules in the bays, with their identity and whether the kernel
// powers them.
std::string ModulesStatus(const boardPageT *page)
{
    std::string modules;
    for (uint32_t bay = 0; page != nullptr && bay < BOARD_PAGE_MODULE_BAYS; ++bay) {
        boardPageModuleIdT module{};
        if (!BoardPageModuleGet(page, bay, &module))
            continue;
        const bool powered =
            (page->modules[bay].control.load() & BOARD_MODULE_CONTROL_POWER) != 0;
        modules += std::string(modules.empty() ? "" : ",") + "{\"bay\":" +
                   std::to_string(bay + 1) + ",\"type\":" + std::to_string(module.typeCode) +
                   ",\"revision\":" + std::to_string(module.revision) + ",\"serial\":\"" +
                   JsonEscaped(module.serial) + "\",\"power\":" + (powered ? "true" : "false") +
                   "}";
    }
    return ",\"modules\":[" + modules + "]";
}

}  // namespace

std::string VornakControlError(const char *text)
{
    // Texts may carry a path of the user's, so they are escaped.
    return "{\"error\":\"" + JsonEscaped(text) + "\"}";
}

std::string VornakControlDone(const char *command)
{
    return std::string("{\"ok\":\"") + command + "\"}";
}

std::string VornakControlStatus(const vornakUnitT &unit, const vornakStateT &state)
{
    std::string processes;
    for (const pid_t pid : UnitMembers(unit.kernel))
        processes += (processes.empty() ? "" : ",") + std::to_string(pid);
    char text[128];
    std::snprintf(text, sizeof text,
                  "\"state\":\"%s\",\"resets\":%u,\"reason\":\"0x%08X\",\"boot_key\":%u,",
                  unit.kernel > 0 ? "running" : unit.halted ? "halted" : "off", state.resets,
                  state.reason,
                  static_cast<unsigned>(state.bootKey));
    // The unit id is of a restricted alphabet, so it needs no escaping.
    return "{\"unit\":\"" + unit.unitId + "\"," + text + WatchdogStatus(unit) +
           ",\"flash_faults\":{\"erase\":" + FlashFaults(unit.page, boardPageFlashOpT::Erase) +
           ",\"program\":" + FlashFaults(unit.page, boardPageFlashOpT::Program) + "}" +
           CardStatus(unit.page) + ModulesStatus(unit.page) + ",\"processes\":[" + processes +
           "]}";
}
