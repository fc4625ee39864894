// The mailer's hand-over: a submitted mail is checked, its body read out of
// its buffers (each read kept inside its own pool buffer), the buffers
// given back, and the mail recorded in the order handed over.
#include <cstring>

#include "mail.h"
#include "mono.h"

namespace {

std::vector<mailHandedOverT> handedOver_f;

bool addressValid_f(const char *to)
{
    return to != nullptr && to[0] != '\0' && std::strlen(to) <= MAIL_ADDRESS_MAX;
}

uint32_t bodyCount_f(const char *fileName, const switchPktT *bodyBuffers, const char *message)
{
    return (fileName != nullptr ? 1 : 0) + (bodyBuffers != nullptr ? 1 : 0) +
           (message != nullptr ? 1 : 0);
}

// The text of one buffer when it lies inside that pool buffer.
bool bufferTextInside_f(const switchPktT *buffer)
{
    if (buffer->length == 0)
        return true;
    const auto *start = reinterpret_cast<const uint8_t *>(buffer);
    return buffer->data >= start && monoAppBufferOf(buffer->data) == buffer &&
           monoAppBufferOf(buffer->data + buffer->length - 1) == buffer;
}

// The chain's text in order; FALSE when a buffer's text strays outside it.
bool chainText_f(const switchPktT *chain, std::string *text)
{
    for (const switchPktT *buffer = chain; buffer != nullptr; buffer = buffer->nextBuffer) {
        if (!bufferTextInside_f(buffer))
            return false;
        text->append(reinterpret_cast<const char *>(buffer->data), buffer->length);
    }
    return true;
}

std::string subjectOf_f(const char *subject)
{
    if (subject == nullptr)
        return {};
    return std::string(subject, strnlen(subject, MAIL_SUBJECT_MAX));
}

}  // namespace

uint32_t mailSubmit(const char *to, uint32_t serverAddress, const char *subject,
                    const char *fileName, switchPktT *bodyBuffers, const char *message)
{
    mailHandedOverT mail{};
    bool accepted = addressValid_f(to) && bodyCount_f(fileName, bodyBuffers, message) == 1;
    if (accepted && bodyBuffers != nullptr) {
        mail.content = MAIL_CONTENT_BUFFERS;
        accepted = chainText_f(bodyBuffers, &mail.body);
    } else if (accepted) {
        mail.content = fileName != nullptr ? MAIL_CONTENT_FILE : MAIL_CONTENT_MESSAGE;
        mail.body = fileName != nullptr ? fileName : message;
    }
    if (bodyBuffers != nullptr)
        monoAppBufferChainFree(bodyBuffers);
    if (!accepted)
        return 0;
    mail.to = to;
    mail.serverAddress = serverAddress;
    mail.subject = subjectOf_f(subject);
    handedOver_f.push_back(std::move(mail));
    return 1;
}

std::vector<mailHandedOverT> mailHandedOverTake()
{
    std::vector<mailHandedOverT> taken;
    taken.swap(handedOver_f);
    return taken;
}
