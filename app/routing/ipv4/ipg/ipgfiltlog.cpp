// The log record of a matched traffic filter entry: one line naming the
// filter, the entry, the result, the addresses and the protocol's fields,
// and for dumping entries the first data bytes in hexadecimal.
#include "ipg.h"
#include "ipgfilt.h"
#include "ipgfiltint.h"
#include "log.h"
#include "utlsprint.h"

namespace {

constexpr uint32_t LOG_TYPE_f = 23;
constexpr uint32_t LOG_SUBTYPE_PASS_f = 1;
constexpr uint32_t LOG_SUBTYPE_FAIL_f = 2;
constexpr uint32_t LOG_SUBTYPE_DUMP_f = 3;
constexpr uint32_t LOG_SEVERITY_f = 3;
constexpr uint32_t DUMP_DEFAULT_f = 32;
constexpr uint32_t DUMP_LINE_BYTES_f = 20;

void Describe(char *text, uint32_t size, const ipFilterFieldsT *fields)
{
    switch (fields->protocol) {
    case 1:
        utlSnprint(text, size, "ICMP %u/%u %u:%u", fields->icmpType, fields->icmpCode, fields->size,
                   fields->dataLength);
        break;
    case 6:
        utlSnprint(text, size, "TCP %u>%u %s %u:%u", fields->sourcePort, fields->destinationPort,
                   ipFilterSessionName(fields->session), fields->size, fields->dataLength);
        break;
    case 17:
        utlSnprint(text, size, "UDP %u>%u %u:%u", fields->sourcePort, fields->destinationPort, fields->size,
                   fields->dataLength);
        break;
    case 8:
        utlSnprint(text, size, "EGP %u:%u", fields->size, fields->dataLength);
        break;
    case 89:
        utlSnprint(text, size, "OSPF %u:%u", fields->size, fields->dataLength);
        break;
    default:
        utlSnprint(text, size, "#%u %u:%u", fields->protocol, fields->size, fields->dataLength);
        break;
    }
}

// Bytes to dump for a logging value: 32 for "Dump", the value itself from
// 4 upwards, none for the header-only values; never past the data.
uint32_t DumpLength(uint16_t logging, uint32_t available)
{
    uint32_t wanted = 0;
    if (logging == IP_FILTER_LOG_DUMP)
        wanted = DUMP_DEFAULT_f;
    else if (logging >= 4)
        wanted = logging;
    return wanted < available ? wanted : available;
}

void Dump(const uint8_t *data, uint32_t length)
{
    static constexpr char HEX_f[] = "0123456789ABCDEF";
    for (uint32_t start = 0; start < length; start += DUMP_LINE_BYTES_f) {
        char line[DUMP_LINE_BYTES_f * 3 + 8];
        uint32_t at = 0;
        for (uint32_t i = start; i < length && i < start + DUMP_LINE_BYTES_f; ++i) {
            line[at++] = HEX_f[data[i] >> 4];
            line[at++] = HEX_f[data[i] & 0x0F];
            if ((i - start) % 4 == 3)
                line[at++] = ' ';
        }
        line[at] = '\0';
        logMessageGenerate(IP_FILTER_LOG_SOURCE, __LINE__, IP_MODULE_ID, LOG_TYPE_f, LOG_SUBTYPE_DUMP_f,
                           LOG_SEVERITY_f, nullptr, 0, 0, "%s", line);
    }
}

}  // namespace

void ipFilterLog(uint32_t filter, const ipFilterEntryT *entry, const ipFilterFieldsT *fields, uint32_t pass)
{
    char description[64];
    Describe(description, sizeof description, fields);
    logMessageGenerate(IP_FILTER_LOG_SOURCE, __LINE__, IP_MODULE_ID, LOG_TYPE_f,
                       pass != 0 ? LOG_SUBTYPE_PASS_f : LOG_SUBTYPE_FAIL_f, LOG_SEVERITY_f, nullptr, 0, 0,
                       "%u/%u %s %I>%I %s", filter, entry->number, pass != 0 ? "Pass" : "Fail", fields->source, 0u,
                       fields->destination, 0u, description);
    if (fields->data != nullptr)
        Dump(fields->data, DumpLength(entry->logging, fields->dataLength));
}
