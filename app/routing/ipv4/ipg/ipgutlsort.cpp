// The sorted (key1, key2, value) list with a read cursor.
#include "ipgutl.h"

namespace {

struct SortNodeT {
    utlQueueT links;
    uint32_t key1;
    uint32_t key2;
    uint32_t value;
};

SortNodeT *Node(utlQueueT *links)
{
    return reinterpret_cast<SortNodeT *>(links);
}

bool GoesAfter(const SortNodeT *node, uint32_t key1, uint32_t key2)
{
    return node->key1 < key1 || (node->key1 == key1 && node->key2 < key2);
}

}  // namespace

void ipSortListInit(ipSortListT *list)
{
    *list = ipSortListT{};
    utlFreeArenaInit(&list->arena);
    utlQueueInit(&list->nodes);
    list->cursor = nullptr;
}

void ipSortListReset(ipSortListT *list)
{
    utlFreeArenaClear(&list->arena);
    ipSortListInit(list);
}

void ipSortListInsert(ipSortListT *list, uint32_t key1, uint32_t key2, uint32_t value)
{
    auto *node = static_cast<SortNodeT *>(utlFreeArenaGetZeroed(&list->arena, sizeof(SortNodeT)));
    node->key1 = key1;
    node->key2 = key2;
    node->value = value;
    utlQueueT *position = list->nodes.next;
    while (position != &list->nodes && GoesAfter(Node(position), key1, key2)) {
        position = position->next;
    }
    // A cursor at the first node stands at the start of a pass: a node put
    // in front of it is read first.
    const bool atStart = list->cursor == nullptr || list->cursor == list->nodes.next;
    utlQueueAppend(position, &node->links);
    if (atStart) {
        list->cursor = list->nodes.next;
    }
}

uint32_t ipSortListNext(ipSortListT *list)
{
    if (list->nodes.next == &list->nodes || list->cursor == nullptr) {
        return 0;
    }
    if (list->cursor == &list->nodes) {
        list->cursor = list->nodes.next;
        return 0;
    }
    const uint32_t value = Node(list->cursor)->value;
    list->cursor = list->cursor->next;
    return value;
}

void ipSortListRewind(ipSortListT *list)
{
    list->cursor = list->nodes.next;
}
