// The OID helpers every MIB handler and trap sender uses: set, append,
// compare and convert sub-identifier arrays, and the DisplayString check.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "snmp_oid.h"

namespace {

constexpr uint32_t RESULT_OK = 0;
constexpr uint32_t RESULT_BAD_CHARACTER = 3;
constexpr uint32_t RESULT_BAD_ARGUMENTS = 5;

// Printable characters of a text index: ASCII without space and DEL.
constexpr uint32_t TEXT_INDEX_LOWEST = 33;
constexpr uint32_t TEXT_INDEX_HIGHEST = 126;

// A sub-identifier's text: a separator, at most 10 digits and the NUL.
constexpr size_t SUBID_TEXT_MAX = 12;

constexpr uint8_t CHAR_NUL = 0;
constexpr uint8_t CHAR_BEL = 7;
constexpr uint8_t CHAR_CR = 13;
constexpr uint8_t CHAR_LF = 10;
constexpr uint8_t CHAR_PRINTABLE_LOWEST = 32;
constexpr uint8_t CHAR_PRINTABLE_HIGHEST = 126;

// An IPv4 address as an index: four sub-identifiers of one octet each.
constexpr uint32_t ADDRESS_OCTETS = 4;
constexpr uint32_t OCTET_MAX = 255;

// NUL, BEL, BS, HT, LF, VT, FF, CR and the printable characters.
bool isNvtAscii_f(uint8_t c)
{
    return c == CHAR_NUL || (c >= CHAR_BEL && c <= CHAR_CR) ||
           (c >= CHAR_PRINTABLE_LOWEST && c <= CHAR_PRINTABLE_HIGHEST);
}

}  // namespace

void snmpOidSet(snmpOidT *record, const uint32_t *subIds, uint32_t n)
{
    if (record == nullptr || n > SNMP_OID_MAX || (subIds == nullptr && n != 0))
        return;
    if (n != 0)
        std::memcpy(record->subIds, subIds, n * sizeof(uint32_t));
    record->count = n;
}

void snmpOidAppend(snmpOidT *record, const uint32_t *subIds, uint32_t n)
{
    if (record == nullptr || record->count > SNMP_OID_MAX || n > SNMP_OID_MAX - record->count ||
        (subIds == nullptr && n != 0))
        return;
    if (n != 0)
        std::memcpy(record->subIds + record->count, subIds, n * sizeof(uint32_t));
    record->count += n;
}

void snmpOidAppendBytes(snmpOidT *record, const uint8_t *bytes, uint32_t n)
{
    if (record == nullptr || record->count > SNMP_OID_MAX || n > SNMP_OID_MAX - record->count ||
        (bytes == nullptr && n != 0))
        return;
    for (uint32_t i = 0; i < n; ++i)
        record->subIds[record->count + i] = bytes[i];
    record->count += n;
}

uint64_t snmpOidAddressIndexNext(const uint32_t *index, uint32_t count)
{
    uint64_t address = 0;
    for (uint32_t i = 0; i < ADDRESS_OCTETS; ++i) {
        if (i == count)
            return address << (8 * (ADDRESS_OCTETS - i));
        if (index[i] > OCTET_MAX)
            return (address + 1) << (8 * (ADDRESS_OCTETS - i));
        address = address << 8 | index[i];
    }
    return address + 1;
}

uint32_t snmpOidEqual(const snmpOidT *record, const uint32_t *subIds, uint32_t n)
{
    if (record == nullptr || record->count != n || n > SNMP_OID_MAX)
        return 0;
    if (n == 0)
        return 1;
    if (subIds == nullptr)
        return 0;
    return std::memcmp(record->subIds, subIds, n * sizeof(uint32_t)) == 0 ? 1 : 0;
}

uint32_t snmpOidCompare(const uint32_t *a, uint32_t aCount, const uint32_t *b, uint32_t bCount)
{
    const uint32_t common = aCount < bCount ? aCount : bCount;
    for (uint32_t i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? SNMP_OID_SMALLER : SNMP_OID_LARGER;
    }
    if (aCount == bCount)
        return SNMP_OID_EQUAL;
    return aCount < bCount ? SNMP_OID_SMALLER : SNMP_OID_LARGER;
}

uint32_t snmpOidTrapEnterpriseGet(const snmpOidT *trap, snmpOidT *out)
{
    if (trap == nullptr || out == nullptr || trap->count == 0 || trap->count > SNMP_OID_MAX ||
        trap->subIds[trap->count - 1] != 0)
        return 0;
    snmpOidSet(out, trap->subIds, trap->count - 1);
    return 1;
}

void snmpOidFromBytes(uint32_t *subIds, const uint8_t *bytes, uint32_t n)
{
    if (subIds == nullptr || bytes == nullptr || n > SNMP_OID_MAX)
        return;
    for (uint32_t i = 0; i < n; ++i)
        subIds[i] = bytes[i];
}

void snmpOidToBytes(const uint32_t *subIds, uint32_t n, uint8_t *bytes)
{
    if (subIds == nullptr || bytes == nullptr || n > SNMP_OID_MAX)
        return;
    for (uint32_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(subIds[i]);
}

uint32_t snmpOidToString(const uint32_t *subIds, uint32_t n, char *text)
{
    if (subIds == nullptr || text == nullptr || n > SNMP_OID_MAX)
        return RESULT_BAD_ARGUMENTS;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t octet = subIds[i] & 0xff;
        if (octet < TEXT_INDEX_LOWEST || octet > TEXT_INDEX_HIGHEST) {
            text[0] = '\0';
            return RESULT_BAD_CHARACTER;
        }
        text[i] = static_cast<char>(octet);
    }
    text[n] = '\0';
    return RESULT_OK;
}

uint32_t snmpOidFormat(const uint32_t *subIds, uint32_t n, char *text)
{
    if (subIds == nullptr || text == nullptr || n > SNMP_OID_MAX)
        return RESULT_BAD_ARGUMENTS;
    char *at = text;
    *at = '\0';
    for (uint32_t i = 0; i < n; ++i) {
        at += std::snprintf(at, SUBID_TEXT_MAX, i == 0 ? "%u" : ".%u", subIds[i]);
    }
    return RESULT_OK;
}

uint32_t snmpDisplayStringCheck(const uint8_t *text, uint32_t n)
{
    if (text == nullptr && n != 0)
        return 0;
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t c = text[i];
        if (!isNvtAscii_f(c))
            return 0;
        if (c == CHAR_CR && (i + 1 == n || (text[i + 1] != CHAR_LF && text[i + 1] != CHAR_NUL)))
            return 0;
    }
    return 1;
}
