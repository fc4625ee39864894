// Advertisement to peers: the per-peer update buckets that pack prefixes
// sharing one attribute set into one UPDATE, the attributes as a peer is
// sent them, the outbound policy and its route-map result cache.
#pragma once

#include <cstdint>

#include "bgprib.h"
#include "mono.h"

struct bgpPathAttribT;
struct switchPktT;

// Peer update flags beyond BGP_UPDATE_PENDING and BGP_UPDATE_SOFT_OUT.
inline constexpr uint32_t BGP_UPDATE_WALK_AGAIN = 0x2;

// Buckets open per peer at most.
inline constexpr uint32_t BGP_RIB_BUCKETS_MAX = 15;
// A bucket is sent once its length plus 20 reaches this.
inline constexpr uint32_t BGP_RIB_BUCKET_FULL = 1589;
// Bytes of an UPDATE before its path attributes: header, withdrawn routes
// length, total path attribute length.
inline constexpr uint32_t BGP_UPDATE_FIXED = 23;
// The longest UPDATE built: a message is built in place in one pool buffer
// behind the lower layers' room, and never passes 4096 bytes.
inline constexpr uint32_t BGP_RIB_MSG_ROOM =
    MONO_APP_BUFFER_SIZE - BGP_MSG_OFFSET < BGP_MSG_MAX ? MONO_APP_BUFFER_SIZE - BGP_MSG_OFFSET : BGP_MSG_MAX;
// The most bytes one prefix takes.
inline constexpr uint32_t BGP_RIB_PREFIX_MAX_BYTES = 5;

// One UPDATE being built for a peer. An update bucket holds one reference
// on its attribute set while it lives, so the set cannot be freed under it.
struct bgpRibBucketT {
    bgpPathAttribT *attributes;  // null for the withdrawal bucket
    switchPktT *buffer;
    uint8_t *message;  // BGP_MSG_OFFSET into the buffer
    uint16_t length;   // path attributes plus NLRI, or withdrawn routes
    bgpRibBucketT *next;
    bgpRibBucketT *previous;
};

// Each peer index's bucket list, most recently used first.
extern bgpRibBucketT *bgpRibBuckets_g[BGP_PEER_MAX];
extern utlFreeListT bgpRibBucketFree_g;

// Bucket failures: a set whose attributes do not fit one UPDATE.
struct bgpRibAdvErrorsT {
    uint32_t attributesTooLong;
    uint32_t noBuffer;
};
extern bgpRibAdvErrorsT bgpRibAdvErrors_g;

// Adds one prefix for the peer with a committed set (null: a withdrawal);
// 0, or 1 when the prefix could not be placed (nothing queued for it).
uint32_t bgpRibMsgBucketAdd(bgpPeerT *peer, bgpPathAttribT *attributes, uint32_t address, uint8_t length,
                            uint32_t medSet, uint32_t reflect);
// Starts the message of a new bucket; 0, or 1 when the attributes leave no
// room for a prefix in a message of 4096 bytes.
uint32_t bgpRibMsgBucketStart(bgpRibBucketT *bucket, bgpPeerT *peer, bgpPathAttribT *attributes, uint32_t medSet,
                              uint32_t reflect);
// Finishes the bucket's message, queues it (or drops it when the peer has
// no connection) and frees the bucket.
void bgpRibMsgBucketSend(bgpRibBucketT *bucket, bgpPeerT *peer);
void bgpRibMsgBucketFlush(bgpPeerT *peer);
void bgpRibMsgBucketFlushAll();
// Creates the bucket free list once; frees every bucket unsent.
void bgpRibMsgBucketInit();
// Frees the peer index's buckets unsent (its session ended).
void bgpRibMsgBucketDiscard(uint32_t peerIndex);
// The number of open buckets of the peer index.
uint32_t bgpRibMsgBucketCount(uint32_t peerIndex);

// Writes the AS_PATH attribute for the peer at message; its bytes in
// *length. 0, or 1 when it would pass room bytes (nothing written).
// Towards a peer whose AS path is written with a prepend, the AS goes into
// the first segment written when that is of the prepend's type and not
// full, else into a new front segment.
uint32_t bgpRibAsPathBuild(const bgpPeerT *peer, const bgpPathAttribT *attributes, uint8_t *message,
                           uint32_t room, uint32_t *length);
// The AS number to prepend for the peer (0 none) and the segment type it
// goes into.
void bgpMsgAsPathPrependInfo(const bgpPathAttribT *attributes, const bgpPeerT *peer, uint16_t *as,
                             uint8_t *newSegmentType);
// 1 with *med set when MULTI_EXIT_DISC is to be sent to the peer.
uint32_t bgpRibMedGet(const bgpPeerT *peer, const bgpPathAttribT *attributes, uint32_t medSet, uint32_t *med);
// The NEXT_HOP sent to the peer.
uint32_t bgpRibNextHopGet(const bgpPeerT *peer, const bgpPathAttribT *attributes);
// 1 when the set's well-known communities keep it from the peer.
uint32_t bgpRibCommunityBlocks(const bgpPeerT *peer, uint32_t attributeFlags);

// The outbound policy of one node for one peer, and withdrawals.
void bgpRibPeerFlagNode(bgpPeerT *peer, bgpRibNodeT *node);
void bgpRibUpdateSendPeer(bgpPeerT *peer, bgpRibNodeT *node);
void bgpRibWithdrawPrevSentRoute(bgpPeerT *peer, bgpRibNodeT *node);
void bgpRibWithdrawnSendPeer(bgpPeerT *peer, bgpRibNodeT *node);

// Route-map cache flags.
inline constexpr uint32_t BGP_RMAP_CACHE_COPY = 0x1;
inline constexpr uint32_t BGP_RMAP_CACHE_DENY = 0x2;
inline constexpr uint32_t BGP_RMAP_CACHE_MED = 0x4;
// The peer's outbound route map on a committed set: 1 when it denies (or
// the map cannot be run); else 0 with *output the committed set to send, on
// which the caller now holds one reference, and *flags the cache flags.
uint32_t bgpRibRouteMapOutCache(bgpPeerT *peer, bgpPathAttribT *input, bgpPathAttribT **output, uint32_t address,
                                uint8_t length, uint32_t *flags);
// Creates the cache once; empties it.
void bgpRibRouteMapCacheInit();
uint32_t bgpRibRouteMapCacheCount();
