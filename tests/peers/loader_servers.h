// The servers the loader's peer tests load from and upload to, each started
// by the test in the host's namespace on 198.18.255.2 and ended by its pid
// (the TestProcess's destructor): Debian's tftpd-hpa, python3's
// http.server, busybox httpd with a Basic-auth file, and
// loader_http_server.py, which records the requests it reads and can answer
// without Content-Length, chunked, with a short body or stalled.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "test_netns.h"

inline constexpr char LOADER_SERVER_ADDRESS[] = "198.18.255.2";
inline constexpr char LOADER_PYTHON[] = "/usr/bin/python3";

// Why the servers cannot run here; empty when they can.
inline std::string LoaderServersMissing()
{
    for (const char *program : {"/usr/sbin/in.tftpd", "/usr/bin/busybox", LOADER_PYTHON, "/usr/bin/tcpdump"})
        if (access(program, X_OK) != 0)
            return std::string("no ") + program;
    return "";
}

// The bytes of a host file ("" when it cannot be read).
inline std::string LoaderFileBytes(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes a host file the servers (which may run as another user) can read.
inline bool LoaderFilePut(const std::string &path, const std::string &bytes)
{
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << bytes;
        if (!file.good())
            return false;
    }
    std::error_code error;
    std::filesystem::permissions(path, std::filesystem::perms(0644), error);
    return !error;
}

// tftpd-hpa in the foreground serving `directory` (which must be writable by
// everyone for uploads); `create` lets a write request make a new file.
inline std::unique_ptr<TestProcess> LoaderTftpdStart(const TestNetns &host, const std::string &directory,
                                                     bool create = false)
{
    std::vector<std::string> argv = {"/usr/sbin/in.tftpd", "-L", "-s", directory, "-a",
                                     std::string(LOADER_SERVER_ADDRESS) + ":69", "-v"};
    if (create) {
        argv.push_back("-c");
        argv.push_back("-p");
        argv.push_back("-U");
        argv.push_back("000");
    }
    auto server = std::make_unique<TestProcess>(argv, &host);
    // It binds at once; a short look that the port is taken keeps a load
    // from racing its start, and a server that never binds is said.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool bound = false;
    while (!bound && std::chrono::steady_clock::now() < deadline) {
        std::string sockets;
        bound = host.Run({"ss", "-Hlnu", "sport", "=", ":69"}, &sockets) && !sockets.empty();
        if (!bound)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_TRUE(bound) << "in.tftpd on port 69";
    return server;
}

// Waits until something listens on the host's TCP port.
inline bool LoaderTcpListening(const TestNetns &host, uint32_t port)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::string sockets;
        if (host.Run({"ss", "-Hltn", "sport", "=", ":" + std::to_string(port)}, &sockets) && !sockets.empty())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// python3's http.server serving `directory` on `port`.
inline std::unique_ptr<TestProcess> LoaderPythonHttpStart(const TestNetns &host, const std::string &directory,
                                                          uint32_t port = 80)
{
    auto server = std::make_unique<TestProcess>(
        std::vector<std::string>{LOADER_PYTHON, "-m", "http.server", std::to_string(port), "--bind",
                                 LOADER_SERVER_ADDRESS, "--directory", directory},
        &host);
    EXPECT_TRUE(LoaderTcpListening(host, port)) << "python3 http.server on port " << port;
    return server;
}

// busybox httpd serving `directory` on `port`, every path behind Basic
// authorisation of `user` with `password` (its -c file written beside the
// directory).
inline std::unique_ptr<TestProcess> LoaderBusyboxHttpdStart(const TestNetns &host, const std::string &directory,
                                                            uint32_t port, const std::string &user,
                                                            const std::string &password)
{
    const std::string conf = directory + ".httpd.conf";
    std::ofstream(conf) << "/:" << user << ":" << password << "\n";
    auto server = std::make_unique<TestProcess>(
        std::vector<std::string>{"/usr/bin/busybox", "httpd", "-f", "-p",
                                 std::string(LOADER_SERVER_ADDRESS) + ":" + std::to_string(port), "-h", directory,
                                 "-c", conf},
        &host);
    EXPECT_TRUE(LoaderTcpListening(host, port)) << "busybox httpd on port " << port;
    return server;
}

// loader_http_server.py (LOADER_HTTP_SERVER) in `mode` serving `directory`
// on `port`, each request it reads appended to `record`.
inline std::unique_ptr<TestProcess> LoaderRecordingHttpStart(const TestNetns &host, const std::string &directory,
                                                             uint32_t port, const std::string &mode,
                                                             const std::string &record)
{
    auto server = std::make_unique<TestProcess>(
        std::vector<std::string>{LOADER_PYTHON, LOADER_HTTP_SERVER, "--bind", LOADER_SERVER_ADDRESS, "--port",
                                 std::to_string(port), "--directory", directory, "--record", record, "--mode", mode},
        &host);
    EXPECT_TRUE(server->WaitForOutput("listening", std::chrono::seconds(10))) << "the recording server";
    return server;
}

// dnsmasq in the foreground answering `name` with the server's address and
// nothing else (no upstream, no hosts file), on 198.18.255.2:53.
inline std::unique_ptr<TestProcess> LoaderDnsmasqStart(const TestNetns &host, const std::string &name)
{
    auto server = std::make_unique<TestProcess>(
        std::vector<std::string>{"/usr/sbin/dnsmasq", "--no-daemon", "--conf-file=/dev/null", "--no-resolv",
                                 "--no-hosts", "--bind-interfaces",
                                 std::string("--listen-address=") + LOADER_SERVER_ADDRESS, "--port=53",
                                 "--address=/" + name + "/" + LOADER_SERVER_ADDRESS, "--log-queries"},
        &host);
    EXPECT_TRUE(server->WaitForOutput("started, version", std::chrono::seconds(10))) << "dnsmasq";
    return server;
}
