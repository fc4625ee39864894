// Captures what the process writes to its standard error (serial port 0 of
// a test program) into a file that a test can read while capturing.
#pragma once

#include <string>

class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    // Everything written so far.
    std::string Text() const;
    // Waits up to timeoutMs until the text contains `needle`.
    bool WaitFor(const std::string &needle, int timeoutMs = 5000) const;

private:
    std::string path_;
    int savedFd_;
};
