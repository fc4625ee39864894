// The mail commands: their parameter record, MAIL, SET, SHOW, DELETE and
// RESET MAIL, ENABLE and DISABLE MAIL DEBUG, the display, the module's
// configuration line, its GUI page and debug show.
#include <array>
#include <cstring>

#include "cmd.h"
#include "guiobject.h"
#include "ipgnam.h"
#include "mailint.h"
#include "shell_cmd_debug.h"
#include "user.h"
#include "utlcmdquote.h"
#include "utllayout.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlsprint.h"
#include "utlstr.h"

namespace {

using namespace utlCmdRow;

constexpr uint32_t MSG_TWICE_f = 0;
constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_BAD_ADDRESS_f = 25;
constexpr uint32_t MSG_EXCLUSIVE_f = 46;
constexpr uint32_t MSG_NOT_AVAILABLE_f = 58;
constexpr uint32_t MSG_REQUIRED_f = 59;
constexpr uint32_t MSG_NOT_FOUND_f = 61;
constexpr uint32_t MSG_REFUSED_f = 256;
constexpr const char *TEXTS_f[] = {
    "The mail was not queued: %s",
};
constexpr uint32_t MULTICAST_f = 0xE0000000;
constexpr int32_t RULE_f = 78;

constexpr const char *STATE_NAMES_f[] = {"",       "initial", "get MX-IP", "get IP",   "Connect",
                                         "S-helo", "S-from",  "S-rcpt",    "S-data",   "S-header",
                                         "S-file", "S-buffer", "S-last",   "S-done",   "S-quit"};

enum : uint8_t {
    P_MAIL = 0,
    P_HOSTNAME = 1,
    P_FILE = 2,
    P_TO = 3,
    P_SUBJECT = 4,
    P_MESSAGE = 5,
    P_DEBUG = 6,
    P_ETRN = 7,
    P_SMTPSERVER = 8,
    P_COUNT = 9,
};

struct slotT {
    uint32_t value;
    uint8_t present;
    uint8_t given;
};
struct paramsT {
    std::array<slotT, P_COUNT> slots;
    char hostName[MAIL_HOSTNAME_MAX + 1];
    char etrn[MAIL_ETRN_MAX + 1];
    char file[MAIL_FILENAME_MAX + 1];
    char message[MAIL_MESSAGE_MAX + 1];
    char to[MAIL_ADDRESS_MAX + 1];
    char subject[MAIL_SUBJECT_MAX + 1];
};
paramsT params_f{};

void message_f(const cmdContextT *context, uint32_t severity, uint32_t number, const char *argument = nullptr)
{
    utlMsgPrint(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, MAIL_MODULE_ID, number),
                argument);
}

bool given_f(uint8_t slot)
{
    return params_f.slots[slot].present != 0;
}

// The text area of a text parameter and its size.
char *textArea_f(uint8_t id, uint32_t *size)
{
    switch (id) {
    case P_HOSTNAME:
        *size = sizeof params_f.hostName;
        return params_f.hostName;
    case P_ETRN:
        *size = sizeof params_f.etrn;
        return params_f.etrn;
    case P_FILE:
        *size = sizeof params_f.file;
        return params_f.file;
    case P_MESSAGE:
        *size = sizeof params_f.message;
        return params_f.message;
    case P_TO:
        *size = sizeof params_f.to;
        return params_f.to;
    case P_SUBJECT:
        *size = sizeof params_f.subject;
        return params_f.subject;
    default:
        return nullptr;
    }
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MAIL_MODULE_ID;
    params_f = paramsT{};
    return 1;
}

int32_t item_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
               uint32_t)
{
    slotT &slot = params_f.slots[param->id];
    if (slot.present != 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_TWICE_f, param->keyword + 1);
        return 0;
    }
    uint32_t areaSize = 0;
    if (char *area = textArea_f(param->id, &areaSize); area != nullptr) {
        if (present != 0 && value != nullptr) {
            const uint32_t length = size < areaSize - 1 ? size : areaSize - 1;
            std::memcpy(area, value, length);
            area[length] = '\0';
            if (param->id == P_HOSTNAME)
                for (char *at = area; *at != '\0'; ++at)
                    if (*at == '@')
                        *at = '.';
            slot.given = 1;
        }
    } else if (present != 0 && value != nullptr && size >= sizeof(uint32_t)) {
        std::memcpy(&slot.value, value, sizeof slot.value);
        slot.given = 1;
    }
    if (param->id == P_SMTPSERVER && slot.given != 0 && slot.value >= MULTICAST_f) {
        char shown[16];
        const uint32_t length = utlSnprint(shown, sizeof shown, "%I", slot.value, 0);
        utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                    utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, MAIL_MODULE_ID, MSG_BAD_ADDRESS_f), param->keyword + 1,
                    shown, length, length);
        return 0;
    }
    slot.present = 1;
    return 1;
}

// The server a mail to `to` goes to: an address in brackets, else the set one.
uint32_t serverFor_f(const char *to)
{
    const uint32_t bracketed = mailBracketAddress(to);
    return bracketed != 0 ? bracketed : mailConfig_g.smtpServer;
}

int32_t mail_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!given_f(P_TO) || params_f.to[0] == '\0') {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "TO");
        return 0;
    }
    if (given_f(P_FILE)) {
        if (given_f(P_MESSAGE)) {
            message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_EXCLUSIVE_f, "FILE and MESSAGE");
            return 0;
        }
        uint32_t attribute = 0;
        if (fileNameTypeGet(params_f.file, nullptr, &attribute) != 0 || attribute == 0) {
            utlMsgPrint(static_cast<utlPrintHandleT>(context->handle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, FILE_MODULE_ID, FILE_MSG_NOT_TEXT));
            return 0;
        }
    }
    const uint32_t server = serverFor_f(params_f.to);
    if (mailConfig_g.hostName[0] == '\0' || (server == 0 && ipgDnsServerGet() == 0)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_AVAILABLE_f,
                  mailConfig_g.hostName[0] == '\0' ? "MAIL HOSTNAME" : "NAME SERVER");
        return 0;
    }
    const uint32_t before = mailConfig_g.queuedCount;
    uint32_t queued = 0;
    if (given_f(P_ETRN))
        queued = mailEtrnSubmit(params_f.to, server, params_f.etrn);
    else
        queued = mailSubmit(params_f.to, server, given_f(P_SUBJECT) ? params_f.subject : nullptr,
                            given_f(P_FILE) ? params_f.file : nullptr, nullptr,
                            given_f(P_FILE) ? nullptr : params_f.message);
    if (queued == 0) {
        // The checks above passed: what is left is a file that cannot be
        // read or a full queue.
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REFUSED_f,
                  before >= MAIL_QUEUE_MAX ? "the mail queue is full" : "the file cannot be read");
        return 0;
    }
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (given_f(P_SMTPSERVER))
        mailConfig_g.smtpServer = params_f.slots[P_SMTPSERVER].value;
    if (given_f(P_HOSTNAME)) {
        if (utlStrCaseCmp(params_f.hostName, "NONE") == 0)
            mailConfig_g.hostName[0] = '\0';
        else
            std::memcpy(mailConfig_g.hostName, params_f.hostName, sizeof mailConfig_g.hostName);
    }
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t show_f(cmdContextT *context, const utlCmdRecordT *)
{
    const auto out = static_cast<utlPrintHandleT>(context->handle);
    const mailConfigT &c = mailConfig_g;
    utlPrint(out, "\r\n\r\nMAIL\r\n");
    utlPrint(out, "  Host Name %r %s\r\n", '.', 12, c.hostName[0] != '\0' ? c.hostName : "not set");
    if (c.smtpServer != 0)
        utlPrint(out, "  SMTP Server %r %I\r\n", '.', 10, c.smtpServer, 0);
    else
        utlPrint(out, "  SMTP Server %r not set\r\n", '.', 10);
    utlPrint(out, "  State %r %s\r\n", '.', 16,
             c.hostName[0] == '\0'      ? "DEAD - hostname not set"
             : ipgDnsServerGet() != 0 ? "alive"
                                      : "name server not set");
    utlPrint(out, "  Debug %r %s\r\n", '.', 16, c.debug != 0 ? "enabled" : "disabled");
    utlPrint(out, "  Mails Sent %r %u\r\n", '.', 11, c.mailsSent);
    utlPrint(out, "\r\nDate/Time   Id    To                   Subject              State      Retries\r\n%r\r\n",
             '-', RULE_f);
    const mailEntryT *entry = mailEntryFirst();
    if (entry == nullptr)
        utlPrint(out, "no current entries\r\n");
    for (; entry != nullptr; entry = mailEntryNext(entry)) {
        const char *state = entry->state < std::size(STATE_NAMES_f) ? STATE_NAMES_f[entry->state] : "";
        utlPrint(out, "%U %T %x  %w %w %w %u\r\n", entry->submitted.day, 2, &entry->submitted, entry->id, 4,
                 entry->to, 20, entry->subject, 20, state, 10, entry->retries);
    }
    utlPrint(out, "%r\r\n", '-', RULE_f);
    return 1;
}

int32_t delete_f(cmdContextT *context, const utlCmdRecordT *)
{
    for (mailEntryT *entry = mailEntryFirst(); entry != nullptr; entry = mailEntryNext(entry)) {
        if (entry->id == params_f.slots[P_MAIL].value) {
            mailDelete(entry);
            message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
            return 1;
        }
    }
    message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_NOT_FOUND_f, "mail entry");
    return 0;
}

int32_t reset_f(cmdContextT *context, const utlCmdRecordT *)
{
    while (mailEntryT *entry = mailEntryFirst())
        mailDelete(entry);
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t debug_f(cmdContextT *context, bool on)
{
    if (!given_f(P_DEBUG)) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRED_f, "DEBUG");
        return 0;
    }
    mailConfig_g.debug = on ? 1 : 0;
    mailConfig_g.debugTty = on ? context->handle : 0;
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t enable_f(cmdContextT *context, const utlCmdRecordT *)
{
    return debug_f(context, true);
}

int32_t disable_f(cmdContextT *context, const utlCmdRecordT *)
{
    return debug_f(context, false);
}

constexpr utlCmdParamT MAIL_P{"\004MAIL", EXACT, 0, T_FLAG, P_MAIL, NO_VALUE, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};

constexpr utlCmdParamT MAIL_PARAMS_f[] = {
    MAIL_P,
    {"\002TO", EXACT, 0, T_STRING, P_TO, RANGE | REQUIRED, 0, 3, MAIL_ADDRESS_MAX,
     "The recipient's e-mail address", nullptr},
    {"\003SUBJECT", EXACT, 0, T_STRING, P_SUBJECT, RANGE | REQUIRED, 0, 1, MAIL_SUBJECT_MAX,
     "The subject of the message", nullptr},
    {"\002FILE", EXACT, 0, T_STRING, P_FILE, RANGE | REQUIRED, 0, 1, MAIL_FILENAME_MAX,
     "A text file sent as the message", nullptr},
    {"\004MESSAGE", EXACT, 0, T_STRING, P_MESSAGE, RANGE | REQUIRED, 0, 1, MAIL_MESSAGE_MAX,
     "A one-line message", nullptr},
    {"\004ETRN", EXACT, 0, T_STRING, P_ETRN, RANGE | REQUIRED, 0, 3, MAIL_ETRN_MAX,
     "Ask the server to start its queue for this domain", nullptr},
    END_P,
};
constexpr utlCmdParamT SET_PARAMS_f[] = {
    MAIL_P,
    {"\004HOSTNAME", EXACT, 0, T_STRING, P_HOSTNAME, RANGE | REQUIRED, 0, 1, MAIL_HOSTNAME_MAX,
     "The mail host name of this device, or NONE", nullptr},
    {"\004SMTPSERVER", EXACT, 0, T_ADDRESS, P_SMTPSERVER, REQUIRED, 0, 0, 0,
     "The SMTP server's IP address (0.0.0.0 for none)", nullptr},
    END_P,
};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {MAIL_P, END_P};
constexpr utlCmdParamT DELETE_PARAMS_f[] = {
    {"\004MAIL", EXACT, 0, T_DECIMAL, P_MAIL, RANGE | REQUIRED, 0, 0, 65535,
     "The id of the queued mail (SHOW MAIL)", nullptr},
    END_P,
};
constexpr utlCmdParamT DEBUG_PARAMS_f[] = {
    MAIL_P,
    {"\003DEBUG", EXACT, 0, T_FLAG, P_DEBUG, NO_VALUE, 0, 0, 0, "The mailer's debug lines", nullptr},
    END_P,
};

}  // namespace

const utlCmdRecordT mailMailRecord_g{"MAIL", MAIL_PARAMS_f, begin_f, item_f, mail_f, nullptr};
const utlCmdRecordT mailSetRecord_g{"SET MAIL", SET_PARAMS_f, begin_f, item_f, set_f, nullptr};
const utlCmdRecordT mailShowRecord_g{"SHOW MAIL", SHOW_PARAMS_f, begin_f, item_f, show_f, nullptr};
const utlCmdRecordT mailDeleteRecord_g{"DELETE MAIL", DELETE_PARAMS_f, begin_f, item_f, delete_f, nullptr};
const utlCmdRecordT mailResetRecord_g{"RESET MAIL", SHOW_PARAMS_f, begin_f, item_f, reset_f, nullptr};
const utlCmdRecordT mailEnableRecord_g{"ENABLE MAIL", DEBUG_PARAMS_f, begin_f, item_f, enable_f, nullptr};
const utlCmdRecordT mailDisableRecord_g{"DISABLE MAIL", DEBUG_PARAMS_f, begin_f, item_f, disable_f, nullptr};

void mailConfigWrite(uint16_t handle, uint8_t)
{
    const auto out = static_cast<utlPrintHandleT>(handle);
    const mailConfigT &c = mailConfig_g;
    printConfigHeaderModule(out, MAIL_MODULE_ID);
    if (c.hostName[0] == '\0' && c.smtpServer == 0)
        return;
    utlPrint(out, "set mail");
    if (c.hostName[0] != '\0') {
        const char *quote = utlCmdQuote(c.hostName);
        utlPrint(out, " %k=%s%s%s", "\010HOSTNAME", quote, c.hostName, utlCmdQuoteClose(c.hostName));
    }
    if (c.smtpServer != 0)
        utlPrint(out, " %k=%I", "\012SMTPSERVER", c.smtpServer, 0);
    utlPrint(out, "\r\n");
}

uint32_t mailGuiPage(uint8_t page)
{
    if (page != 1)
        return 0;
    // The name server's and the SMTP server's octets, one field each.
    uint8_t octets[8];
    const uint32_t nameServer = ipgDnsServerGet();
    for (uint32_t i = 0; i < 4; ++i) {
        octets[i] = static_cast<uint8_t>(nameServer >> (24 - 8 * i));
        octets[4 + i] = static_cast<uint8_t>(mailConfig_g.smtpServer >> (24 - 8 * i));
    }
    guiStartObject(MAIL_MODULE_ID, 1);
    guiAddField(1, static_cast<uint32_t>(std::strlen(mailConfig_g.hostName)), GUI_FIELD_TEXT, mailConfig_g.hostName,
                0);
    for (uint32_t i = 0; i < 8; ++i)
        guiAddField(2 + i, 1, GUI_FIELD_NUMBER, &octets[i], 0);
    guiEndObject();
    return 1;
}

// One untitled row while debugging is on; the row printed tells SHOW DEBUG
// that the module showed something.
uint32_t mailDebugShow(uint32_t)
{
    shellDebugShowItem("Debug Selected", "YES", mailConfig_g.debug);
    return 0;
}

void mailMessagesInstall()
{
    utlMsgModuleTableSet(MAIL_MODULE_ID, utlMsgTableT(TEXTS_f, std::size(TEXTS_f)));
}
