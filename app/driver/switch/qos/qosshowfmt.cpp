// The text helpers every QoS display and the configuration writer share:
// compressed number and port lists, column and wrapped list printing,
// rates with their unit, actions and storm protection.
#include <algorithm>
#include <cstring>
#include <vector>

#include "qosshow.h"
#include "utlprint.h"
#include "utlsprint.h"

char qosListText_g[QOS_LIST_TEXT_SIZE];

namespace {

constexpr uint32_t COLUMN_TEXT_MAX = 16;
constexpr uint32_t COLUMN_WIDTH = 20;
constexpr uint32_t WRAP_WIDTH = 52;
constexpr uint32_t WRAP_INDENT = 28;
constexpr uint32_t LINE_END = 80;
constexpr uint32_t RATE_TEXT_SIZE = 16;
constexpr uint32_t LABEL_DOTS = 20;

char rateText_f[RATE_TEXT_SIZE];

// A list text under construction: bounded appends, so a list longer than
// the buffer is cut rather than written past it.
struct listTextT {
    char *buffer;
    uint32_t length;
    bool printed;
    bool runOpen;
    uint32_t previous;
};

void append_f(listTextT *text, const char *part)
{
    for (; *part != '\0' && text->length + 1 < QOS_LIST_TEXT_SIZE; ++part)
        text->buffer[text->length++] = *part;
    text->buffer[text->length] = '\0';
}

void value_f(listTextT *text, const char *format, uint32_t value)
{
    char part[24];
    utlSprint(part, format, value);
    append_f(text, part);
}

// One value of the walk: the first starts the text, one above the previous
// extends a run, any other closes the open run or follows a comma.
void add_f(listTextT *text, uint32_t value, const char *format)
{
    if (!text->printed) {
        value_f(text, format, value);
        text->printed = true;
    } else if (value == text->previous + 1) {
        text->runOpen = true;
    } else {
        if (text->runOpen) {
            append_f(text, "-");
            value_f(text, format, text->previous);
        }
        append_f(text, ",");
        value_f(text, format, value);
        text->runOpen = false;
    }
    text->previous = value;
}

char *finish_f(listTextT *text, const char *format)
{
    if (text->runOpen) {
        append_f(text, "-");
        value_f(text, format, text->previous);
    }
    if (!text->printed)
        append_f(text, "None");
    return text->buffer;
}

listTextT start_f(char *buffer)
{
    buffer[0] = '\0';
    return listTextT{buffer, 0, false, false, 0};
}

// Items of a list walked from its newest; the cursor is the list's own.
template <typename F>
void walkFromLast_f(utlListT list, F each)
{
    if (list == nullptr)
        return;
    for (uintptr_t item = utlListGetLast(list); item != 0; item = utlListGetPrev(list))
        each(static_cast<uint32_t>(item));
}

// The list's items from the lowest sort value up, whatever order they were
// added in: a list of ports or rules is a set, and compresses best sorted.
template <typename S, typename F>
void walkAscending_f(utlListT list, S sortValue, F each)
{
    std::vector<uint32_t> items;
    walkFromLast_f(list, [&](uint32_t item) { items.push_back(item); });
    std::stable_sort(items.begin(), items.end(),
                     [&](uint32_t a, uint32_t b) { return sortValue(a) < sortValue(b); });
    for (uint32_t item : items)
        each(item);
}

}  // namespace

char *qosPortListFormat(utlListT list, char *buffer, uint32_t)
{
    listTextT text = start_f(buffer);
    const auto display_f = [](uint32_t key) { return switchPortGetDisplayNum(qosNumber(key)); };
    walkAscending_f(list, display_f, [&](uint32_t key) {
        const absPortNumT port = qosNumber(key);
        const uint32_t display = display_f(key);
        if (switchPortInTrunk(port) != 0) {
            // Not printed, but the run goes on through it.
            if (text.printed)
                text.previous = display;
            return;
        }
        add_f(&text, display, "%P");
    });
    return finish_f(&text, "%P");
}

char *qosNumberListFormat(utlListT list, char *buffer)
{
    listTextT text = start_f(buffer);
    walkFromLast_f(list, [&](uint32_t key) { add_f(&text, qosNumber(key), "%u"); });
    return finish_f(&text, "%u");
}

char *qosNumberRangeListFormat(utlListT list, char *buffer, uint32_t low, uint32_t high, uint32_t offset)
{
    listTextT text = start_f(buffer);
    walkAscending_f(list, [](uint32_t item) { return item; }, [&](uint32_t item) {
        if (item >= low && item <= high)
            add_f(&text, item + offset, "%u");
    });
    return finish_f(&text, "%u");
}

void qosListColumnPrint(uint32_t handle, const char *text)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (length <= COLUMN_TEXT_MAX) {
        utlPrint(handle, "%w ", text, COLUMN_WIDTH - 1);
        return;
    }
    uint32_t cut = 0;
    for (uint32_t i = 0; i <= COLUMN_TEXT_MAX; ++i)
        if (text[i] == ',')
            cut = i;
    utlPrint(handle, "%w...%r", text, cut, ' ', COLUMN_WIDTH - cut - 3);
}

void qosWrappedListPrint(uint32_t handle, const char *text)
{
    uint32_t left = static_cast<uint32_t>(std::strlen(text));
    while (left > WRAP_WIDTH) {
        uint32_t cut = 0;
        for (uint32_t i = 0; i < WRAP_WIDTH; ++i)
            if (text[i] == ',')
                cut = i + 1;
        if (cut == 0)
            break;  // no comma to break at: the rest goes on one line
        utlPrint(handle, "%w\r\n%r", text, cut, ' ', WRAP_INDENT);
        text += cut;
        left -= cut;
    }
    utlPrint(handle, "%s ", text);
}

int32_t qosWrappedTextPrint(const char *text, uint32_t indent, uint32_t handle, uint32_t *column)
{
    if (text == nullptr || column == nullptr)
        return QOS_BAD_ARGUMENT;
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    if (*column + length >= LINE_END) {
        utlPrint(handle, "\r\n%r", ' ', indent);
        *column = indent;
    }
    utlPrint(handle, "%s", text);
    *column += length;
    return 0;
}

const char *qosRateFormat(uint32_t kbps)
{
    if (kbps < 1000)
        utlSprint(rateText_f, "%u.000kbps", kbps);
    else if (kbps < 1000000)
        utlSprint(rateText_f, "%u.%d%s", kbps / 1000, kbps % 1000, 3, "Mbps");
    else
        utlSprint(rateText_f, "%u.%d%s", kbps / 1000000, (kbps % 1000000) / 1000, 3, "Gbps");
    return rateText_f;
}

utlPrintValueT qosRateValue(uint32_t kbps)
{
    return utlPrintValueT{kbps, UTL_PRINT_UNIT_KBPS, UTL_PRINT_SCALE_KILO, UTL_PRINT_STYLE_SHORT, 0, 0, 0, 0, 0};
}

utlPrintValueT qosKilobyteValue(uint32_t bytes)
{
    return utlPrintValueT{bytes, UTL_PRINT_UNIT_BYTES, UTL_PRINT_SCALE_KILO, UTL_PRINT_STYLE_SHORT, 0, 0, 0, 0, 0};
}

utlPrintValueT qosByteValue(uint32_t bytes)
{
    return utlPrintValueT{bytes, UTL_PRINT_UNIT_BYTES, UTL_PRINT_SCALE_BASE, UTL_PRINT_STYLE_SHORT, 0, 0, 0, 0, 0};
}

void qosActionPrint(const qosActionT *action, uint32_t indent, uint32_t kind, uint32_t handle)
{
    if (action == nullptr || kind < QOS_ACTION_SHOW || kind > QOS_ACTION_CONFIG_DTC)
        return;
    const bool show = kind == QOS_ACTION_SHOW;
    if (show)
        utlPrint(handle, "\r\n%rAction %r ", ' ', indent, '.', LABEL_DOTS);
    else
        utlPrint(handle, " %k=", kind == QOS_ACTION_CONFIG_DTC ? "\004DTCACTION" : "\002ACTION");
    const uint32_t flags = action->flags;
    if ((flags & QOS_ACTION_NONE) != 0) {
        utlPrint(handle, "None");
        return;
    }
    bool printed = false;
    const auto word = [&](const char *name) {
        utlPrint(handle, printed ? ",%s" : "%s", name);
        printed = true;
    };
    if ((flags & QOS_ACTION_DISCARD) != 0)
        word("DISCARD");
    if ((flags & QOS_ACTION_SENDMIRROR) != 0)
        word("SENDMIRROR");
    if ((flags & QOS_ACTION_SENDVLANPORT) != 0) {
        word("SENDVLANPORT");
        const uint32_t port = switchPortGetDisplayNum(action->port);
        if (show) {
            utlPrint(handle, "\r\n%r  VLAN %r %u", ' ', indent, '.', LABEL_DOTS, action->vlan);
            utlPrint(handle, "\r\n%r  PORT %r %u", ' ', indent, '.', LABEL_DOTS, port);
        } else {
            utlPrint(handle, " %k=%u %k=%u", "\004VLAN", action->vlan, "\002PORT", port);
        }
        return;
    }
    if (!printed)
        utlPrint(handle, "FORWARD");
}

namespace {

// A label of the storm block and its dots up to the value's column.
void stormLabel_f(uint32_t handle, uint32_t indent, uint32_t fill, const char *label)
{
    const uint32_t used = indent + 2 + static_cast<uint32_t>(std::strlen(label)) + 2;
    utlPrint(handle, "\r\n%r%s %r ", ' ', indent + 2, label, '.', used < fill ? fill - used : 1);
}

void stormNumber_f(uint32_t handle, uint32_t value, const char *format)
{
    if (value == QOS_NONE)
        utlPrint(handle, "None");
    else if (value != QOS_NOT_SET)
        utlPrint(handle, format, value);
}

}  // namespace

void qosStormShow(const qosStormT *storm, uint32_t indent, uint32_t, uint32_t handle)
{
    if (storm == nullptr)
        return;
    const uint32_t fill = indent != 0 ? 30 : 28;
    utlPrint(handle, "\r\n%rStorm Protection:", ' ', indent);
    stormLabel_f(handle, indent, fill, "Status");
    utlPrint(handle, storm->status == 1 ? "ENABLED" : "DISABLED");
    stormLabel_f(handle, indent, fill, "Action");
    if (storm->action == 0)
        utlPrint(handle, "LINK DOWN");
    else if (storm->action == 1)
        utlPrint(handle, "DISABLE PORT");
    else if (storm->action == 2)
        utlPrint(handle, "DISABLE VLAN");
    stormLabel_f(handle, indent, fill, "Rate");
    if (storm->rate == QOS_NONE) {
        utlPrint(handle, "None");
    } else if (storm->rate != QOS_NOT_SET) {
        const utlPrintValueT rate = qosRateValue(storm->rate);
        utlPrint(handle, "%R", &rate);
    }
    stormLabel_f(handle, indent, fill, "Window");
    stormNumber_f(handle, storm->window, "%u ms");
    stormLabel_f(handle, indent, fill, "Timeout");
    stormNumber_f(handle, storm->timeout, "%u s");
}
