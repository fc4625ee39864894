// Running scripts: activation, the interpreter's step (one line every
// 200 ms), the script's end, and stopping scripts by TTY or by name.
#include <algorithm>
#include <cstring>

#include "scrint.h"
#include "tty.h"
#include "utlstr.h"

namespace {

// WAIT counts in steps of 200 ms.
constexpr uint32_t STEPS_PER_SECOND = 5;
constexpr char KEYWORD_IF[] = "IF";
constexpr char KEYWORD_ELSE[] = "ELSE";
constexpr char KEYWORD_ENDIF[] = "ENDIF";
constexpr char KEYWORD_WAITLOAD[] = "WAITLOAD";
constexpr char KEYWORD_WAITFLASH[] = "WAITFLASH";
constexpr char KEYWORD_WAIT[] = "WAIT";
// A login script hands its user over to a remote host with these commands.
constexpr char LOGIN_SCRIPT[] = "flash:autoexec.scp";
constexpr char KEYWORD_TELNET[] = "TELNET";
constexpr char KEYWORD_CONNECT[] = "CONNECT";

bool isRunning_f(const scrScriptT *script)
{
    return std::find(scrRunningScripts_g.begin(), scrRunningScripts_g.end(), script) != scrRunningScripts_g.end();
}

void restart_f(scrScriptT *script)
{
    utlTimerStart(&script->stepTimer);
}

// A session the script silenced gets its command line back.
void sessionRestore_f(scrScriptT *script)
{
    if (script->silenced != 0)
        ttyStateSet(script->outputHandle, TTY_STATE_COMMAND);
    script->silenced = 0;
}

// The last line has run: "Script complete." and the prompt, unless the
// user was handed over to a remote host.
void complete_f(scrScriptT *script)
{
    const uint32_t handle = script->outputHandle;
    sessionRestore_f(script);
    const bool told = handle != 0 && ttySessionExists(handle) && scrTtyScriptConnectedGet(handle) == 0;
    if (told) {
        utlPrint(handle, SCR_PRINT_COMPLETE);
        utlPrintFlush();
    }
    scrScriptStop(script);
    if (handle == 0)
        return;
    ttyPromptTimerStop(handle);
    if (told)
        ttyPromptPrint(handle);
}

// Step 4: the line is shown on the script's output, or, once the user quit
// a paged display, the session is told once and then left quiet.
void echo_f(scrScriptT *script, const std::string &line)
{
    const uint32_t handle = script->outputHandle;
    if (handle == 0)
        return;
    if (ttyOutputAbortedGet(handle) == 0) {
        ttyCommandBusySet(handle, 1);
        utlPrint(handle, SCR_PRINT_ECHO, line.c_str());
        utlPrintFlush();
        ttyCommandBusySet(handle, 0);
        return;
    }
    if (script->silenced != 0)
        return;
    utlPrint(handle, SCR_PRINT_SILENCED);
    utlPrintFlush();
    if (ttyStateSet(handle, TTY_STATE_BUSY) == TTY_STATE_BUSY)
        script->silenced = 1;
}

void commandRun_f(scrScriptT *script, const std::string &line)
{
    if (std::strncmp(script->name, LOGIN_SCRIPT, sizeof LOGIN_SCRIPT - 1) == 0 &&
        (scrLineStartsWith(line, KEYWORD_TELNET) || scrLineStartsWith(line, KEYWORD_CONNECT)))
        scrTtyScriptConnectedSet(script->outputHandle);
    scrCommandExecute(script->outputHandle, line.c_str(), 0);
}

// Step 5: one line's statement or command. FALSE when the script ended.
bool lineRun_f(scrScriptT *script, const std::string &line)
{
    if (line.empty() || line[0] == '#' || line[0] == '!')
        return true;
    if (scrLineStartsWith(line, KEYWORD_IF))
        return scrIfRun(script, line);
    if (scrLineStartsWith(line, KEYWORD_ELSE))
        return scrElseRun(script);
    if (scrLineStartsWith(line, KEYWORD_ENDIF))
        return true;
    if (scrLineStartsWith(line, KEYWORD_WAITLOAD)) {
        script->waitCondition = SCR_WAIT_LOAD;
        return true;
    }
    if (scrLineStartsWith(line, KEYWORD_WAITFLASH)) {
        script->waitCondition = SCR_WAIT_FLASH;
        return true;
    }
    if (scrLineStartsWith(line, KEYWORD_WAIT)) {
        const uint32_t seconds = scrWaitSecondsGet(line.data(), line.size());
        if (seconds != 0)
            script->stepCountdown = STEPS_PER_SECOND * seconds;
        return true;
    }
    commandRun_f(script, line);
    // The command may have stopped this very script.
    return isRunning_f(script);
}

// Step 2: TRUE while the wait condition still holds.
bool waitHolds_f(const scrScriptT *script)
{
    const scrFileOpsT *ops = scrFileOpsGet();
    switch (script->waitCondition) {
    case SCR_WAIT_LOAD:
        return ops->loadInProgress();
    case SCR_WAIT_FLASH:
        return ops->flashBusy();
    default:
        return false;
    }
}

}  // namespace

bool scrLineStartsWith(const std::string &line, const char *keyword)
{
    const size_t length = std::strlen(keyword);
    return line.size() >= length && utlStrNCaseCmp(line.c_str(), keyword, static_cast<uint32_t>(length)) == 0;
}

void scrScriptStop(scrScriptT *script)
{
    const auto found = std::find(scrRunningScripts_g.begin(), scrRunningScripts_g.end(), script);
    if (found != scrRunningScripts_g.end())
        scrRunningScripts_g.erase(found);
    scrScriptFree(script);
}

void scrScriptAbandon(scrScriptT *script)
{
    const uint32_t handle = script->outputHandle;
    sessionRestore_f(script);
    scrScriptStop(script);
    if (handle == 0)
        return;
    ttyPromptTimerStop(handle);
    ttyPromptPrint(handle);
}

void scrScriptStep(uintptr_t argument)
{
    auto *script = reinterpret_cast<scrScriptT *>(argument);
    if (!isRunning_f(script))
        return;
    if (script->stepCountdown != 0 && --script->stepCountdown != 0) {
        restart_f(script);
        return;
    }
    if (script->waitCondition != SCR_WAIT_NONE) {
        script->stepCountdown = 1;
        if (!waitHolds_f(script))
            script->waitCondition = SCR_WAIT_NONE;
        restart_f(script);
        return;
    }
    const std::string *line = scrLineNext(script);
    if (line == nullptr) {
        complete_f(script);
        return;
    }
    script->stepCountdown = 1;
    echo_f(script, *line);
    if (lineRun_f(script, *line))
        restart_f(script);
}

uint32_t scrScriptActivate(uint32_t handle, const char *name, const scrArgsT *args)
{
    if (name == nullptr)
        return 0;
    if (scrBootConfigActive_g != 0) {
        char runName[SCR_NAME_SIZE] = {};
        std::strncpy(runName, name, SCR_NAME_SIZE - 1);
        scrBootConfigRun(static_cast<utlPrintHandleT>(handle), runName);
        return 1;
    }
    if (scrStepQueue_g.tag != UTL_TIMER_TAG)
        scrModuleInit();
    scrScriptT *script = scrScriptLoad(name, args, 1);
    if (script == nullptr)
        return 0;
    script->outputHandle = handle;
    scrRunningScripts_g.push_back(script);
    utlTimerInitInQueue(&script->stepTimer, &scrStepQueue_g, scrScriptStep, reinterpret_cast<uintptr_t>(script));
    script->stepCountdown = 1;
    restart_f(script);
    return 1;
}

void scrScriptsOfTtyStop(uint32_t tty)
{
    std::vector<scrScriptT *> stopping;
    for (scrScriptT *script : scrRunningScripts_g) {
        if (script->outputHandle == tty)
            stopping.push_back(script);
    }
    for (scrScriptT *script : stopping)
        scrScriptStop(script);
}

uint32_t scrScriptDeactivate(const char *name)
{
    for (scrScriptT *script : scrRunningScripts_g) {
        if (utlStringCaseCompare(script->name, name) == 0) {
            scrScriptStop(script);
            return 1;
        }
    }
    return 0;
}
