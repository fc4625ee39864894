// The wires of the model's ports: each port's attachment, joined to the
// data path (frames in, link, frames out). On the model's threads each
// device's own thread reads and writes its ports' wires; in step mode a
// test's SwitchKitModelReceive reads them.
#include <array>
#include <atomic>
#include <mutex>

#include "switchkit_attach.h"
#include "switchkit_model.h"
#include "switchkit_modelint.h"
#include "switchkit_path.h"

namespace {

struct modelPortT {
    uint8_t device = 0;
    uint8_t port = 0;
    switchKitAttachmentT *attachment = nullptr;
    uint64_t dropsOutSeen = 0;  // the attachment's refused frames already counted
};

std::array<std::array<modelPortT, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> ports_f;
// Held while an attachment is opened or closed, and while step mode
// receives from them.
std::mutex portsLock_f;
// The devices' threads read the wires (step mode's receive reads nothing).
std::atomic<bool> threaded_f{false};

void frameIn(void *context, const uint8_t *frame, uint32_t length)
{
    const modelPortT *p = static_cast<const modelPortT *>(context);
    SwitchKitPortFrameIn(p->device, p->port, frame, length);
}

void linkChange(void *context, bool up)
{
    const modelPortT *p = static_cast<const modelPortT *>(context);
    SwitchKitPortLinkSet(p->device, p->port, up);
}

// The wire's routines for the data path, called from the pass of the
// port's device only.
void frameOut(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitAttachQueue(static_cast<modelPortT *>(context)->attachment, frame, length);
}

uint32_t wireFlush(void *context)
{
    modelPortT *p = static_cast<modelPortT *>(context);
    SwitchKitAttachFlush(p->attachment);
    const uint64_t refused = SwitchKitAttachCounters(p->attachment).dropsOut;
    const uint64_t fresh = refused - p->dropsOutSeen;
    p->dropsOutSeen = refused;
    return static_cast<uint32_t>(fresh);
}

uint32_t wireFramesReceive(void *context, uint32_t budget)
{
    return SwitchKitAttachFramesReceive(static_cast<modelPortT *>(context)->attachment, budget);
}

void wireLinkReceive(void *context)
{
    SwitchKitAttachLinkTake(static_cast<modelPortT *>(context)->attachment);
}

uint64_t wireOverrunsTake(void *context)
{
    return SwitchKitAttachOverrunsTake(static_cast<modelPortT *>(context)->attachment);
}

modelPortT *portFind(uint8_t device, uint8_t port)
{
    if (!SwitchKitPathDeviceExists(device) || device >= SWITCHKIT_MAX_DEVICES ||
        port >= SWITCHKIT_MAX_PORTS || SwitchKitPathPortCount(device) <= port)
        return nullptr;
    modelPortT &p = ports_f[device][port];
    p.device = device;
    p.port = port;
    return &p;
}

// Takes the port's wire away: the data path lets it go first (between two
// of its passes), then it closes and the link goes down. Under portsLock_f.
void wireClose(modelPortT &p)
{
    if (p.attachment == nullptr)
        return;
    SwitchKitPortWireSet(p.device, p.port, nullptr);
    SwitchKitAttachClose(p.attachment);
    p.attachment = nullptr;
    SwitchKitPortLinkSet(p.device, p.port, false);
}

// Puts an opened wire on the port; GT_FAIL (the wire closed) when the data
// path cannot watch it. Under portsLock_f.
GT_STATUS wireSet(modelPortT &p, switchKitAttachmentT *attachment)
{
    p.attachment = attachment;
    p.dropsOutSeen = SwitchKitAttachCounters(attachment).dropsOut;
    // The port's frames leave on threads of the wire's own where it can
    // have them, so the host's work of taking them runs beside the device's
    // pipeline, not in it (best effort: the device sends them otherwise).
    // They start before the data path queues anything on the wire.
    (void)SwitchKitAttachSenderStart(attachment);
    switchKitWireT wire{};
    wire.egress = frameOut;
    wire.flush = wireFlush;
    wire.framesReceive = wireFramesReceive;
    wire.linkReceive = wireLinkReceive;
    wire.overrunsTake = wireOverrunsTake;
    wire.framesFd = SwitchKitAttachFramesFd(attachment);
    wire.linkFd = SwitchKitAttachLinkFd(attachment);
    wire.context = &p;
    if (SwitchKitPortWireSet(p.device, p.port, &wire) != GT_OK) {
        SwitchKitAttachClose(attachment);
        p.attachment = nullptr;
        SwitchKitPortLinkSet(p.device, p.port, false);
        return GT_FAIL;
    }
    return GT_OK;
}

switchKitAttachHandlersT handlersOf(modelPortT &p)
{
    return {frameIn, linkChange, &p};
}

}  // namespace

void skModelPortsCloseAll()
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    for (auto &device : ports_f)
        for (modelPortT &p : device)
            if (p.attachment != nullptr)
                wireClose(p);
}

GT_STATUS SwitchKitModelPortAttach(uint8_t device, uint8_t port, std::string_view spec,
                                   std::string *reason)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    if (p == nullptr) {
        *reason = "the board has no port " + std::to_string(device) + "." + std::to_string(port);
        return GT_BAD_PARAM;
    }
    wireClose(*p);
    switchKitAttachmentT *attachment = nullptr;
    const GT_STATUS status = SwitchKitAttachOpen(spec, handlersOf(*p), &attachment, reason);
    if (status != GT_OK)
        return status;
    if (wireSet(*p, attachment) != GT_OK) {
        *reason = "the data path cannot watch the wire's descriptors";
        return GT_FAIL;
    }
    return GT_OK;
}

GT_STATUS SwitchKitModelPortsLink(uint8_t deviceA, uint8_t portA, uint8_t deviceB, uint8_t portB)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *a = portFind(deviceA, portA);
    modelPortT *b = portFind(deviceB, portB);
    if (a == nullptr || b == nullptr || a == b)
        return GT_BAD_PARAM;
    wireClose(*a);
    wireClose(*b);
    switchKitAttachmentT *endA = nullptr;
    switchKitAttachmentT *endB = nullptr;
    const GT_STATUS status = SwitchKitAttachPairOpen(handlersOf(*a), handlersOf(*b), &endA, &endB);
    if (status != GT_OK)
        return status;
    if (wireSet(*a, endA) != GT_OK) {
        SwitchKitAttachClose(endB);
        return GT_FAIL;
    }
    if (wireSet(*b, endB) != GT_OK) {
        wireClose(*a);
        return GT_FAIL;
    }
    // A pair says nothing of its first carrier: both ends start up.
    SwitchKitPortLinkSet(deviceA, portA, true);
    SwitchKitPortLinkSet(deviceB, portB, true);
    return GT_OK;
}

GT_STATUS SwitchKitModelPortDetach(uint8_t device, uint8_t port)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    if (p == nullptr)
        return GT_BAD_PARAM;
    wireClose(*p);
    return GT_OK;
}

std::string SwitchKitModelPortText(uint8_t device, uint8_t port)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    return p != nullptr && p->attachment != nullptr ? SwitchKitAttachText(p->attachment) : "none";
}

bool SwitchKitModelPortLinkUp(uint8_t device, uint8_t port)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    return p != nullptr && p->attachment != nullptr && SwitchKitAttachLinkUp(p->attachment);
}

bool SwitchKitModelPortCounters(uint8_t device, uint8_t port, switchKitAttachCountersT *counters)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    if (p == nullptr || p->attachment == nullptr)
        return false;
    *counters = SwitchKitAttachCounters(p->attachment);
    return true;
}

GT_STATUS SwitchKitModelPortCarrierSet(uint8_t device, uint8_t port, bool up)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    if (p == nullptr || p->attachment == nullptr)
        return GT_BAD_PARAM;
    return SwitchKitAttachCarrierSet(p->attachment, up);
}

// Step mode's receive stops before the devices' threads start and comes
// back once they have ended; neither waits for them under portsLock_f,
// which a port's carrier change takes.
GT_STATUS SwitchKitModelThreadsStart()
{
    {
        std::lock_guard<std::mutex> guard(portsLock_f);
        threaded_f.store(true);
    }
    const GT_STATUS status = SwitchKitPathThreadsStart();
    if (status != GT_OK) {
        std::lock_guard<std::mutex> guard(portsLock_f);
        threaded_f.store(false);
    }
    return status;
}

void SwitchKitModelThreadsStop()
{
    SwitchKitPathThreadsStop();
    std::lock_guard<std::mutex> guard(portsLock_f);
    threaded_f.store(false);
}

uint32_t SwitchKitModelReceive()
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    if (threaded_f.load())
        return 0;
    uint32_t taken = 0;
    for (auto &device : ports_f)
        for (modelPortT &p : device)
            if (p.attachment != nullptr) {
                uint32_t frames = 0;
                SwitchKitAttachReceive(p.attachment, &frames);
                taken += frames;
            }
    return taken;
}
