// A boot configuration and the lines typed at the console: the input is a
// configuration file, read and cut into lines as a boot run reads it; each
// line is expanded as a script line with arguments, read as a WAIT line and
// as a script name, then goes through the command processor against the
// unit's own verb table in help ('?') and completion (TAB) mode, which
// tokenizes it, walks the tables and binds the parameters without running a
// command; then through the parameter parser in execute mode on a record
// that has a named parameter of every parameter type (and a positional one),
// whose store and execute callbacks only accept; and through the
// keyword=value splitter and the host-list reader.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "scr.h"
#include "scrint.h"
#include "sys.h"
#include "sysmod.h"
#include "tty.h"
#include "utlcmd.h"
#include "utlparam.h"
#include "utlprint.h"
#include "utlval.h"

namespace {

constexpr uint16_t CONSOLE = 16;
constexpr uint8_t MANAGER = 2;

int32_t Store(cmdContextT *, const utlCmdParamT *, int32_t, const void *, uint32_t, uint32_t) { return 1; }
int32_t Execute(cmdContextT *, const utlCmdRecordT *) { return 1; }

const utlKeywordT keywords_g[] = {
    {"\001LOW", 0, 0, 1},
    {"\002HIGH", 0, 2, 2},
    {"\003NONE", 1, 0, 3},
    {"\001SECRET", 0, 3, 4},
    {nullptr, 0, 0, 0},
};
const utlCmdPeriodLimitsT periodLimits_g = {UTL_CMD_PERIOD_MS, 0, 100000};
const utlCmdRateLimitsT rateLimits_g = {5, 1, 16000000};
const utlCmdQuantityArgT quantityArg_g = {{5, 0, 1000000}, keywords_g};

constexpr uint32_t LIMITS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX;
constexpr uint32_t OPERATORS = UTL_CMD_PARAM_OPERATORS;

// The argument each type reads: a separator or mask, a limits record, or the keyword table.
constexpr utlCmdParamArgT ArgOf(uint8_t type)
{
    switch (type) {
    case 2: return utlCmdParamArgT(0x1FFu);
    case 8: return utlCmdParamArgT(static_cast<uint32_t>('x'));
    case 11:
    case 12: return utlCmdParamArgT(0xFFFFFFFFu);
    case 18: return utlCmdParamArgT(static_cast<uint32_t>('-'));
    case 43: return utlCmdParamArgT(static_cast<const void *>(&rateLimits_g));
    case 44: return utlCmdParamArgT(static_cast<const void *>(&quantityArg_g));
    case 46: return utlCmdParamArgT(static_cast<const void *>(&periodLimits_g));
    default: return utlCmdParamArgT(keywords_g);
    }
}

// "\003Pnn" for type nn; odd types take limits, types divisible by three operators.
struct ParamTableT {
    std::array<std::array<char, 5>, UTL_CMD_TYPE_COUNT> names{};
    std::array<utlCmdParamT, UTL_CMD_TYPE_COUNT + 3> params{};
};

const ParamTableT &Params()
{
    static const ParamTableT table = [] {
        ParamTableT made;
        size_t at = 0;
        made.params[at++] = {"\004FUZZ", 1, 0, 20, 0, UTL_CMD_PARAM_NO_VALUE, {}, 0, 0, nullptr, nullptr};
        made.params[at++] = {"", 0, 0, 4, 1, 0, {}, 0, 0, nullptr, nullptr};
        for (uint8_t type = 0; type < UTL_CMD_TYPE_COUNT; ++type) {
            if (utlCmdTypeParserGet(type) == nullptr || type == 10) {
                continue;
            }
            std::array<char, 5> &name = made.names[type];
            name = {'\003', 'P', static_cast<char>('0' + type / 10), static_cast<char>('0' + type % 10), '\0'};
            const uint32_t flags = (type % 2 != 0 ? LIMITS : 0) | (type % 3 == 0 ? OPERATORS : 0) |
                                   (type == 2 ? UTL_CMD_PARAM_CHAR_CLASSES : 0);
            made.params[at++] = {name.data(), 1, 0, type, static_cast<uint8_t>(type + 2), flags, ArgOf(type),
                                 1, 1000, nullptr, nullptr};
        }
        made.params[at] = {nullptr, 0, 0, 0, 0, 0, {}, 0, 0, nullptr, nullptr};
        return made;
    }();
    return table;
}

void Parse(const std::string &line)
{
    static const utlCmdRecordT record = {"FUZZ", Params().params.data(), nullptr, Store, Execute, nullptr};
    static const utlCmdEntryT verbs[] = {
        {"\004FUZZ", 1, 0x00, UTL_CMD_KIND_RECORD, CMD_MODULE_COMMAND_HANDLER, "Fuzz", &record},
        {nullptr, 0, 0, 0, 0, nullptr, nullptr},
    };
    std::string text = "FUZZ " + line + "\r";
    cmdContextT context{};
    context.line = text.data();
    context.lineLimit = text.data() + text.size() + 1;
    context.handle = CONSOLE;
    context.privilege = MANAGER;
    context.module = CMD_MODULE_COMMAND_HANDLER;
    context.mode = CMD_MODE_EXECUTE;
    utlCmdItemT item{};
    cmdServiceSelectTable(&context, verbs, &item);
}

void Split(const std::string &line)
{
    utlCmdKeyValueT record{};
    record.linePt = line.c_str();
    for (uint32_t i = 0; i < 64 && utlCmdKeyValueGet(&record) != 0; ++i) {
    }
    std::array<uint8_t, UTL_CMD_HOST_LIST_MAX> hosts{};
    uint32_t count = 0;
    uint32_t reported = 0;
    utlCmdHostListParse(line.c_str(), hosts.data(), &count, CONSOLE, CMD_MODULE_COMMAND_HANDLER, &reported, 1);
}

// The configuration file: the input, read from its start at each open.
struct ConfigFileT {
    const uint8_t *data;
    size_t size;
    size_t at;
};
ConfigFileT file_g;

bool FileExists(const char *) { return true; }
uint32_t FileOpen(const char *, uintptr_t *file)
{
    file_g.at = 0;
    *file = 1;
    return 0;
}
uint32_t FileRead(uintptr_t, char *buffer, uint32_t count)
{
    const size_t got = std::min<size_t>(count, file_g.size - file_g.at);
    std::memcpy(buffer, file_g.data + file_g.at, got);
    file_g.at += got;
    return static_cast<uint32_t>(got);
}
void FileClose(uintptr_t) {}
void Wait(uint32_t) {}
const scrBootOpsT bootOps_g = {FileExists, FileOpen, FileRead, FileClose, Wait};

// A script line's own readings: expansion, WAIT and the name rule.
void ScriptLine(const std::string &line)
{
    static const scrArgsT args = {3, {"first", "port1.0.1", "", nullptr, nullptr, nullptr, nullptr, nullptr}};
    std::string expanded;
    scrLineExpand(line, &args, &expanded);
    scrWaitSecondsGet(line.c_str(), line.size());
    std::array<char, SCR_NAME_SIZE> name{};
    line.copy(name.data(), name.size() - 1);
    scrScriptNameCheck(name.data(), name.size());
}

void Typed(const std::string &text)
{
    // A typed line holds no CR or NUL: either would end it before its '?' or TAB.
    std::string line;
    for (char c : text.substr(0, CMD_QUEUED_TEXT_MAX - 1)) {
        if (c != '\r' && c != '\0') {
            line += c;
        }
    }
    for (const char *mode : {"?", "\t"}) {
        const std::string typed = line + mode;
        cmdLineRun(typed.data(), typed.size(), CONSOLE, MANAGER, false);
    }
    Parse(line);
    Split(line);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool initialised =
        monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()) && (sysUtilitiesInitialise(), true);
    (void)initialised;
    stkApiEnabledSet(false);
    file_g = {data, size, 0};
    scrBootOpsSet(&bootOps_g);
    scrScriptT script;
    const bool loaded = scrScriptLoad("boot.cfg", &script) == scrLoadT::Loaded;
    scrBootOpsSet(nullptr);
    if (!loaded) {
        return 0;
    }
    for (const std::string &line : script.lines) {
        ScriptLine(line);
        Typed(line);
    }
    utlPrintFlush();
    ttyReset();
    logRecordedTake();
    return 0;
}
