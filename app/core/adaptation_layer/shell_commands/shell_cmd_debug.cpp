// The module debug registry: one entry per module id with the module's
// disable-all function, its show function and its disable command text;
// the show context its show function prints its two-column table through;
// showing and switching off one module's or every module's debug.
#include <array>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_debug.h"
#include "shell_cmd_debug_int.h"
#include "shim_thread.h"
#include "sys.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

constexpr char SOURCE[] = "shell_cmd_debug";

struct registryEntryT {
    shellDebugDisableFnT disable;
    shellDebugShowFnT show;
    const char *disableText;
};

std::array<registryEntryT, SHELL_DEBUG_MODULE_COUNT> registry_f{};

// Titles and item names hold up to 66 characters.
constexpr size_t NAME_SIZE = 67;

// The one show context, alive while one module's show function runs.
struct showContextT {
    uint32_t handle;
    uint32_t module;
    bool rowPrinted;       // a row has been printed for the module
    bool rowOpen;          // the current item's row takes further values
    bool newTable;         // shellDebugShowStart began a titled table
    uint32_t valueLength;  // of the open row's current line
    char firstTitle[NAME_SIZE];
    char secondTitle[NAME_SIZE];
    char item[NAME_SIZE];
};
static_assert(sizeof(showContextT) <= MONO_APP_BUFFER_USER_SIZE);

showContextT *context_f = nullptr;

// The table's layout: the module heading is indented by two, the tables
// by four; names are padded to 50 so values start in column 54 and end
// with the rule under the heading or the titles.
constexpr int32_t HEADING_INDENT = 2;
constexpr int32_t TABLE_INDENT = 4;
constexpr int32_t NAME_WIDTH = 50;
constexpr int32_t HEADING_RULE = 76;
constexpr int32_t TABLE_RULE = 68;

constexpr char MODULE_ALL_NAME[] = "MODULE";
constexpr char MODULE_UNKNOWN_NAME[] = "???";

BOOL (*yield_f)() = threadYieldCurrent;

void nameCopy_f(char *target, const char *name, uint32_t line)
{
    const size_t length = name != nullptr ? std::strlen(name) : 0;
    if (length >= NAME_SIZE)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, line);
    std::memcpy(target, name != nullptr ? name : "", length);
    target[length] = '\0';
}

void headingPrint_f(showContextT *context)
{
    utlPrint(context->handle, "\r\n%r%m", ' ', HEADING_INDENT, context->module);
    utlPrint(context->handle, "\r\n%r%r", ' ', HEADING_INDENT, '-', HEADING_RULE);
}

void titlesPrint_f(showContextT *context)
{
    if (context->rowPrinted)
        utlPrint(context->handle, "\r\n");
    utlPrint(context->handle, "\r\n%r%w%s", ' ', TABLE_INDENT, context->firstTitle, NAME_WIDTH,
             context->secondTitle);
    utlPrint(context->handle, "\r\n%r%r", ' ', TABLE_INDENT, '-', TABLE_RULE);
}

// Runs one module's show function in a fresh context; TRUE when it
// displayed something.
bool moduleShow_f(uint32_t handle, uint32_t module)
{
    const shellDebugShowFnT show = registry_f[module].show;
    if (show == nullptr)
        return false;
    auto *context = static_cast<showContextT *>(monoAppBufferGet());
    std::memset(context, 0, sizeof(showContextT));
    context->handle = handle;
    context->module = module;
    context_f = context;
    const bool displayed = show(handle) != 0 || context->rowPrinted;
    if (context->rowPrinted)
        utlPrint(handle, "\r\n");
    context_f = nullptr;
    monoAppBufferFree(context);
    return displayed;
}

// Runs each line of a disable command text (lines end at CR, LF or the
// end of the text) as a command on the handle.
void textRun_f(uint32_t handle, const char *text)
{
    auto *line = static_cast<char *>(monoAppBufferGet());
    constexpr size_t LINE_MAX = MONO_APP_BUFFER_USER_SIZE - 1;
    while (*text != '\0') {
        const size_t length = std::strcspn(text, "\r\n");
        if (length != 0) {
            const size_t kept = length < LINE_MAX ? length : LINE_MAX;
            std::memcpy(line, text, kept);
            line[kept] = '\0';
            cmdCommandExecute(handle, line, 0);
        }
        text += length;
        if (*text != '\0')
            ++text;
    }
    monoAppBufferFree(line);
}

void moduleDisable_f(uint32_t handle, uint32_t module)
{
    const registryEntryT &entry = registry_f[module];
    if (entry.disable != nullptr)
        entry.disable();
    if (entry.disableText != nullptr)
        textRun_f(handle, entry.disableText);
}

}  // namespace

void shellDebugModuleRegister(uint32_t module, shellDebugDisableFnT disable, shellDebugShowFnT show,
                              const char *disableText)
{
    if (module >= SHELL_DEBUG_MODULE_COUNT)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
    registry_f[module] = registryEntryT{disable, show, disableText};
}

void shellDebugModuleUnregister(uint32_t module)
{
    if (module < SHELL_DEBUG_MODULE_COUNT)
        registry_f[module] = registryEntryT{};
}

void shellDebugShowStart(const char *firstTitle, const char *secondTitle)
{
    if (context_f == nullptr)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
    nameCopy_f(context_f->firstTitle, firstTitle, __LINE__);
    nameCopy_f(context_f->secondTitle, secondTitle, __LINE__);
    context_f->rowOpen = false;
    context_f->newTable = true;
}

void shellDebugShowItem(const char *item, const char *value, uint32_t flag)
{
    showContextT *context = context_f;
    if (context == nullptr || item == nullptr || std::strlen(item) >= NAME_SIZE)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, SOURCE, __LINE__);
    if (flag == 0)
        return;
    const char *text = value != nullptr ? value : "";
    const auto length = static_cast<uint32_t>(std::strlen(text));
    if (!context->rowPrinted)
        headingPrint_f(context);
    if (!context->rowOpen && context->newTable)
        titlesPrint_f(context);
    const uint32_t column =
        (context->newTable ? TABLE_RULE : HEADING_RULE) - TABLE_INDENT - NAME_WIDTH;
    if (context->rowOpen && std::strcmp(item, context->item) == 0) {
        if (context->valueLength + 1 + length > column) {
            utlPrint(context->handle, "\r\n%r%r%s", ' ', TABLE_INDENT, ' ', NAME_WIDTH, text);
            context->valueLength = length;
        } else {
            utlPrint(context->handle, ",%s", text);
            context->valueLength += 1 + length;
        }
        return;
    }
    utlPrint(context->handle, "\r\n%r%w%s", ' ', TABLE_INDENT, item, NAME_WIDTH, text);
    context->valueLength = length;
    context->rowPrinted = true;
    context->rowOpen = true;
    nameCopy_f(context->item, item, __LINE__);
}

bool shellDebugModuleHasShow(uint32_t module)
{
    if (module == SHELL_DEBUG_ALL_MODULES)
        return true;
    if (module >= SHELL_DEBUG_MODULE_COUNT)
        return false;
    return registry_f[module].show != nullptr;
}

void shellDebugShow(uint32_t handle, uint32_t module)
{
    uint32_t displayed = 0;
    if (module == SHELL_DEBUG_ALL_MODULES) {
        for (uint32_t id = 0; id < SHELL_DEBUG_MODULE_COUNT; ++id)
            displayed += moduleShow_f(handle, id) ? 1 : 0;
    } else if (module < SHELL_DEBUG_MODULE_COUNT) {
        displayed = moduleShow_f(handle, module) ? 1 : 0;
    }
    if (displayed == 0)
        utlMsgPrint(
            handle,
            utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SYS_MODULE_ID, SHELL_DEBUG_MSG_NOT_ENABLED),
            shellDebugModuleName(module));
}

void shellDebugDisable(uint32_t handle, uint32_t module)
{
    if (module == SHELL_DEBUG_ALL_MODULES) {
        for (uint32_t id = 0; id < SHELL_DEBUG_MODULE_COUNT; ++id)
            moduleDisable_f(handle, id);
    } else if (module < SHELL_DEBUG_MODULE_COUNT) {
        moduleDisable_f(handle, module);
    }
}

void adptDebugFlush(uint32_t) {}

const char *shellDebugModuleName(uint32_t module)
{
    if (module == SHELL_DEBUG_ALL_MODULES)
        return MODULE_ALL_NAME;
    const char *name = nullptr;
    if (!moduleShortNameGet(&name, module) || name == nullptr)
        return MODULE_UNKNOWN_NAME;
    return name;
}

void shellDebugYieldSet(BOOL (*yield)())
{
    yield_f = yield != nullptr ? yield : threadYieldCurrent;
}

void shellDebugYield()
{
    yield_f();
}
