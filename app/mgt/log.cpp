// The least log: every generated message is formatted with the print
// conversions and kept in order until a reader takes it.
#include "log.h"

#include <array>
#include <cstdarg>

#include "utlsprint.h"

namespace {

std::vector<logRecordedT> recorded_f;
int32_t utcOffset_f = 0;

// logTextGenerate's fixed origin.
constexpr char LOG_TEXT_SOURCE[] = "logmain";
constexpr uint32_t LOG_TEXT_LINE = 2936;

std::string textFormat_f(const char *format, va_list arguments)
{
    std::array<char, LOG_TEXT_MAX + 1> text{};
    if (format != nullptr) {
        utlSnprintV(text.data(), static_cast<uint32_t>(text.size()), format, arguments);
    }
    return text.data();
}

}  // namespace

void logMessageGenerate(const char *sourceFile, uint32_t line, uint32_t module, uint32_t type, uint32_t subtype,
                        uint32_t severity, const char *reference, uint32_t referenceNumber, uint32_t origin,
                        const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = textFormat_f(format, arguments);
    va_end(arguments);
    recorded_f.push_back({sourceFile != nullptr ? sourceFile : "", line, module, type, subtype, severity,
                          reference != nullptr ? reference : "", referenceNumber, origin,
                          format != nullptr ? format : "", std::move(text)});
}

void logTextGenerate(uint32_t level, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = textFormat_f(format, arguments);
    va_end(arguments);
    // Control characters do not belong in a log record's text.
    std::string kept;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20) {
            kept += c;
        }
    }
    recorded_f.push_back({LOG_TEXT_SOURCE, LOG_TEXT_LINE, LOG_MODULE_LOG, 0, 0, level == 0 ? 2u : 3u, "", 0, 0,
                          "%s", std::move(kept)});
}

std::vector<logRecordedT> logRecordedTake()
{
    std::vector<logRecordedT> taken;
    taken.swap(recorded_f);
    return taken;
}

void logUtcOffsetStore(int32_t offset)
{
    utcOffset_f = offset;
}

int32_t logUtcOffsetGet()
{
    return utcOffset_f;
}
