// BGP's module triggers: the list of its trigger records, and the raising of
// the MEMORY triggers when BGP runs short of memory and of the PEERSTATE
// triggers whose peer, state and direction match a peer's state change.
#include "bgptrg.h"

#include "bgpint.h"
#include "trg.h"
#include "trgmodtrg.h"
#include "utlfree.h"
#include "utlsprint.h"

namespace {

utlQueueT list_f{&list_f, &list_f};
utlFreeListT free_f{};

constexpr const char *STATE_NAMES_f[] = {"idle", "connect", "active", "opensent", "openconfirm", "established", "any"};
constexpr const char *DIRECTION_NAMES_f[] = {"blank", "enter", "leave", "both"};

bgpTrgT *recordOf_f(utlQueueT *element) { return reinterpret_cast<bgpTrgT *>(element); }

// The trigger module runs trigger n with the peer, the state and the way it went.
void peerRaise_f(uint32_t n, const char *address, int32_t state, const char *how)
{
    const trgArgsT args{3, {address, bgpTrgStateName(state), how}};
    trgModuleEventRaise(n, BGP_MODULE_ID, BGP_TRG_EVENT_PEERSTATE, &args);
}

}  // namespace

void bgpTrgInit()
{
    if (free_f.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&free_f, sizeof(bgpTrgT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &free_f);
    }
    while (list_f.next != &list_f)
        bgpTrgRemove(recordOf_f(list_f.next));
    trgModuleRegister(TRG_OWNER_BGP, bgpTrgCreateTable_g, bgpTrgSetTable_g, bgpTrgHandler);
}

bool bgpTrgIsMemory(const bgpTrgT *record)
{
    return record->peer == BGP_TRG_PEER_ANY && record->state == BGP_TRG_UNSET &&
           record->direction == BGP_TRG_UNSET;
}

bgpTrgT *bgpTrgFind(uint32_t n)
{
    for (utlQueueT *element = list_f.next; element != &list_f; element = element->next) {
        if (recordOf_f(element)->trigger == n)
            return recordOf_f(element);
    }
    return nullptr;
}

bgpTrgT *bgpTrgAdd(uint32_t n, uint32_t peer, int32_t state, int32_t direction)
{
    auto *record = static_cast<bgpTrgT *>(utlFreeListGetZeroed(&free_f));
    record->trigger = n;
    record->peer = peer;
    record->state = state;
    record->direction = direction;
    // At the head: the list's first element comes after the new one.
    record->link.next = list_f.next;
    record->link.prev = &list_f;
    list_f.next->prev = &record->link;
    list_f.next = &record->link;
    return record;
}

void bgpTrgRemove(bgpTrgT *record)
{
    record->link.prev->next = record->link.next;
    record->link.next->prev = record->link.prev;
    utlFreeListPut(&free_f, record);
}

const char *bgpTrgStateName(int32_t state)
{
    return state >= 0 && state <= BGP_TRG_STATE_ANY ? STATE_NAMES_f[state] : "";
}

const char *bgpTrgDirectionName(int32_t direction)
{
    return direction >= 0 && direction <= BGP_TRG_BOTH ? DIRECTION_NAMES_f[direction] : "";
}

// A BOTH trigger can run twice for one change: first for the state left,
// then for the state entered.
void bgpTrgPeerStateChange(uint32_t address, uint32_t oldState, uint32_t newState)
{
    char text[16];
    utlSnprint(text, sizeof text, "%I", address, 0u);
    const auto left = static_cast<int32_t>(oldState);
    const auto entered = static_cast<int32_t>(newState);
    for (utlQueueT *element = list_f.next; element != &list_f; element = element->next) {
        const bgpTrgT *record = recordOf_f(element);
        if (bgpTrgIsMemory(record) || (record->peer != address && record->peer != BGP_TRG_PEER_ANY))
            continue;
        if ((record->direction & BGP_TRG_LEAVE) != 0 && (record->state == left || record->state == BGP_TRG_STATE_ANY))
            peerRaise_f(record->trigger, text, left, "leave");
        if ((record->direction & BGP_TRG_ENTER) != 0 &&
            (record->state == entered || record->state == BGP_TRG_STATE_ANY))
            peerRaise_f(record->trigger, text, entered, "entered");
    }
}

void bgpTrgMemory()
{
    for (utlQueueT *element = list_f.next; element != &list_f; element = element->next) {
        if (bgpTrgIsMemory(recordOf_f(element)))
            trgModuleEventRaise(recordOf_f(element)->trigger, BGP_MODULE_ID, BGP_TRG_EVENT_MEMORY, nullptr);
    }
}
