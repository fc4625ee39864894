// The task listing from /proc: the unit's processes (the root and its
// children), their memory, and per thread its state, priority,
// context-switch counts and share of the processors since the times were
// last cleared.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "os.h"
#include "os_debug_agent_int.h"

namespace {

constexpr char OS_AGENT_ROOT_NAME[] = "system";
// How the boot table starts an entry of the kernel executable: argument 1
// is this flag and argument 2 the entry, which names the AddressSpace.
constexpr char OS_AGENT_BOOT_ENTRY_ARGUMENT[] = "--boot-entry";
constexpr char OS_AGENT_HEADING[] =
    "AddressSpace size/in use\n"
    "  Task id  State  Priority  Switches  CPU  Name\n"
    "------------------------------------------------\n"
    "System\n";
constexpr uint64_t OS_AGENT_BYTES_PER_KB = 1024;
constexpr double OS_AGENT_PERCENT_FULL = 100.0;
// Fields after the command name of a stat line (0 is the state).
constexpr size_t OS_AGENT_STAT_PARENT = 1;
constexpr size_t OS_AGENT_STAT_USER_TIME = 11;
constexpr size_t OS_AGENT_STAT_SYSTEM_TIME = 12;
constexpr size_t OS_AGENT_STAT_PRIORITY = 15;

struct osAgentThreadT {
    uint32_t tid = 0;
    std::string name;
    char state = '?';
    int64_t priority = 0;
    uint64_t ticks = 0;
    uint64_t voluntary = 0;
    uint64_t involuntary = 0;
};

struct osAgentProcessT {
    uint32_t pid = 0;
    std::string name;
    uint64_t size = 0;   // bytes
    uint64_t inUse = 0;  // bytes
    std::vector<osAgentThreadT> threads;
};

uint32_t Saturate(uint64_t value)
{
    return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// What the listing's reader takes as one word: letters, digits, '_', '.'
// and '-', at most as long as an AddressSpace name.
std::string WordOf(const std::string &text)
{
    std::string word;
    for (char c : text.substr(0, OS_ADDRESS_SPACE_NAME_MAX))
        word += (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-')
                    ? c
                    : '_';
    return word.empty() ? std::string("-") : word;
}

// A stat line: the command name between the parentheses and the fields
// after them.
bool StatRead(const std::string &path, std::string *name, std::vector<std::string> *fields)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line))
        return false;
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    *name = line.substr(open + 1, close - open - 1);
    std::istringstream rest(line.substr(close + 1));
    fields->clear();
    for (std::string field; rest >> field;)
        fields->push_back(field);
    return fields->size() > OS_AGENT_STAT_PRIORITY;
}

uint64_t FieldNumber(const std::vector<std::string> &fields, size_t index)
{
    return std::strtoull(fields[index].c_str(), nullptr, 10);
}

// The number of a "Key: value" line of a status file, 0 when it has none.
uint64_t StatusNumber(const std::string &path, const char *key)
{
    std::ifstream file(path);
    const size_t length = std::strlen(key);
    for (std::string line; std::getline(file, line);)
        if (line.compare(0, length, key) == 0 && line.size() > length && line[length] == ':')
            return std::strtoull(line.c_str() + length + 1, nullptr, 10);
    return 0;
}

std::vector<uint32_t> NumberedEntries(const std::string &directory)
{
    std::vector<uint32_t> numbers;
    DIR *listing = ::opendir(directory.c_str());
    if (listing == nullptr)
        return numbers;
    while (const dirent *entry = ::readdir(listing)) {
        char *end = nullptr;
        const unsigned long number = std::strtoul(entry->d_name, &end, 10);
        if (end != entry->d_name && *end == '\0' && number != 0 && number <= UINT32_MAX)
            numbers.push_back(static_cast<uint32_t>(number));
    }
    ::closedir(listing);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// The root's children as its threads' children lists name them, so that
// the listing need not read the stat line of every process of the machine;
// false when the kernel keeps no such lists.
bool ChildrenRead(uint32_t root, std::vector<uint32_t> *children)
{
    const std::string tasks = "/proc/" + std::to_string(root) + "/task/";
    bool listed = false;
    for (uint32_t tid : NumberedEntries(tasks)) {
        std::ifstream file(tasks + std::to_string(tid) + "/children");
        if (!file.is_open())
            continue;
        listed = true;
        for (uint32_t child = 0; file >> child;)
            children->push_back(child);
    }
    return listed;
}

// The root, then its children in the order of their ids: the processes
// whose parent is the root, from its children lists or else from a walk
// over every process.
std::vector<uint32_t> UnitProcesses(uint32_t root)
{
    std::vector<uint32_t> children;
    if (!ChildrenRead(root, &children)) {
        std::string name;
        std::vector<std::string> fields;
        for (uint32_t pid : NumberedEntries("/proc"))
            if (pid != root && StatRead("/proc/" + std::to_string(pid) + "/stat", &name, &fields) &&
                FieldNumber(fields, OS_AGENT_STAT_PARENT) == root)
                children.push_back(pid);
    }
    std::sort(children.begin(), children.end());
    children.erase(std::unique(children.begin(), children.end()), children.end());
    std::vector<uint32_t> unit{root};
    unit.insert(unit.end(), children.begin(), children.end());
    return unit;
}

// A child's AddressSpace name: the boot table's entry, else the base name
// of its argument 0 (the loader's name), else its command name.
std::string ProcessName(uint32_t pid, uint32_t root)
{
    if (pid == root)
        return OS_AGENT_ROOT_NAME;
    std::ifstream file("/proc/" + std::to_string(pid) + "/cmdline");
    std::vector<std::string> arguments;
    for (std::string argument; std::getline(file, argument, '\0');)
        arguments.push_back(argument);
    if (arguments.size() >= 3 && arguments[1] == OS_AGENT_BOOT_ENTRY_ARGUMENT)
        return WordOf(arguments[2]);
    if (!arguments.empty() && !arguments[0].empty())
        return WordOf(arguments[0].substr(arguments[0].rfind('/') + 1));
    std::string name;
    std::vector<std::string> fields;
    StatRead("/proc/" + std::to_string(pid) + "/stat", &name, &fields);
    return WordOf(name);
}

bool ThreadRead(const std::string &directory, uint32_t tid, osAgentThreadT *thread)
{
    std::vector<std::string> fields;
    if (!StatRead(directory + "/stat", &thread->name, &fields))
        return false;
    thread->tid = tid;
    thread->state = fields[0].empty() ? '?' : fields[0][0];
    thread->ticks = FieldNumber(fields, OS_AGENT_STAT_USER_TIME) +
                    FieldNumber(fields, OS_AGENT_STAT_SYSTEM_TIME);
    thread->priority = std::strtoll(fields[OS_AGENT_STAT_PRIORITY].c_str(), nullptr, 10);
    thread->voluntary = StatusNumber(directory + "/status", "voluntary_ctxt_switches");
    thread->involuntary = StatusNumber(directory + "/status", "nonvoluntary_ctxt_switches");
    return true;
}

// A process and its threads; false when it has gone.
bool ProcessRead(uint32_t pid, uint32_t root, osAgentProcessT *process)
{
    const std::string directory = "/proc/" + std::to_string(pid);
    process->pid = pid;
    process->name = ProcessName(pid, root);
    process->size = StatusNumber(directory + "/status", "VmSize") * OS_AGENT_BYTES_PER_KB;
    process->inUse = StatusNumber(directory + "/status", "VmRSS") * OS_AGENT_BYTES_PER_KB;
    for (uint32_t tid : NumberedEntries(directory + "/task")) {
        osAgentThreadT thread;
        if (ThreadRead(directory + "/task/" + std::to_string(tid), tid, &thread))
            process->threads.push_back(thread);
    }
    return !process->threads.empty();
}

std::vector<osAgentProcessT> UnitRead(uint32_t root)
{
    std::vector<osAgentProcessT> unit;
    for (uint32_t pid : UnitProcesses(root)) {
        osAgentProcessT process;
        if (ProcessRead(pid, root, &process))
            unit.push_back(std::move(process));
    }
    return unit;
}

const char *StateName(char state)
{
    switch (state) {
    case 'R':
        return "Running";
    case 'S':
    case 'D':
        return "Pended";
    case 'T':
    case 't':
        return "Halted";
    case 'Z':
    case 'X':
        return "Exited";
    default:
        return "Unknown";
    }
}

// The thread's share of all processors since the times were cleared; a
// thread not seen then started since.
double CpuShare(const osAgentThreadT &thread, const osAgentTimesT &times, double capacityTicks)
{
    if (capacityTicks <= 0.0)
        return 0.0;
    const auto known = times.ticks.find(thread.tid);
    const uint64_t before = known != times.ticks.end() ? known->second : 0;
    const uint64_t used = thread.ticks >= before ? thread.ticks - before : 0;
    return static_cast<double>(used) * OS_AGENT_PERCENT_FULL / capacityTicks;
}

std::string Line(const char *format, ...) __attribute__((format(printf, 1, 2)));
std::string Line(const char *format, ...)
{
    char line[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    return line;
}

}  // namespace

void OsDebugAgentTimesClear(uint32_t root, osAgentTimesT *times)
{
    times->ticks.clear();
    for (const osAgentProcessT &process : UnitRead(root))
        for (const osAgentThreadT &thread : process.threads)
            times->ticks[thread.tid] = thread.ticks;
    times->since = std::chrono::steady_clock::now();
}

void OsDebugAgentListingRender(uint32_t root, uint32_t current, const osAgentTimesT &times,
                               size_t limit, std::string *text)
{
    const std::vector<osAgentProcessT> unit = UnitRead(root);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - times.since).count();
    const long processors = std::max(::sysconf(_SC_NPROCESSORS_ONLN), 1L);
    const double capacityTicks = seconds * static_cast<double>(::sysconf(_SC_CLK_TCK)) *
                                 static_cast<double>(processors);

    std::string body;
    double busy = 0.0;
    for (const osAgentProcessT &process : unit) {
        body += Line("%s %" PRIx32 "/%" PRIx32 "\n", process.name.c_str(), Saturate(process.size),
                     Saturate(process.inUse));
        for (const osAgentThreadT &thread : process.threads) {
            const double share = CpuShare(thread, times, capacityTicks);
            busy += share;
            body += Line("%s0x%" PRIx32 "  %s  %" PRId64 " %" PRIx32 "/%" PRIx32 " %.1f%% %s\n",
                         thread.tid == current ? "* " : "  ", thread.tid, StateName(thread.state),
                         std::max<int64_t>(thread.priority, 0), Saturate(thread.voluntary),
                         Saturate(thread.involuntary), share, WordOf(thread.name).c_str());
        }
    }
    const double idle = busy >= OS_AGENT_PERCENT_FULL ? 0.0 : OS_AGENT_PERCENT_FULL - busy;
    *text = OS_AGENT_HEADING;
    *text += Line("  0x0  Running  0 0/0 %.1f%% Idle\n", idle);
    *text += body;
    // The listing ends with an empty line, after the last whole line that fits.
    if (text->size() + 1 > limit) {
        const size_t lastLine = text->rfind('\n', limit >= 2 ? limit - 2 : 0);
        text->resize(lastLine == std::string::npos ? 0 : lastLine + 1);
    }
    *text += '\n';
}
