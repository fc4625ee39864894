// A manager's telnet session from a host namespace to a booted unit: a TCP
// connection made inside the namespace (the server's option requests go
// unanswered, which it takes as refusals), the login, lines typed and
// everything the unit wrote kept for the checks. Every wait is bounded.
#pragma once

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "system_console.h"
#include "test_netns.h"

class qosTelnetSessionT {
public:
    qosTelnetSessionT() = default;
    ~qosTelnetSessionT()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    qosTelnetSessionT(const qosTelnetSessionT &) = delete;
    qosTelnetSessionT &operator=(const qosTelnetSessionT &) = delete;

    // Connects from `ns` to `port` of `address` (tried for 20 s: the
    // unit's interface may still be coming up) and logs in as the manager.
    ::testing::AssertionResult Open(const TestNetns &ns, const std::string &address, uint16_t port = 23)
    {
        sockaddr_in unit{};
        unit.sin_family = AF_INET;
        unit.sin_port = htons(port);
        if (inet_pton(AF_INET, address.c_str(), &unit.sin_addr) != 1)
            return ::testing::AssertionFailure() << "not an address: " << address;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (;;) {
            {
                TestNetnsEnter inside(ns);
                if (!inside.Entered())
                    return inside.Entered();
                fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            }
            if (fd_ < 0)
                return ::testing::AssertionFailure() << "no socket";
            const timeval limit{3, 0};  // bounds connect
            setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
            if (connect(fd_, reinterpret_cast<const sockaddr *>(&unit), sizeof unit) == 0)
                break;
            close(fd_);
            fd_ = -1;
            if (std::chrono::steady_clock::now() >= deadline)
                return ::testing::AssertionFailure() << "no connection to " << address;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the poll's step between connects
        }
        using namespace std::chrono_literals;
        if (!Until("login: ", 0, 20s))
            return ::testing::AssertionFailure() << "no login prompt: " << text_;
        Line("manager");
        if (!Until("Password: ", 0, 10s))
            return ::testing::AssertionFailure() << "no password prompt: " << text_;
        const size_t from = Mark();
        Line(SYSTEM_MANAGER_PASSWORD);
        if (!Until(SYSTEM_MANAGER_PROMPT, from, 10s))
            return ::testing::AssertionFailure() << "no prompt: " << text_;
        return ::testing::AssertionSuccess();
    }
    void Line(const std::string &line)
    {
        const std::string typed = line + "\r";
        if (fd_ >= 0)
            (void)!send(fd_, typed.data(), typed.size(), MSG_NOSIGNAL);
    }
    // The line, then its answer up to the prompt after its echo.
    std::string Command(const std::string &line)
    {
        using namespace std::chrono_literals;
        const size_t from = Mark();
        Line(line);
        if (Until(line, from, 10s))
            Until(SYSTEM_MANAGER_PROMPT, text_.find(line, from) + line.size(), 20s);
        return Since(from);
    }
    // What the unit wrote from `from` on holds `part` within `limit`.
    bool Until(const std::string &part, size_t from, std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (text_.find(part, from) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !Read(left))
                return false;
        }
        return true;
    }
    // Takes what the unit writes for `limit`.
    void Drain(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return;
            Read(left);
        }
    }
    size_t Mark() const { return text_.size(); }
    std::string Since(size_t from) const { return from < text_.size() ? text_.substr(from) : ""; }

private:
    // One read of what is there within `limit`; false when the
    // connection ended.
    bool Read(std::chrono::milliseconds limit)
    {
        if (fd_ < 0)
            return false;
        pollfd wanted{fd_, POLLIN, 0};
        if (poll(&wanted, 1, static_cast<int>(limit.count())) <= 0)
            return true;
        char chunk[4096];
        const ssize_t got = recv(fd_, chunk, sizeof chunk, 0);
        if (got <= 0)
            return false;
        text_.append(chunk, static_cast<size_t>(got));
        return true;
    }
    int fd_ = -1;
    std::string text_;
};
