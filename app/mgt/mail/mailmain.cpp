// The mailer's queue: module start, submitting a mail (its checks, the
// entry and its header), processing an entry towards its connection, the
// one timer that serves every entry, and deleting an entry with all it
// holds.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "ipgnam.h"
#include "log.h"
#include "mailint.h"
#include "shell_cmd_debug.h"
#include "sys.h"
#include "tty.h"
#include "utlsprint.h"

mailConfigT mailConfig_g{};

namespace {

constexpr char SOURCE_f[] = "mailer";
constexpr char REFERENCE_f[] = "MAIL";
constexpr char TAG_f[4] = {'M', 'A', 'I', 'L'};
constexpr uint32_t LOG_TEXT_f = 256;
constexpr const char *DAYS_f[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char *MONTHS_f[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Copies at most size - 1 octets of the text and ends it.
void copy_f(char *destination, const char *source, size_t size)
{
    const size_t length = strnlen(source, size - 1);
    std::memcpy(destination, source, length);
    destination[length] = '\0';
}

bool tagged_f(const mailEntryT *entry)
{
    return std::memcmp(entry->tag, TAG_f, sizeof TAG_f) == 0;
}

// An error of the submission checks: at most one log a timer period, and
// none for log output, so that a mail of log messages that cannot go makes
// no new log messages to mail.
void submitError_f(const switchPktT *bodyBuffers, const char *debugText, const char *format,
                   const char *argument = nullptr)
{
    mailDebug("%s", debugText);
    if (mailConfig_g.errorLogged != 0 || bodyBuffers != nullptr)
        return;
    mailConfig_g.errorLogged = 1;
    utlTimerStart(&mailConfig_g.timer);
    mailLog(MAIL_LOG_ERROR, 4, format, argument);
}

bool recording_f = false;
std::vector<mailHandedOverT> handedOver_f;

// The text of one buffer lies inside that pool buffer.
bool bufferTextInside_f(const switchPktT *buffer)
{
    if (buffer->length == 0)
        return true;
    const auto *start = reinterpret_cast<const uint8_t *>(buffer);
    return buffer->data >= start && monoAppBufferOf(buffer->data) == buffer &&
           monoAppBufferOf(buffer->data + buffer->length - 1) == buffer;
}

bool chainInside_f(const switchPktT *chain)
{
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer)
        if (!bufferTextInside_f(buffer))
            return false;
    return true;
}

void record_f(const char *to, uint32_t serverAddress, const char *subject, const char *fileName,
              const switchPktT *bodyBuffers, const char *message)
{
    mailHandedOverT mail{to, serverAddress, subject != nullptr ? std::string(subject, strnlen(subject, MAIL_SUBJECT_MAX)) : "",
                         MAIL_CONTENT_MESSAGE, {}};
    if (bodyBuffers != nullptr) {
        mail.content = MAIL_CONTENT_BUFFERS;
        for (const switchPktT *buffer = bodyBuffers; buffer != nullptr; buffer = buffer->nextBuffer)
            mail.body.append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    } else {
        mail.content = fileName != nullptr ? MAIL_CONTENT_FILE : MAIL_CONTENT_MESSAGE;
        mail.body = fileName != nullptr ? fileName : message;
    }
    handedOver_f.push_back(std::move(mail));
}

uint32_t bodyCount_f(const char *fileName, const switchPktT *bodyBuffers, const char *message)
{
    return (fileName != nullptr ? 1 : 0) + (bodyBuffers != nullptr ? 1 : 0) + (message != nullptr ? 1 : 0);
}

// A file the mailer can send: a known text type that exists.
bool textFile_f(const char *name)
{
    uint32_t attribute = 0;
    return fileNameTypeGet(name, nullptr, &attribute) == 0 && attribute != 0 && fileExists(name);
}

// Appends to the header, never past its end.
void headerAppend_f(mailEntryT *entry, const char *format, ...)
{
    const uint32_t used = static_cast<uint32_t>(std::strlen(entry->header));
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(entry->header + used, MAIL_HEADER_SIZE - used, format, arguments);
    va_end(arguments);
}

void headerBuild_f(mailEntryT *entry)
{
    entry->header[0] = '\0';
    headerAppend_f(entry, "From: <%s@%s>\r\n", MAIL_SENDER_LOCAL, mailConfig_g.hostName);
    headerAppend_f(entry, "To: <%s>\r\n", entry->to);
    headerAppend_f(entry, "Subject: %s\r\n", entry->subject);
    const utlDateTimeT &at = entry->submitted;
    if (at.day != 0 && at.month >= 1 && at.month <= 12) {
        const uint32_t year = at.year < 80 ? 2000u + at.year : 1900u + at.year;
        headerAppend_f(entry, "Date: %w, %d %s %d %T", DAYS_f[at.weekday % 7], 3, at.day, 2, MONTHS_f[at.month - 1],
                       year, 4, &at);
        const int32_t offset = rtcUtcOffsetGet();
        if (offset != 0) {
            const uint32_t magnitude = static_cast<uint32_t>(offset < 0 ? -offset : offset);
            headerAppend_f(entry, " %c%d%d", offset < 0 ? '-' : '+', magnitude / 3600, 2, magnitude / 60 % 60, 2);
        }
        headerAppend_f(entry, "\r\n");
    }
    headerAppend_f(entry, "\r\n");
}

// The session that gets the debug lines has ended: debugging stops.
void debugRelease_f(uint32_t tty)
{
    if (mailConfig_g.debug == 0 || mailConfig_g.debugTty != tty)
        return;
    mailConfig_g.debug = 0;
    mailConfig_g.debugTty = 0;
}

void timerExpiry_f(uintptr_t)
{
    mailDebug("\r\nMAIL - mail timer event");
    mailConfig_g.errorLogged = 0;
    for (mailEntryT *entry = mailEntryFirst(); entry != nullptr;) {
        mailEntryT *next = mailEntryNext(entry);
        mailDebug("\r\nMAIL - mail %x timer timevalue %x", entry->id, 4, entry->countdown, 4);
        if (entry->countdown != 0 && --entry->countdown == 0)
            mailProcess(entry);
        entry = next;
    }
    if (mailConfig_g.queuedCount != 0)
        utlTimerStart(&mailConfig_g.timer);
}

// Dotted IPv4 of exactly the text.
bool dottedParse_f(const char *text, size_t length, uint32_t *address)
{
    uint32_t value = 0;
    uint32_t parts = 0;
    size_t at = 0;
    while (parts < 4) {
        uint32_t part = 0;
        size_t digits = 0;
        while (at < length && text[at] >= '0' && text[at] <= '9' && digits < 3) {
            part = part * 10 + static_cast<uint32_t>(text[at++] - '0');
            ++digits;
        }
        if (digits == 0 || part > 255)
            return false;
        value = value << 8 | part;
        if (++parts < 4 && (at >= length || text[at++] != '.'))
            return false;
    }
    *address = value;
    return at == length;
}

}  // namespace

mailEntryT *mailEntryValid(void *entry)
{
    auto *mail = static_cast<mailEntryT *>(entry);
    return mail != nullptr && tagged_f(mail) ? mail : nullptr;
}

mailEntryT *mailEntryFirst()
{
    utlQueueT *first = mailConfig_g.queue.next;
    return first == &mailConfig_g.queue || first == nullptr ? nullptr : reinterpret_cast<mailEntryT *>(first);
}

mailEntryT *mailEntryNext(const mailEntryT *entry)
{
    utlQueueT *next = entry->link.next;
    return next == &mailConfig_g.queue ? nullptr : reinterpret_cast<mailEntryT *>(next);
}

void mailDebug(const char *format, ...)
{
    if (mailConfig_g.debug == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(mailConfig_g.debugTty, format, arguments);
    va_end(arguments);
}

void mailLog(uint32_t subtype, uint32_t severity, const char *format, ...)
{
    char text[LOG_TEXT_f];
    va_list arguments;
    va_start(arguments, format);
    utlSnprintV(text, sizeof text, format, arguments);
    va_end(arguments);
    logMessageGenerate(SOURCE_f, __LINE__, MAIL_MODULE_ID, MAIL_LOG_TYPE, subtype, severity, REFERENCE_f, 0, 0, "%s",
                       text);
}

uint32_t mailBracketAddress(const char *to)
{
    const char *open = std::strchr(to, '[');
    const char *close = std::strchr(to, ']');
    if (open == nullptr || close == nullptr || close < open)
        return 0;
    const size_t length = static_cast<size_t>(close - open - 1);
    uint32_t address = 0;
    if (length < 8 || length > 16 || !dottedParse_f(open + 1, length, &address))
        return 0;
    return address;
}

void mailModuleInit()
{
    mailConfig_g = mailConfigT{};
    mailConfig_g.nextId = 1;
    utlQueueInitNoLock(&mailConfig_g.queue);
    utlTimerInit(&mailConfig_g.timer, MAIL_TICK_QUEUE, timerExpiry_f, 0);
    utlTimerTimeoutSet(&mailConfig_g.timer, MAIL_TIMER_TICKS);
    shellDebugModuleRegister(MAIL_MODULE_ID, nullptr, mailDebugShow, "DIS MAIL DEB");
    ttyDebugReleaseRegister(debugRelease_f);
    mailMessagesInstall();
}

namespace {

// Checks and queues a mail, or with an ETRN domain an ETRN request.
uint32_t submit_f(const char *to, uint32_t serverAddress, const char *subject, const char *fileName,
                  switchPktT *bodyBuffers, const char *message, const char *etrnDomain)
{
    const auto refuse = [bodyBuffers] {
        if (bodyBuffers != nullptr)
            monoAppBufferChainFree(bodyBuffers);
        return 0u;
    };
    if (to == nullptr || to[0] == '\0' || std::strlen(to) > MAIL_ADDRESS_MAX ||
        bodyCount_f(fileName, bodyBuffers, message) != 1) {
        submitError_f(bodyBuffers, "\r\nMAIL - invalid input to mailer", "Mail error - %s",
                      to == nullptr || to[0] == '\0' ? "bad to field" : "bad combination of parameters");
        return refuse();
    }
    if (bodyBuffers != nullptr && !chainInside_f(bodyBuffers)) {
        submitError_f(bodyBuffers, "\r\nMAIL - invalid input to mailer", "Mail error - %s", "bad combination of parameters");
        return refuse();
    }
    if (recording_f) {
        record_f(to, serverAddress, subject, fileName, bodyBuffers, message);
        refuse();
        return 1;
    }
    if (serverAddress == 0)
        serverAddress = mailBracketAddress(to);
    if (serverAddress == 0)
        serverAddress = mailConfig_g.smtpServer;
    if (mailConfig_g.hostName[0] == '\0' || (serverAddress == 0 && ipgDnsServerGet() == 0)) {
        submitError_f(bodyBuffers, "\r\nMAIL - mail hostname or name server not set", "Mail error - %s",
                      mailConfig_g.hostName[0] == '\0' ? "mail hostname not set"
                                                        : "bad ip address or name server not set");
        return refuse();
    }
    if (fileName != nullptr && (std::strlen(fileName) > MAIL_FILENAME_MAX || !textFile_f(fileName))) {
        mailDebug("\r\nMAIL - filename is not valid or file is not text");
        return refuse();
    }
    if (message != nullptr && std::strlen(message) > MAIL_MESSAGE_MAX) {
        submitError_f(bodyBuffers, "\r\nMAIL - invalid input to mailer", "Mail error - %s", "bad combination of parameters");
        return refuse();
    }
    if (mailConfig_g.queuedCount >= MAIL_QUEUE_MAX) {
        submitError_f(bodyBuffers, "\r\nMAIL - mail queue is full", "Mail error - queue length exceeded, to %s", to);
        return refuse();
    }
    auto *entry = static_cast<mailEntryT *>(monoAppBufferTryGet());
    if (entry == nullptr)
        return refuse();
    *entry = mailEntryT{};
    const char *open = to[0] == '<' ? std::strchr(to, '>') : nullptr;
    if (open != nullptr)
        copy_f(entry->to, to + 1, static_cast<size_t>(open - to));
    else
        copy_f(entry->to, to, sizeof entry->to);
    if (subject != nullptr)
        copy_f(entry->subject, subject, sizeof entry->subject);
    std::memcpy(entry->tag, TAG_f, sizeof TAG_f);
    entry->state = MAIL_STATE_INITIAL;
    entry->id = mailConfig_g.nextId;
    mailConfig_g.nextId = static_cast<uint16_t>(mailConfig_g.nextId == 65535 ? 1 : mailConfig_g.nextId + 1);
    entry->serverAddress = serverAddress;
    entry->lineStart = 1;
    if (fileName != nullptr) {
        copy_f(entry->fileName, fileName, sizeof entry->fileName);
        entry->contentKind = MAIL_CONTENT_FILE;
    } else if (bodyBuffers != nullptr) {
        entry->bodyBuffers = bodyBuffers;
        entry->currentBuffer = bodyBuffers;
        entry->contentKind = MAIL_CONTENT_BUFFERS;
    } else {
        copy_f(entry->message, message, sizeof entry->message);
        entry->contentKind = MAIL_CONTENT_MESSAGE;
    }
    rtcTimeGet(&entry->submitted);
    if (etrnDomain != nullptr) {
        entry->etrn = 1;
        utlSnprint(entry->header, sizeof entry->header, "ETRN %s\r\n", etrnDomain);
    } else {
        headerBuild_f(entry);
    }
    const bool first = mailConfig_g.queuedCount == 0;
    utlQueueAppend(&mailConfig_g.queue, &entry->link);
    if (first)
        utlTimerStart(&mailConfig_g.timer);
    if (entry->contentKind != MAIL_CONTENT_BUFFERS)
        mailLog(MAIL_LOG_SUB, 1, "Mail %x to %s submitted", entry->id, 4, entry->to);
    ++mailConfig_g.queuedCount;
    mailProcess(entry);
    return 1;
}

}  // namespace

void mailHandOverRecordSet(bool on)
{
    recording_f = on;
    handedOver_f.clear();
}

std::vector<mailHandedOverT> mailHandedOverTake()
{
    std::vector<mailHandedOverT> taken;
    taken.swap(handedOver_f);
    return taken;
}

uint32_t mailSubmit(const char *to, uint32_t serverAddress, const char *subject, const char *fileName,
                    switchPktT *bodyBuffers, const char *message)
{
    return submit_f(to, serverAddress, subject, fileName, bodyBuffers, message, nullptr);
}

uint32_t mailEtrnSubmit(const char *to, uint32_t serverAddress, const char *domain)
{
    if (domain == nullptr || domain[0] == '\0' || std::strlen(domain) > MAIL_ETRN_MAX)
        return 0;
    return submit_f(to, serverAddress, nullptr, nullptr, nullptr, "", domain);
}

namespace {

void dnsDone_f(const ipDnsResultT *result);

// Starts the look-up of the type for the recipient's domain; the entry's id
// finds it again when the answer comes.
uint32_t lookUp_f(mailEntryT *entry, uint16_t queryType)
{
    ipDnsRequestT request{};
    request.handle = entry->id;
    request.module = MAIL_MODULE_ID;
    request.callback = dnsDone_f;
    request.kind = IP_DNS_KIND_NAME;
    request.queryType = queryType;
    request.name = std::strchr(entry->to, '@') + 1;
    return ipDnsResolve(&request);
}

void unresolved_f(mailEntryT *entry)
{
    mailDebug("\r\nMAIL - DNS problem, unable to resolve destination");
    if (entry->contentKind != MAIL_CONTENT_BUFFERS)
        mailLog(MAIL_LOG_ERROR, 4, "Mail error - %x unable to resolve %s", entry->id, 4, entry->to);
    mailDelete(entry);
}

mailEntryT *entryById_f(uint32_t id)
{
    for (mailEntryT *entry = mailEntryFirst(); entry != nullptr; entry = mailEntryNext(entry)) {
        if (entry->id == id)
            return entry;
    }
    return nullptr;
}

// The look-up's answer: the server found connects; no MX answer tries the
// domain's A record, no A answer ends the mail.
void dnsDone_f(const ipDnsResultT *result)
{
    mailEntryT *entry = entryById_f(result->handle);
    if (entry == nullptr || std::memcmp(entry->tag, "MAIL", 4) != 0 ||
        (entry->state != MAIL_STATE_GET_MX && entry->state != MAIL_STATE_GET_IP)) {
        mailDebug("\r\nMAIL - DNS problem, no mail waits for answer %x", result->handle, 4);
        return;
    }
    if (result->status == IP_DNS_STATUS_IPV4_OK && result->ipv4 != 0) {
        entry->serverAddress = result->ipv4;
        mailProcess(entry);
        return;
    }
    if (entry->state == MAIL_STATE_GET_MX) {
        entry->state = MAIL_STATE_GET_IP;
        if (lookUp_f(entry, IP_DNS_TYPE_A) != 0)
            return;
    }
    unresolved_f(entry);
}

}  // namespace

void mailProcess(mailEntryT *entry)
{
    switch (entry->state) {
    case MAIL_STATE_INITIAL:
        entry->state = MAIL_STATE_GET_MX;
        if (entry->serverAddress == 0) {
            if (std::strchr(entry->to, '@') == nullptr) {
                mailDebug("\r\nMAIL - invalid TO format");
                mailDelete(entry);
                return;
            }
            if (lookUp_f(entry, IP_DNS_TYPE_MX) == 0) {
                mailDebug("\r\nMAIL - DNS problem, request rejected");
                mailDelete(entry);
            }
            return;
        }
        [[fallthrough]];
    case MAIL_STATE_GET_MX:
    case MAIL_STATE_GET_IP:
    case MAIL_STATE_CONNECT: {
        if (entry->serverAddress == 0) {
            mailDelete(entry);
            return;
        }
        if (entry->contentKind == MAIL_CONTENT_FILE && entry->file == nullptr &&
            fileOpen(entry->fileName, FILE_OPEN_READ_TEXT, &entry->file, MAIL_MODULE_ID) != FILE_OK) {
            entry->file = nullptr;
            mailDelete(entry);
            return;
        }
        uint32_t local = 0;
        uint32_t remote = entry->serverAddress;
        entry->tcb = TCP_Open(0, &local, MAIL_SMTP_PORT, &remote, MAIL_TCP_WINDOW, MAIL_MODULE_ID, mailTcpReceive,
                              mailTcpTransmitReady, mailTcpStateChange, entry, 0);
        if (entry->tcb == nullptr) {
            mailDebug("\r\nMAIL %x TCB open failure, ending session", entry->id, 4);
            mailDelete(entry);
            return;
        }
        entry->state = MAIL_STATE_CONNECT;
        entry->transmitReadySeen = 0;
        return;
    }
    default:
        mailDebug("\r\nMAIL %x invalid mail state, ending session", entry->id, 4);
        mailDelete(entry);
        return;
    }
}

void mailDelete(mailEntryT *entry)
{
    --mailConfig_g.queuedCount;
    utlQueueRemove(&entry->link);
    std::memset(entry->tag, 0, sizeof entry->tag);
    ipDnsCancel(MAIL_MODULE_ID, entry->id);
    if (entry->bodyBuffers != nullptr)
        monoAppBufferChainFree(entry->bodyBuffers);
    if (entry->rxBuffer != nullptr)
        monoAppBufferFree(entry->rxBuffer);
    mailDebug("\r\nMAIL %x deleted\r\n", entry->id, 4);
    if (entry->file != nullptr)
        fileClose(entry->file);
    // The connection finishes its close without the entry: detached, its
    // later state changes reach nobody. Detaching closes it in the states
    // before the peer's FIN; after that the close is asked for here.
    if (tcpTcbT *tcb = entry->tcb) {
        const bool peerClosed = tcb->tcpConnState == TCP_STATE_CLOSE_WAIT;
        TCP_Detatch(tcb);
        if (peerClosed)
            TCP_Close(tcb);
    }
    monoAppBufferFree(entry);
    if (mailConfig_g.queuedCount == 0)
        utlTimerStop(&mailConfig_g.timer);
}
