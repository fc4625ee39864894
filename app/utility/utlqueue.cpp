// Intrusive queues of the caller's records, changed under the interrupt lock.
#include "utlqueue.h"

#include "mono.h"

namespace {

// RAII holder of the interrupt lock for one queue operation.
class queueLock {
public:
    queueLock() { monoAppIntLock(); }
    ~queueLock() { monoAppIntUnlock(); }
    queueLock(const queueLock &) = delete;
    queueLock &operator=(const queueLock &) = delete;
};

void linkBefore(utlQueueT *at, utlQueueT *element)
{
    element->next = at;
    element->prev = at->prev;
    at->prev->next = element;
    at->prev = element;
}

void unlink(utlQueueT *element)
{
    element->prev->next = element->next;
    element->next->prev = element->prev;
}

} // namespace

void utlQueueInit(utlQueueT *head)
{
    queueLock lock;
    utlQueueInitNoLock(head);
}

void utlQueueInitNoLock(utlQueueT *head)
{
    head->next = head;
    head->prev = head;
}

void utlQueueAppend(utlQueueT *head, utlQueueT *element)
{
    queueLock lock;
    linkBefore(head, element);
}

bool utlQueueAppendUnlinked(utlQueueT *head, utlQueueT *element)
{
    queueLock lock;
    if (element->next != nullptr) {
        return false;
    }
    linkBefore(head, element);
    return true;
}

void utlQueueRemove(utlQueueT *element)
{
    queueLock lock;
    if (element->next == nullptr) {
        return;  // on no queue
    }
    unlink(element);
    element->next = nullptr;
    element->prev = nullptr;
}

void utlQueueUnlink(utlQueueT *element)
{
    queueLock lock;
    if (element->next == nullptr) {
        return;  // on no queue
    }
    unlink(element);
}

void utlQueueFreeAll(utlQueueT *head)
{
    queueLock lock;
    utlQueueT *element = head->next;
    while (element != head) {
        utlQueueT *next = element->next;
        monoAppBufferChainFree(element);
        element = next;
    }
    utlQueueInitNoLock(head);
}
