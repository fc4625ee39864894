// Port attachments: opening one from its text, and what every kind shares
// (padding, counting, the link reports, the wait descriptor).
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/epoll.h>

#include "board_description.h"
#include "switchkit_attach_int.h"

namespace {

constexpr char pairText_f[] = "pair";

// "none": never receives, never sends, link down.
GT_STATUS noneSend_f(switchKitAttachmentT *, const uint8_t *, uint32_t)
{
    return GT_FAIL;
}

uint32_t noneReceive_f(switchKitAttachmentT *, uint32_t)
{
    return 0;
}

constexpr switchKitAttachOpsT noneOps_f = {noneSend_f, noneReceive_f, nullptr, nullptr, nullptr, nullptr};

GT_STATUS sendCounted_f(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length)
{
    const GT_STATUS status = attachment->ops->send(attachment, frame, length);
    (status == GT_OK ? attachment->framesOut : attachment->dropsOut)
        .fetch_add(1, std::memory_order_relaxed);
    return status;
}

// Checks a frame to send and hands it, padded, to send(frame, length).
template <typename sendT>
GT_STATUS paddedSend_f(const uint8_t *frame, uint32_t length, sendT send)
{
    if (length == 0 || length > SWITCHKIT_ATTACH_FRAME_MAX)
        return GT_BAD_PARAM;
    std::array<uint8_t, SWITCHKIT_ATTACH_FRAME_MIN> padded{};
    if (length < SWITCHKIT_ATTACH_FRAME_MIN) {
        std::memcpy(padded.data(), frame, length);
        frame = padded.data();
        length = SWITCHKIT_ATTACH_FRAME_MIN;
    }
    return send(frame, length);
}

}  // namespace

GT_STATUS SwitchKitAttachOpen(std::string_view spec, const switchKitAttachHandlersT &handlers,
                              switchKitAttachmentT **attachment, std::string *reason)
{
    boardSwitchAttachT parsed;
    if (!BoardSwitchAttachParse(spec, &parsed, reason))
        return GT_BAD_PARAM;
    auto opened = std::make_unique<switchKitAttachmentT>();
    opened->handlers = handlers;
    opened->name = parsed.name;
    GT_STATUS status = GT_OK;
    switch (parsed.kind) {
    case boardSwitchAttachKindT::None:
        opened->kind = switchKitAttachKindT::None;
        opened->ops = &noneOps_f;
        SwitchKitAttachLinkReport(opened.get(), false);
        break;
    case boardSwitchAttachKindT::Tap:
        opened->kind = switchKitAttachKindT::Tap;
        status = SwitchKitAttachTapOpen(opened.get(), reason);
        break;
    case boardSwitchAttachKindT::Interface:
        opened->kind = switchKitAttachKindT::Interface;
        status = SwitchKitAttachPacketOpen(opened.get(), reason);
        break;
    }
    if (status != GT_OK)
        return status;
    *attachment = opened.release();
    return GT_OK;
}

void SwitchKitAttachClose(switchKitAttachmentT *attachment)
{
    if (attachment == nullptr)
        return;
    if (attachment->batch != nullptr)
        SwitchKitAttachPacketSenderStop(attachment);
    SwitchKitAttachFlush(attachment);
    if (attachment->kind == switchKitAttachKindT::Pair)
        SwitchKitAttachPairEndClose(attachment);
    delete attachment;
}

GT_STATUS SwitchKitAttachSend(switchKitAttachmentT *attachment, const uint8_t *frame,
                              uint32_t length)
{
    return paddedSend_f(frame, length, [attachment](const uint8_t *padded, uint32_t size) {
        return sendCounted_f(attachment, padded, size);
    });
}

GT_STATUS SwitchKitAttachQueue(switchKitAttachmentT *attachment, const uint8_t *frame,
                               uint32_t length)
{
    return paddedSend_f(frame, length, [attachment](const uint8_t *padded, uint32_t size) {
        return attachment->ops->queue != nullptr ? attachment->ops->queue(attachment, padded, size)
                                                 : sendCounted_f(attachment, padded, size);
    });
}

GT_STATUS SwitchKitAttachFlush(switchKitAttachmentT *attachment)
{
    return attachment->ops->flush != nullptr ? attachment->ops->flush(attachment) : GT_OK;
}

GT_STATUS SwitchKitAttachSenderStart(switchKitAttachmentT *attachment)
{
    return attachment->batch != nullptr ? SwitchKitAttachPacketSenderStart(attachment)
                                        : GT_NOT_SUPPORTED;
}

GT_STATUS SwitchKitAttachReceive(switchKitAttachmentT *attachment, uint32_t *frames)
{
    if (attachment->linkFd.Valid())
        SwitchKitAttachLinkReceive(attachment);
    const uint32_t taken = attachment->ops->receive(attachment, SWITCHKIT_ATTACH_RECEIVE_BUDGET);
    if (frames != nullptr)
        *frames = taken;
    return GT_OK;
}

int SwitchKitAttachWaitFd(const switchKitAttachmentT *attachment)
{
    return attachment->waitFd.Get();
}

int SwitchKitAttachFramesFd(const switchKitAttachmentT *attachment)
{
    // A pair's event is its only descriptor; the others read their frames
    // from their data descriptor.
    return attachment->kind == switchKitAttachKindT::Pair ? attachment->waitFd.Get()
                                                          : attachment->dataFd.Get();
}

int SwitchKitAttachLinkFd(const switchKitAttachmentT *attachment)
{
    return attachment->linkFd.Get();
}

uint32_t SwitchKitAttachFramesReceive(switchKitAttachmentT *attachment, uint32_t budget)
{
    return attachment->ops->receive(attachment, budget);
}

void SwitchKitAttachLinkTake(switchKitAttachmentT *attachment)
{
    if (attachment->linkFd.Valid())
        SwitchKitAttachLinkReceive(attachment);
}

uint64_t SwitchKitAttachOverrunsTake(switchKitAttachmentT *attachment)
{
    if (attachment->ops->overrunsTake == nullptr)
        return 0;
    const uint64_t dropped = attachment->ops->overrunsTake(attachment);
    attachment->overruns.fetch_add(dropped, std::memory_order_relaxed);
    return dropped;
}

GT_STATUS SwitchKitAttachCarrierSet(switchKitAttachmentT *attachment, bool up)
{
    return attachment->ops->carrierSet != nullptr ? attachment->ops->carrierSet(attachment, up)
                                                  : GT_NOT_SUPPORTED;
}

switchKitAttachKindT SwitchKitAttachKind(const switchKitAttachmentT *attachment)
{
    return attachment->kind;
}

std::string SwitchKitAttachText(const switchKitAttachmentT *attachment)
{
    boardSwitchAttachT attach;
    attach.name = attachment->name;
    switch (attachment->kind) {
    case switchKitAttachKindT::Pair:
        return pairText_f;
    case switchKitAttachKindT::Tap:
        attach.kind = boardSwitchAttachKindT::Tap;
        break;
    case switchKitAttachKindT::Interface:
        attach.kind = boardSwitchAttachKindT::Interface;
        break;
    case switchKitAttachKindT::None:
        break;
    }
    return BoardSwitchAttachText(attach);
}

bool SwitchKitAttachLinkUp(const switchKitAttachmentT *attachment)
{
    return attachment->linkUp.load(std::memory_order_acquire);
}

switchKitAttachCountersT SwitchKitAttachCounters(const switchKitAttachmentT *attachment)
{
    constexpr auto order = std::memory_order_relaxed;
    return {attachment->framesIn.load(order),     attachment->framesOut.load(order),
            attachment->dropsIn.load(order),      attachment->dropsOut.load(order),
            attachment->tagsRestored.load(order), attachment->checksumsCompleted.load(order),
            attachment->overruns.load(order), attachment->segmented.load(order)};
}

GT_STATUS SwitchKitAttachWaitAdd(switchKitAttachmentT *attachment, int fd, std::string *reason)
{
    if (!attachment->waitFd.Valid()) {
        attachment->waitFd.Reset(epoll_create1(EPOLL_CLOEXEC));
        if (!attachment->waitFd.Valid()) {
            *reason = SwitchKitAttachErrnoText("epoll_create1", errno, nullptr);
            return GT_FAIL;
        }
    }
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    if (epoll_ctl(attachment->waitFd.Get(), EPOLL_CTL_ADD, fd, &event) != 0) {
        *reason = SwitchKitAttachErrnoText("epoll_ctl", errno, nullptr);
        return GT_FAIL;
    }
    return GT_OK;
}

void SwitchKitAttachLinkReport(switchKitAttachmentT *attachment, bool up)
{
    const bool was = attachment->linkUp.exchange(up, std::memory_order_acq_rel);
    if (attachment->linkKnown && was == up)
        return;
    attachment->linkKnown = true;
    if (attachment->handlers.link != nullptr)
        attachment->handlers.link(attachment->handlers.context, up);
}

void SwitchKitAttachFrameDeliver(switchKitAttachmentT *attachment, const uint8_t *frame,
                                 uint32_t length)
{
    attachment->framesIn.fetch_add(1, std::memory_order_relaxed);
    if (attachment->handlers.frame == nullptr)
        return;
    // A host interface sends short frames as they are; on a wire they
    // would have their padding.
    std::array<uint8_t, SWITCHKIT_ATTACH_FRAME_MIN> padded{};
    if (length < SWITCHKIT_ATTACH_FRAME_MIN) {
        std::memcpy(padded.data(), frame, length);
        frame = padded.data();
        length = SWITCHKIT_ATTACH_FRAME_MIN;
    }
    attachment->handlers.frame(attachment->handlers.context, frame, length);
}

std::string SwitchKitAttachErrnoText(const std::string &what, int error, const char *capability)
{
    std::string text = what + ": " + std::strerror(error);
    if ((error == EPERM || error == EACCES) && capability != nullptr)
        text += std::string(" (the process lacks ") + capability + ")";
    return text;
}
