// Running a command line for the GUI: the rules of who may run it, the
// command record in a pool buffer, and the run at once or through the
// command processor's queue.
#include <cstring>

#include "gui.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "guierr.h"
#include "guimain.h"
#include "http.h"
#include "mono.h"
#include "user.h"
#include "utlmsg.h"
#include "utlsecret.h"
#include "utlsprint.h"

namespace {

static_assert(sizeof(cmdQueuedCommandT) <= MONO_APP_BUFFER_USER_SIZE);

constexpr uint32_t REFUSAL_SEVERITY = UTL_MSG_SEVERITY_ERROR;
constexpr uint32_t GUI_MODULE = 93;

// The line as the COMMAND trace shows it: a secret parameter's value masked,
// as the command log shows it.
void commandTrace_f(const char *text)
{
    if (!guiDebugEnabled(GUI_DEBUG_COMMAND))
        return;
    char masked[GUI_COMMAND_TEXT_MAX + 1];
    utlSecretMask(text, masked, sizeof masked, false);
    guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nCommand:- [%s]", masked);
}

// 1 when the text fits a command record whole and is one line.
uint32_t textCheck_f(const char *text, size_t length)
{
    if (length > GUI_COMMAND_TEXT_MAX) {
        char message[UTL_MSG_GUI_TEXT_SIZE];
        utlSnprint(message, sizeof message, GUI_COMMAND_TOO_LONG_TEXT, GUI_COMMAND_TEXT_MAX);
        guiCommandRefusal(message);
        return 0;
    }
    if (std::memchr(text, '\r', length) != nullptr || std::memchr(text, '\n', length) != nullptr) {
        guiCommandRefusal(GUI_COMMAND_LINE_BREAK_TEXT);
        return 0;
    }
    return 1;
}

// The command record in a pool buffer: the text, CR and NUL, its length
// with the CR; nullptr when the pool has no buffer.
cmdQueuedCommandT *recordMake_f(uint32_t tty, const char *text, size_t length)
{
    void *buffer = monoAppBufferTryGet();
    if (buffer == nullptr)
        return nullptr;
    auto *record = static_cast<cmdQueuedCommandT *>(buffer);
    std::memset(record, 0, sizeof *record);
    std::memcpy(record->text, text, length);
    record->text[length] = '\r';
    record->text[length + 1] = '\0';
    record->textStart = record->text;
    record->writePosition = record->text + length;
    record->length = static_cast<uint16_t>(length + 1);
    record->nonInteractive = 1;
    record->tty = tty;
    return record;
}

bool requestServed_f() { return guiMain_g.pageState != 0; }

}  // namespace

void guiCommandRefusal(const char *text)
{
    guiCommandResponse(utlMsgCodeMake(REFUSAL_SEVERITY, GUI_MODULE, 0), REFUSAL_SEVERITY, GUI_MODULE, 0, text);
}

uint32_t guiCommandsAllowed()
{
    if (!requestServed_f() || guiMain_g.requestMethod == HTTP_METHOD_POST)
        return 1;
    guiCommandRefusal(GUI_COMMAND_NOT_POST_TEXT);
    return 0;
}

uint32_t guiCommandPrivilege()
{
    if (!requestServed_f())
        return 1;
    const uint32_t privilege = guiMain_g.requestPrivilege;
    return privilege == USER_CLASS_MANAGER || privilege == USER_CLASS_SECURITY_OFFICER ? 1 : 0;
}

uint32_t guiRunCommandAs(uint32_t tty, const char *text, uint32_t queued, uint32_t privileged)
{
    if (text == nullptr)
        return 0;
    commandTrace_f(text);
    const size_t length = std::strlen(text);
    if (textCheck_f(text, length) == 0)
        return 0;
    cmdQueuedCommandT *record = recordMake_f(tty, text, length);
    if (record == nullptr) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nCommand not run: no pool buffer");
        return 0;
    }
    const uint32_t privilege = privileged != 0 ? 1 : 0;
    if (queued != 0) {
        cmdEnqueuePrivilege_g = privilege;
        cmdCommandEnqueue(tty, record, 1);
        return 1;
    }
    guiMain_g.responseReceived = 0;
    cmdProccessor(tty, record, 1, privilege);
    monoAppBufferFree(record);
    return 1;
}

uint32_t guiRunCommand(uint32_t tty, const char *text, uint32_t queued)
{
    if (guiCommandsAllowed() == 0) {
        if (text != nullptr)
            commandTrace_f(text);
        return 0;
    }
    return guiRunCommandAs(tty, text, queued, guiCommandPrivilege());
}

uint32_t guiRunSystemCommand(const char *text) { return guiRunCommand(GUI_COMMAND_TTY, text, 0); }

uint32_t guiRunCommandChecked(const char *text)
{
    if (guiCommandErrorCount() == 0)
        return guiRunSystemCommand(text);
    if (guiDebugEnabled(GUI_DEBUG_COMMAND)) {
        char masked[GUI_COMMAND_TEXT_MAX + 1];
        utlSecretMask(text != nullptr ? text : "", masked, sizeof masked, false);
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nCommand:- [%s]\r\nrejected as invalid command list is not NULL or empty",
                      masked);
    }
    return 0;
}
