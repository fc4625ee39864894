// Update buckets: per peer, prefixes that share one attribute set are
// packed into one UPDATE and withdrawals into one more; at most 15 messages
// are open per peer, the most recently used at the head of its list, and a
// message goes to the peer's connection when it is full, when its bucket is
// the least recently used one and room is needed, or when the peer is flushed.
#include <cstring>

#include "bgpdb.h"
#include "bgpribadv.h"
#include "bgpupdtattr.h"
#include "mono.h"
#include "utlfree.h"
#include "utlpkt.h"

bgpRibBucketT *bgpRibBuckets_g[BGP_PEER_MAX]{};
utlFreeListT bgpRibBucketFree_g{};
bgpRibAdvErrorsT bgpRibAdvErrors_g{};

namespace {

constexpr uint16_t PRIORITY_UPDATE_f = 5;
constexpr uint32_t QUEUE_NORMAL_f = 0;

void unlink_f(bgpRibBucketT **head, bgpRibBucketT *bucket)
{
    if (bucket->previous != nullptr)
        bucket->previous->next = bucket->next;
    else
        *head = bucket->next;
    if (bucket->next != nullptr)
        bucket->next->previous = bucket->previous;
    bucket->next = nullptr;
    bucket->previous = nullptr;
}

void pushFront_f(bgpRibBucketT **head, bgpRibBucketT *bucket)
{
    bucket->previous = nullptr;
    bucket->next = *head;
    if (*head != nullptr)
        (*head)->previous = bucket;
    *head = bucket;
}

// Moves a bucket one place towards the head.
void promote_f(bgpRibBucketT **head, bgpRibBucketT *bucket)
{
    bgpRibBucketT *before = bucket->previous;
    if (before == nullptr)
        return;
    unlink_f(head, before);
    before->previous = bucket;
    before->next = bucket->next;
    if (bucket->next != nullptr)
        bucket->next->previous = before;
    bucket->next = before;
}

void bucketFree_f(bgpRibBucketT *bucket)
{
    bgpDbPathAttribPut(bucket->attributes);
    utlFreeListPut(&bgpRibBucketFree_g, bucket);
}

uint32_t bytesOf_f(uint8_t length) { return (uint32_t{length} + 7) / 8; }

}  // namespace

uint32_t bgpRibMsgBucketCount(uint32_t peerIndex)
{
    uint32_t count = 0;
    for (const bgpRibBucketT *bucket = bgpRibBuckets_g[peerIndex]; bucket != nullptr; bucket = bucket->next)
        ++count;
    return count;
}

uint32_t bgpRibMsgBucketAdd(bgpPeerT *peer, bgpPathAttribT *attributes, uint32_t address, uint8_t length,
                            uint32_t medSet, uint32_t reflect)
{
    bgpTracePrint("bgpRibMsgBucketAdd: peert %I prefix %I/%u attribtPt %x\r\n", peer->config.address, 0u,
                  address, 0u, uint32_t{length}, bgpTracePointer(attributes), 8u);
    const bgpTraceDepthT depth;
    if (length > 32 || peer->index >= BGP_PEER_MAX)
        return 1;
    bgpRibBucketT **head = &bgpRibBuckets_g[peer->index];
    const uint32_t prefixBytes = 1 + bytesOf_f(length);

    uint32_t passed = 0;
    bgpRibBucketT *bucket = *head;
    while (bucket != nullptr && bucket->attributes != attributes) {
        bucket = bucket->next;
        ++passed;
    }
    // A bucket the prefix would take past the message's room is sent first.
    if (bucket != nullptr && BGP_UPDATE_FIXED + bucket->length + prefixBytes > BGP_RIB_MSG_ROOM) {
        unlink_f(head, bucket);
        bgpRibMsgBucketSend(bucket, peer);
        bucket = nullptr;
        passed = 0;  // a place was freed
    }
    if (bucket != nullptr) {
        promote_f(head, bucket);
    } else {
        if (passed >= BGP_RIB_BUCKETS_MAX) {
            bgpRibBucketT *last = *head;
            while (last->next != nullptr)
                last = last->next;
            unlink_f(head, last);
            bgpRibMsgBucketSend(last, peer);
        }
        bucket = static_cast<bgpRibBucketT *>(utlFreeListGetZeroed(&bgpRibBucketFree_g));
        if (bucket == nullptr) {
            ++bgpRibAdvErrors_g.noBuffer;
            return 1;
        }
        if (bgpRibMsgBucketStart(bucket, peer, attributes, medSet, reflect) != 0) {
            utlFreeListPut(&bgpRibBucketFree_g, bucket);
            return 1;
        }
        // The bucket keeps the set alive until its message is sent.
        bucket->attributes = bgpDbPathAttribCommit(attributes);
        pushFront_f(head, bucket);
    }

    // Withdrawn routes follow the withdrawn routes length (offset 21), NLRI
    // the path attributes (offset 23 on).
    const uint32_t offset = attributes == nullptr ? BGP_UPDATE_FIXED - 2 : BGP_UPDATE_FIXED;
    uint8_t *at = bucket->message + offset + bucket->length;
    at[0] = length;
    for (uint32_t n = 0; n < bytesOf_f(length); ++n)
        at[1 + n] = static_cast<uint8_t>(address >> (24 - 8 * n));
    bucket->length = static_cast<uint16_t>(bucket->length + prefixBytes);
    if (attributes != nullptr)
        bgpUpdtErrorTrace(peer, "Adding update prefix %I/%u to Peer %I's bucket.\r\n", address, 0u,
                          uint32_t{length}, peer->config.address, 0u);
    else
        bgpUpdtErrorTrace(peer, "Adding withdrawn prefix %I/%u to Peer %I's bucket.\r\n", address, 0u,
                          uint32_t{length}, peer->config.address, 0u);
    if (bucket->length + 20u >= BGP_RIB_BUCKET_FULL) {
        unlink_f(head, bucket);
        bgpRibMsgBucketSend(bucket, peer);
    }
    return 0;
}

void bgpRibMsgBucketSend(bgpRibBucketT *bucket, bgpPeerT *peer)
{
    bgpTracePrint("bgpRibMsgBucketSend: peer %I bucketPt %x\r\n", peer->config.address, 0u, bgpTracePointer(bucket),
                  8u);
    const bgpTraceDepthT depth;
    uint8_t *message = bucket->message;
    uint32_t messageLength = bucket->length + BGP_UPDATE_FIXED;
    if (bucket->attributes == nullptr) {
        message[19] = static_cast<uint8_t>(bucket->length >> 8);
        message[20] = static_cast<uint8_t>(bucket->length);
        message[21 + bucket->length] = 0;
        message[22 + bucket->length] = 0;
    }
    message[16] = static_cast<uint8_t>(messageLength >> 8);
    message[17] = static_cast<uint8_t>(messageLength);
    switchPktT *buffer = bucket->buffer;
    buffer->nextBuffer = nullptr;
    buffer->data = message;
    buffer->length = static_cast<uint16_t>(messageLength);
    buffer->txClass = PRIORITY_UPDATE_f;
    buffer->totalLength = messageLength;
    buffer->switchOrigin = 1;
    buffer->carried[0] = 0;
    buffer->carried[1] = peer->config.address;
    if (peer->connInUse != nullptr) {
        bgpPeerQueueMessage(peer->connInUse, buffer, QUEUE_NORMAL_f);
        bgpTcpSendData(peer->connInUse);
    } else {
        monoAppBufferFree(buffer);
    }
    bucketFree_f(bucket);
    ++peer->totalCounters[BGP_OUT_UPDATE];
    ++peer->sessionCounters[BGP_OUT_UPDATE];
}

void bgpRibMsgBucketFlush(bgpPeerT *peer)
{
    bgpRibBucketT **head = &bgpRibBuckets_g[peer->index];
    while (bgpRibBucketT *bucket = *head) {
        unlink_f(head, bucket);
        bgpRibMsgBucketSend(bucket, peer);
    }
}

void bgpRibMsgBucketFlushAll()
{
    for (uint32_t n = 0; n < BGP_PEER_MAX; ++n) {
        bgpPeerT *peer = bgpPeerTable_g[n];
        if (peer != nullptr && peer->state == BGP_STATE_ESTABLISHED && bgpRibBuckets_g[n] != nullptr)
            bgpRibMsgBucketFlush(peer);
    }
}

void bgpRibMsgBucketInit()
{
    if (bgpRibBucketFree_g.magic != UTL_FREE_MAGIC) {
        utlFreeListCreate(&bgpRibBucketFree_g, sizeof(bgpRibBucketT));
        utlFreeListOwnerAttach(BGP_MODULE_ID, &bgpRibBucketFree_g);
    }
    for (uint32_t n = 0; n < BGP_PEER_MAX; ++n)
        bgpRibMsgBucketDiscard(n);
}

void bgpRibMsgBucketDiscard(uint32_t peerIndex)
{
    if (peerIndex >= BGP_PEER_MAX)
        return;
    bgpRibBucketT **head = &bgpRibBuckets_g[peerIndex];
    while (bgpRibBucketT *bucket = *head) {
        unlink_f(head, bucket);
        monoAppBufferFree(bucket->buffer);
        bucketFree_f(bucket);
    }
}
