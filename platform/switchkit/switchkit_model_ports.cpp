// The wires of the model's ports: each port's attachment, joined to the
// data path (frames in, link, frames out), and the thread that receives
// from every attached wire.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "switchkit_attach.h"
#include "switchkit_model.h"
#include "switchkit_modelint.h"
#include "switchkit_path.h"

namespace {

struct modelPortT {
    uint8_t device = 0;
    uint8_t port = 0;
    switchKitAttachmentT *attachment = nullptr;
};

std::array<std::array<modelPortT, SWITCHKIT_MAX_PORTS>, SWITCHKIT_MAX_DEVICES> ports_f;
// Held while an attachment is opened, closed or received from, so the
// receive thread never uses one that is going.
std::mutex portsLock_f;

std::thread receiver_f;
std::atomic<bool> receiving_f{false};
// Wakes the receive thread when the set of wires changes or it must stop.
int wakeFd_f = -1;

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

void frameOut(void *context, const uint8_t *frame, uint32_t length)
{
    SwitchKitAttachSend(static_cast<modelPortT *>(context)->attachment, frame, length);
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

void wake()
{
    if (wakeFd_f >= 0) {
        const uint64_t one = 1;
        (void)!write(wakeFd_f, &one, sizeof one);
    }
}

// Takes the port's wire away: the data path stops sending to it first (its
// egress routine is cleared under the data path's own lock), then it
// closes and the link goes down. Under portsLock_f.
void wireClose(modelPortT &p)
{
    if (p.attachment == nullptr)
        return;
    SwitchKitPortEgressSet(p.device, p.port, nullptr, nullptr);
    SwitchKitAttachClose(p.attachment);
    p.attachment = nullptr;
    SwitchKitPortLinkSet(p.device, p.port, false);
}

// Puts an opened wire on the port. Under portsLock_f.
void wireSet(modelPortT &p, switchKitAttachmentT *attachment)
{
    p.attachment = attachment;
    SwitchKitPortEgressSet(p.device, p.port, frameOut, &p);
}

switchKitAttachHandlersT handlersOf(modelPortT &p)
{
    return {frameIn, linkChange, &p};
}

uint32_t receiveAll()
{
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

void receiveThread()
{
    std::vector<pollfd> fds;
    while (receiving_f.load()) {
        fds.assign(1, pollfd{wakeFd_f, POLLIN, 0});
        {
            std::lock_guard<std::mutex> guard(portsLock_f);
            for (auto &device : ports_f)
                for (modelPortT &p : device) {
                    const int fd = p.attachment != nullptr ? SwitchKitAttachWaitFd(p.attachment) : -1;
                    if (fd >= 0)
                        fds.push_back(pollfd{fd, POLLIN, 0});
                }
        }
        if (poll(fds.data(), fds.size(), -1) < 0)
            continue;
        if (fds[0].revents & POLLIN) {
            uint64_t count = 0;
            (void)!read(wakeFd_f, &count, sizeof count);
        }
        std::lock_guard<std::mutex> guard(portsLock_f);
        receiveAll();
    }
}

}  // namespace

void skModelPortsCloseAll()
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    for (auto &device : ports_f)
        for (modelPortT &p : device)
            if (p.attachment != nullptr)
                wireClose(p);
    wake();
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
    wireSet(*p, attachment);
    wake();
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
    wireSet(*a, endA);
    wireSet(*b, endB);
    // A pair says nothing of its first carrier: both ends start up.
    SwitchKitPortLinkSet(deviceA, portA, true);
    SwitchKitPortLinkSet(deviceB, portB, true);
    wake();
    return GT_OK;
}

GT_STATUS SwitchKitModelPortDetach(uint8_t device, uint8_t port)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    if (p == nullptr)
        return GT_BAD_PARAM;
    wireClose(*p);
    wake();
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

GT_STATUS SwitchKitModelPortCarrierSet(uint8_t device, uint8_t port, bool up)
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    modelPortT *p = portFind(device, port);
    if (p == nullptr || p->attachment == nullptr)
        return GT_BAD_PARAM;
    return SwitchKitAttachCarrierSet(p->attachment, up);
}

GT_STATUS SwitchKitModelThreadsStart()
{
    if (receiving_f.load())
        return GT_OK;
    wakeFd_f = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_f < 0)
        return GT_FAIL;
    const GT_STATUS status = SwitchKitPathThreadsStart();
    if (status != GT_OK) {
        close(wakeFd_f);
        wakeFd_f = -1;
        return status;
    }
    receiving_f.store(true);
    receiver_f = std::thread(receiveThread);
    return GT_OK;
}

void SwitchKitModelThreadsStop()
{
    if (receiving_f.exchange(false)) {
        wake();
        receiver_f.join();
        close(wakeFd_f);
        wakeFd_f = -1;
    }
    SwitchKitPathThreadsStop();
}

uint32_t SwitchKitModelReceive()
{
    std::lock_guard<std::mutex> guard(portsLock_f);
    return receiveAll();
}
