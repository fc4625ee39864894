// A reply folded into the answer its receiver held: the sender of the
// request takes the answer and the reply in one, and then the reply as its
// next frame, exactly as if each had come on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

#include "os.h"
#include "os_connection.h"
#include "os_object.h"
#include "os_test_wait.h"
#include "os_unit_child.h"

namespace {

osBufferT CopyOf(const char *text)
{
    return osBufferT{OS_BUFFER_COPY, const_cast<char *>(text),
                     static_cast<uint32_t>(std::strlen(text) + 1), 0};
}

// The frames of the connection end's record that came folded.
size_t PendingFrames(osObjectT end)
{
    std::shared_ptr<osConnectionRecordT> record;
    if (OsObjectFindKind(end, osKindT::Connection, &record) != Success) {
        return 0;
    }
    std::lock_guard guard(record->receiveLock);
    return record->pending.size();
}

// A connection whose receiving end is served by an activity of the calling
// thread, so that the answer to a request awaiting its reply is held.
struct foldPairT {
    osObjectT serving = 0;
    osObjectT asking = 0;
    osObjectT activity = 0;
    char request[64] = {};

    foldPairT()
    {
        EXPECT_EQ(OsConnectionCreatePair(&serving, &asking), Success);
        EXPECT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x71, &activity), Success);
    }
    ~foldPairT()
    {
        OsObjectClose(activity);
        OsObjectClose(serving);
        if (asking != 0) {
            OsObjectClose(asking);
        }
    }
    foldPairT(const foldPairT &) = delete;
    foldPairT &operator=(const foldPairT &) = delete;

    // Takes the next request through the activity.
    osErrorT Serve()
    {
        osBufferT in{OS_BUFFER_SUPPLIED, request, sizeof request, 0};
        osErrorT error = OsAsyncReceive(serving, activity, &in);
        if (error != Success) {
            return error;
        }
        uintptr_t identification = 0;
        osErrorT completion = Failure;
        error = OsActivityWaitAny(&identification, &completion);
        return error == Success ? completion : error;
    }
};

// A receive handler on the agent that takes the frame it is handed.
struct handledT {
    osObjectT activity = 0;
    char bytes[32] = {};
    osBufferT descriptor{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
    std::atomic<bool> called{false};
};
void TakingHandler(uintptr_t identification, osErrorT completion)
{
    handledT &handled = *reinterpret_cast<handledT *>(identification);
    if (completion == Success) {
        OsActivityContinueWithUserStatus(handled.activity, Success);
    }
    handled.called = true;
}

}  // namespace

// Replies of every size around the bound that folds, into buffers that
// hold them or not, taken by a plain receive, by a receive activity, or
// after an object receive that finds a data frame first.
TEST(OsConnectionFold, TheSenderTakesItsReplyFoldedIntoTheAnswer)
{
    ASSERT_TRUE(RunBounded([] {
        enum class takeT { Receive, Activity, ObjectFirst };
        struct caseT {
            const char *what;
            size_t replySize;
            uint32_t capacity;
            takeT take;
            bool folded;
            osErrorT status;  // of the reply's send and of its receive
        };
        const size_t most = OS_FRAME_FOLD_PAYLOAD_MAX;
        const caseT cases[] = {
            {"small", 24, 64, takeT::Receive, true, Success},
            {"empty", 0, 64, takeT::Receive, true, Success},
            {"at the bound", most, most, takeT::Receive, true, Success},
            {"past the bound", most + 1, most + 1, takeT::Receive, false, Success},
            {"too large for the buffer", 100, 16, takeT::Receive, true, BufferTooSmall},
            {"through an activity", 24, 64, takeT::Activity, true, Success},
            {"after an object receive", 24, 64, takeT::ObjectFirst, true, Success},
        };
        for (const caseT &item : cases) {
            SCOPED_TRACE(item.what);
            foldPairT pair;
            std::vector<uint8_t> reply(item.replySize);
            for (size_t i = 0; i < reply.size(); ++i) {
                reply[i] = static_cast<uint8_t>(i * 7 + 1);
            }
            std::thread client([&] {
                osBufferT request = CopyOf("request");
                ASSERT_EQ(OsConnectionSendAwaitingReply(pair.asking, &request), Success);
                EXPECT_EQ(PendingFrames(pair.asking), item.folded ? 1u : 0u);
                std::vector<uint8_t> bytes(item.capacity);
                osBufferT in{OS_BUFFER_SUPPLIED, bytes.data(), item.capacity, 0};
                osErrorT received;
                if (item.take == takeT::Activity) {
                    osObjectT activity = 0;
                    ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, FALSE, 0x72, &activity),
                              Success);
                    ASSERT_EQ(OsAsyncReceive(pair.asking, activity, &in), Success);
                    uintptr_t identification = 0;
                    ASSERT_EQ(OsActivityWaitAny(&identification, &received), Success);
                    OsObjectClose(activity);
                } else {
                    if (item.take == takeT::ObjectFirst) {
                        osObjectT object = 0;
                        EXPECT_EQ(OsConnectionReceiveObject(pair.asking, &object),
                                  FrameKindMismatch);
                    }
                    received = OsConnectionReceive(pair.asking, &in);
                }
                EXPECT_EQ(received, item.status);
                EXPECT_EQ(PendingFrames(pair.asking), 0u);
                if (received == Success) {
                    EXPECT_EQ(in.transferred, item.replySize);
                    EXPECT_TRUE(std::equal(reply.begin(), reply.end(), bytes.begin()));
                }
                // The frame after the reply comes as usual.
                char next[16] = {};
                osBufferT after{OS_BUFFER_SUPPLIED, next, sizeof next, 0};
                EXPECT_EQ(OsConnectionReceive(pair.asking, &after), Success);
                EXPECT_STREQ(next, "after");
            });
            ASSERT_EQ(pair.Serve(), Success);
            EXPECT_STREQ(pair.request, "request");
            osBufferT out{OS_BUFFER_COPY, reply.data(), static_cast<uint32_t>(reply.size()), 0};
            EXPECT_EQ(OsConnectionSend(pair.serving, &out), item.status);
            osBufferT after = CopyOf("after");
            EXPECT_EQ(OsConnectionSend(pair.serving, &after), Success);
            client.join();
        }
    }, 20000ms));
}

// True when an answer waits on the end's acknowledgement socket.
bool AnswerWaits(osObjectT end)
{
    std::shared_ptr<osConnectionRecordT> record;
    if (OsObjectFindKind(end, osKindT::Connection, &record) != Success) {
        return false;
    }
    pollfd ready = {record->ack.Get(), POLLIN, 0};
    return ::poll(&ready, 1, 0) == 1;
}

// A request that announces the buffer its reply goes into: a reply that fits
// is the asker's as soon as it is sent (its send returns before the asker
// takes it, and no answer comes back for it); a longer one, or one that
// itself awaits a reply, is answered when taken, as before. An asker that
// takes the reply into a smaller buffer than it announced is refused alone.
TEST(OsConnectionFold, AReplyThatFitsTheAnnouncedBufferIsTakenAhead)
{
    ASSERT_TRUE(RunBounded([] {
        struct caseT {
            const char *what;
            size_t replySize;
            uint32_t announced;
            uint32_t capacity;  // of the asker's receive
            bool awaitsReply;
            bool ahead;
            osErrorT sent;
            osErrorT received;
        };
        const caseT cases[] = {
            {"fits", 24, 64, 64, false, true, Success, Success},
            {"fills it", 64, 64, 64, false, true, Success, Success},
            {"longer", 65, 64, 128, false, false, Success, Success},
            {"awaits a reply itself", 24, 64, 64, true, false, Success, Success},
            {"nothing announced", 24, 0, 64, false, false, Success, Success},
            {"promise broken", 24, 64, 16, false, true, Success, BufferTooSmall},
        };
        for (const caseT &item : cases) {
            SCOPED_TRACE(item.what);
            foldPairT pair;
            std::vector<uint8_t> reply(item.replySize, 0x3C);
            std::atomic<bool> sent{false};
            std::thread client([&] {
                osBufferT request = CopyOf("request");
                ASSERT_EQ(OsConnectionSendAwaitingReply(pair.asking, &request, item.announced),
                          Success);
                if (item.ahead) {
                    EXPECT_TRUE(WaitUntil([&] { return sent.load(); }));
                } else {
                    std::this_thread::sleep_for(50ms);
                    EXPECT_FALSE(sent.load());
                }
                std::vector<uint8_t> bytes(item.capacity);
                osBufferT in{OS_BUFFER_SUPPLIED, bytes.data(), item.capacity, 0};
                EXPECT_EQ(OsConnectionReceive(pair.asking, &in), item.received);
                if (item.received == Success) {
                    EXPECT_EQ(in.transferred, item.replySize);
                    EXPECT_TRUE(std::equal(reply.begin(), reply.end(), bytes.begin()));
                }
                if (item.ahead) {
                    EXPECT_FALSE(AnswerWaits(pair.serving));
                }
                char next[16] = {};
                osBufferT after{OS_BUFFER_SUPPLIED, next, sizeof next, 0};
                EXPECT_EQ(OsConnectionReceive(pair.asking, &after), Success);
                EXPECT_STREQ(next, "after");
            });
            ASSERT_EQ(pair.Serve(), Success);
            osBufferT out{OS_BUFFER_COPY, reply.data(), static_cast<uint32_t>(reply.size()), 0};
            EXPECT_EQ(item.awaitsReply ? OsConnectionSendAwaitingReply(pair.serving, &out)
                                       : OsConnectionSend(pair.serving, &out),
                      item.sent);
            sent = true;
            osBufferT after = CopyOf("after");
            EXPECT_EQ(OsConnectionSend(pair.serving, &after), Success);
            client.join();
        }
    }, 20000ms));
}

// A reply of several frames: the first folded (answered when taken, or
// taken ahead), the rest as a series and then alone, all taken in the order
// sent.
TEST(OsConnectionFold, FramesAfterAFoldedFirstKeepTheirOrder)
{
    ASSERT_TRUE(RunBounded([] {
        for (const uint32_t announced : {0u, 16u}) {
            SCOPED_TRACE(announced);
            foldPairT pair;
            const char *const texts[] = {"first", "second", "third", "fourth", "last"};
            std::thread client([&] {
                osBufferT request = CopyOf("request");
                ASSERT_EQ(OsConnectionSendAwaitingReply(pair.asking, &request, announced),
                          Success);
                EXPECT_EQ(PendingFrames(pair.asking), 1u);
                for (const char *text : texts) {
                    char bytes[16] = {};
                    osBufferT in{OS_BUFFER_SUPPLIED, bytes, sizeof bytes, 0};
                    EXPECT_EQ(OsConnectionReceive(pair.asking, &in), Success);
                    EXPECT_STREQ(bytes, text);
                }
            });
            ASSERT_EQ(pair.Serve(), Success);
            osBufferT first = CopyOf(texts[0]);
            EXPECT_EQ(OsConnectionSend(pair.serving, &first), Success);
            osBufferT series[] = {CopyOf(texts[1]), CopyOf(texts[2]), CopyOf(texts[3])};
            EXPECT_EQ(OsConnectionSendSeries(pair.serving, series, 3), Success);
            osBufferT last = CopyOf(texts[4]);
            EXPECT_EQ(OsConnectionSend(pair.serving, &last), Success);
            client.join();
        }
    }, 10000ms));
}

// The sender of the request has gone when the reply would fold: the reply's
// send says the connection is closed, as any send to a gone peer does.
TEST(OsConnectionFold, AFoldedReplyToAGoneSenderFindsTheConnectionClosed)
{
    ASSERT_TRUE(RunBounded([] {
        for (const uint32_t announced : {0u, 64u}) {
            SCOPED_TRACE(announced);
            foldPairT pair;
            TestChild asker([&pair, announced] {
                osBufferT request = CopyOf("request");
                return OsConnectionSendAwaitingReply(pair.asking, &request, announced) == Success
                           ? 0
                           : 2;
            });
            // Only the child holds the asking end now.
            ASSERT_EQ(OsObjectClose(pair.asking), Success);
            pair.asking = 0;
            ASSERT_EQ(pair.Serve(), Success);
            asker.Kill();
            osBufferT reply = CopyOf("reply");
            EXPECT_EQ(OsConnectionSend(pair.serving, &reply), ConnectionClosed);
            EXPECT_EQ(OsConnectionSend(pair.serving, &reply), ConnectionClosed);
        }
    }, 10000ms));
}

// A receive posted on the asking end before the reply came folded, by
// another task or through the agent, is woken by it and takes it.
TEST(OsConnectionFold, AReceiveWaitingElsewhereTakesAFoldedFrame)
{
    ASSERT_TRUE(RunBounded([] {
        for (const bool agent : {false, true}) {
            SCOPED_TRACE(agent ? "agent" : "another task");
            foldPairT pair;
            auto handled = std::make_unique<handledT>();
            std::atomic<bool> posted{false};
            std::thread watcher([&] {
                ASSERT_EQ(OsActivityCreate(OsThreadCurrent(), 10, agent ? TRUE : FALSE,
                                           reinterpret_cast<uintptr_t>(handled.get()),
                                           &handled->activity),
                          Success);
                if (agent) {
                    ASSERT_EQ(OsReceiveHandlerSet(handled->activity, TakingHandler), Success);
                }
                ASSERT_EQ(OsAsyncReceive(pair.asking, handled->activity, &handled->descriptor),
                          Success);
                posted = true;
                if (!agent) {
                    uintptr_t identification = 0;
                    osErrorT completion = Failure;
                    ASSERT_EQ(OsActivityWaitAny(&identification, &completion), Success);
                    EXPECT_EQ(completion, Success);
                    handled->called = true;
                }
            });
            ASSERT_TRUE(WaitUntil([&] { return posted.load(); }));
            std::thread client([&] {
                osBufferT request = CopyOf("request");
                EXPECT_EQ(OsConnectionSendAwaitingReply(pair.asking, &request), Success);
            });
            ASSERT_EQ(pair.Serve(), Success);
            osBufferT reply = CopyOf("reply");
            EXPECT_EQ(OsConnectionSend(pair.serving, &reply), Success);
            client.join();
            watcher.join();
            EXPECT_TRUE(WaitUntil([&] { return handled->called.load(); }));
            EXPECT_STREQ(handled->bytes, "reply");
            EXPECT_EQ(PendingFrames(pair.asking), 0u);
            OsObjectClose(handled->activity);
        }
    }, 10000ms));
}
