// The replies of the control socket, and the status of the unit: whether it
// runs, its resets and the reason word found at the last one, the watchdog
// registers and the unit's processes.
//
// Until the board models the watchdog its registers read 0 and it is not
// enabled.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <vector>

#include "vornak_control.h"

namespace {

constexpr char WATCHDOG_UNMODELLED[] =
    "\"watchdog\":{\"tcr\":\"0x00000000\",\"tsr\":\"0x00000000\",\"selector\":0,"
    "\"enabled\":false}";

// The processes whose group is the unit's, in ascending order.
std::vector<pid_t> GroupMembers(pid_t group)
{
    std::vector<pid_t> members;
    DIR *proc = group > 0 ? opendir("/proc") : nullptr;
    if (proc == nullptr)
        return members;
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0)
            continue;
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/stat");
        std::string stat;
        std::getline(file, stat);
        // After the command name in parentheses: state, parent, group.
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %ld %ld", &state, &parent,
                        &processGroup) == 3 &&
            processGroup == group && state != 'Z')
            members.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    std::sort(members.begin(), members.end());
    return members;
}

}  // namespace

std::string VornakControlError(const char *text)
{
    return std::string("{\"error\":\"") + text + "\"}";
}

std::string VornakControlDone(const char *command)
{
    return std::string("{\"ok\":\"") + command + "\"}";
}

std::string VornakControlStatus(const vornakUnitT &unit, const vornakStateT &state)
{
    std::string processes;
    for (const pid_t pid : GroupMembers(unit.group))
        processes += (processes.empty() ? "" : ",") + std::to_string(pid);
    char text[128];
    std::snprintf(text, sizeof text,
                  "\"state\":\"%s\",\"resets\":%u,\"reason\":\"0x%08X\",\"boot_key\":%u,",
                  unit.kernel > 0 ? "running" : "off", state.resets, state.reason,
                  static_cast<unsigned>(state.bootKey));
    // The unit id is of a restricted alphabet, so it needs no escaping.
    return "{\"unit\":\"" + unit.unitId + "\"," + text + WATCHDOG_UNMODELLED +
           ",\"processes\":[" + processes + "]}";
}
