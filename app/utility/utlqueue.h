// Intrusive queues: rings of the caller's own records, whose first two words
// are the links, changed under the interrupt lock so that the interrupt
// dispatch thread and the main loop can share them.
#pragma once

// A queue head, and the first member of every element.
struct utlQueueT {
    utlQueueT *next;
    utlQueueT *prev;
};

// Empties the head (under the lock, or without it).
void utlQueueInit(utlQueueT *head);
void utlQueueInitNoLock(utlQueueT *head);
// Puts the element in front of `head`: at the tail of a queue, or in front
// of an element given in place of the head.
void utlQueueAppend(utlQueueT *head, utlQueueT *element);
// Appends only an element whose next link is null; TRUE when appended.
bool utlQueueAppendUnlinked(utlQueueT *head, utlQueueT *element);
// Unlinks the element and clears its links (an element with null links is left alone).
void utlQueueRemove(utlQueueT *element);
// Unlinks the element and leaves its links as they were.
void utlQueueUnlink(utlQueueT *element);
// Gives every element (pool buffers) back with monoAppBufferChainFree, then empties the head.
void utlQueueFreeAll(utlQueueT *head);
