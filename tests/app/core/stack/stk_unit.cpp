// The stacking component fixture and its scripted neighbour.
#include "stk_unit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "log.h"
#include "mono.h"
#include "sys.h"
#include "sysmod.h"
#include "utlhmac.h"
#include "utlprint.h"
#include "utltimerint.h"
#include "vlan.h"

std::vector<stkSentT> stkUnitTest::sent_;
uint32_t stkUnitTest::deleted_ = 0;
uint32_t stkUnitTest::refreshed_ = 0;

namespace {

void Capture(const stkInterfaceT *, const uint8_t *bytes, uint32_t length, const uint8_t *dst, uint32_t priority)
{
    stkSentT sent{std::vector<uint8_t>(bytes, bytes + length), {}, priority};
    std::memcpy(sent.dst, dst, 6);
    stkUnitTest::sent_.push_back(sent);
}

void Deleted(stkSdrT *) { ++stkUnitTest::deleted_; }

// A refreshing owner re-originates its record with the same data.
void Refresh(stkSdrT *record)
{
    ++stkUnitTest::refreshed_;
    stkApiSdrAdd(record->header.type, record->header.id0, record->header.id1, nullptr, record->data,
                 record->dataLength, true);
}

bool utilitiesReady_f = false;

}  // namespace

void stkUnitTest::SetUp()
{
    if (!utilitiesReady_f) {
        ASSERT_TRUE(monoAppBufferPoolCreate(monoAppBufferPoolSizeGet()));
        sysUtilitiesInitialise();
        logModuleInit();
        utlPrintCaptureSet(true);
        utilitiesReady_f = true;
    }
    sent_.clear();
    deleted_ = refreshed_ = 0;
    stkMainInitialise();
    // The protocol alone: the record types the owners attached (the board
    // and time-sync records) would add records of their own to every
    // exchange, so every type is free again for the test's own.
    stkApiSdrTypeTableInit();
    stkTraceFlags_g = 0;
    stkSdrTypeT device{};
    device.typeId = DEVICE_TYPE;
    device.refresh = 1;
    device.delayedAck = 1;
    device.refreshTime = 1800;
    device.earlyAdd = 1;
    device.dataFreeList = 1;
    device.maxDataSize = TEST_TYPE_MAX;
    device.deleteFn = Deleted;
    device.refreshFn = Refresh;
    device.name = "Device";
    device.magic = STK_MAGIC_TYPE;
    ASSERT_TRUE(stkApiSdrTypeAttach(&device));
    stkSdrTypeT test{};
    test.typeId = TEST_TYPE;
    test.delayedAck = 1;
    test.refreshTime = 5;
    test.dataFreeList = 1;
    test.maxDataSize = TEST_TYPE_MAX;
    test.deleteFn = Deleted;
    test.name = "Test";
    test.magic = STK_MAGIC_TYPE;
    ASSERT_TRUE(stkApiSdrTypeAttach(&test));
    stkTranTestTransmitSet(Capture);
    sysHostIdSet(OWN_HOST);
    stkMain_g.interface = stkMainInterfaceNew(vlanInterfaceId(VID));
}

void stkUnitTest::TearDown()
{
    if (stkMain_g.enabled != 0)
        stkMainDisable(0);
    stkMainDeleteInterface(0, vlanInterfaceId(VID));
    stkTranTestTransmitSet(nullptr);
    sysHostIdSet(0);
    utlPrintCaptureTake(STK_DEBUG_HANDLE_DEFAULT);
}

void stkUnitTest::Enable(uint32_t authType, const char *password)
{
    stkMain_g.authType = authType;
    std::memset(stkMain_g.password, 0, sizeof stkMain_g.password);
    std::strncpy(reinterpret_cast<char *>(stkMain_g.password), password, STK_PASSWORD_MAX);
    ASSERT_TRUE(stkMainEnable(0));
}

void stkUnitTest::Ticks(uint32_t queue, uint32_t count)
{
    for (uint32_t tick = 0; tick < count; ++tick) {
        utlTimerTick(&utlTimerTickQueues_g[queue]);
        for (int pass = 0; pass < 1000; ++pass) {
            utlTimerProcess();
            if ((sysTimerFlags_g & UTL_TIMER_FLAG_EXPIRED) == 0)
                break;
        }
    }
}

std::vector<stkSentT> stkUnitTest::TakeSent()
{
    std::vector<stkSentT> taken;
    taken.swap(sent_);
    return taken;
}

std::vector<stkSentT> stkUnitTest::SentOfType(uint32_t type)
{
    std::vector<stkSentT> of;
    for (const stkSentT &sent : TakeSent())
        if (sent.bytes.size() > 1 && sent.bytes[1] == type)
            of.push_back(sent);
    return of;
}

std::vector<uint8_t> stkUnitTest::Be32(uint32_t value)
{
    return {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 8),
            static_cast<uint8_t>(value)};
}

void stkUnitTest::Put16(std::vector<uint8_t> &bytes, uint32_t at, uint32_t value)
{
    bytes[at] = static_cast<uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<uint8_t>(value);
}

void stkUnitTest::Put32(std::vector<uint8_t> &bytes, uint32_t at, uint32_t value)
{
    Put16(bytes, at, value >> 16);
    Put16(bytes, at + 2, value);
}

uint32_t stkUnitTest::Get16(const std::vector<uint8_t> &bytes, uint32_t at)
{
    return static_cast<uint32_t>(bytes[at]) << 8 | bytes[at + 1];
}

uint32_t stkUnitTest::Get32(const std::vector<uint8_t> &bytes, uint32_t at)
{
    return Get16(bytes, at) << 16 | Get16(bytes, at + 2);
}

std::vector<uint8_t> stkUnitTest::Packet(uint32_t type, uint32_t sender, const std::vector<uint8_t> &body,
                                         uint32_t stackId)
{
    std::vector<uint8_t> packet(24, 0);
    packet.insert(packet.end(), body.begin(), body.end());
    packet[0] = 4;
    packet[1] = static_cast<uint8_t>(type);
    Put16(packet, 2, static_cast<uint32_t>(packet.size()));
    Put32(packet, 4, sender);
    Put32(packet, 8, stackId);
    Put16(packet, 14, stkMain_g.authType);
    uint32_t sum = 0;
    for (size_t i = 0; i < packet.size(); i += 2)
        sum += static_cast<uint32_t>(packet[i]) << 8 | (i + 1 < packet.size() ? packet[i + 1] : 0);
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    const uint32_t checksum = ~sum & 0xFFFF;
    const uint32_t passwordLength = static_cast<uint32_t>(strnlen(reinterpret_cast<char *>(stkMain_g.password), 8));
    if (stkMain_g.authType == STK_AUTH_SIMPLE) {
        std::memcpy(packet.data() + 16, stkMain_g.password, passwordLength);
    } else if (stkMain_g.authType == STK_AUTH_MD5) {
        const uint8_t random[4] = {0x11, 0x22, 0x33, 0x44};
        std::memcpy(packet.data() + 16, random, 4);
        uint8_t digest[16];
        utlHmacMd5(packet.data(), static_cast<uint32_t>(packet.size()), digest, stkMain_g.password, passwordLength);
        std::memcpy(packet.data() + 20, digest, 4);
    }
    Put16(packet, 12, checksum == 0 ? 0xFFFF : checksum);
    return packet;
}

std::vector<uint8_t> stkUnitTest::HelloBody(uint32_t priority, uint32_t dm, uint32_t bdm,
                                            const std::vector<uint32_t> &neighbours, uint32_t dead)
{
    std::vector<uint8_t> body(16, 0);
    Put16(body, 0, STK_HELLO_INTERVAL);
    body[3] = static_cast<uint8_t>(priority);
    Put32(body, 4, dead);
    Put32(body, 8, dm);
    Put32(body, 12, bdm);
    for (uint32_t id : neighbours) {
        const std::vector<uint8_t> word = Be32(id);
        body.insert(body.end(), word.begin(), word.end());
    }
    return body;
}

void stkUnitTest::Inject(const std::vector<uint8_t> &packet, uint32_t sender)
{
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, static_cast<uint8_t>(sender)};
    stkTranReceive(stkMain_g.interface, packet.data(), static_cast<uint32_t>(packet.size()), mac);
}

stkNeighbourT *stkUnitTest::Neighbour(uint32_t sender)
{
    return stkPktNeighbourFind(stkMain_g.interface, sender);
}

std::vector<std::string> stkUnitTest::Reference(const std::vector<std::string> &lines)
{
    const std::string input = std::string(::testing::TempDir()) + "stk_checksum_input.txt";
    FILE *file = std::fopen(input.c_str(), "w");
    for (const std::string &line : lines)
        std::fprintf(file, "%s\n", line.c_str());
    std::fclose(file);
    const std::string command = std::string("/usr/bin/python3 ") + STK_TEST_DIR + "/stk_checksum_ref.py < " + input;
    std::vector<std::string> results;
    FILE *pipe = popen(command.c_str(), "r");
    char line[64];
    while (pipe != nullptr && std::fgets(line, sizeof line, pipe) != nullptr)
        results.emplace_back(line, strcspn(line, "\n"));
    if (pipe != nullptr)
        pclose(pipe);
    std::remove(input.c_str());
    return results;
}

std::vector<uint8_t> stkUnitTest::DdBody(uint32_t flags, uint32_t sequence, const std::vector<stkSdrHeaderT> &headers)
{
    std::vector<uint8_t> body(8, 0);
    Put16(body, 2, flags);
    Put32(body, 4, sequence);
    for (const stkSdrHeaderT &header : headers) {
        uint8_t bytes[STK_SDR_HEADER_SIZE];
        stkSdrHeaderEncode(header, bytes);
        body.insert(body.end(), bytes, bytes + sizeof bytes);
    }
    return body;
}

void stkUnitTest::FullAdjacency(uint32_t sender)
{
    Inject(Packet(STK_PKT_HELLO, sender, HelloBody(1, 0, 0, {})), sender);
    Inject(Packet(STK_PKT_HELLO, sender, HelloBody(1, 0, 0, {OWN_HOST})), sender);
    ASSERT_NE(Neighbour(sender), nullptr);
    ASSERT_EQ(Neighbour(sender)->state, STK_NBR_TWOWAY);
    Ticks(UTL_TIMER_TICK_100MS, STK_DEAD_INTERVAL * 10);
    ASSERT_EQ(Neighbour(sender)->state, STK_NBR_EXSTART);
    constexpr uint32_t SEQUENCE = 0x1000;
    Inject(Packet(STK_PKT_DD, sender, DdBody(STK_DD_I | STK_DD_M | STK_DD_MS, SEQUENCE)), sender);
    ASSERT_EQ(Neighbour(sender)->state, STK_NBR_EXCHANGE);
    Inject(Packet(STK_PKT_DD, sender, DdBody(STK_DD_MS, SEQUENCE + 1)), sender);
    ASSERT_EQ(Neighbour(sender)->state, STK_NBR_FULL);
}
