// ECMP group lists: the private records and steps shared by the module's files.
#pragma once

#include <cstddef>
#include <cstdint>

#include "utlecmp.h"
#include "utlfree.h"

// The members of one cost: a ring of their member links, and the member
// handed out next.
struct utlEcmpGroupT {
    utlQueueT ring;
    utlEcmpHeaderT *nextOut;
    uint32_t count;
};

// Iterator modes: around the caller's list, or around a group's member ring.
inline constexpr uint32_t UTL_ECMP_ITER_LIST = 1;
inline constexpr uint32_t UTL_ECMP_ITER_GROUP = 2;

// A walk in progress; every live iterator is on the module's iterator list,
// so that deletions move it on.
struct utlEcmpIterT {
    utlQueueT links;
    uint32_t mode;
    utlEcmpHeaderT *current;  // null once the walk has ended
    utlEcmpHeaderT *start;    // the walk ends when it comes round to it again
    utlQueueT *head;          // the list of a list walk
};

struct utlEcmpStateT {
    utlFreeListT groupList;
    utlFreeListT iterList;
    utlQueueT iterators;
};
extern utlEcmpStateT utlEcmp_g;

inline utlEcmpHeaderT *utlEcmpOfList(utlQueueT *link) {
    return reinterpret_cast<utlEcmpHeaderT *>(link);
}
inline utlEcmpHeaderT *utlEcmpOfMember(utlQueueT *link) {
    return reinterpret_cast<utlEcmpHeaderT *>(reinterpret_cast<uint8_t *>(link) - offsetof(utlEcmpHeaderT, member));
}

// The member after `record` in its group's ring, past the ring's head.
utlEcmpHeaderT *utlEcmpMemberNext(const utlEcmpHeaderT *record);

utlEcmpIterT *utlEcmpIterCreate(uint32_t mode, utlEcmpHeaderT *start, utlQueueT *head);
// Moves the iterator to the next record of its walk (null at the end).
void utlEcmpIterNext(utlEcmpIterT *iter);
// Moves every iterator standing on, or starting at, the record past it;
// called before the record leaves its list.
void utlEcmpIterFixup(utlEcmpHeaderT *record);
void utlEcmpIterFree(utlEcmpIterT *iter);
