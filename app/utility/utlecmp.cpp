// ECMP group lists: adding and deleting records, groups, and handing out members.
#include "mono.h"
#include "utlecmpint.h"

utlEcmpStateT utlEcmp_g;

namespace {

// Group creation is refused while the pool is below buffer level 3.
bool utlEcmpPoolLow() {
    return monoAppBufferFreeCountGet() < monoAppBufferLevel3Get();
}

// A group whose only member is the record.
void utlEcmpGroupCreate(utlEcmpHeaderT *record) {
    auto *group = static_cast<utlEcmpGroupT *>(utlFreeListGetZeroed(&utlEcmp_g.groupList));
    utlQueueInit(&group->ring);
    utlQueueAppend(&group->ring, &record->member);
    group->nextOut = record;
    group->count = 1;
    record->group = group;
}

// The record joins the group of `peer` (made when the peer has none): in
// the list in front of the group's first member, at the end of the ring.
uint32_t utlEcmpGroupJoin(utlEcmpHeaderT *record, utlEcmpHeaderT *peer) {
    if (peer->group == nullptr) {
        if (utlEcmpPoolLow()) {
            return UTL_ECMP_NO_GROUP;
        }
        utlEcmpGroupCreate(peer);
    }
    utlEcmpGroupT *group = peer->group;
    utlEcmpHeaderT *first = utlEcmpOfMember(group->ring.next);
    utlQueueAppend(&first->list, &record->list);
    utlQueueAppend(&group->ring, &record->member);
    record->group = group;
    group->count++;
    return UTL_ECMP_OK;
}

void utlEcmpGroupFree(utlEcmpGroupT *group) {
    utlFreeListPut(&utlEcmp_g.groupList, group);
}

// The record leaves its group; a group left with one member is dissolved.
void utlEcmpGroupLeave(utlEcmpHeaderT *record) {
    utlEcmpGroupT *group = record->group;
    if (group->nextOut == record) {
        group->nextOut = utlEcmpMemberNext(record);
    }
    utlQueueRemove(&record->member);
    record->group = nullptr;
    group->count--;
    if (group->count == 1) {
        utlEcmpHeaderT *last = utlEcmpOfMember(group->ring.next);
        utlQueueRemove(&last->member);
        last->group = nullptr;
        utlEcmpGroupFree(group);
    }
}

}  // namespace

void utlEcmpModuleInit() {
    utlFreeListCreate(&utlEcmp_g.groupList, sizeof(utlEcmpGroupT));
    utlFreeListCreate(&utlEcmp_g.iterList, sizeof(utlEcmpIterT));
    utlQueueInit(&utlEcmp_g.iterators);
}

utlEcmpHeaderT *utlEcmpMemberNext(const utlEcmpHeaderT *record) {
    utlQueueT *link = record->member.next;
    if (link == &record->group->ring) {
        link = link->next;
    }
    return utlEcmpOfMember(link);
}

uint32_t utlEcmpInit(utlEcmpHeaderT *record) {
    if (record == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    utlQueueInit(&record->list);
    utlQueueInit(&record->member);
    record->group = nullptr;
    return UTL_ECMP_OK;
}

uint32_t utlEcmpAdd(utlEcmpHeaderT *record, utlQueueT *head, utlEcmpCompareT compare) {
    if (record == nullptr || head == nullptr || compare == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    for (utlQueueT *link = head->next; link != head; link = link->next) {
        utlEcmpHeaderT *listed = utlEcmpOfList(link);
        uint32_t order = compare(record, listed);
        if (order == UTL_ECMP_AFTER) {
            continue;
        }
        if (order == UTL_ECMP_BEFORE) {
            record->group = nullptr;
            utlQueueAppend(&listed->list, &record->list);
            return UTL_ECMP_OK;
        }
        if (order != UTL_ECMP_SAME_COST) {
            return UTL_ECMP_BAD_COMPARE;
        }
        return utlEcmpGroupJoin(record, listed);
    }
    record->group = nullptr;
    utlQueueAppend(head, &record->list);
    return UTL_ECMP_OK;
}

uint32_t utlEcmpDelete(utlEcmpHeaderT *record) {
    if (record == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    // A record on no list (never added, or deleted already) has nothing to unlink.
    if (record->list.next == nullptr || record->list.next == &record->list) {
        return UTL_ECMP_LIST_EMPTY;
    }
    utlEcmpIterFixup(record);
    if (record->group != nullptr) {
        utlEcmpGroupLeave(record);
        utlQueueRemove(&record->list);
        return UTL_ECMP_OK;
    }
    // Only the list's head is left beside the record when both its links meet there.
    bool last = record->list.next == record->list.prev;
    utlQueueRemove(&record->list);
    return last ? UTL_ECMP_LIST_EMPTY : UTL_ECMP_OK;
}

uint32_t utlEcmpUpdate(utlEcmpHeaderT *record, utlQueueT *head, utlEcmpCompareT compare) {
    if (record == nullptr || head == nullptr || compare == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    uint32_t result = utlEcmpDelete(record);
    if (result != UTL_ECMP_OK && result != UTL_ECMP_LIST_EMPTY) {
        return result;
    }
    return utlEcmpAdd(record, head, compare);
}

uint32_t utlEcmpGetNext(utlEcmpHeaderT *record, utlEcmpHeaderT **out) {
    if (record == nullptr || out == nullptr) {
        return UTL_ECMP_BAD_ARGUMENT;
    }
    utlEcmpGroupT *group = record->group;
    if (group == nullptr) {
        *out = record;
        return UTL_ECMP_OK;
    }
    *out = group->nextOut;
    group->nextOut = utlEcmpMemberNext(group->nextOut);
    return UTL_ECMP_OK;
}
