// Port attachments of the switch-chip model: what the wire of a switch port
// is. A port is attached to nothing (link down), to a TAP interface, to a
// Linux interface (a veth end) through a raw packet socket, or to one end of
// an in-process link pair for tests.
//
// An attachment hands each frame it receives to its frame routine and each
// change of its link to its link routine. It never runs a thread of its
// own: its owner either polls the attachment's wait descriptor (readable
// when a frame or a link change waits) from its thread and then calls
// SwitchKitAttachReceive, or, in step mode, calls SwitchKitAttachReceive
// when it wants what is waiting. Receive never blocks.
//
// One thread receives on an attachment at a time; any thread may send on
// it. Close it only when no thread uses it any more.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "switchkit_status.h"

// The largest frame an attachment carries, an 802.1Q tag included; larger
// frames are dropped and counted.
inline constexpr uint32_t SWITCHKIT_ATTACH_FRAME_MAX = 16384;
// Frames shorter than this are padded with zeros when sent (the Ethernet
// minimum without its CRC).
inline constexpr uint32_t SWITCHKIT_ATTACH_FRAME_MIN = 60;
// The frames one Receive call hands on before it stops reading, so one
// busy port cannot keep its thread from the others (the last frame read
// may be a super-frame that brings up to SWITCHKIT_WIRE_SEGMENTS_MAX).
inline constexpr uint32_t SWITCHKIT_ATTACH_RECEIVE_BUDGET = 256;

enum class switchKitAttachKindT : uint8_t { None, Tap, Interface, Pair };

// The routines an attachment calls, with their context, from the thread
// that calls Open (the first link report) and Receive (everything else).
struct switchKitAttachHandlersT {
    // A frame off the wire, complete with its 802.1Q tag and checksums,
    // padded to SWITCHKIT_ATTACH_FRAME_MIN as a wire would have it.
    void (*frame)(void *context, const uint8_t *frame, uint32_t length);
    // The link went up or down (also once from Open with the first state).
    void (*link)(void *context, bool up);
    void *context;
};

// What went through an attachment since it was opened.
struct switchKitAttachCountersT {
    uint64_t framesIn;
    uint64_t framesOut;
    uint64_t dropsIn;             // too large, truncated or malformed
    uint64_t dropsOut;            // too large, link down or the interface refused them
    uint64_t tagsRestored;        // 802.1Q tags put back from the socket's metadata
    uint64_t checksumsCompleted;  // TCP/UDP checksums the sender left to the hardware
    uint64_t overruns;            // dropped by the host before they were read
    uint64_t segmented;           // super-frames the host left to the hardware to segment
};

struct switchKitAttachmentT;

// Opens the attachment a text names: "none", "tap:NAME" (the TAP interface
// NAME of the calling thread's network namespace, made when missing and set
// up) or "if:NAME" (an existing interface, in promiscuous mode). Reports
// the first link state through handlers.link before it returns.
// GT_OK with *attachment; GT_BAD_PARAM for a text of another form, GT_FAIL
// when the process may not open it (no CAP_NET_RAW or CAP_NET_ADMIN, no
// such interface, no TUN device): the reason, a text for the user, in
// *reason and nothing left open.
GT_STATUS SwitchKitAttachOpen(std::string_view spec, const switchKitAttachHandlersT &handlers,
                              switchKitAttachmentT **attachment, std::string *reason);

// Opens both ends of an in-process link: what one end sends, the other
// receives. Its carrier starts up. GT_OK; GT_FAIL when the host gives no
// event descriptor.
GT_STATUS SwitchKitAttachPairOpen(const switchKitAttachHandlersT &first,
                                  const switchKitAttachHandlersT &second,
                                  switchKitAttachmentT **firstEnd,
                                  switchKitAttachmentT **secondEnd);

// Sends what is queued and closes the attachment (a TAP it made goes with
// it); null does nothing.
void SwitchKitAttachClose(switchKitAttachmentT *attachment);

// Sends one frame out of the attachment, padded to SWITCHKIT_ATTACH_FRAME_MIN.
// GT_OK when it left; GT_BAD_PARAM for an empty or too large frame; GT_FAIL
// when it could not leave: "none", the link down, the interface or the
// pair's queue full (counted in dropsOut).
GT_STATUS SwitchKitAttachSend(switchKitAttachmentT *attachment, const uint8_t *frame,
                              uint32_t length);

// The same, batched: the frame is queued to leave with the attachment's
// next Flush (or when the queue is full, which waits for the attachment's
// senders where they run; a frame larger than the queue's slots leaves at
// once, after those queued). Kinds without batched sending
// send at once. GT_OK when queued or sent; otherwise as Send.
GT_STATUS SwitchKitAttachQueue(switchKitAttachmentT *attachment, const uint8_t *frame,
                               uint32_t length);
// Sends what is queued, in one system call for a packet socket, or hands it
// to the attachment's sender where one runs. GT_OK; GT_FAIL when some of
// what this call sent could not leave (counted in dropsOut). A thread that
// queues flushes before it waits again; Close flushes too.
GT_STATUS SwitchKitAttachFlush(switchKitAttachmentT *attachment);

// Gives the attachment a thread of its own that sends what Queue and Flush
// hand it, so the sending work (a veth's peer receives in its sender's
// context) leaves the caller's thread; a flush of a few frames while that
// thread is idle is still sent at once. For a packet socket: GT_OK, or
// GT_FAIL where no thread starts; GT_NOT_SUPPORTED for the other kinds,
// which go on sending on the caller's thread. Close stops it.
GT_STATUS SwitchKitAttachSenderStart(switchKitAttachmentT *attachment);

// Hands on what waits, never blocking: link changes, then at most
// SWITCHKIT_ATTACH_RECEIVE_BUDGET frames. *frames (may be null) gets their
// number. GT_OK.
GT_STATUS SwitchKitAttachReceive(switchKitAttachmentT *attachment, uint32_t *frames);

// The descriptor to poll for input (POLLIN); -1 for "none", which never
// receives.
int SwitchKitAttachWaitFd(const switchKitAttachmentT *attachment);

// For an owner that waits on the two kinds of input apart, so it reads
// each only when something waits there: the descriptor readable when
// frames wait (-1 for "none"), and the one readable when link messages
// wait (-1 for a kind whose carrier changes come with its frames).
int SwitchKitAttachFramesFd(const switchKitAttachmentT *attachment);
int SwitchKitAttachLinkFd(const switchKitAttachmentT *attachment);
// Hands on the frames that wait while fewer than budget were handed on
// (with a pair's carrier change), never blocking; their number, each
// frame read counting at least one (a super-frame counts its segments).
uint32_t SwitchKitAttachFramesReceive(switchKitAttachmentT *attachment, uint32_t budget);
// Takes the link messages that wait and reports a change.
void SwitchKitAttachLinkTake(switchKitAttachmentT *attachment);
// The frames the host dropped for want of room before the attachment read
// them, since the last call (a packet socket's; 0 for the other kinds).
uint64_t SwitchKitAttachOverrunsTake(switchKitAttachmentT *attachment);

// Sets the carrier of a pair (both ends see it at their next Receive) or
// of a TAP (the interface's carrier, which its link then follows).
// GT_NOT_SUPPORTED for other attachments.
GT_STATUS SwitchKitAttachCarrierSet(switchKitAttachmentT *attachment, bool up);

// The attachment's kind, its text ("none", "tap:NAME", "if:NAME", "pair"),
// its link as last reported, and its counters.
switchKitAttachKindT SwitchKitAttachKind(const switchKitAttachmentT *attachment);
std::string SwitchKitAttachText(const switchKitAttachmentT *attachment);
bool SwitchKitAttachLinkUp(const switchKitAttachmentT *attachment);
switchKitAttachCountersT SwitchKitAttachCounters(const switchKitAttachmentT *attachment);
