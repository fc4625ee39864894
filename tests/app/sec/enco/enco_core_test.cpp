// The engine core on its thread: channels, jobs, queues, resets, detach,
// the utility path, throttled big-number work and compression statistics.
#include <algorithm>
#include <cstring>
#include <string>

#include "enco_core_unit.h"
#include "mono.h"
#include "os.h"
#include "shim_thread.h"
#include "utlprint.h"

namespace {

uint32_t count_f(const std::vector<encoEventRecordT> &events, uint32_t event)
{
    return static_cast<uint32_t>(
        std::count_if(events.begin(), events.end(), [event](const encoEventRecordT &e) { return e.event == event; }));
}

std::vector<uint8_t> masked_f(std::vector<uint8_t> bytes)
{
    for (uint8_t &byte : bytes)
        byte ^= TEST_MASK;
    return bytes;
}

TEST_F(encoCoreTest, ChannelRoundTripComesBackOnTheMainLoopAndGivesEveryBufferBack)
{
    const encoChannelConfigT request = Request(7);
    uint32_t channel = 0;
    ASSERT_EQ(encoChannelAttach(&request, &channel), 1u);
    EXPECT_EQ(channel, ENCO_CHANNEL_FIRST);
    // Nothing reaches the user before the main loop serves the engine, and
    // a packet before the attach completes is refused.
    EXPECT_TRUE(events.empty());
    encoPacketT *early = Packet(8);
    EXPECT_EQ(encoEncode(channel, early, nullptr), 0u);
    EXPECT_EQ(encoUserCounters_g.encodeUnusedChannel, 1u);
    encoPacketChainFree(early);
    Run();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].event, ENCO_EVENT_ATTACH_DONE);
    EXPECT_EQ(events[0].userId, 7u);

    encoPacketT *packet = Packet(1500, 3, 5);
    packet->user[0] = 0x11;
    packet->user[2] = 0x33;
    const std::vector<uint8_t> plain = Bytes(packet);
    ASSERT_EQ(encoEncode(channel, packet, nullptr), 1u);
    EXPECT_EQ(events.size(), 1u);
    Run();
    ASSERT_EQ(events.size(), 2u);
    const encoEventRecordT done = events[1];
    EXPECT_EQ(done.event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(done.input, packet);
    ASSERT_NE(done.output, nullptr);
    ASSERT_NE(done.param, nullptr) << "the engine supplies an empty parameter block";
    EXPECT_EQ(Bytes(done.output), masked_f(plain));
    EXPECT_EQ(done.output->next, nullptr);
    EXPECT_EQ(done.output->totalLength, 1500u);
    EXPECT_EQ(done.output->user[0], 0x11u);
    EXPECT_EQ(done.output->user[2], 0x33u);
    EXPECT_EQ(done.output->priority, 5u);
    // The output leaves the channel's overhead (16) in front of its data.
    EXPECT_GE(done.output->data - reinterpret_cast<uint8_t *>(done.output), 260 + 16 - 7);

    ASSERT_EQ(encoDecode(channel, done.output, nullptr), 1u);
    events[1].output = nullptr;  // handed back to the engine as a decode input
    Run();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(Bytes(events[2].output), plain);

    ASSERT_EQ(encoChannelDetach(channel), 1u);
    Run();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[3].event, ENCO_EVENT_DETACH_DONE);
    EXPECT_EQ(encoChannels_g[channel], nullptr);
    EXPECT_EQ(encoTestLog_g.destroyed, encoTestLog_g.configured);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoCoreTest, AttachRefusesProcessesWithoutOneAndASecondChannelOfAnOwner)
{
    for (uint32_t process : {ENCO_PROCESS_NONE, 1u, ENCO_PROCESS_AES, ENCO_PROCESS_IPSEC, 12u}) {
        const uint32_t created = encoGeneralCounters_g.chanCreate;
        const encoChannelConfigT request = Request(1, process);
        EXPECT_EQ(encoChannelAttach(&request, nullptr), 0u) << process;
        EXPECT_EQ(encoGeneralCounters_g.chanCreate, created + 1) << process;
        EXPECT_EQ(encoGeneralCounters_g.chanDestroy, encoGeneralCounters_g.chanCreate) << process;
        EXPECT_EQ(encoChannels_g[ENCO_CHANNEL_FIRST], nullptr) << process;
    }
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_AES), 0u);
    EXPECT_EQ(encoProcessAvailable(ENCO_PROCESS_HMAC), 1u);
    EXPECT_EQ(encoChannelAttach(nullptr, nullptr), 0u);
    EXPECT_EQ(encoUserCounters_g.attachNoConfig, 1u);

    EXPECT_EQ(AttachUp(1), 1u);
    const uint32_t failures = encoUserCounters_g.attachFail;
    EXPECT_EQ(AttachUp(1), 0u);
    EXPECT_EQ(encoUserCounters_g.attachFail, failures + 1);
    EXPECT_EQ(AttachUp(2), 2u);
    // An overhead that would put outputs past their buffers is refused.
    encoChannelConfigT wide = Request(3);
    wide.overhead = ENCO_OVERHEAD_MAX + 1;
    EXPECT_EQ(encoChannelAttach(&wide, nullptr), 0u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_ATTACH_DONE), 2u);
}

TEST_F(encoCoreTest, EncodeChecksChannelPacketLengthAndPriority)
{
    const uint32_t channel = AttachUp(1, ENCO_PROCESS_HMAC, 3000);
    ASSERT_NE(channel, 0u);
    struct caseT {
        uint32_t length;
        uint16_t priority;
        uint32_t accepted;
    };
    // A single buffer is measured by its length, a chain by its total.
    const caseT cases[] = {{3000, 0, 1}, {3001, 0, 0}, {2000, 0, 1}, {2001, 0, 1}, {1, 7, 1}, {1, 8, 0}};
    for (const caseT &c : cases) {
        encoPacketT *packet = Packet(c.length, 1, c.priority);
        const uint32_t queued = encoEncode(channel, packet, nullptr);
        EXPECT_EQ(queued, c.accepted) << c.length << " priority " << c.priority;
        if (queued == 0)
            encoPacketChainFree(packet);
    }
    encoPacketT *empty = Packet(1);
    empty->length = 0;
    EXPECT_EQ(encoDecode(channel, empty, nullptr), 0u);
    encoPacketChainFree(empty);
    EXPECT_EQ(encoEncode(channel, nullptr, nullptr), 0u);
    EXPECT_EQ(encoEncode(ENCO_CHANNEL_LAST + 1, nullptr, nullptr), 0u);
    const encoChannelCountersT &counters = encoChannels_g[channel]->counters;
    EXPECT_EQ(counters.badLength[0], 1u);
    EXPECT_EQ(counters.badLength[1], 1u);
    EXPECT_EQ(counters.badPriorities[0], 1u);
    EXPECT_EQ(counters.nullPackets[0], 1u);
    EXPECT_EQ(encoUserCounters_g.encodeInvalidChannel, 1u);
    Run();
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), 4u);
}

TEST_F(encoCoreTest, HigherPriorityIsServedFirstAndResetsOvertakeWaitingPackets)
{
    const uint32_t channel = AttachUp(1);
    for (uint16_t priority : {0, 3, 7}) {
        encoPacketT *packet = Packet(16, 1, priority);
        packet->user[0] = priority;
        ASSERT_EQ(encoEncode(channel, packet, nullptr), 1u);
    }
    EXPECT_EQ(encoEngine_g.input[1].length, 1u);
    EXPECT_EQ(encoEngine_g.input[8].length, 1u);
    encoChannelReset(0, channel, nullptr);
    Run();
    EXPECT_EQ(encoTestLog_g.order, (std::vector<uint32_t>{7, 3, 0}));
    // The reset ran before the packets; its event follows their results,
    // which were not yet delivered when it was given.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[1].event, ENCO_EVENT_RESET_ENCODE_DONE);
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), 3u);
}

TEST_F(encoCoreTest, LongInputsGiveOutputChainsCutByProcessAndChainsAreGathered)
{
    struct caseT {
        uint32_t process;
        uint32_t length;
        uint32_t piece;  // the longest output buffer expected
        uint32_t buffers;
    };
    const caseT cases[] = {
        {ENCO_PROCESS_HMAC, 1700, 1700, 1},
        {ENCO_PROCESS_HMAC, 1701, 1700, 2},
        {ENCO_PROCESS_HMAC, 16384, 1700, 10},
        {ENCO_PROCESS_SSL, 3000, 1427, 3},
    };
    uint32_t userId = 1;
    for (const caseT &c : cases) {
        const uint32_t channel = AttachUp(userId++, c.process);
        ASSERT_NE(channel, 0u);
        encoPacketT *packet = Packet(c.length, 9);
        const std::vector<uint8_t> plain = Bytes(packet);
        ASSERT_EQ(encoEncode(channel, packet, nullptr), 1u);
        Run();
        const encoEventRecordT done = events.back();
        ASSERT_EQ(done.event, ENCO_EVENT_ENCODE_DONE) << c.length;
        EXPECT_EQ(Bytes(done.output), masked_f(plain)) << c.length;
        EXPECT_EQ(done.output->totalLength, c.length);
        uint32_t buffers = 0;
        for (const encoPacketT *buffer = done.output; buffer != nullptr; buffer = buffer->next) {
            EXPECT_LE(buffer->length, c.piece);
            ++buffers;
        }
        EXPECT_EQ(buffers, c.buffers) << c.length;
        ASSERT_EQ(encoChannelDetach(channel), 1u);
        Run();
    }
    // A chain longer than the gather area fails as too long, whatever the
    // channel allows.
    const uint32_t wide = AttachUp(userId, ENCO_PROCESS_HMAC, 20000);
    ASSERT_EQ(encoEncode(wide, Packet(ENCO_AREA_BYTES, 1), nullptr), 1u);
    Run();
    EXPECT_EQ(events.back().event, ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(encoChannels_g[wide]->counters.badLength[0], 1u);
    ASSERT_EQ(encoChannelDetach(wide), 1u);
    Run();
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoCoreTest, OverflowDiscardsTheOldestOfTheLowestPriority)
{
    const uint32_t channel = AttachUp(1);
    encoEngine_g.inputLimit = ENCO_QUEUE_LIMIT_MIN;
    std::vector<encoPacketT *> packets;
    for (uint32_t index = 0; index < ENCO_QUEUE_LIMIT_MIN + 1; ++index) {
        // Two low-priority packets among high ones: the older of the two goes.
        const uint16_t priority = index == 4 || index == 9 ? 1 : 6;
        encoPacketT *packet = Packet(8, 1, priority);
        packet->user[0] = index;
        packets.push_back(packet);
        ASSERT_EQ(encoEncode(channel, packet, nullptr), 1u);
    }
    const encoQueueT &low = encoEngine_g.input[7];
    EXPECT_EQ(low.length, 1u);
    EXPECT_EQ(low.discarded, 1u);
    EXPECT_EQ(low.processed, 3u) << "counted once on the way in and once more on the way out";
    EXPECT_EQ(encoEngine_g.totalQueued, ENCO_QUEUE_LIMIT_MIN);
    // The discard reaches the user at once, with the packet back.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().event, ENCO_EVENT_ENCODE_DISCARDED);
    EXPECT_EQ(events.back().input, packets[4]);
    Run();
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), ENCO_QUEUE_LIMIT_MIN);
    EXPECT_EQ(std::count(encoTestLog_g.order.begin(), encoTestLog_g.order.end(), 4u), 0);
}

TEST_F(encoCoreTest, ResetsDiscardWhatTheirSideHasWaitingButNotOnSsl)
{
    const uint32_t channel = AttachUp(1);
    const uint32_t ssl = AttachUp(2, ENCO_PROCESS_SSL);
    for (uint32_t target : {channel, ssl})
        for (int index = 0; index < 2; ++index)
            ASSERT_EQ(encoDecode(target, Packet(8, 1), nullptr), 1u);
    encoChannelReset(1, channel, nullptr);
    encoChannelReset(1, ssl, nullptr);
    // The ordinary channel's two decodes came back discarded at once.
    EXPECT_EQ(count_f(events, ENCO_EVENT_DECODE_DISCARDED), 2u);
    Run();
    EXPECT_EQ(count_f(events, ENCO_EVENT_RESET_DECODE_DONE), 2u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_DECODE_DONE), 2u) << "the SSL channel's packets";
    for (const encoEventRecordT &event : events) {
        if (event.event == ENCO_EVENT_DECODE_DONE) {
            EXPECT_EQ(event.channel, ssl);
        }
    }
    // The encode side drops only results not yet delivered: one finished
    // while the output queue was not served, one still waiting.
    const size_t done = events.size();
    ASSERT_EQ(encoEncode(channel, Packet(8, 1), nullptr), 1u);
    threadResume(encoEngine_g.thread);
    ASSERT_EQ(encoEncode(channel, Packet(8, 1), nullptr), 1u);
    encoChannelReset(0, channel, nullptr);
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DISCARDED), 1u);
    Run();
    EXPECT_EQ(events.size(), done + 3);
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), 1u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_RESET_ENCODE_DONE), 1u);
    // An empty channel's reset frees the parameter block and says nothing.
    const size_t before = events.size();
    encoChannelReset(0, 300, encoPacketGet(0));
    Run();
    EXPECT_EQ(events.size(), before);
    EXPECT_EQ(encoUserCounters_g.resetUnusedChannel, 1u);
}

TEST_F(encoCoreTest, DetachWithJobsInFlightDiscardsThemAllThenCompletes)
{
    const uint32_t channel = AttachUp(1);
    // One result finished but not yet delivered: the thread runs, the
    // output queue is not served.
    ASSERT_EQ(encoEncode(channel, Packet(64, 1, 7), nullptr), 1u);
    threadResume(encoEngine_g.thread);
    ASSERT_EQ(encoEngine_g.output.length, 1u);
    ASSERT_EQ(encoEncode(channel, Packet(64, 1), nullptr), 1u);
    ASSERT_EQ(encoDecode(channel, Packet(64, 1), encoPacketGet(0)), 1u);
    ASSERT_EQ(encoEncode(channel, Packet(4000, 1), nullptr), 1u);
    ASSERT_EQ(encoChannelDetach(channel), 1u);
    EXPECT_EQ(encoChannelDetach(channel), 0u) << "one detach at a time";
    Run();
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DISCARDED), 3u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_DECODE_DISCARDED), 1u);
    EXPECT_EQ(events.back().event, ENCO_EVENT_DETACH_DONE);
    for (const encoEventRecordT &event : events) {
        if (event.event == ENCO_EVENT_DECODE_DISCARDED) {
            EXPECT_NE(event.param, nullptr) << "the user's parameter block comes back";
        }
    }
    EXPECT_EQ(encoTestLog_g.destroyed, 1u);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoCoreTest, AResetWaitingAtDetachFailsAndNeverReachesTheNumbersNextOwner)
{
    // The thread in the middle of another channel's big-number job serves
    // the immediate queue only once that job is done.
    const uint32_t busy = AttachUp(1);
    const uint32_t gone = AttachUp(2);
    ASSERT_EQ(encoEncode(busy, Packet(16, TEST_BIGNUM), nullptr), 1u);
    Run(2);
    ASSERT_NE(encoEngine_g.running, nullptr);
    encoPacketT *rekey = encoPacketGet(0);
    encoChannelReset(0, gone, rekey);
    ASSERT_EQ(encoChannelDetach(gone), 1u);
    // A reset given once the detach is under way is refused at once.
    encoChannelReset(1, gone, encoPacketGet(0));
    EXPECT_EQ(encoUserCounters_g.resetUnusedChannel, 1u);
    while (encoChannels_g[gone] != nullptr)
        ASSERT_NE(Run(1), 0u);
    ASSERT_NE(encoEngine_g.running, nullptr) << "the number is free again while the job still runs";
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[2].event, ENCO_EVENT_RESET_ENCODE_FAILED);
    EXPECT_EQ(events[2].param, rekey) << "the block comes back to its owner";
    EXPECT_EQ(events[3].event, ENCO_EVENT_DETACH_DONE);

    // The next owner of the number hears of nothing but its own jobs.
    EXPECT_EQ(AttachUp(3), gone);
    Run();
    for (const encoEventRecordT &event : events) {
        if (event.userId == 3) {
            EXPECT_EQ(event.event, ENCO_EVENT_ATTACH_DONE);
        }
    }
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), 1u);
    EXPECT_EQ(encoTestLog_g.resets, 0u);
}

TEST_F(encoCoreTest, FailedJobsGiveTheInputBackAndFreeTheRest)
{
    const uint32_t channel = AttachUp(1);
    const uint32_t free = monoAppBufferFreeCountGet();
    encoPacketT *packet = Packet(100, TEST_FAIL);
    // A block's argument bytes may hold anything (three IVs fill 24 of
    // them): it is still freed as the one buffer it is.
    encoPacketT *param = encoPacketGet(0);
    std::memset(encoParamBytes(param), 0xA5, ENCO_PARAM_BYTES);
    ASSERT_EQ(encoEncode(channel, packet, param), 1u);
    Run();
    ASSERT_EQ(events.back().event, ENCO_EVENT_ENCODE_FAILED);
    EXPECT_EQ(events.back().input, packet);
    EXPECT_EQ(events.back().output, nullptr);
    EXPECT_EQ(events.back().param, nullptr);
    EXPECT_EQ(encoChannels_g[channel]->counters.bad[0], 1u);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), free);
}

// A parameter block may carry a re-key block (three keys and IVs): a block
// the engine frees itself goes back to the pool cleared, whether its
// channel is gone or its job failed.
TEST_F(encoCoreTest, ParameterBlocksTheEngineFreesGoBackCleared)
{
    constexpr uint32_t REKEY_BYTES = 48;
    const uint32_t channel = AttachUp(1);
    for (const bool failedJob : {false, true}) {
        SCOPED_TRACE(failedJob ? "failed encode" : "reset of an empty channel");
        encoPacketT *param = encoPacketGet(0);
        std::memset(param->data, 0xA5, REKEY_BYTES);
        param->length = REKEY_BYTES;
        uint8_t *secret = param->data;
        if (failedJob) {
            ASSERT_EQ(encoEncode(channel, Packet(16, TEST_FAIL), param), 1u);
            Run();
            ASSERT_EQ(events.back().event, ENCO_EVENT_ENCODE_FAILED);
        } else {
            encoChannelReset(0, 300, param);
        }
        OsMemoryUnpoison(secret, REKEY_BYTES);
        const std::vector<uint8_t> left(secret, secret + REKEY_BYTES);
        OsMemoryPoison(secret, REKEY_BYTES);
        EXPECT_EQ(left, std::vector<uint8_t>(REKEY_BYTES, 0));
    }
}

TEST_F(encoCoreTest, UtilityRequestsRunOneAtATimeOldestFirst)
{
    encoChannelConfigT request = Request(40);
    request.channelType = 0;
    encoPacketT *packet = Packet(32, 1);
    EXPECT_EQ(encoUtilityCode(&request, packet, nullptr), 0u);
    EXPECT_EQ(encoUtilityCounters_g.codeBadConfig, 1u);
    request.channelType = ENCO_OP_ENCODE;
    EXPECT_EQ(encoUtilityCode(&request, nullptr, nullptr), 0u);
    EXPECT_EQ(encoUtilityCounters_g.codeNullPacket, 1u);

    packet->user[0] = 1;
    ASSERT_EQ(encoUtilityCode(&request, packet, nullptr), 1u);
    request.userId = 41;
    request.channelType = ENCO_OP_DECODE;
    encoPacketT *second = Packet(32, 1);
    second->user[0] = 2;
    ASSERT_EQ(encoUtilityCode(&request, second, nullptr), 1u);
    // A request for a process without one fails at its configuration.
    request.userId = 42;
    request.processId = ENCO_PROCESS_IPSEC;
    ASSERT_EQ(encoUtilityCode(&request, Packet(8), nullptr), 1u);
    Run();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].userId, 40u);
    EXPECT_EQ(events[0].event, ENCO_EVENT_ENCODE_DONE);
    EXPECT_EQ(events[0].channel, ENCO_CHANNEL_UTILITY);
    EXPECT_EQ(events[1].userId, 41u);
    EXPECT_EQ(events[1].event, ENCO_EVENT_DECODE_DONE);
    EXPECT_EQ(events[2].userId, 42u);
    EXPECT_EQ(events[2].event, ENCO_EVENT_DECODE_FAILED);
    EXPECT_EQ(encoTestLog_g.order, (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(encoUtilityCounters_g.configureGood, 2u);
    EXPECT_EQ(encoUtilityCounters_g.configureFail, 1u);
    EXPECT_EQ(encoTestLog_g.destroyed, 2u);
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoCoreTest, AUtilityJobDroppedByOverflowLetsTheNextRequestRun)
{
    const uint32_t channel = AttachUp(1);
    encoEngine_g.inputLimit = ENCO_QUEUE_LIMIT_MIN;
    // The thread busy with a slice of big-number work while the queues
    // fill to the limit with priority 6.
    ASSERT_EQ(encoEncode(channel, Packet(16, TEST_BIGNUM), nullptr), 1u);
    Run(1);
    for (uint32_t index = 0; index < ENCO_QUEUE_LIMIT_MIN; ++index)
        ASSERT_EQ(encoEncode(channel, Packet(8, 1, 6), nullptr), 1u);
    // The utility job, at priority 3, is the lowest that waits: dropped.
    encoChannelConfigT request = Request(50);
    request.channelType = ENCO_OP_ENCODE;
    ASSERT_EQ(encoUtilityCode(&request, Packet(8, 1), nullptr), 1u);
    encoService();
    ASSERT_EQ(events.back().event, ENCO_EVENT_ENCODE_DISCARDED);
    EXPECT_EQ(events.back().channel, ENCO_CHANNEL_UTILITY);
    EXPECT_EQ(events.back().userId, 50u);
    // The next request is not held up behind it.
    encoEngine_g.inputLimit = ENCO_QUEUE_LIMIT_MIN * 2;
    request.userId = 51;
    ASSERT_EQ(encoUtilityCode(&request, Packet(8, 1), nullptr), 1u);
    Run();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const encoEventRecordT &e) {
        return e.userId == 51 && e.event == ENCO_EVENT_ENCODE_DONE;
    }));
}

TEST_F(encoCoreTest, ThrottledBigNumberWorkLetsTheMainLoopRunBetweenSlices)
{
    const uint32_t channel = AttachUp(1);
    const uint32_t other = AttachUp(2);
    ASSERT_EQ(encoEncode(channel, Packet(16, TEST_BIGNUM), nullptr), 1u);
    // One pass gives the thread one slice: the job is not done yet, and the
    // main loop can use the engine meanwhile.
    Run(1);
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), 0u);
    EXPECT_EQ(encoEngine_g.throttleYields, 1u);
    ASSERT_EQ(encoEncode(other, Packet(16, 1), nullptr), 1u);
    const uint32_t passes = Run();
    EXPECT_EQ(count_f(events, ENCO_EVENT_ENCODE_DONE), 2u);
    // 1024 steps in slices of 51.
    EXPECT_GE(encoEngine_g.throttleYields, 1024u / (ENCO_THROTTLE_RSA + 1));
    EXPECT_GE(passes, encoEngine_g.throttleYields - 1);
    EXPECT_EQ(encoEngine_g.throttle, 0u);
}

// A user whose callback acts on the engine again when a decode comes back
// discarded: it detaches `detach` once (keeping the answer) and resubmits
// each packet while its budget lasts.
struct reentrantUserT {
    std::vector<encoEventRecordT> *events;
    uint32_t detach;
    uint32_t resubmits;
    uint32_t detachAnswer;
};
reentrantUserT reentrant_f;

void reentrantCallback_f(uint32_t userId, uint32_t event, uint32_t channel, encoPacketT *input, encoPacketT *output,
                         encoPacketT *param)
{
    reentrant_f.events->push_back({userId, event, channel, input, output, param});
    if (event != ENCO_EVENT_DECODE_DISCARDED)
        return;
    if (reentrant_f.detach != 0) {
        reentrant_f.detachAnswer = encoChannelDetach(reentrant_f.detach);
        reentrant_f.detach = 0;
    }
    if (reentrant_f.resubmits != 0 && encoDecode(channel, input, param) == 1) {
        --reentrant_f.resubmits;
        reentrant_f.events->back().input = nullptr;
        reentrant_f.events->back().param = nullptr;
    }
}

uint32_t reentrantAttach_f(encoChannelConfigT request)
{
    request.callback = reentrantCallback_f;
    uint32_t channel = 0;
    return encoChannelAttach(&request, &channel) == 1 ? channel : 0;
}

TEST_F(encoCoreTest, APacketResubmittedFromItsDiscardIsNotFlushedAgain)
{
    // Each packet resubmitted from its discard waits for the decode side
    // again: the reset's flush does not take it too.
    reentrant_f = {&events, 0, 10, 0};
    const uint32_t channel = reentrantAttach_f(Request(1));
    Run();
    for (int index = 0; index < 2; ++index)
        ASSERT_EQ(encoDecode(channel, Packet(8, 1), nullptr), 1u);
    encoChannelReset(1, channel, nullptr);
    EXPECT_EQ(count_f(events, ENCO_EVENT_DECODE_DISCARDED), 2u);
    EXPECT_EQ(reentrant_f.resubmits, 8u);
    Run();
    EXPECT_EQ(count_f(events, ENCO_EVENT_RESET_DECODE_DONE), 1u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_DECODE_DONE), 2u);
}

TEST_F(encoCoreTest, ADiscardCallbackThatDetachesAnotherChannelLeavesTheFlushWhole)
{
    // The other channel's job lies between two of the flushed ones: every
    // one of them still comes back discarded.
    const uint32_t other = AttachUp(3);
    reentrant_f = {&events, other, 0, 0};
    const uint32_t flushed = reentrantAttach_f(Request(2));
    Run();
    for (uint32_t target : {flushed, other, flushed})
        ASSERT_EQ(encoDecode(target, Packet(8, 1), nullptr), 1u);
    encoChannelReset(1, flushed, nullptr);
    Run();
    for (const encoEventRecordT &event : events) {
        EXPECT_NE(event.event, ENCO_EVENT_DECODE_DONE) << event.channel;
    }
    EXPECT_EQ(count_f(events, ENCO_EVENT_DECODE_DISCARDED), 3u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_RESET_DECODE_DONE), 1u);
    EXPECT_EQ(count_f(events, ENCO_EVENT_DETACH_DONE), 1u);
    EXPECT_EQ(encoChannels_g[other], nullptr);
    EXPECT_EQ(encoEngine_g.totalQueued, 0u);
    FreeHanded();
    ASSERT_EQ(encoChannelDetach(flushed), 1u);
    Run();
    FreeHanded();
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeAtStart);
}

TEST_F(encoCoreTest, ADetachFromADiscardOfTheSameDetachIsRefused)
{
    reentrant_f = {&events, 0, 0, 1};
    const uint32_t channel = reentrantAttach_f(Request(1));
    Run();
    reentrant_f.detach = channel;
    for (int index = 0; index < 2; ++index)
        ASSERT_EQ(encoDecode(channel, Packet(8, 1), nullptr), 1u);
    ASSERT_EQ(encoChannelDetach(channel), 1u);
    EXPECT_EQ(reentrant_f.detachAnswer, 0u);
    // The number goes to a new owner as soon as the detach completes: one
    // completion, and the new channel stays.
    Run();
    EXPECT_EQ(count_f(events, ENCO_EVENT_DETACH_DONE), 1u);
    EXPECT_EQ(AttachUp(2), channel);
    Run();
    EXPECT_NE(encoChannels_g[channel], nullptr);
    EXPECT_EQ(encoUserCounters_g.detachedUnusedChan, 0u);
}

TEST_F(encoCoreTest, DetachDuringASliceWaitsForTheJobThenEndsTheChannel)
{
    const uint32_t channel = AttachUp(1);
    ASSERT_EQ(encoEncode(channel, Packet(16, TEST_BIGNUM), nullptr), 1u);
    Run(2);
    ASSERT_NE(encoEngine_g.running, nullptr);
    ASSERT_EQ(encoChannelDetach(channel), 1u);
    // The process still works with its configuration.
    EXPECT_EQ(encoTestLog_g.destroyed, 0u);
    Run();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].event, ENCO_EVENT_ENCODE_DISCARDED);
    EXPECT_EQ(events[2].event, ENCO_EVENT_DETACH_DONE);
    EXPECT_EQ(encoTestLog_g.destroyed, 1u);
    EXPECT_EQ(encoChannels_g[channel], nullptr);
}

TEST_F(encoCoreTest, CompressionStatisticsRecordRatiosOfEncodes)
{
    encoCompStatistics_g = 1;
    const uint32_t channel = AttachUp(1, ENCO_PROCESS_STAC);
    const encoCompStatsT &stats = encoChannels_g[channel]->stats;
    EXPECT_EQ(stats.on, 1u);
    EXPECT_EQ(stats.best, ENCO_RATIO_BEST_START);
    ASSERT_EQ(encoEncode(channel, Packet(1000, TEST_HALF), nullptr), 1u);
    Run();
    EXPECT_EQ(stats.packets, 1u);
    EXPECT_EQ(stats.mean, 50000u);
    EXPECT_EQ(stats.histogram[5], 1u);
    ASSERT_EQ(encoEncode(channel, Packet(1000, TEST_GROW), nullptr), 1u);
    ASSERT_EQ(encoDecode(channel, Packet(1000, TEST_GROW), nullptr), 1u);
    Run();
    EXPECT_EQ(stats.packets, 2u) << "decodes are not counted";
    EXPECT_EQ(stats.worst, ENCO_RATIO_LIMIT);
    EXPECT_EQ(stats.best, 50000u);
    EXPECT_EQ(stats.histogram[11], 1u);
    EXPECT_EQ(stats.mean, (ENCO_RATIO_LIMIT + 50000u) / 2);
    encoCompStatistics_g = 0;
}

}  // namespace

namespace {

constexpr uint32_t SHOW_HANDLE = 5;

std::string shown_f(void (*show)())
{
    utlPrintCaptureSet(true);
    utlPrintCaptureTake(SHOW_HANDLE);
    show();
    return utlPrintCaptureTake(SHOW_HANDLE);
}

uint32_t showChannel_f;

TEST_F(encoCoreTest, DisplaysShowTheChannelQueuesAndCounters)
{
    encoCompStatistics_g = 1;
    showChannel_f = AttachUp(0xABC, ENCO_PROCESS_STAC);
    ASSERT_EQ(encoEncode(showChannel_f, Packet(1000, TEST_HALF), nullptr), 1u);
    Run();
    ASSERT_EQ(encoDecode(showChannel_f, Packet(8, 1, 7), nullptr), 1u);

    const std::string detail = shown_f([] { encoChannelShow(SHOW_HANDLE, showChannel_f); });
    for (const char *line : {"\r\n  Channel ........................    1\r\n",
                             "\r\n  Type ........................... ENCODE/DECODE\r\n",
                             "  State .......................... UP\r\n",
                             "  User ID ........................ 00000abc\r\n",
                             "  Maximum Data Length ............ 16384\r\n",
                             "  Process ........................ STAC\r\n", "Unknown Process:\r\n",
                             "      100%- 91% :                         0\r\n",
                             "       50%- 41% :                         1\r\n",
                             "       10%- 19%(expansion) :              0\r\n"})
        EXPECT_NE(detail.find(line), std::string::npos) << line << " in\n" << detail;
    EXPECT_NE(detail.find("Mean Compression Ratio"), std::string::npos);
    EXPECT_EQ(shown_f([] { encoChannelShow(SHOW_HANDLE, 77); }), "\r\n  Channel Unused.\r\n");

    const std::string queues = shown_f([] { encoQueuesShow(SHOW_HANDLE); });
    // Packet priority 7 waits in the queue shown first, as priority 0.
    EXPECT_NE(queues.find("     Priority 0 Input queue (high)          1          0          1\r\n"),
              std::string::npos)
        << queues;
    EXPECT_NE(queues.find("     Priority 7 Input queue                 0          0          1\r\n"),
              std::string::npos)
        << queues;
    EXPECT_NE(queues.find("     Output queue                           0          0          2\r\n"),
              std::string::npos)
        << queues;

    const std::string counters = shown_f([] { encoChannelCountersShow(SHOW_HANDLE, showChannel_f, false); });
    EXPECT_NE(counters.find("good encodes"), std::string::npos);
    EXPECT_NE(counters.find("discarded dec jobs"), std::string::npos);
    const std::string user = shown_f([] { encoCountersUserShow(SHOW_HANDLE); });
    EXPECT_NE(user.find("ENCO User Interface Counters"), std::string::npos);
    EXPECT_NE(user.find("discardUnusedChannel"), std::string::npos);
    encoCompStatistics_g = 0;
    Run();
}

}  // namespace
