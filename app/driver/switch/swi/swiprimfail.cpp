// The store of configuration commands that named ports not there yet (ports
// of a module that is not installed): each line is kept with its port
// parameter rewritten to the ports given, first in first out, so that the
// configuration writers can write it again.
#include <array>
#include <cctype>
#include <cstring>
#include <string_view>

#include "swiprim.h"
#include "swiprimwalk.h"
#include "switrace.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t ENTRY_SIZE = 255;  // a line of at most 254 characters and its terminator
constexpr uint32_t ENTRY_COUNT = 64;
constexpr uint32_t WORK_SIZE = 512;
constexpr const char *PORT_PARAMETERS[] = {"port=", "por=", "po="};

std::array<std::array<char, ENTRY_SIZE>, ENTRY_COUNT> entries_f{};
uint32_t entryCount_f = 0;

// The first case-insensitive occurrence of a port parameter; npos when none.
size_t portParameterFind_f(std::string_view line)
{
    for (const char *parameter : PORT_PARAMETERS) {
        const size_t length = std::strlen(parameter);
        for (size_t at = 0; at + length <= line.size(); ++at) {
            size_t k = 0;
            while (k < length && std::tolower(static_cast<unsigned char>(line[at + k])) == parameter[k])
                ++k;
            if (k == length)
                return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

uint32_t switchSaveFailedPortCmd(absPortNumT first, absPortNumT last, const char *line)
{
    const std::string_view text(line);
    const size_t at = portParameterFind_f(text);
    if (at == std::string_view::npos)
        return 0;
    if (entryCount_f == ENTRY_COUNT) {
        switchTraceError("switchSaveFailedPortCmd: no free entry for cmd=%s", line);
        return 0;
    }
    const size_t blank = text.find(' ', at);
    const std::string_view rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank);
    const std::string_view kept = rest.substr(0, rest.find('\r'));
    char work[WORK_SIZE];
    uint32_t length = 0;
    if (at < ENTRY_SIZE) {
        std::memcpy(work, line, at);
        length = static_cast<uint32_t>(at);
        length += last == 0 ? utlSnprint(work + length, sizeof work - length, "port=%P", first)
                            : utlSnprint(work + length, sizeof work - length, "port=%P-%P", first, last);
    }
    // A line that does not fit an entry is refused whole: a cut command
    // would be written back as a different one.
    if (at >= ENTRY_SIZE || length + kept.size() > ENTRY_SIZE - 1) {
        switchTraceError("switchSaveFailedPortCmd: cmd too long, not stored: %s", line);
        return 0;
    }
    std::memcpy(work + length, kept.data(), kept.size());
    length += static_cast<uint32_t>(kept.size());
    work[length] = '\0';
    // A carriage return ahead of the port parameter ends the line there.
    if (char *cr = std::strchr(work, '\r'); cr != nullptr)
        *cr = '\0';
    std::memcpy(entries_f[entryCount_f].data(), work, std::strlen(work) + 1);
    ++entryCount_f;
    return 1;
}

uint32_t switchRestoreFailedPortCmd(const char *line)
{
    switchTraceLine(SWITCH_PRIM_SOURCE, "switchRestoreFailedPortCmd - CHECKING cmd=%s", line);
    if (portParameterFind_f(line) == std::string_view::npos)
        return 0;
    switchTraceLine(SWITCH_PRIM_SOURCE, "switchRestoreFailedPortCmd - slot:%u cmd=%s", 0U, line);
    return 1;
}

const char *switchFailedPortCmdGet(uint32_t n)
{
    return n < entryCount_f ? entries_f[n].data() : nullptr;
}

void switchFailedPortCmdClear()
{
    entryCount_f = 0;
}
