// The thread that serves a device model: it answers the register and buffer
// calls arriving on every channel to the model, one at a time, so the
// model's calls never run on a driver's stack.
#include <algorithm>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <pthread.h>
#include <vector>

#include "os_iodevice_rpc.h"

namespace {

struct osDeviceServerT {
    osDeviceModelT ops;
    void *model;
    std::vector<osFdT> channels;
    std::vector<uint8_t> request;  // one request: header and the largest buffer
    std::vector<uint8_t> data;     // a buffer read's bytes
};

void Reply(int channel, const osDeviceReplyT &reply, const uint8_t *payload, int passed)
{
    uint8_t header[OS_DEVICE_REPLY_SIZE];
    OsDeviceReplyEncode(reply, header);
    iovec parts[2] = {{header, sizeof header}, {const_cast<uint8_t *>(payload), reply.length}};
    msghdr message = {};
    message.msg_iov = parts;
    message.msg_iovlen = reply.length == 0 ? 1 : 2;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (passed >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *rights = CMSG_FIRSTHDR(&message);
        rights->cmsg_level = SOL_SOCKET;
        rights->cmsg_type = SCM_RIGHTS;
        rights->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(rights), &passed, sizeof passed);
    }
    // A caller that has gone needs no reply.
    while (::sendmsg(channel, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// Answers one request that arrived in `size` bytes; new channels are added
// to `opened`.
void Serve(osDeviceServerT &server, int channel, size_t size, std::vector<osFdT> &opened)
{
    if (size < OS_DEVICE_REQUEST_SIZE) {
        return;
    }
    osDeviceRequestT request = OsDeviceRequestDecode(server.request.data());
    const uint8_t *payload = server.request.data() + OS_DEVICE_REQUEST_SIZE;
    osDeviceReplyT reply{request.sequence, Success, 0, 0};
    const osDeviceModelT &ops = server.ops;
    osFdT passed;
    switch (request.op) {
    case osDeviceOpT::RegisterRead:
        reply.status = ops.registerRead == nullptr
                           ? OperationNotSupported
                           : ops.registerRead(server.model, request.a, &reply.value);
        break;
    case osDeviceOpT::RegisterPost:
        // The poster does not wait: a write the model refuses is dropped.
        if (ops.registerWrite != nullptr)
            ops.registerWrite(server.model, request.a, request.b);
        return;
    case osDeviceOpT::RegisterWrite:
        reply.status = ops.registerWrite == nullptr
                           ? OperationNotSupported
                           : ops.registerWrite(server.model, request.a, request.b);
        break;
    case osDeviceOpT::BufferRead:
        if (request.length > OS_IODEVICE_BUFFER_MAX) {
            reply.status = IllegalParameter;
        } else if (ops.bufferRead == nullptr) {
            reply.status = OperationNotSupported;
        } else {
            uint32_t transferred = 0;
            reply.status = ops.bufferRead(server.model, request.a, server.data.data(),
                                          request.length, &transferred);
            reply.length = std::min(transferred, request.length);
        }
        break;
    case osDeviceOpT::BufferWrite:
        if (size != OS_DEVICE_REQUEST_SIZE + request.length) {
            reply.status = FrameMalformed;
        } else if (ops.bufferWrite == nullptr) {
            reply.status = OperationNotSupported;
        } else {
            reply.status = ops.bufferWrite(server.model, request.a, payload, request.length,
                                           &reply.value);
            reply.value = std::min(reply.value, request.length);
        }
        break;
    case osDeviceOpT::OpenChannel: {
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, pair) != 0) {
            reply.status = OsErrorFromErrno(errno);
            break;
        }
        opened.emplace_back(pair[0]);
        passed = osFdT(pair[1]);
        break;
    }
    default:
        reply.status = OperationNotSupported;
        break;
    }
    Reply(channel, reply, server.data.data(), passed.Get());
}

void ServeChannels(osDeviceServerT &server)
{
    std::vector<pollfd> waits;
    while (!server.channels.empty()) {
        waits.clear();
        for (const osFdT &channel : server.channels) {
            waits.push_back(pollfd{channel.Get(), POLLIN, 0});
        }
        if (::poll(waits.data(), waits.size(), -1) < 0) {
            continue;  // EINTR
        }
        std::vector<osFdT> opened;
        std::vector<bool> closed(waits.size(), false);
        for (size_t i = 0; i < waits.size(); ++i) {
            if (waits[i].revents == 0) {
                continue;
            }
            ssize_t size = ::recv(waits[i].fd, server.request.data(), server.request.size(),
                                  MSG_DONTWAIT);
            if (size > 0) {
                Serve(server, waits[i].fd, static_cast<size_t>(size), opened);
            } else if (size == 0 || (errno != EINTR && errno != EAGAIN)) {
                closed[i] = true;
            }
        }
        for (size_t i = waits.size(); i-- > 0;) {
            if (closed[i]) {
                server.channels.erase(server.channels.begin() + static_cast<ptrdiff_t>(i));
            }
        }
        for (osFdT &channel : opened) {
            server.channels.push_back(std::move(channel));
        }
    }
}

void *ServerStart(void *argument)
{
    auto *server = static_cast<osDeviceServerT *>(argument);
    ::pthread_setname_np(::pthread_self(), "device-model");
    ServeChannels(*server);
    delete server;
    return nullptr;
}

}  // namespace

osErrorT OsDeviceModelServe(const osDeviceModelT &ops, void *model, osFdT channel)
{
    auto *server = new osDeviceServerT{ops, model, {}, {}, {}};
    server->channels.push_back(std::move(channel));
    server->request.resize(OS_DEVICE_REQUEST_SIZE + OS_IODEVICE_BUFFER_MAX);
    server->data.resize(OS_IODEVICE_BUFFER_MAX);
    pthread_t thread;
    if (::pthread_create(&thread, nullptr, ServerStart, server) != 0) {
        delete server;
        return TaskCreateFailed;
    }
    ::pthread_detach(thread);
    return Success;
}
