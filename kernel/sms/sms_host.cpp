// The host's view of the unit's processes, read from the process file
// system: threads with their states, process memory, the
// processors' load and the memory of the machine. It plays the part of the
// kernel's task listing.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "sms_server_int.h"
#include "utl_string.h"

// The state letter of a thread's stat line, as the listing names it.
static const char *smsStateName_f(char letter)
{
    switch (letter) {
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

// Reads one thread's stat line: its name and state.
static BOOL smsThreadStatRead_f(const std::string &path, smsHostThreadT *thread)
{
    std::ifstream file(path);
    std::string line;
    if (!std::getline(file, line))
        return FALSE;
    // "tid (name) state ..." where the name may hold spaces and parentheses.
    const size_t open = line.find('(');
    const size_t close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return FALSE;
    const std::string name = line.substr(open + 1, close - open - 1);
    UtlStringCopyBounded(thread->name, name.c_str(), SMS_THREAD_NAME_SIZE - 1);
    std::istringstream fields(line.substr(close + 1));
    char state = '?';
    fields >> state;
    UtlStringCopyBounded(thread->state, smsStateName_f(state), SMS_THREAD_STATE_SIZE - 1);
    return TRUE;
}

uint32_t SmsHostThreadsRead(uint32_t addressSpaceId, smsHostThreadT *threads, uint32_t capacity)
{
    const std::string directory = "/proc/" + std::to_string(addressSpaceId) + "/task";
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    uint32_t count = 0;
    for (; !error && entries != std::filesystem::directory_iterator() && count < capacity;
         entries.increment(error)) {
        const std::string tid = entries->path().filename().string();
        smsHostThreadT thread{};
        thread.taskUniqueId = static_cast<uint32_t>(std::strtoul(tid.c_str(), nullptr, 10));
        if (thread.taskUniqueId != 0 && smsThreadStatRead_f(entries->path().string() + "/stat", &thread))
            threads[count++] = thread;
    }
    return count;
}

// The value of a "Key:   number kB" line of a status-style file, in kB.
static BOOL smsKbFieldRead_f(const std::string &path, const char *key, uint64_t *kb)
{
    std::ifstream file(path);
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(file, line)) {
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength &&
            line[keyLength] == ':') {
            *kb = std::strtoull(line.c_str() + keyLength + 1, nullptr, 10);
            return TRUE;
        }
    }
    return FALSE;
}

BOOL SmsHostProcessMemoryRead(uint32_t addressSpaceId, uint64_t *size, uint64_t *inUse)
{
    const std::string path = "/proc/" + std::to_string(addressSpaceId) + "/status";
    uint64_t sizeKb = 0;
    uint64_t inUseKb = 0;
    if (addressSpaceId == 0 || !smsKbFieldRead_f(path, "VmSize", &sizeKb) ||
        !smsKbFieldRead_f(path, "VmRSS", &inUseKb))
        return FALSE;
    *size = sizeKb * 1024;
    *inUse = inUseKb * 1024;
    return TRUE;
}

BOOL SmsHostCpuTimesRead(uint64_t *busy, uint64_t *total, uint32_t *processors)
{
    std::ifstream file("/proc/stat");
    std::string line;
    BOOL found = FALSE;
    *processors = 0;
    while (std::getline(file, line)) {
        if (line.compare(0, 4, "cpu ") == 0) {
            // user nice system idle iowait irq softirq steal ...
            std::istringstream fields(line.substr(4));
            uint64_t value = 0;
            uint64_t sum = 0;
            uint64_t idle = 0;
            for (int column = 0; fields >> value; ++column) {
                if (column >= 8)
                    break;  // guest time is counted in user time already
                sum += value;
                if (column == 3 || column == 4)
                    idle += value;
            }
            *total = sum;
            *busy = sum - idle;
            found = TRUE;
        } else if (line.compare(0, 3, "cpu") == 0) {
            ++*processors;
        }
    }
    return found;
}

uint32_t SmsHostMemoryTotalKbRead()
{
    uint64_t kb = 0;
    if (!smsKbFieldRead_f("/proc/meminfo", "MemTotal", &kb))
        return 0;
    return kb > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(kb);
}
