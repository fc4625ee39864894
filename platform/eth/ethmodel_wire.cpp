// A controller's wire and its thread: "none", a TAP or a Linux interface
// (the switch-chip model's port attachments, shared), or libslirp; the
// frames the controller sent queued for the wire, and the thread that
// hands them on and takes what the wire brings.
#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "ethmodel_int.h"
#include "switchkit_attach.h"

namespace {

void attachFrame_f(void *context, const uint8_t *frame, uint32_t length)
{
    ethModelLockT guard;
    EthModelWireDeliver(static_cast<ethModelControllerStateT *>(context), frame, length);
}

void attachLink_f(void *context, bool up)
{
    ethModelLockT guard;
    EthModelWireLink(static_cast<ethModelControllerStateT *>(context), up);
}

ethModelPhyT *phyOf_f(ethModelControllerStateT *controller)
{
    return controller->which == ethModelControllerT::Fec ? controller->fec.phy
                                                         : controller->tsec.phy;
}

void kickTake_f(int fd)
{
    uint64_t count = 0;
    while (::read(fd, &count, sizeof count) == sizeof count) {
    }
}

}  // namespace

ethModelStatusT EthModelWireOpen(ethModelControllerStateT *controller,
                                 const boardEthernetPortT &port, std::string *reason)
{
    ethModelWireT &wire = controller->wire;
    switch (port.kind) {
    case boardEthernetAttachKindT::None:
        EthModelWireLink(controller, false);
        break;
    case boardEthernetAttachKindT::Tap:
    case boardEthernetAttachKindT::Interface: {
        const std::string spec =
            (port.kind == boardEthernetAttachKindT::Tap ? "tap:" : "if:") + port.name;
        const switchKitAttachHandlersT handlers = {attachFrame_f, attachLink_f, controller};
        std::string why;
        if (SwitchKitAttachOpen(spec, handlers, &wire.attachment, &why) != GT_OK) {
            wire.attachment = nullptr;
            if (reason != nullptr)
                *reason = std::string(EthModelControllerName(controller->which)) + ": " + why;
            EthModelWireLink(controller, false);
            return ethModelStatusT::Fail;
        }
        break;
    }
    case boardEthernetAttachKindT::Slirp:
        wire.slirp = EthModelSlirpOpen(controller, port.slirp, reason);
        if (wire.slirp == nullptr) {
            EthModelWireLink(controller, false);
            return ethModelStatusT::Fail;
        }
        EthModelWireLink(controller, true);  // user-mode networking never loses its link
        break;
    }
    wire.kind = port.kind;
    return ethModelStatusT::Ok;
}

void EthModelWireClose(ethModelControllerStateT *controller)
{
    ethModelWireT &wire = controller->wire;
    SwitchKitAttachClose(wire.attachment);
    wire.attachment = nullptr;
    EthModelSlirpClose(wire.slirp);
    wire.slirp = nullptr;
    wire.kind = boardEthernetAttachKindT::None;
    if (controller->present)
        EthModelWireLink(controller, false);
}

void EthModelWireSend(ethModelControllerStateT *controller, const uint8_t *frame,
                      uint32_t length)
{
    controller->outgoing.emplace_back(frame, frame + length);
    if (!ethModel_g.running) {
        EthModelWireDrain(controller);
        return;
    }
    const uint64_t one = 1;
    (void)!::write(controller->kickFd, &one, sizeof one);
}

void EthModelWireDrain(ethModelControllerStateT *controller)
{
    std::deque<std::vector<uint8_t>> frames;
    ethModelWireT wire;
    {
        ethModelLockT guard;
        frames.swap(controller->outgoing);
        wire = controller->wire;
    }
    for (const std::vector<uint8_t> &frame : frames) {
        const auto length = static_cast<uint32_t>(frame.size());
        if (wire.tap != nullptr)
            wire.tap(wire.tapContext, frame.data(), length);
        if (wire.attachment != nullptr)
            SwitchKitAttachSend(wire.attachment, frame.data(), length);
        else if (wire.slirp != nullptr)
            EthModelSlirpInput(wire.slirp, frame.data(), length);
    }
}

void EthModelWireDeliver(ethModelControllerStateT *controller, const uint8_t *frame,
                         uint32_t length)
{
    ethModelPhyT *phy = phyOf_f(controller);
    // Nothing arrives through a PHY without a link or while it loops back.
    if (phy == nullptr || !phy->linkUp || EthModelPhyLoopback(phy))
        return;
    if (controller->which == ethModelControllerT::Fec)
        EthModelFecReceive(controller, frame, length);
    else
        EthModelTsecReceive(controller, frame, length);
}

void EthModelWireLink(ethModelControllerStateT *controller, bool up)
{
    ethModelPhyT *phy = phyOf_f(controller);
    if (phy == nullptr)
        return;
    phy->wireUp = up;
    EthModelPhyResolve(phy);
}

void EthModelThreadRun(ethModelControllerStateT *controller)
{
    while (!controller->stopping) {
        ethModelSlirpWireT *slirp = nullptr;
        switchKitAttachmentT *attachment = nullptr;
        {
            ethModelLockT guard;
            slirp = controller->wire.slirp;
            attachment = controller->wire.attachment;
        }
        if (slirp != nullptr) {
            if (EthModelSlirpPoll(slirp, controller->kickFd, -1))
                kickTake_f(controller->kickFd);
        } else {
            pollfd fds[2] = {{controller->kickFd, POLLIN, 0}, {-1, POLLIN, 0}};
            if (attachment != nullptr)
                fds[1].fd = SwitchKitAttachWaitFd(attachment);
            if (::poll(fds, fds[1].fd >= 0 ? 2 : 1, -1) < 0 && errno != EINTR)
                break;
            if ((fds[0].revents & POLLIN) != 0)
                kickTake_f(controller->kickFd);
            if (attachment != nullptr && (fds[1].revents & POLLIN) != 0)
                SwitchKitAttachReceive(attachment, nullptr);
        }
        EthModelWireDrain(controller);
    }
    EthModelWireDrain(controller);
}
