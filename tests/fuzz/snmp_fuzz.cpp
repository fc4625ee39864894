// The SNMP agent's decoders and request pipeline on any input. The first
// byte chooses what the rest goes to: one of the single-element decoders
// (an accepted value must encode again and decode back to itself), or one
// datagram handed to the agent's receive callback and served through its
// stages (header, community, PDU, processing) against a small MIB, from the
// community "public" (bit 0x10 of the first byte: with write access). Every
// answer must be a well-formed message within a pool buffer, and every
// binding and buffer taken must be back afterwards. SNMPv3 messages arrive
// either as they are (discovery, reports and every check before the
// digest) or built by the harness around a scopedPDU from the input,
// signed and encrypted with the keys of one of three users, so that the
// decoders behind authentication and decryption see any input too.
// The RMON tables are registered too: their SETs run the row-creation
// protocol on fuzzed indexes and values, and no pending row may outlive
// its request.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mono.h"
#include "rmon_int.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_community.h"
#include "snmp_fuzz_tables.h"
#include "snmp_message.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "snmp_stats.h"
#include "encodes.h"
#include "snmp_ber.h"
#include "snmp_engine.h"
#include "snmp_usm_crypto.h"
#include "snmp_usm_keys.h"
#include "snmp_v3tab_user.h"
#include "sys.h"

namespace {

constexpr uint8_t WRITE_FLAG = 0x10;
// Octets of the IPv4 and UDP headers in front of a datagram's data, and the
// longest data handed over (beyond the agent's limit, to reach its drop).
constexpr size_t HEADERS = 28;
constexpr size_t DATA_MAX = 1480;
// Service passes one request needs at most.
constexpr int PASSES = 8;

enum modeT : uint8_t {
    MODE_VALUE,
    MODE_HEADER,
    MODE_INTEGER,
    MODE_COUNTER64,
    MODE_OCTETS,
    MODE_OID,
    MODE_NULL_AND_LENGTH,
    MODE_MESSAGE,
    MODE_V3_SIGNED,
    MODES,
};

uint32_t readOnly_f = 42;
uint32_t writable_f = 7;
constexpr uint32_t ROWS = 5;
constexpr uint8_t ROW_TEXT[] = "row";

uint32_t writableSet(const snmpMibObjectT *descriptor, snmpVarBindT *, const snmpValueT *value,
                     uint32_t phase)
{
    if (value->type != SNMP_TYPE_INTEGER)
        return SNMP_ERR_WRONG_TYPE;
    if (phase == SNMP_SET_COMMIT)
        *static_cast<uint32_t *>(descriptor->data) = value->u.unsigned32;
    return SNMP_ERR_NONE;
}

// Rows 1..5 of a string column.
uint32_t rowsHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t,
                     uint32_t mode, snmpValueT *value)
{
    const uint32_t length = descriptor->oidLength;
    const bool below = binding->name.count > length &&
                       snmpOidCompare(binding->name.subIds, length, descriptor->oid, length) ==
                           SNMP_OID_EQUAL;
    uint32_t row = 0;
    if (mode == SNMP_MODE_EXACT) {
        if (!below || binding->name.count != length + 1)
            return SNMP_HANDLER_NO_INSTANCE;
        row = binding->name.subIds[length];
        if (row < 1 || row > ROWS)
            return SNMP_HANDLER_NO_INSTANCE;
    } else {
        row = mode == SNMP_MODE_FIRST || !below ? 1 : binding->name.subIds[length] + 1;
        if (row < 1 || row > ROWS)
            return SNMP_HANDLER_END;
        snmpOidSet(&binding->name, descriptor->oid, length);
        snmpOidAppend(&binding->name, &row, 1);
    }
    value->type = SNMP_TYPE_OCTET_STRING;
    value->u.string = {ROW_TEXT, sizeof ROW_TEXT - 1};
    return SNMP_HANDLER_OK;
}

snmpMibObjectT object(std::initializer_list<uint32_t> oid, uint8_t type, uint8_t access,
                      uint8_t column, void *data, snmpMibHandlerT handler,
                      snmpMibSetFunctionT setFunction)
{
    snmpMibObjectT descriptor{};
    for (uint32_t subId : oid)
        descriptor.oid[descriptor.oidLength++] = subId;
    descriptor.type = type;
    descriptor.access = access;
    descriptor.column = column;
    descriptor.data = data;
    descriptor.handler = handler;
    descriptor.setFunction = setFunction;
    return descriptor;
}

snmpMibObjectT node(std::initializer_list<uint32_t> oid)
{
    return object(oid, 0, SNMP_ACCESS_NONE, 0, nullptr, nullptr, nullptr);
}

// 1.3.6.1.2.1.1.1.0 read-only, .1.2.0 writable, .2.1.1 the rows.
const snmpMibObjectT MIB[] = {
    node({1}),
    node({1, 3}),
    node({1, 3, 6}),
    node({1, 3, 6, 1}),
    node({1, 3, 6, 1, 2}),
    node({1, 3, 6, 1, 2, 1}),
    node({1, 3, 6, 1, 2, 1, 1}),
    node({1, 3, 6, 1, 2, 1, 1, 1}),
    object({1, 3, 6, 1, 2, 1, 1, 1, 0}, SNMP_TYPE_TIMETICKS, SNMP_ACCESS_READ, 0, &readOnly_f,
           snmpScalarHandler, nullptr),
    node({1, 3, 6, 1, 2, 1, 1, 2}),
    object({1, 3, 6, 1, 2, 1, 1, 2, 0}, SNMP_TYPE_INTEGER, SNMP_ACCESS_READ_WRITE, 0, &writable_f,
           snmpScalarHandler, writableSet),
    node({1, 3, 6, 1, 2, 1, 2}),
    node({1, 3, 6, 1, 2, 1, 2, 1}),
    object({1, 3, 6, 1, 2, 1, 2, 1, 1}, SNMP_TYPE_OCTET_STRING, SNMP_ACCESS_READ, 1, nullptr,
           rowsHandler, nullptr),
    {},
};

std::vector<std::vector<uint8_t>> answers_f;

void capture(const snmpRequestT *, const uint8_t *data, uint32_t length)
{
    answers_f.emplace_back(data, data + length);
}

// The users the harness signs for: SHA with DES, MD5 alone, neither.
constexpr const char *USERS[] = {"fuzzsha", "fuzzmd5", "fuzznone"};

void usersMake()
{
    const uint32_t protocols[][2] = {{USM_AUTH_SHA, USM_PRIV_DES}, {USM_AUTH_MD5, USM_PRIV_NONE},
                                     {USM_AUTH_NONE, USM_PRIV_NONE}};
    for (size_t i = 0; i < std::size(USERS); ++i) {
        usmUserT *user = nullptr;
        if (usmUserCreate(USERS[i], static_cast<uint32_t>(std::strlen(USERS[i])), &user) != 0 ||
            usmUserAuthProtocolSet(user, protocols[i][0]) != 0 ||
            usmUserPrivProtocolSet(user, protocols[i][1]) != 0 ||
            (protocols[i][0] != USM_AUTH_NONE && usmUserAuthPasswordSet(user, "authpass12", 10) != 0) ||
            (protocols[i][1] != USM_PRIV_NONE && usmUserPrivPasswordSet(user, "privpass12", 10) != 0) ||
            usmUserStatusSet(user, SNMP_ROW_ACTIVE) != 0)
            std::abort();
    }
}

bool Start()
{
    if (!monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()))
        std::abort();
    sysUtilitiesInitialise();
    // Levels of an empty base: the pool never counts as short.
    monoAppBufferLevelsCompute(0);
    snmpInit();
    snmpWork_g = 0;
    snmpMibTreeCreate();
    if (snmpMibObjectsRegister(MIB) != SNMP_REGISTER_OK || snmpMibObjectsRegister(rmonMibObjects_g) != SNMP_REGISTER_OK)
        std::abort();
    rmonInit();
    snmpFuzzTablesRegister();
    snmpCommunityParamsT params{};
    snmpCommunityParamsInit(&params);
    std::strcpy(params.name, "public");
    params.open = 1;
    if (snmpCommunityCreate(&params) != 1)
        std::abort();
    snmpAgent_g.enabled = 1;
    snmpAnswerSenderSet(capture);
    const uint8_t engineId[] = {0x80, 0x00, 0x7E, 0xD9, 0x04, 'f', 'u', 'z', 'z'};
    if (snmpEngineIdSet(engineId, sizeof engineId) != 0)
        std::abort();
    usersMake();
    return true;
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// An accepted value encodes again and reads back the same.
void valueRoundTrip(const uint8_t *data, size_t size)
{
    snmpValueT value{};
    int32_t remaining = static_cast<int32_t>(size);
    if (snmpBerValueDecode(data, &remaining, &value) == nullptr)
        return;
    std::vector<uint8_t> buffer(size + 16);
    int32_t room = static_cast<int32_t>(buffer.size());
    uint8_t *end = buffer.data() + buffer.size();
    const uint8_t *start = snmpBerValueEncode(end, &room, &value);
    check(start != nullptr);
    snmpValueT back{};
    remaining = static_cast<int32_t>(end - start);
    check(snmpBerValueDecode(start, &remaining, &back) == end && remaining == 0);
    check(back.type == value.type);
    switch (value.type) {
    case SNMP_TYPE_OCTET_STRING:
    case SNMP_TYPE_OPAQUE:
        check(back.u.string.length == value.u.string.length &&
              std::memcmp(back.u.string.octets, value.u.string.octets, value.u.string.length) == 0);
        break;
    case SNMP_TYPE_OID:
        check(snmpOidEqual(&back.u.oid, value.u.oid.subIds, value.u.oid.count) == 1);
        break;
    case SNMP_TYPE_COUNTER64:
        check(back.u.counter64.high == value.u.counter64.high &&
              back.u.counter64.low == value.u.counter64.low);
        break;
    case SNMP_TYPE_NULL:
        break;
    case SNMP_TYPE_IP_ADDRESS:
        check(std::memcmp(back.u.address, value.u.address, 4) == 0);
        break;
    default:
        check(back.u.unsigned32 == value.u.unsigned32);
    }
}

// Every decoder keeps within the input it is given.
void elementDecode(uint8_t mode, const uint8_t *data, size_t size)
{
    int32_t remaining = static_cast<int32_t>(size);
    uint8_t tag = 0;
    const uint8_t *after = nullptr;
    switch (mode) {
    case MODE_HEADER:
        after = snmpBerHeaderDecode(data, &remaining, &tag);
        if (after != nullptr)
            check(after + remaining <= data + size);
        return;
    case MODE_INTEGER: {
        int32_t value = 0;
        after = snmpBerIntegerDecode(data, &remaining, &tag, &value, SNMP_BER_INTEGER_MAX);
        break;
    }
    case MODE_COUNTER64: {
        uint32_t high = 0;
        uint32_t low = 0;
        after = snmpBerCounter64Decode(data, &remaining, &tag, &high, &low,
                                       SNMP_BER_COUNTER64_MAX);
        break;
    }
    case MODE_OCTETS: {
        std::array<uint8_t, 64> buffer{};
        uint32_t length = buffer.size();
        after = snmpBerOctetsDecode(data, &remaining, &tag, buffer.data(), &length);
        if (after != nullptr)
            check(length <= buffer.size());
        break;
    }
    case MODE_OID: {
        std::array<uint32_t, SNMP_OID_MAX> subIds{};
        uint32_t count = subIds.size();
        after = snmpBerOidDecode(data, &remaining, &tag, subIds.data(), &count);
        if (after != nullptr)
            check(count >= 2 && count <= SNMP_OID_MAX && subIds[0] <= 2);
        break;
    }
    default: {
        after = snmpBerNullDecode(data, &remaining, &tag);
        uint32_t length = 0;
        int32_t rest = static_cast<int32_t>(size);
        const uint8_t *content = snmpBerLengthDecode(data, &rest, &length);
        if (content != nullptr)
            check(content <= data + size && rest >= 0);
        break;
    }
    }
    if (after != nullptr)
        check(after <= data + size && remaining >= 0 && after + remaining == data + size);
}

// The datagram as the IP module hands it to the receive callback.
void datagramReceive(const uint8_t *data, size_t size)
{
    std::array<uint8_t, HEADERS + DATA_MAX> packet{};
    size = std::min(size, DATA_MAX);
    const auto put16 = [&](size_t at, size_t value) {
        packet[at] = static_cast<uint8_t>(value >> 8);
        packet[at + 1] = static_cast<uint8_t>(value);
    };
    packet[0] = 0x45;
    put16(2, HEADERS + size);
    packet[9] = 17;
    put16(12, 0xC612);
    put16(14, 0x0002);
    put16(16, 0xC612);
    put16(18, 0x0001);
    put16(20, 40000);
    put16(22, 161);
    put16(24, 8 + size);
    std::memcpy(packet.data() + HEADERS, data, size);
    snmpUdpReceive(packet.data(), 0, 0, nullptr);
}

void messageProcess(bool write, const uint8_t *data, size_t size)
{
    answers_f.clear();
    snmpCommunityParamsT params{};
    snmpCommunityParamsInit(&params);
    std::strcpy(params.name, "public");
    params.access = write ? SNMP_COMMUNITY_ACCESS_WRITE : SNMP_COMMUNITY_ACCESS_READ;
    params.open = 1;
    snmpCommunityAttributesSet(&params);
    datagramReceive(data, size);
    for (int pass = 0; pass < PASSES && (snmpWork_g & SNMP_WORK_REQUEST) != 0; ++pass)
        snmpService();
    check((snmpWork_g & SNMP_WORK_REQUEST) == 0 && snmpRxQueueCountGet() == 0);
    check(answers_f.size() <= 1);
    for (const auto &answer : answers_f) {
        check(answer.size() <= SNMP_MESSAGE_MAX);
        int32_t remaining = static_cast<int32_t>(answer.size());
        uint8_t tag = 0;
        const uint8_t *content = snmpBerHeaderDecode(answer.data(), &remaining, &tag);
        check(content != nullptr && content + remaining == answer.data() + answer.size());
        int32_t version = -1;
        check(snmpBerIntegerDecode(content, &remaining, &tag, &version, SNMP_BER_INTEGER_MAX) != nullptr);
        if (version == SNMP_VERSION_3)
            continue;
        snmpTestAnswerT read{};
        check(snmpTestAnswerDecode(answer, &read));
        check(read.pduType == SNMP_BER_RESPONSE);
    }
}

// An SNMPv3 message around the input's scopedPDU: input octet 0 picks the
// user, 1 is msgFlags, 2 moves the time (in steps of 2 s either way), 3 ends
// the salt; the rest is the scopedPDU, encrypted (padded with zeros) when
// the flags ask for privacy and the user has it, and the whole message
// signed when they ask for authentication and the user has it.
void signedMessageProcess(const uint8_t *data, size_t size)
{
    if (size < 4)
        return;
    const usmUserT *user = usmUserFind(USERS[data[0] % std::size(USERS)],
                                       static_cast<uint32_t>(std::strlen(USERS[data[0] % std::size(USERS)])));
    const uint8_t flags = data[1];
    const int32_t offset = 2 * static_cast<int8_t>(data[2]);
    uint8_t salt[8] = {0, 0, 0, 1, 0, 0, 0, data[3]};
    data += 4;
    size = std::min<size_t>(size - 4, 1200);

    std::vector<uint8_t> buffer(2048);
    uint8_t *const end = buffer.data() + buffer.size() - 8;
    int32_t room = static_cast<int32_t>(end - buffer.data());
    uint8_t *at = end - size;
    std::memcpy(at, data, size);
    room -= static_cast<int32_t>(size);
    const bool priv = (flags & 0x02) != 0;
    const bool auth = (flags & 0x01) != 0;
    if (priv && user->privProtocol == USM_PRIV_DES) {
        const uint32_t padded = static_cast<uint32_t>((size + 7) / 8 * 8);
        std::memset(end, 0, padded - size);
        uint8_t iv[8];
        for (int i = 0; i < 8; ++i)
            iv[i] = salt[i] ^ user->privKey[8 + i];
        encoDesScheduleT schedule{};
        encoDesKeySchedule(user->privKey, &schedule, ENCO_DES_ENCRYPT);
        encoDesCbcEncrypt(&schedule, iv, at, padded);
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_OCTET_STRING, padded);
        room -= static_cast<int32_t>(padded - size);
    } else if (priv) {
        at = snmpBerHeaderEncode(at, &room, SNMP_BER_OCTET_STRING, static_cast<uint32_t>(size));
    }
    uint8_t *const paramsEnd = at;
    const uint8_t zeros[12] = {};
    const uint8_t *engineId = nullptr;
    uint32_t engineIdLength = 0;
    snmpEngineIdGet(&engineId, &engineIdLength);
    at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, salt, priv ? 8 : 0);
    uint8_t *const digestEnd = at;
    at = at != nullptr ? snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, zeros, auth ? 12 : 0) : nullptr;
    at = at != nullptr ? snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING,
                                             reinterpret_cast<const uint8_t *>(user->name),
                                             static_cast<uint32_t>(std::strlen(user->name)))
                       : nullptr;
    at = at != nullptr ? snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER,
                                              static_cast<uint32_t>(std::max<int64_t>(
                                                  0, int64_t{snmpEngineTimeGet()} + offset)))
                       : nullptr;
    at = at != nullptr ? snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, snmpEngineBootsGet()) : nullptr;
    at = at != nullptr ? snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, engineId, engineIdLength) : nullptr;
    at = at != nullptr ? snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(paramsEnd - at))
                       : nullptr;
    at = at != nullptr ? snmpBerHeaderEncode(at, &room, SNMP_BER_OCTET_STRING, static_cast<uint32_t>(paramsEnd - at))
                       : nullptr;
    uint8_t *const globalEnd = at;
    at = at != nullptr ? snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 3) : nullptr;
    at = at != nullptr ? snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, &flags, 1) : nullptr;
    at = at != nullptr ? snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 1472) : nullptr;
    at = at != nullptr ? snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 4242) : nullptr;
    at = at != nullptr ? snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(globalEnd - at))
                       : nullptr;
    at = at != nullptr ? snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, SNMP_VERSION_3) : nullptr;
    uint8_t *const messageEnd = priv && user->privProtocol == USM_PRIV_DES ? end + ((size + 7) / 8 * 8 - size) : end;
    at = at != nullptr ? snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(messageEnd - at))
                       : nullptr;
    if (at == nullptr)
        return;
    const auto length = static_cast<uint32_t>(messageEnd - at);
    if (auth && user->authProtocol != USM_AUTH_NONE)
        usmHmacCompute(at, length, digestEnd - 12, user->authKey, user->authKeyLength, user->authProtocol);
    messageProcess(false, at, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool started = Start();
    (void)started;
    if (size == 0)
        return 0;
    const uint32_t free = monoAppBufferFreeCountGet();
    const uint8_t selector = data[0];
    const auto mode = static_cast<uint8_t>((selector & 0x0F) % MODES);
    ++data;
    --size;
    if (mode == MODE_VALUE)
        valueRoundTrip(data, size);
    else if (mode == MODE_MESSAGE)
        messageProcess((selector & WRITE_FLAG) != 0, data, size);
    else if (mode == MODE_V3_SIGNED)
        signedMessageProcess(data, size);
    else
        elementDecode(mode, data, size);
    check(snmpVarBindInUseGet() == 0);
    check(monoAppBufferFreeCountGet() == free);
    check(rmon_g.etherStats.pending.empty() && rmon_g.historyControl.pending.empty() &&
          rmon_g.alarms.pending.empty() && rmon_g.events.pending.empty());
    rmonEntriesDeleteAll();
    writable_f = 7;
    snmpFuzzTablesReset();
    return 0;
}
