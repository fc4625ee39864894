// The test reader of the print engine: text per handle, kept until taken.
#include <algorithm>
#include <map>
#include <mutex>
#include <string>

#include "utlprint.h"
#include "utlprintint.h"

namespace {

std::mutex captureLock_f;
std::map<utlPrintHandleT, std::string> captures_f;
bool captureOn_f = false;

}  // namespace

void utlPrintCaptureAppend(utlPrintHandleT handle, const char *text, uint32_t length)
{
    const std::lock_guard<std::mutex> hold(captureLock_f);
    std::string &capture = captures_f[handle];
    const size_t room = UTL_PRINT_CAPTURE_LIMIT - std::min<size_t>(capture.size(), UTL_PRINT_CAPTURE_LIMIT);
    capture.append(text, std::min<size_t>(length, room));
}

bool utlPrintCaptureOn()
{
    const std::lock_guard<std::mutex> hold(captureLock_f);
    return captureOn_f;
}

void utlPrintCaptureSet(bool on)
{
    const std::lock_guard<std::mutex> hold(captureLock_f);
    captureOn_f = on;
}

std::string utlPrintCaptureTake(utlPrintHandleT handle)
{
    utlPrintFlush();
    const std::lock_guard<std::mutex> hold(captureLock_f);
    const auto found = captures_f.find(handle);
    if (found == captures_f.end())
        return {};
    std::string text = std::move(found->second);
    captures_f.erase(found);
    return text;
}
