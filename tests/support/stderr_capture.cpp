#include "stderr_capture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

StderrCapture::StderrCapture()
{
    char pattern[] = "/tmp/quillon-stderr-XXXXXX";
    const int fd = mkstemp(pattern);
    path_ = pattern;
    std::fflush(stderr);
    savedFd_ = dup(STDERR_FILENO);
    dup2(fd, STDERR_FILENO);
    close(fd);
}

StderrCapture::~StderrCapture()
{
    std::fflush(stderr);
    dup2(savedFd_, STDERR_FILENO);
    close(savedFd_);
    unlink(path_.c_str());
}

std::string StderrCapture::Text() const
{
    std::ifstream file(path_, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

bool StderrCapture::WaitFor(const std::string &needle, int timeoutMs) const
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (Text().find(needle) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Text().find(needle) != std::string::npos;
}
