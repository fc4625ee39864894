// Domain names in DNS messages: decoding with compression pointers (each
// bounded by the message, the pointer limit and the number of pointers
// chained straight to one another), stepping over a name in place, and
// writing a dotted text as labels.
#include <cstring>

#include "ipgnamint.h"

namespace {

constexpr uint8_t POINTER_BITS_f = 0xC0;

bool isPointer_f(uint8_t octet) { return (octet & POINTER_BITS_f) == POINTER_BITS_f; }

// Length bytes 0x40 to 0xBF are label types no name of ours carries.
bool isLabel_f(uint8_t octet) { return (octet & POINTER_BITS_f) == 0; }

}  // namespace

uint32_t ipgDnsNameDecode(const uint8_t *message, uint32_t length, uint32_t position, char *output, uint32_t size)
{
    if (size < 2)
        return 0;
    output[0] = '\0';
    // Fewer than size - 1 characters before each one is copied and after
    // each label: the decoded name keeps at most size - 2 of them.
    const uint32_t limit = size - 1;
    uint32_t written = 0;
    uint32_t steps = 0;
    bool afterPointer = false;
    uint32_t at = position;
    for (;;) {
        if (at >= length)
            return 0;
        const uint8_t octet = message[at];
        if (isPointer_f(octet)) {
            if (at + 1 >= length)
                return 0;
            if (afterPointer && ++steps > IP_DNS_POINTER_STEPS_MAX)
                return 0;
            const uint32_t target = static_cast<uint32_t>(octet & ~POINTER_BITS_f) << 8 | message[at + 1];
            if (target >= length || target >= IP_DNS_POINTER_LIMIT)
                return 0;
            at = target;
            afterPointer = true;
            continue;
        }
        afterPointer = false;
        if (!isLabel_f(octet))
            return 0;
        if (octet == 0) {
            output[written] = '\0';
            return 1;
        }
        // The label and the length byte after it lie inside the message.
        if (at + 1 + octet >= length)
            return 0;
        if (written != 0)
            output[written++] = '.';
        for (uint32_t i = 1; i <= octet; ++i) {
            if (written >= limit)
                return 0;
            output[written++] = static_cast<char>(message[at + i]);
        }
        if (written >= limit)
            return 0;
        at += 1 + octet;
    }
}

uint32_t ipgDnsNameSkip(const uint8_t *message, uint32_t length, uint32_t position, uint32_t *next)
{
    uint32_t at = position;
    for (;;) {
        if (at >= length)
            return 0;
        const uint8_t octet = message[at];
        if (isPointer_f(octet)) {
            if (at + 1 >= length)
                return 0;
            *next = at + 2;
            return 1;
        }
        if (!isLabel_f(octet))
            return 0;
        if (octet == 0) {
            *next = at + 1;
            return 1;
        }
        at += 1 + octet;
    }
}

uint32_t ipgDnsNameEncode(const char *text, uint8_t *output, uint32_t size)
{
    uint32_t at = 0;
    // The empty text and a lone "." are the root: its zero byte only.
    const char *label = text[0] == '.' && text[1] == '\0' ? text + 1 : text;
    while (*label != '\0') {
        const char *dot = std::strchr(label, '.');
        const size_t labelLength = dot != nullptr ? static_cast<size_t>(dot - label) : std::strlen(label);
        // An empty label ("a..b", ".a") or one longer than a length byte
        // may say would change the name the server reads.
        if (labelLength == 0 || labelLength > IP_DNS_LABEL_MAX)
            return 0;
        if (at + 1 + labelLength + 1 > size)
            return 0;
        output[at++] = static_cast<uint8_t>(labelLength);
        std::memcpy(output + at, label, labelLength);
        at += static_cast<uint32_t>(labelLength);
        if (dot == nullptr)
            break;
        // One "." at the end is the root's: the name ends here.
        label = dot + 1;
    }
    if (at + 1 > size)
        return 0;
    output[at++] = 0;
    return at;
}
