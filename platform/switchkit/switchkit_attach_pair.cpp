// The in-process link pair of tests: two ends, each with a queue of the
// frames the other sent, and one carrier they share. An end's event
// descriptor is readable while frames or a carrier change wait for it.
#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/eventfd.h>
#include <unistd.h>

#include "switchkit_attach_int.h"

namespace {

// Frames an end holds before it drops what else comes.
constexpr uint32_t queueFrames_f = 64;
constexpr uint32_t endCount_f = 2;

struct pairQueueT {
    std::vector<uint8_t> slots;  // queueFrames_f frames of SWITCHKIT_ATTACH_FRAME_MAX
    std::array<uint32_t, queueFrames_f> lengths{};
    uint32_t head = 0;
    uint32_t count = 0;
    bool carrierChanged = false;
    int event = -1;  // the end's event descriptor
};

void eventSignal_f(int event)
{
    const uint64_t one = 1;
    while (write(event, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void eventClear_f(int event)
{
    uint64_t count = 0;
    while (read(event, &count, sizeof count) < 0 && errno == EINTR) {
    }
}

}  // namespace

struct switchKitPairT {
    std::mutex lock;
    bool carrier = true;
    std::array<pairQueueT, endCount_f> queues;  // what each end receives
};

namespace {

GT_STATUS pairSend_f(switchKitAttachmentT *attachment, const uint8_t *frame, uint32_t length)
{
    switchKitPairT &pair = *attachment->pair;
    std::lock_guard<std::mutex> held(pair.lock);
    pairQueueT &queue = pair.queues[1 - attachment->pairEnd];
    if (!pair.carrier || queue.event < 0 || queue.count == queueFrames_f)
        return GT_FAIL;
    const uint32_t slot = (queue.head + queue.count) % queueFrames_f;
    std::memcpy(queue.slots.data() + size_t{slot} * SWITCHKIT_ATTACH_FRAME_MAX, frame, length);
    queue.lengths[slot] = length;
    ++queue.count;
    eventSignal_f(queue.event);
    return GT_OK;
}

// Takes the oldest frame for the end into its buffer; 0 when none waits.
// The carrier change, if one waits, goes to *carrier first.
uint32_t frameTake_f(switchKitAttachmentT *attachment, bool *carrierChanged, bool *carrier)
{
    switchKitPairT &pair = *attachment->pair;
    std::lock_guard<std::mutex> held(pair.lock);
    pairQueueT &queue = pair.queues[attachment->pairEnd];
    *carrierChanged = queue.carrierChanged;
    *carrier = pair.carrier;
    queue.carrierChanged = false;
    if (queue.count == 0) {
        eventClear_f(queue.event);
        return 0;
    }
    const uint32_t length = queue.lengths[queue.head];
    std::memcpy(attachment->buffer.data(),
                queue.slots.data() + size_t{queue.head} * SWITCHKIT_ATTACH_FRAME_MAX, length);
    queue.head = (queue.head + 1) % queueFrames_f;
    --queue.count;
    return length;
}

uint32_t pairReceive_f(switchKitAttachmentT *attachment, uint32_t budget)
{
    uint32_t taken = 0;
    while (taken < budget) {
        bool carrierChanged = false;
        bool carrier = false;
        // The routines run with the pair unlocked: they may send on it.
        const uint32_t length = frameTake_f(attachment, &carrierChanged, &carrier);
        if (carrierChanged)
            SwitchKitAttachLinkReport(attachment, carrier);
        if (length == 0)
            break;
        ++taken;
        SwitchKitAttachFrameDeliver(attachment, attachment->buffer.data(), length);
    }
    return taken;
}

GT_STATUS pairCarrierSet_f(switchKitAttachmentT *attachment, bool up)
{
    switchKitPairT &pair = *attachment->pair;
    std::lock_guard<std::mutex> held(pair.lock);
    if (pair.carrier == up)
        return GT_OK;
    pair.carrier = up;
    for (pairQueueT &queue : pair.queues) {
        if (queue.event < 0)
            continue;
        queue.carrierChanged = true;
        eventSignal_f(queue.event);
    }
    return GT_OK;
}

constexpr switchKitAttachOpsT pairOps_f = {pairSend_f, pairReceive_f, pairCarrierSet_f,
                                           nullptr,    nullptr,       nullptr};

}  // namespace

GT_STATUS SwitchKitAttachPairOpen(const switchKitAttachHandlersT &first,
                                  const switchKitAttachHandlersT &second,
                                  switchKitAttachmentT **firstEnd, switchKitAttachmentT **secondEnd)
{
    auto pair = std::make_shared<switchKitPairT>();
    std::array<std::unique_ptr<switchKitAttachmentT>, endCount_f> ends;
    const std::array<const switchKitAttachHandlersT *, endCount_f> handlers = {&first, &second};
    for (uint32_t end = 0; end < endCount_f; ++end) {
        ends[end] = std::make_unique<switchKitAttachmentT>();
        switchKitAttachmentT &opened = *ends[end];
        opened.kind = switchKitAttachKindT::Pair;
        opened.ops = &pairOps_f;
        opened.handlers = *handlers[end];
        opened.pair = pair;
        opened.pairEnd = end;
        opened.buffer.resize(SWITCHKIT_ATTACH_FRAME_MAX);
        opened.waitFd.Reset(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
        if (!opened.waitFd.Valid())
            return GT_FAIL;
        pair->queues[end].slots.resize(size_t{queueFrames_f} * SWITCHKIT_ATTACH_FRAME_MAX);
        pair->queues[end].event = opened.waitFd.Get();
    }
    for (auto &end : ends)
        SwitchKitAttachLinkReport(end.get(), true);
    *firstEnd = ends[0].release();
    *secondEnd = ends[1].release();
    return GT_OK;
}

void SwitchKitAttachPairEndClose(switchKitAttachmentT *attachment)
{
    std::lock_guard<std::mutex> held(attachment->pair->lock);
    attachment->pair->queues[attachment->pairEnd].event = -1;
}
