#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utl_container.h"

namespace {

// Items are the characters of a static string, so a list reads as a word.
const char itemText_f[] = "abcdefghijklmnopqrstuvwxyz";

void *Item(char letter)
{
    return const_cast<char *>(&itemText_f[letter - 'a']);
}

std::string Walk(utlContainerT *container, uint32_t direction)
{
    std::string letters;
    utlContainerIteratorT iterator{};
    UtlContainerListIteratorCreate(&iterator, container, direction);
    while (void *item = UtlContainerListIteratorNext(&iterator))
        letters += *static_cast<char *>(item);
    return letters;
}

utlContainerT *MakeList(const char *letters)
{
    utlContainerT *list = UtlContainerListCreate();
    for (; *letters != '\0'; ++letters)
        EXPECT_EQ(UtlContainerListAddTail(list, Item(*letters)), UTL_CONTAINER_STATUS_OK);
    return list;
}

void DestroyList(utlContainerT *list)
{
    while (UtlContainerListRemoveHead(list) != nullptr) {
    }
    UtlContainerListDestroy(list);
}

class UtlList : public testing::Test {
protected:
    void SetUp() override { list_ = UtlContainerListCreate(); }
    void TearDown() override { DestroyList(list_); }
    void Fill(const char *letters)
    {
        for (; *letters != '\0'; ++letters)
            ASSERT_EQ(UtlContainerListAddTail(list_, Item(*letters)), UTL_CONTAINER_STATUS_OK);
    }
    utlContainerT *list_ = nullptr;
};

}  // namespace

TEST(UtlListPositions, InsertBeforeThePositionOrAppend)
{
    struct {
        uint32_t position;
        const char *after;
    } const cases[] = {
        {1, "xabc"}, {2, "axbc"}, {3, "abxc"}, {4, "abcx"}, {0, "abcx"}, {100, "abcx"},
    };
    for (const auto &c : cases) {
        utlContainerT *list = MakeList("abc");
        EXPECT_EQ(UtlContainerListInsertAt(list, Item('x'), c.position), UTL_CONTAINER_STATUS_OK);
        EXPECT_EQ(Walk(list, UTL_ITERATOR_FORWARD), c.after) << c.position;
        EXPECT_EQ(UtlContainerListCount(list), 4u);
        DestroyList(list);
    }
}

TEST_F(UtlList, HeadTailAndPositions)
{
    EXPECT_EQ(UtlContainerKindGet(list_), UTL_CONTAINER_KIND);
    EXPECT_EQ(UtlContainerListGetHead(list_), nullptr);
    EXPECT_EQ(UtlContainerListGetTail(list_), nullptr);
    EXPECT_EQ(UtlContainerListRemoveHead(list_), nullptr);
    EXPECT_EQ(UtlContainerListRemoveTail(list_), nullptr);
    EXPECT_EQ(UtlContainerListAddHead(list_, Item('b')), UTL_CONTAINER_STATUS_OK);
    EXPECT_EQ(UtlContainerListAddHead(list_, Item('a')), UTL_CONTAINER_STATUS_OK);
    EXPECT_EQ(UtlContainerListAddTail(list_, Item('c')), UTL_CONTAINER_STATUS_OK);
    EXPECT_EQ(Walk(list_, UTL_ITERATOR_FORWARD), "abc");
    EXPECT_EQ(Walk(list_, UTL_ITERATOR_BACKWARD), "cba");
    EXPECT_EQ(UtlContainerListGetHead(list_), Item('a'));
    EXPECT_EQ(UtlContainerListGetTail(list_), Item('c'));
    EXPECT_EQ(UtlContainerListGetAt(list_, 2), Item('b'));
    EXPECT_EQ(UtlContainerListGetAt(list_, 0), nullptr);
    EXPECT_EQ(UtlContainerListGetAt(list_, 4), nullptr);

    EXPECT_EQ(UtlContainerListRemoveAt(list_, 4), nullptr);
    EXPECT_EQ(UtlContainerListRemoveAt(list_, 2), Item('b'));
    EXPECT_EQ(UtlContainerListRemoveTail(list_), Item('c'));
    EXPECT_EQ(UtlContainerListRemoveHead(list_), Item('a'));
    EXPECT_EQ(UtlContainerListCount(list_), 0u);
    EXPECT_EQ(UtlContainerListGetHead(list_), nullptr);
    EXPECT_EQ(UtlContainerListGetTail(list_), nullptr);
    // The list works again after being emptied.
    Fill("de");
    EXPECT_EQ(Walk(list_, UTL_ITERATOR_BACKWARD), "ed");
}

TEST_F(UtlList, NullItemIsNotRemovedByPosition)
{
    ASSERT_EQ(UtlContainerListAddTail(list_, nullptr), UTL_CONTAINER_STATUS_OK);
    EXPECT_EQ(UtlContainerListRemoveAt(list_, 1), nullptr);
    EXPECT_EQ(UtlContainerListCount(list_), 1u);
    UtlContainerListDestroy(list_);  // frees the node still held
    list_ = UtlContainerListCreate();
}

TEST_F(UtlList, BusyRefusesChangesButNotLookUps)
{
    Fill("ab");
    utlContainerIteratorT iterator{};
    UtlContainerListIteratorCreate(&iterator, list_, UTL_ITERATOR_FORWARD);
    EXPECT_EQ(UtlContainerListAddHead(list_, Item('x')), UTL_CONTAINER_STATUS_BUSY);
    EXPECT_EQ(UtlContainerListAddTail(list_, Item('x')), UTL_CONTAINER_STATUS_BUSY);
    EXPECT_EQ(UtlContainerListInsertAt(list_, Item('x'), 1), UTL_CONTAINER_STATUS_BUSY);
    EXPECT_EQ(UtlContainerListRemoveAt(list_, 1), nullptr);
    EXPECT_EQ(UtlContainerListRemoveHead(list_), nullptr);
    EXPECT_EQ(UtlContainerListRemoveTail(list_), nullptr);
    EXPECT_EQ(UtlContainerListGetAt(list_, 2), Item('b'));
    EXPECT_EQ(UtlContainerListCount(list_), 2u);

    UtlContainerListIteratorRelease(&iterator);
    EXPECT_EQ(iterator.state, UTL_ITERATOR_RELEASED);
    EXPECT_EQ(UtlContainerBusyGet(list_), 0u);
    EXPECT_EQ(UtlContainerListIteratorNext(&iterator), nullptr);
    EXPECT_EQ(UtlContainerListAddHead(list_, Item('x')), UTL_CONTAINER_STATUS_OK);
    EXPECT_EQ(Walk(list_, UTL_ITERATOR_FORWARD), "xab");
}

TEST(UtlListIterator, RemoveCurrentInEitherDirection)
{
    struct {
        uint32_t direction;
        const char *kept;
    } const cases[] = {{UTL_ITERATOR_FORWARD, "bd"}, {UTL_ITERATOR_BACKWARD, "bd"}};
    for (const auto &c : cases) {
        utlContainerT *list = MakeList("abcde");
        // Remove a, c and e (both ends) as they come, through the iterator.
        utlContainerIteratorT iterator{};
        UtlContainerListIteratorCreate(&iterator, list, c.direction);
        std::string seen;
        while (void *item = UtlContainerListIteratorNext(&iterator)) {
            const char letter = *static_cast<char *>(item);
            seen += letter;
            if (letter == 'a' || letter == 'c' || letter == 'e') {
                EXPECT_EQ(UtlContainerListIteratorRemoveCurrent(&iterator), item);
            }
        }
        EXPECT_EQ(seen.size(), 5u) << seen;
        EXPECT_EQ(Walk(list, UTL_ITERATOR_FORWARD), c.kept);
        EXPECT_EQ(UtlContainerBusyGet(list), 0u);
        DestroyList(list);
    }
}

TEST_F(UtlList, IteratorRemoveNext)
{
    Fill("abc");
    utlContainerIteratorT iterator{};
    UtlContainerListIteratorCreate(&iterator, list_, UTL_ITERATOR_BACKWARD);
    EXPECT_EQ(UtlContainerListIteratorRemoveNext(&iterator), Item('c'));
    EXPECT_EQ(UtlContainerListIteratorNext(&iterator), Item('b'));
    EXPECT_EQ(UtlContainerListIteratorRemoveNext(&iterator), Item('a'));
    EXPECT_EQ(iterator.state, UTL_ITERATOR_FINISHED);
    EXPECT_EQ(UtlContainerBusyGet(list_), 0u);
    EXPECT_EQ(UtlContainerListIteratorRemoveCurrent(&iterator), nullptr);
    EXPECT_EQ(Walk(list_, UTL_ITERATOR_FORWARD), "b");
}
