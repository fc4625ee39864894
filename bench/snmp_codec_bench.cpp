// The SNMP agent's own costs in-process: BER encoding and decoding of one
// binding, a get and a getnext through the registry holding 4,000 objects
// (most of what its node table holds), and one GetRequest of one binding
// through the receive callback and the service to the answer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <cstring>
#include <vector>

#include "mono.h"
#include "snmp.h"
#include "snmp_agent.h"
#include "snmp_ber.h"
#include "snmp_community.h"
#include "snmp_mib.h"
#include "snmp_process.h"
#include "snmp_rx.h"
#include "sys.h"

namespace {

constexpr uint32_t OBJECTS = 4000;
constexpr uint32_t ENTERPRISE = 99999;
uint32_t word_f = 12345;

// 1.3.6.1.4.1.ENTERPRISE.n, n = 1..OBJECTS, each a Counter32 scalar.
std::vector<snmpMibObjectT> &Table()
{
    static std::vector<snmpMibObjectT> table = [] {
        std::vector<snmpMibObjectT> objects;
        const auto node = [&](std::initializer_list<uint32_t> oid) {
            snmpMibObjectT descriptor{};
            for (uint32_t subId : oid)
                descriptor.oid[descriptor.oidLength++] = subId;
            objects.push_back(descriptor);
        };
        node({1});
        node({1, 3});
        node({1, 3, 6});
        node({1, 3, 6, 1});
        node({1, 3, 6, 1, 4});
        node({1, 3, 6, 1, 4, 1});
        node({1, 3, 6, 1, 4, 1, ENTERPRISE});
        for (uint32_t n = 1; n <= OBJECTS; ++n) {
            snmpMibObjectT descriptor{};
            const uint32_t oid[] = {1, 3, 6, 1, 4, 1, ENTERPRISE, n};
            std::copy(std::begin(oid), std::end(oid), descriptor.oid);
            descriptor.oidLength = 8;
            descriptor.type = SNMP_TYPE_COUNTER32;
            descriptor.access = SNMP_ACCESS_READ;
            descriptor.data = &word_f;
            descriptor.handler = snmpScalarHandler;
            objects.push_back(descriptor);
        }
        objects.push_back({});
        return objects;
    }();
    return table;
}

uint32_t answers_f = 0;

void answered(const snmpRequestT *, const uint8_t *, uint32_t)
{
    ++answers_f;
}

void Start()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    monoAppBufferPoolCreate(monoAppBufferPoolSizeGet());
    sysUtilitiesInitialise();
    monoAppBufferLevelsCompute(0);
    snmpInit();
    snmpWork_g = 0;
    snmpMibTreeCreate();
    if (snmpMibObjectsRegister(Table().data()) != SNMP_REGISTER_OK)
        std::abort();
    snmpCommunityParamsT params{};
    snmpCommunityParamsInit(&params);
    std::strcpy(params.name, "public");
    params.open = 1;
    snmpCommunityCreate(&params);
    snmpAgent_g.enabled = 1;
    snmpAnswerSenderSet(answered);
}

snmpOidT Name(uint32_t n)
{
    const uint32_t oid[] = {1, 3, 6, 1, 4, 1, ENTERPRISE, n};
    snmpOidT name{};
    snmpOidSet(&name, oid, 8);
    return name;
}

void BerEncodeBinding(benchmark::State &state)
{
    const snmpOidT name = Name(1234);
    snmpValueT value{};
    value.type = SNMP_TYPE_COUNTER32;
    value.u.unsigned32 = 0x89ABCDEF;
    std::array<uint8_t, 64> buffer{};
    for (auto _ : state) {
        int32_t room = buffer.size();
        benchmark::DoNotOptimize(snmpBerVarBindEncode(buffer.data() + buffer.size(), &room, &name, &value));
        benchmark::ClobberMemory();
    }
}

void BerDecodeBinding(benchmark::State &state)
{
    const snmpOidT name = Name(1234);
    snmpValueT value{};
    value.type = SNMP_TYPE_COUNTER32;
    value.u.unsigned32 = 0x89ABCDEF;
    std::array<uint8_t, 64> buffer{};
    int32_t room = buffer.size();
    const uint8_t *start = snmpBerVarBindEncode(buffer.data() + buffer.size(), &room, &name, &value);
    const auto length = static_cast<int32_t>(buffer.data() + buffer.size() - start);
    for (auto _ : state) {
        int32_t remaining = length;
        uint8_t tag = 0;
        const uint8_t *at = snmpBerHeaderDecode(start, &remaining, &tag);
        uint32_t subIds[SNMP_OID_MAX];
        uint32_t count = SNMP_OID_MAX;
        at = snmpBerOidDecode(at, &remaining, &tag, subIds, &count);
        snmpValueT read{};
        benchmark::DoNotOptimize(snmpBerValueDecode(at, &remaining, &read));
        benchmark::DoNotOptimize(subIds);
    }
}

void MibAccess(benchmark::State &state, uint32_t pduType)
{
    Start();
    snmpVarBindT binding{};
    uint32_t n = 1;
    for (auto _ : state) {
        binding = snmpVarBindT{};
        binding.name = Name(n);
        benchmark::DoNotOptimize(snmpMibObjectAccess(&binding, pduType, SNMP_VERSION_2C));
        n = n % (OBJECTS - 1) + 1;
    }
}

void MibGet(benchmark::State &state)
{
    MibAccess(state, SNMP_PDU_GET);
}

void MibGetNext(benchmark::State &state)
{
    MibAccess(state, SNMP_PDU_GETNEXT);
}

// A GetRequest for 1.3.6.1.4.1.ENTERPRISE.7 as the IP module hands it over.
std::vector<uint8_t> Datagram()
{
    std::array<uint8_t, 256> buffer{};
    uint8_t *end = buffer.data() + buffer.size();
    int32_t room = buffer.size();
    snmpValueT null{};
    null.type = SNMP_TYPE_NULL;
    const snmpOidT name = Name(7);
    uint8_t *at = snmpBerVarBindEncode(end, &room, &name, &null);
    at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 0);
    at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 0);
    at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, 77);
    at = snmpBerHeaderEncode(at, &room, SNMP_BER_GET_REQUEST, static_cast<uint32_t>(end - at));
    at = snmpBerOctetsEncode(at, &room, SNMP_BER_OCTET_STRING, reinterpret_cast<const uint8_t *>("public"), 6);
    at = snmpBerIntegerEncode(at, &room, SNMP_BER_INTEGER, SNMP_VERSION_2C);
    at = snmpBerHeaderEncode(at, &room, SNMP_BER_SEQUENCE, static_cast<uint32_t>(end - at));
    const size_t size = static_cast<size_t>(end - at);
    std::vector<uint8_t> packet(28 + size);
    packet[0] = 0x45;
    packet[2] = static_cast<uint8_t>(packet.size() >> 8);
    packet[3] = static_cast<uint8_t>(packet.size());
    packet[9] = 17;
    const uint8_t addresses[] = {198, 18, 0, 2, 198, 18, 0, 1};
    std::copy(std::begin(addresses), std::end(addresses), packet.begin() + 12);
    packet[20] = 0x9C;
    packet[21] = 0x40;
    packet[23] = 161;
    packet[24] = static_cast<uint8_t>((8 + size) >> 8);
    packet[25] = static_cast<uint8_t>(8 + size);
    std::copy(at, end, packet.begin() + 28);
    return packet;
}

void PipelineGet(benchmark::State &state)
{
    Start();
    const std::vector<uint8_t> packet = Datagram();
    answers_f = 0;
    for (auto _ : state) {
        snmpUdpReceive(packet.data(), 0, 0, nullptr);
        while ((snmpWork_g & SNMP_WORK_REQUEST) != 0)
            snmpService();
    }
    if (answers_f != state.iterations())
        state.SkipWithError("a request was not answered");
}

BENCHMARK(BerEncodeBinding);
BENCHMARK(BerDecodeBinding);
BENCHMARK(MibGet);
BENCHMARK(MibGetNext);
BENCHMARK(PipelineGet);

}  // namespace

BENCHMARK_MAIN();
