// The socket and epoll calls that connections and activities make for every
// frame, made with syscall(2). The C library's own wrappers are thread
// cancellation points, and mark the thread for cancellation around each
// call with two atomic operations; the layer never cancels a thread (a task
// is halted with a signal, which interrupts these calls alike), so it does
// without. Each returns what the call returns, -1 with errno set on failure.
// Internal to the operating-system layer.
#pragma once

#include <cstddef>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

inline ssize_t OsSocketSend(int socket, const void *bytes, size_t size, int flags)
{
    return ::syscall(SYS_sendto, socket, bytes, size, flags, nullptr, 0);
}

inline ssize_t OsSocketSendMessage(int socket, const msghdr *message, int flags)
{
    return ::syscall(SYS_sendmsg, socket, message, flags);
}

inline ssize_t OsSocketReceive(int socket, void *bytes, size_t size, int flags)
{
    return ::syscall(SYS_recvfrom, socket, bytes, size, flags, nullptr, nullptr);
}

inline ssize_t OsSocketReceiveMessage(int socket, msghdr *message, int flags)
{
    return ::syscall(SYS_recvmsg, socket, message, flags);
}

// epoll_wait, as epoll_pwait without a signal mask (every architecture has
// the latter).
inline int OsEpollWait(int epoll, epoll_event *events, int count, int timeoutMs)
{
    return static_cast<int>(
        ::syscall(SYS_epoll_pwait, epoll, events, count, timeoutMs, nullptr, 0));
}
