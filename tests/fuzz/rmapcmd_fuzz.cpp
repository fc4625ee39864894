// Route-map, community-list and AS-path-list command lines: the input is
// cut into lines (at most 40 of at most 200 characters); the first byte of
// each line chooses the command it is the rest of (ADD, SET or DELETE IP
// ROUTEMAP=, ADD or DELETE IP COMMUNITYLIST=, ADD or DELETE IP
// ASPATHLIST=), and the line runs through the command processor against a
// store that holds a prefix list, two maps and a list of each kind. Every
// line must answer, and a line that does not answer "Operation successful"
// must leave the saved configuration of all three families as it was.
// Only a help or completion request may answer nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "cmd_driver.h"
#include "ipg.h"
#include "ipg_fixture.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint16_t CONFIG_HANDLE = 40;
constexpr size_t LINE_COUNT_MAX = 40;
constexpr size_t LINE_LENGTH_MAX = 200;

constexpr const char *PREFIXES_f[] = {
    "add ip routemap=",      "set ip routemap=",   "delete ip routemap=", "add ip communitylist=",
    "delete ip communitylist=", "add ip aspathlist=", "delete ip aspathlist=",
};
constexpr size_t PREFIX_COUNT_f = sizeof PREFIXES_f / sizeof PREFIXES_f[0];

constexpr const char *SEED_f[] = {
    "add ip prefixlist=a entry=1 prefix=198.18.0.0 masklength=16-24",
    "add ip routemap=m entry=1 match tag=5",
    "add ip routemap=m entry=2 set localpref=9 med=remove community=1:2,noexport",
    "add ip routemap=p entry=1 action=exclude match prefixlist=a",
    "add ip communitylist=1 include=65000:100,internet",
    "add ip aspathlist=1 include=\"^100 .*\"",
};

class StoreT : public ipgTest {
public:
    void TestBody() override {}
    void Start()
    {
        SetUpTestSuite();
        SetUp();
    }
};

StoreT *store_f = nullptr;

std::string Run(const std::string &line) { return cmdDriverRun(line).text(CONSOLE); }

// The family's saved lines.
std::string Saved()
{
    std::string saved;
    for (const std::string &line : ipgConfigLines(CONFIG_HANDLE, [](const std::string &text) {
             return text.find("ip routemap") != std::string::npos ||
                    text.find("ip communitylist") != std::string::npos ||
                    text.find("ip aspathlist") != std::string::npos || text.find("ip prefixlist") != std::string::npos;
         }))
        saved += line + "\n";
    return saved;
}

// A line that asks for help ("?") or completion (TAB) before its end (a
// NUL ends it) may answer nothing.
bool HelpRequest(const std::string &line)
{
    const std::string typed = line.substr(0, line.find('\0'));
    return typed.find_first_of("?\t") != std::string::npos;
}

void Fresh()
{
    ipgPurge();
    for (const char *line : SEED_f)
        if (Run(line).find("Operation successful") == std::string::npos)
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (store_f == nullptr) {
        store_f = new StoreT;
        store_f->Start();
    }
    Fresh();
    size_t at = 0;
    for (size_t lines = 0; at < size && lines < LINE_COUNT_MAX; ++lines) {
        size_t end = at;
        while (end < size && data[end] != '\n')
            ++end;
        const size_t length = end - at;
        if (length > 0) {
            std::string line = PREFIXES_f[data[at] % PREFIX_COUNT_f];
            const size_t rest = length - 1 < LINE_LENGTH_MAX ? length - 1 : LINE_LENGTH_MAX;
            line.append(reinterpret_cast<const char *>(data + at + 1), rest);
            const std::string before = Saved();
            const std::string answer = Run(line);
            if (answer.empty() && !HelpRequest(line))
                std::abort();
            if (answer.find("Operation successful") == std::string::npos && Saved() != before)
                std::abort();
        }
        at = end + 1;
    }
    return 0;
}
