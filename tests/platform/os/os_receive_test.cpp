// Receive activities: a task's own receive completes through its wait, a
// peer that ends completes it with ConnectionClosed, and a receive handler
// on the agent decides what the sender's send gives.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os.h"
#include "os_test_wait.h"
#include "os_unit_child.h"

namespace {

osBufferT CopyOf(const char *text)
{
    return osBufferT{OS_BUFFER_COPY, const_cast<char *>(text),
                     static_cast<uint32_t>(std::strlen(text) + 1), 0};
}

}  // namespace

TEST(OsReceive, AsyncReceiveCompletesThroughTheWaitThenPeerEnds)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT receiving = 0;
        osObjectT sending = 0;
        ASSERT_EQ(OsConnectionCreatePair(&receiving, &sending), Success);
        TestChild peer([sending] {
            osBufferT buffer = CopyOf("from the peer");
            return OsConnectionSend(sending, &buffer) == Success ? 0 : 2;
        });
        // Only the child holds the sending end now.
        ASSERT_EQ(OsObjectClose(sending), Success);

        osObjectT activity = 0;
        ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x51, &activity), Success);
        char bytes[64] = {};
        osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        EXPECT_EQ(OsAsyncReceive(receiving, activity, &in), ActivityBusy);
        uintptr_t identification = 0;
        osErrorT completion = Failure;
        ASSERT_EQ(OsActivityWaitAny(&identification, &completion), Success);
        EXPECT_EQ(identification, 0x51u);
        EXPECT_EQ(completion, Success);
        EXPECT_STREQ(bytes, "from the peer");
        EXPECT_EQ(in.type, 0xa1u);
        EXPECT_EQ(peer.Wait(), 0);  // acknowledged with 0

        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        ASSERT_EQ(OsActivityWaitAny(&identification, &completion), Success);
        EXPECT_EQ(completion, ConnectionClosed);
        OsObjectClose(activity);
        OsObjectClose(receiving);
    }, 10000ms));
}

namespace {

// The receive handler of the tests: refuses frames that start with 'r' and
// posts the next receive.
struct HandlerState {
    osObjectT connection = 0;
    osObjectT activity = 0;
    char bytes[64] = {};
    osBufferT descriptor{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
    std::atomic<int> calls{0};
    std::atomic<uint32_t> task{0};
};
void RefusingHandler(uintptr_t identification, osErrorT completion)
{
    HandlerState &state = *reinterpret_cast<HandlerState *>(identification);
    uint32_t tid = 0;
    OsThreadIdGet(OsThreadCurrent(), &tid);
    state.task = tid;
    ++state.calls;
    if (completion != Success) {
        return;
    }
    OsActivityContinueWithUserStatus(state.activity,
                                     state.bytes[0] == 'r' ? NotEnoughBuffers : Success);
    state.descriptor = {OS_BUFFER_SUPPLIED, state.bytes, sizeof state.bytes, 0};
    OsAsyncReceive(state.connection, state.activity, &state.descriptor);
}

}  // namespace

TEST(OsReceive, HandlerOnTheAgentDecidesTheSendersStatus)
{
    auto state = std::make_shared<HandlerState>();
    osObjectT sending = 0;
    ASSERT_EQ(OsConnectionCreatePair(&state->connection, &sending), Success);
    osObjectT plain = 0;
    ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 251, FALSE, 0, &plain), Success);
    EXPECT_EQ(OsReceiveHandlerSet(plain, RefusingHandler), IllegalActivity);
    OsObjectClose(plain);
    ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 251, TRUE,
                               reinterpret_cast<uintptr_t>(state.get()), &state->activity),
              Success);
    EXPECT_EQ(OsAsyncReceive(state->connection, state->activity, &state->descriptor),
              IllegalActivity);  // no handler yet
    ASSERT_EQ(OsReceiveHandlerSet(state->activity, RefusingHandler), Success);
    EXPECT_EQ(OsActivityContinueWithUserStatus(state->activity, Success), ActivityIdle);
    ASSERT_EQ(OsAsyncReceive(state->connection, state->activity, &state->descriptor), Success);

    // The owning task does not wait: the agent serves the sends.
    ASSERT_TRUE(RunBounded([sending] {
        osBufferT refused = CopyOf("refuse me");
        EXPECT_EQ(OsConnectionSend(sending, &refused), NotEnoughBuffers);
        osBufferT taken = CopyOf("take me");
        EXPECT_EQ(OsConnectionSend(sending, &taken), Success);
    }));
    EXPECT_EQ(state->calls.load(), 2);
    EXPECT_STREQ(state->bytes, "take me");
    uint32_t self = 0;
    OsThreadIdGet(OsThreadCurrent(), &self);
    EXPECT_NE(state->task.load(), self);

    // A sender of another process is answered the same way.
    TestChild other([sending] {
        osBufferT refused = CopyOf("refused across");
        return OsConnectionSend(sending, &refused) == NotEnoughBuffers ? 0 : 2;
    });
    EXPECT_EQ(other.Wait(), 0);
    OsObjectClose(sending);
    OsObjectClose(state->activity);
    OsObjectClose(state->connection);
}

// A frame whose sender awaits the reply is acknowledged by the receiving
// task just after the task's next frame (its reply, which the sender then
// finds at once), or when the task sleeps; any other frame at once.
TEST(OsReceive, AnAnswerAwaitingTheReplyGoesWithTheReply)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT receiving = 0;
        osObjectT sending = 0;
        ASSERT_EQ(OsConnectionCreatePair(&receiving, &sending), Success);
        osObjectT activity = 0;
        ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x52, &activity), Success);
        struct roundT {
            const char *what;
            bool awaiting;
            bool replies;  // the task replies; otherwise it sleeps
        };
        const roundT rounds[] = {{"awaiting, replied", true, true},
                                 {"awaiting, the task sleeps", true, false},
                                 {"plain", false, true}};
        // True once the flag is set, waiting at most five seconds.
        const auto eventually = [](const std::atomic<bool> &flag) {
            for (int waited = 0; waited < 5000 && !flag.load(); ++waited)
                std::this_thread::sleep_for(1ms);
            return flag.load();
        };
        for (const roundT &round : rounds) {
            SCOPED_TRACE(round.what);
            std::atomic<bool> answered{false};
            std::atomic<int> sendResult{-1};
            std::thread client([&] {
                osBufferT request = CopyOf("request");
                const osErrorT sent = round.awaiting ? OsConnectionSendAwaitingReply(sending, &request)
                                                     : OsConnectionSend(sending, &request);
                sendResult = sent;
                answered = true;
                if (round.replies) {
                    char bytes[16] = {};
                    osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
                    EXPECT_EQ(OsConnectionReceive(sending, &in), Success);
                    EXPECT_STREQ(bytes, "reply");
                }
            });
            char bytes[64] = {};
            osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
            ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
            uintptr_t identification = 0;
            osErrorT completion = Failure;
            ASSERT_EQ(OsActivityWaitAny(&identification, &completion), Success);
            EXPECT_EQ(completion, Success);
            EXPECT_STREQ(bytes, "request");
            if (round.awaiting) {
                std::this_thread::sleep_for(30ms);
                EXPECT_FALSE(answered.load()) << "the answer waits for the task's next frame";
            } else {
                EXPECT_TRUE(eventually(answered));
            }
            if (round.replies) {
                osBufferT reply = CopyOf("reply");
                EXPECT_EQ(OsConnectionSend(receiving, &reply), Success);
            } else {
                EXPECT_EQ(OsSleepMicroseconds(1000), Success);
            }
            EXPECT_TRUE(eventually(answered));
            client.join();
            EXPECT_EQ(sendResult.load(), Success);
        }
        OsObjectClose(activity);
        OsObjectClose(receiving);
        OsObjectClose(sending);
    }, 10000ms));
}

// Two receives of one task on the same connection: a frame completes one of
// them, and the other, whose look found the frame already taken, still
// completes with the next frame.
TEST(OsReceive, TwoReceivesOnOneConnectionTakeOneFrameEach)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT receiving = 0;
        osObjectT sending = 0;
        ASSERT_EQ(OsConnectionCreatePair(&receiving, &sending), Success);
        const uintptr_t ids[2] = {0x61, 0x62};
        osObjectT activities[2] = {};
        char bytes[2][16] = {};
        osBufferT in[2];
        for (int i = 0; i < 2; ++i) {
            ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, ids[i], &activities[i]),
                      Success);
            in[i] = osBufferT{OS_BUFFER_SUPPLIED, bytes[i], sizeof bytes[i], 0};
            ASSERT_EQ(OsAsyncReceive(receiving, activities[i], &in[i]), Success);
        }
        std::promise<void> firstTaken;
        std::thread sender([&] {
            osBufferT one = CopyOf("one");
            EXPECT_EQ(OsConnectionSend(sending, &one), Success);
            firstTaken.get_future().wait();
            osBufferT two = CopyOf("two");
            EXPECT_EQ(OsConnectionSend(sending, &two), Success);
        });
        uintptr_t first = 0;
        osErrorT completion = Failure;
        ASSERT_EQ(OsActivityWaitAny(&first, &completion), Success);
        EXPECT_EQ(completion, Success);
        firstTaken.set_value();
        uintptr_t second = 0;
        ASSERT_EQ(OsActivityWaitAny(&second, &completion), Success);
        EXPECT_EQ(completion, Success);
        sender.join();
        ASSERT_NE(first, second);
        const int firstIndex = first == ids[0] ? 0 : 1;
        EXPECT_STREQ(bytes[firstIndex], "one");
        EXPECT_STREQ(bytes[1 - firstIndex], "two");
        for (osObjectT activity : activities)
            OsObjectClose(activity);
        OsObjectClose(receiving);
        OsObjectClose(sending);
    }, 10000ms));
}

// Frames that wait together are reported once: each is still taken, by the
// task's own next receive or by one another thread posts for it, and a
// frame that comes while the task sleeps wakes it.
TEST(OsReceive, FramesThatWaitTogetherAreEachTakenAndALaterOneWakesTheTask)
{
    ASSERT_TRUE(RunBounded([] {
        osObjectT receiving = 0;
        osObjectT sending = 0;
        ASSERT_EQ(OsConnectionCreatePair(&receiving, &sending), Success);
        osObjectT activity = 0;
        ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x63, &activity), Success);
        char bytes[16] = {};
        osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
        const auto next = [&](const char *what) {
            SCOPED_TRACE(what);
            uintptr_t identification = 0;
            osErrorT completion = Failure;
            EXPECT_EQ(OsActivityWaitAny(&identification, &completion), Success);
            EXPECT_EQ(identification, 0x63u);
            EXPECT_EQ(completion, Success);
            return std::string(bytes);
        };
        // The first receive is posted, so the registration is made, before
        // three senders each leave a frame on the socket. Each is a process
        // of its own, whose sends do not wait for one another's answers.
        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        const char *const texts[] = {"one", "two", "three"};
        std::vector<std::unique_ptr<TestChild>> senders;
        for (const char *text : texts) {
            senders.push_back(std::make_unique<TestChild>([sending, text] {
                osBufferT frame = CopyOf(text);
                return OsConnectionSend(sending, &frame) == Success ? 0 : 2;
            }));
        }
        std::this_thread::sleep_for(100ms);
        std::multiset<std::string> taken = {next("the report")};
        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        taken.insert(next("the task's own receive"));
        std::thread([&] { EXPECT_EQ(OsAsyncReceive(receiving, activity, &in), Success); }).join();
        taken.insert(next("a receive posted by another thread"));
        for (auto &sender : senders)
            EXPECT_EQ(sender->Wait(), 0);
        EXPECT_EQ(taken, (std::multiset<std::string>{"one", "two", "three"}));

        ASSERT_EQ(OsAsyncReceive(receiving, activity, &in), Success);
        std::thread late([sending] {
            std::this_thread::sleep_for(50ms);
            osBufferT frame = CopyOf("late");
            EXPECT_EQ(OsConnectionSend(sending, &frame), Success);
        });
        EXPECT_EQ(next("a frame that comes during the sleep"), "late");
        late.join();
        OsObjectClose(activity);
        OsObjectClose(receiving);
        OsObjectClose(sending);
    }, 10000ms));
}
