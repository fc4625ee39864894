// The link of an attached interface: it follows the interface's lower-layer
// state (IFF_LOWER_UP: administratively up with its carrier), told by the
// routing socket's link messages.
#include <array>
#include <cerrno>
#include <cstring>
#include <linux/if.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/socket.h>

#include "switchkit_attach_int.h"

namespace {

// How long Open waits for the interface's first state.
constexpr int firstStateWaitMs_f = 1000;
constexpr size_t messageRoom_f = 16384;
// Datagrams one Receive takes at most (a busy namespace sends many).
constexpr uint32_t datagramsMax_f = 64;

struct linkRequestT {
    nlmsghdr header;
    ifinfomsg info;
};

// Asks for the interface's state; its answer comes as a link message.
bool stateAsk_f(switchKitAttachmentT *attachment)
{
    linkRequestT request{};
    request.header.nlmsg_len = sizeof request;
    request.header.nlmsg_type = RTM_GETLINK;
    request.header.nlmsg_flags = NLM_F_REQUEST;
    request.info.ifi_family = AF_UNSPEC;
    request.info.ifi_index = attachment->ifIndex;
    return send(attachment->linkFd.Get(), &request, sizeof request, 0) ==
           static_cast<ssize_t>(sizeof request);
}

// Goes through one datagram of messages: the state of our interface, if it
// holds one; the interface gone takes the link down. False when the
// datagram tells nothing of our interface.
bool messagesRead_f(const switchKitAttachmentT &attachment, const uint8_t *bytes, size_t count,
                    bool *up)
{
    bool found = false;
    size_t left = count;
    for (auto *header = reinterpret_cast<const nlmsghdr *>(bytes); NLMSG_OK(header, left);
         header = NLMSG_NEXT(header, left)) {
        if (header->nlmsg_type != RTM_NEWLINK && header->nlmsg_type != RTM_DELLINK)
            continue;
        if (header->nlmsg_len < NLMSG_LENGTH(sizeof(ifinfomsg)))
            continue;
        ifinfomsg info;
        std::memcpy(&info, NLMSG_DATA(header), sizeof info);
        if (info.ifi_index != attachment.ifIndex)
            continue;
        found = true;
        *up = header->nlmsg_type == RTM_NEWLINK && (info.ifi_flags & IFF_LOWER_UP) != 0;
    }
    return found;
}

}  // namespace

GT_STATUS SwitchKitAttachLinkOpen(switchKitAttachmentT *attachment, std::string *reason)
{
    attachment->linkFd.Reset(
        socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE));
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK;
    if (!attachment->linkFd.Valid() ||
        bind(attachment->linkFd.Get(), reinterpret_cast<sockaddr *>(&local), sizeof local) != 0 ||
        !stateAsk_f(attachment)) {
        *reason = SwitchKitAttachErrnoText(attachment->name + ": routing socket", errno, nullptr);
        return GT_FAIL;
    }
    pollfd answer{attachment->linkFd.Get(), POLLIN, 0};
    if (poll(&answer, 1, firstStateWaitMs_f) != 1) {
        *reason = attachment->name + ": the interface's state did not come";
        return GT_FAIL;
    }
    SwitchKitAttachLinkReceive(attachment);
    if (!attachment->linkKnown) {
        *reason = attachment->name + ": the interface's state did not come";
        return GT_FAIL;
    }
    return SwitchKitAttachWaitAdd(attachment, attachment->linkFd.Get(), reason);
}

void SwitchKitAttachLinkReceive(switchKitAttachmentT *attachment)
{
    std::array<uint8_t, messageRoom_f> bytes;
    bool up = attachment->linkUp.load(std::memory_order_relaxed);
    bool changed = false;
    for (uint32_t datagram = 0; datagram < datagramsMax_f; ++datagram) {
        const ssize_t got = recv(attachment->linkFd.Get(), bytes.data(), bytes.size(), 0);
        if (got < 0 && errno == ENOBUFS) {
            // Messages were lost: ask again for the state.
            stateAsk_f(attachment);
            continue;
        }
        if (got <= 0)
            break;
        changed =
            messagesRead_f(*attachment, bytes.data(), static_cast<size_t>(got), &up) || changed;
    }
    if (changed)
        SwitchKitAttachLinkReport(attachment, up);
}
