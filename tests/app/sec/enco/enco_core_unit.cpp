// The engine fixture: the module's real start-up, its thread resumed by
// encoService on the test's thread, and a process of the test's own.
#include "enco_core_unit.h"

#include <cstring>

#include "../sec_test_setup.h"
#include "mono.h"
#include "shim_thread.h"
#include "utlbn.h"

encoTestProcessLogT encoTestLog_g;

namespace {

std::vector<encoEventRecordT> events_f;

void callback_f(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                encoPacketT *param)
{
    events_f.push_back({userId, event, channel, input, output, param});
}

struct testConfigT {
    uint32_t channel;
};

uint32_t configure_f(uint32_t channel, const encoChannelConfigT *, void **configOut)
{
    *configOut = new testConfigT{channel};
    ++encoTestLog_g.configured;
    return ENCO_RESULT_OK;
}

void destroy_f(void *config)
{
    if (config == nullptr)
        return;
    delete static_cast<testConfigT *>(config);
    ++encoTestLog_g.destroyed;
}

// A 1024-bit exponent over a 1024-bit modulus, as a private-key operation
// would take, in throttle mode.
void bignum_f()
{
    constexpr uint32_t words = 32;
    uint32_t base[words] = {2};
    uint32_t exponent[words];
    uint32_t modulus[words];
    uint32_t result[words];
    std::memset(exponent, 0xA5, sizeof exponent);
    std::memset(modulus, 0xFF, sizeof modulus);
    modulus[0] = 0xFFFFFFF1;
    encoYieldThrottleOn(ENCO_THROTTLE_RSA);
    utlBnModExp(base, 1, exponent, words, modulus, words, result);
    encoYieldThrottleOff();
}

uint32_t process_f(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output, encoPacketT *)
{
    if (operation == ENCO_OP_RESET_ENCODE || operation == ENCO_OP_RESET_DECODE) {
        ++encoTestLog_g.resets;
        return config != nullptr ? ENCO_RESULT_OK : ENCO_RESULT_FAIL;
    }
    if (config == nullptr || input == nullptr || output == nullptr)
        return ENCO_RESULT_FAIL;
    encoTestLog_g.order.push_back(input->user[0]);
    const uint8_t mode = input->data[0];
    if (mode == TEST_FAIL)
        return ENCO_RESULT_FAIL;
    if (mode == TEST_BIGNUM)
        bignum_f();
    uint32_t length = input->length;
    if (mode == TEST_HALF)
        length = input->length / 2;
    else if (mode == TEST_GROW)
        length = input->length + input->length / 5;
    if (length > encoOutputRoom(output))
        return ENCO_RESULT_FAIL;
    for (uint32_t index = 0; index < length; ++index)
        output->data[index] = static_cast<uint8_t>(input->data[index % input->length] ^ TEST_MASK);
    output->length = static_cast<uint16_t>(length);
    return ENCO_RESULT_OK;
}

const encoProcessOpsT testOps_f = {configure_f, destroy_f, process_f, nullptr, nullptr, nullptr};

constexpr uint32_t TEST_USER = 200;
constexpr uint32_t CHAIN_PIECE = 1000;

}  // namespace

encoEngineTest::encoEngineTest() : events(events_f) {}

void encoEngineTest::SetUp()
{
    secTestUtilitiesReady();
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    encoModuleInit();
    events.clear();
    // The first service runs the thread up to its first yield.
    encoWorkWord_g = encoWorkWord_g | ENCO_WORK_THREAD;
    Run();
    freeAtStart = monoAppBufferFreeCountGet();
}

void encoCoreTest::SetUp()
{
    encoEngineTest::SetUp();
    // The slots of processes these tests stand in for: a general one, SSL
    // (its outputs are cut finer and its resets drop nothing) and STAC
    // (compression statistics).
    ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_HMAC, &testOps_f, 1));
    ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_SSL, &testOps_f, 1));
    ASSERT_TRUE(encoProcessRegister(ENCO_PROCESS_STAC, &testOps_f, 1));
    encoTestLog_g = {};
}

void encoEngineTest::TearDown()
{
    FreeHanded();
    for (uint32_t channel = ENCO_CHANNEL_FIRST; channel <= ENCO_CHANNEL_LAST; ++channel)
        if (encoChannels_g[channel] != nullptr)
            encoChannelDetach(channel);
    Run();
    FreeHanded();
    EXPECT_EQ(encoWorkWord_g, 0u);
}

uint32_t encoEngineTest::Run(uint32_t passes)
{
    uint32_t made = 0;
    while (encoWorkWord_g != 0 && made < passes) {
        encoService();
        ++made;
    }
    return made;
}

encoChannelConfigT encoEngineTest::Request(uint32_t userId, uint32_t processId, uint32_t maxDataLength)
{
    encoChannelConfigT request{};
    request.user = TEST_USER;
    request.userId = userId;
    request.maxDataLength = maxDataLength;
    request.overhead = 16;
    request.channelType = ENCO_CHANNEL_ENCODE_DECODE;
    request.callback = callback_f;
    request.processId = processId;
    return request;
}

uint32_t encoEngineTest::AttachUp(uint32_t userId, uint32_t processId, uint32_t maxDataLength)
{
    const encoChannelConfigT request = Request(userId, processId, maxDataLength);
    uint32_t channel = 0;
    if (encoChannelAttach(&request, &channel) == 0)
        return 0;
    Run();
    return channel;
}

encoPacketT *encoEngineTest::Packet(uint32_t length, uint8_t first, uint16_t priority)
{
    const bool chain = length > CHAIN_PIECE * 2;
    encoPacketT *head = nullptr;
    encoPacketT **link = &head;
    uint32_t done = 0;
    do {
        encoPacketT *buffer = encoPacketGet(0);
        const uint32_t piece = chain && length - done > CHAIN_PIECE ? CHAIN_PIECE : length - done;
        for (uint32_t index = 0; index < piece; ++index)
            buffer->data[index] = static_cast<uint8_t>(first + done + index);
        buffer->length = static_cast<uint16_t>(piece);
        buffer->priority = priority;
        done += piece;
        *link = buffer;
        link = &buffer->next;
    } while (done < length);
    head->totalLength = length;
    return head;
}

std::vector<uint8_t> encoEngineTest::Bytes(const encoPacketT *packet)
{
    std::vector<uint8_t> bytes;
    for (; packet != nullptr; packet = packet->next)
        bytes.insert(bytes.end(), packet->data, packet->data + packet->length);
    return bytes;
}

void encoEngineTest::FreeHanded()
{
    for (encoEventRecordT &event : events) {
        encoPacketChainFree(event.input);
        encoPacketChainFree(event.output);
        encoParamFree(event.param);
        event.input = event.output = event.param = nullptr;
    }
}
