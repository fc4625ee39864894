// Argument expansion of a script line at activation: "%" and one character
// become an argument, the date, the time, the system name or the unit's
// serial number. The result is bounded while it is built, so an oversized
// line never writes past its room.
#include "scrint.h"
#include "shim_board_info.h"
#include "sys.h"
#include "utldate.h"
#include "utlfmt.h"

namespace {

constexpr char ESCAPE = '%';
constexpr char SERIAL_INVALID[] = "*** Invalid ***";
// The base board carries the unit's serial number.
constexpr uint32_t BASE_BOARD = 0;

// The growing result and whether anything did not fit.
struct expansionT {
    std::string *out;
    bool overflow;
};

void append_f(expansionT *expansion, const char *text, size_t length)
{
    const size_t room = SCR_EXPANDED_MAX - expansion->out->size();
    if (length > room) {
        expansion->out->append(text, room);
        expansion->overflow = true;
        return;
    }
    expansion->out->append(text, length);
}

void sinkWrite_f(void *context, const char *text, uint32_t length)
{
    append_f(static_cast<expansionT *>(context), text, length);
}

// Formats one conversion straight into the result.
void formatted_f(expansionT *expansion, const char *format, ...)
{
    const utlFmtSinkT sink{sinkWrite_f, expansion};
    va_list arguments;
    va_start(arguments, format);
    utlFmtV(&sink, format, arguments);
    va_end(arguments);
}

void serial_f(expansionT *expansion)
{
    const boardRecordT *board = boardRecordGet(BASE_BOARD);
    const char *text = board == nullptr || (board->serialForm != BOARD_SERIAL_FORM_RAW && board->serialValid == FALSE)
                           ? SERIAL_INVALID
                           : board->serial;
    formatted_f(expansion, "%s", text);
}

// One "%" sequence; FALSE when it is not one this expansion knows.
bool sequence_f(expansionT *expansion, char letter, const scrArgsT *args)
{
    if (letter >= '1' && letter <= '8') {
        const uint32_t number = static_cast<uint32_t>(letter - '0');
        const uint32_t count = args != nullptr ? args->count & 0xFF : 0;
        if (number <= count && number <= SCR_ARGS_MAX && args->texts[number - 1] != nullptr)
            formatted_f(expansion, "%s", args->texts[number - 1]);
        return true;
    }
    utlDateTimeT now{};
    switch (letter) {
    case 'D':
        rtcDateTimeGet(&now);
        formatted_f(expansion, "%D", &now);
        return true;
    case 'T':
        rtcDateTimeGet(&now);
        formatted_f(expansion, "%T", &now);
        return true;
    case 'N':
        formatted_f(expansion, "%n", 1);
        return true;
    case 'S':
        serial_f(expansion);
        return true;
    default:
        return false;
    }
}

}  // namespace

bool scrLineExpand(const std::string &line, const scrArgsT *args, std::string *out)
{
    out->clear();
    expansionT expansion{out, false};
    for (size_t position = 0; position < line.size() && !expansion.overflow; ++position) {
        const char c = line[position];
        if (c == ESCAPE && position + 1 < line.size() && sequence_f(&expansion, line[position + 1], args)) {
            ++position;
            continue;
        }
        append_f(&expansion, &c, 1);
    }
    return !expansion.overflow;
}
