// The singly linked lists of the OSPF records: every record begins with its
// pool links and then the next pointers of the router's and of the area's
// list of its kind.
#include "mono.h"
#include "ospfstart.h"

namespace {

void *&nextOf_f(void *record, ospfListLinkT link)
{
    auto *links = static_cast<ospfLinksT *>(record);
    return link == OSPF_LINK_AREA ? links->areaNext : links->next;
}

void required_f(const void *pointer, uint32_t line)
{
    if (pointer == nullptr)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "ospfutl", line);
}

}  // namespace

void ospfListInsertAfter(void **head, void *after, void *record, ospfListLinkT link)
{
    required_f(head, __LINE__);
    required_f(record, __LINE__);
    if (after == nullptr) {
        nextOf_f(record, link) = *head;
        *head = record;
        return;
    }
    nextOf_f(record, link) = nextOf_f(after, link);
    nextOf_f(after, link) = record;
}

uint32_t ospfListRemove(void **head, void *record, ospfListLinkT link)
{
    required_f(head, __LINE__);
    required_f(record, __LINE__);
    for (void **at = head; *at != nullptr; at = &nextOf_f(*at, link)) {
        if (*at == record) {
            *at = nextOf_f(record, link);
            nextOf_f(record, link) = nullptr;
            return 1;
        }
    }
    return 0;
}
