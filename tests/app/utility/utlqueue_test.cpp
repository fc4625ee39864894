#include <gtest/gtest.h>

#include <vector>

#include "mono.h"
#include "utllisttestsetup.h"
#include "utlqueue.h"

namespace {

struct Element {
    utlQueueT links;
    int value;
};

std::vector<int> Values(utlQueueT *head)
{
    std::vector<int> values;
    for (utlQueueT *at = head->next; at != head && values.size() < 16; at = at->next) {
        values.push_back(reinterpret_cast<Element *>(at)->value);
    }
    return values;
}

TEST(UtlQueueTest, AppendRemoveAndUnlink)
{
    utlQueueT head;
    utlQueueInit(&head);
    EXPECT_EQ(head.next, &head);
    Element a{{nullptr, nullptr}, 1}, b{{nullptr, nullptr}, 2}, c{{nullptr, nullptr}, 3};
    utlQueueAppend(&head, &a.links);
    utlQueueAppend(&head, &c.links);
    utlQueueAppend(&c.links, &b.links);  // in front of c
    EXPECT_EQ(Values(&head), (std::vector<int>{1, 2, 3}));

    utlQueueRemove(&b.links);
    EXPECT_EQ(b.links.next, nullptr);
    EXPECT_EQ(b.links.prev, nullptr);
    utlQueueRemove(&b.links);  // on no queue: nothing happens
    EXPECT_TRUE(utlQueueAppendUnlinked(&head, &b.links));
    EXPECT_EQ(Values(&head), (std::vector<int>{1, 3, 2}));

    EXPECT_FALSE(utlQueueAppendUnlinked(&head, &a.links)) << "already queued";
    EXPECT_EQ(Values(&head), (std::vector<int>{1, 3, 2}));

    utlQueueUnlink(&a.links);
    EXPECT_EQ(a.links.next, &c.links) << "links kept";
    EXPECT_EQ(Values(&head), (std::vector<int>{3, 2}));
}

TEST(UtlQueueTest, FreeAllGivesChainedBuffersBack)
{
    ContainerModulesSetUp();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    utlQueueT head;
    utlQueueInitNoLock(&head);
    for (int i = 0; i < 3; i++) {
        auto *first = static_cast<utlQueueT *>(monoAppBufferGet());
        auto *chained = static_cast<uint32_t *>(monoAppBufferGet());
        // The third word of a user area chains the next buffer.
        reinterpret_cast<void **>(first)[2] = chained;
        utlQueueAppend(&head, first);
    }
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore - 6);
    utlQueueFreeAll(&head);
    EXPECT_EQ(monoAppBufferFreeCountGet(), freeBefore);
    EXPECT_EQ(head.next, &head);
    EXPECT_EQ(head.prev, &head);
}

} // namespace
