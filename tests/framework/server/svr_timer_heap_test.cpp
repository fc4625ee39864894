// The running timers' heap against the sorted list it stands for: earliest
// timeoutTime first, the newest insertion first among equal times, through
// random insertions and removals from anywhere in the heap.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

#include "svr_timer.h"

namespace {

// Takes the timers out in heap order.
std::vector<svrTimerT *> Drain(svrTimerHeapT *heap)
{
    std::vector<svrTimerT *> order;
    while (svrTimerT *first = SvrTimerHeapFirst(heap)) {
        EXPECT_TRUE(SvrTimerHeapRemove(heap, first));
        order.push_back(first);
    }
    return order;
}

svrTimerT At(int32_t seconds, uint32_t fraction = 0)
{
    svrTimerT timer{};
    timer.timeoutTime = {seconds, fraction};
    return timer;
}

}  // namespace

TEST(SvrTimerHeap, EqualTimesComeNewestFirst)
{
    svrTimerHeapT heap{};
    svrTimerT older = At(5), newer = At(5), earliest = At(3), newest = At(5), later = At(5, 1);
    for (svrTimerT *timer : {&older, &later, &newer, &earliest, &newest})
        SvrTimerHeapAdd(&heap, timer);
    EXPECT_EQ(Drain(&heap), (std::vector<svrTimerT *>{&earliest, &newest, &newer, &older, &later}));

    // Entered again, a timer is the newest of its time.
    SvrTimerHeapAdd(&heap, &older);
    SvrTimerHeapAdd(&heap, &newer);
    ASSERT_TRUE(SvrTimerHeapRemove(&heap, &older));
    SvrTimerHeapAdd(&heap, &older);
    EXPECT_EQ(Drain(&heap), (std::vector<svrTimerT *>{&older, &newer}));
    SvrTimerHeapFree(&heap);
}

TEST(SvrTimerHeap, RemoveAnywhereKeepsTheListOrder)
{
    std::mt19937 random(1219);
    std::deque<svrTimerT> timers;
    std::vector<svrTimerT *> list;  // the sorted list: before the first not earlier
    svrTimerHeapT heap{};
    for (int step = 0; step < 3000; ++step) {
        if (list.empty() || random() % 3 != 0) {
            timers.push_back(At(static_cast<int32_t>(random() % 20), random() % 2));
            svrTimerT *timer = &timers.back();
            SvrTimerHeapAdd(&heap, timer);
            const auto at = std::find_if(list.begin(), list.end(), [&](const svrTimerT *item) {
                return SvrTimeCompare(item->timeoutTime, timer->timeoutTime) != SVR_TIME_EARLIER;
            });
            list.insert(at, timer);
        } else {
            svrTimerT *gone = list[random() % list.size()];
            ASSERT_TRUE(SvrTimerHeapRemove(&heap, gone));
            ASSERT_FALSE(SvrTimerHeapRemove(&heap, gone));
            ASSERT_FALSE(SvrTimerHeapHolds(&heap, gone));
            list.erase(std::find(list.begin(), list.end(), gone));
        }
        ASSERT_EQ(SvrTimerHeapFirst(&heap), list.empty() ? nullptr : list.front());
    }
    EXPECT_EQ(Drain(&heap), list);
    SvrTimerHeapFree(&heap);
}
