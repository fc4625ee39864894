// Reading the debug agent's task listing: below the heading and the line
// "System", AddressSpace lines "name first/second" and task lines
// "0x<id> <text> <priority> a/b <cpu>% <word>", up to an empty line. The
// text comes from outside the software manager, so every field is read
// into a buffer of known size and every line is bounded.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "sms_utilisation_int.h"
#include "utl_string.h"
#include "utl_wire.h"

// The longest line read; a longer one is passed over.
static constexpr size_t SMS_LISTING_LINE_MAX = 255;
static constexpr char SMS_LISTING_SYSTEM[] = "System";
static constexpr char SMS_LISTING_IDLE[] = "Idle";
static constexpr uint32_t SMS_PERCENT_FULL = 100;

// The field widths match the buffers: 23 characters of a name, 35 of the
// last word. A task line is read in two steps: the identifier and the text
// up to the first digit (the task name, cut to 23 characters), then the
// rest from the priority on, with the pair or without it.
static constexpr char SMS_ADDRESS_SPACE_NAME_FORMAT[] = "%23s%n";
static constexpr char SMS_ADDRESS_SPACE_FORMAT[] = "%x/%x";
static constexpr int SMS_ADDRESS_SPACE_FIELDS = 2;
static constexpr char SMS_TASK_ID_FORMAT[] = "0x%x%n";
static constexpr char SMS_DIGITS[] = "0123456789";
static constexpr char SMS_TASK_REST_FORMAT[] = "%d%x/%x%f%%%35s";
static constexpr int SMS_TASK_REST_FIELDS = 5;
static constexpr char SMS_TASK_REST_FORMAT_NO_PAIR[] = "%d%*s%f%%%35s";
static constexpr int SMS_TASK_REST_FIELDS_NO_PAIR = 3;

static_assert(SMS_LISTING_NAME_SIZE == 24 && SMS_LISTING_WORD_SIZE == 36,
              "the scan widths above are the buffer sizes less the NUL");

// The first occurrence of `word` (case ignored) in [from, end), or nullptr.
static const char *smsCaseFind_f(const char *from, const char *end, const char *word)
{
    const size_t length = std::strlen(word);
    for (const char *at = from; static_cast<size_t>(end - at) >= length; ++at) {
        size_t i = 0;
        while (i < length && std::tolower(static_cast<unsigned char>(at[i])) ==
                                 std::tolower(static_cast<unsigned char>(word[i])))
            ++i;
        if (i == length)
            return at;
    }
    return nullptr;
}

void SmsListingStart(const char *text, size_t length, smsListingCursorT *cursor)
{
    const char *end = text + length;
    *cursor = {nullptr, end};
    const char *at = static_cast<const char *>(std::memchr(text, '-', length));
    if (at == nullptr)
        return;
    while (at < end && (*at == ' ' || *at == '-' || *at == '\n'))
        ++at;
    const char *system = smsCaseFind_f(at, end, SMS_LISTING_SYSTEM);
    if (system == nullptr)
        return;
    const char *lineEnd = static_cast<const char *>(std::memchr(system, '\n', end - system));
    cursor->next = lineEnd != nullptr ? lineEnd + 1 : end;
}

// A percentage as text gives, rounded to the nearest whole number (halves
// up); what is no number or below 0 is 0, what is too large the largest.
static uint32_t smsPercentRound_f(float percent)
{
    if (!(percent > 0.0f))
        return 0;
    if (percent >= 4294967295.0f)
        return UINT32_MAX;
    return static_cast<uint32_t>(percent + 0.5f);
}

// The task name: the text between the identifier and the priority without
// its leading spaces, ended at the first two spaces in a row, at most 23
// characters of it. Gives where the priority starts.
static const char *smsTaskNameRead_f(const char *from, char name[SMS_LISTING_NAME_SIZE])
{
    while (*from == ' ')
        ++from;
    const size_t length = std::strcspn(from, SMS_DIGITS);
    std::memcpy(name, from, std::min<size_t>(length, SMS_LISTING_NAME_SIZE - 1));
    name[std::min<size_t>(length, SMS_LISTING_NAME_SIZE - 1)] = '\0';
    if (char *twoSpaces = std::strstr(name, "  "))
        *twoSpaces = '\0';
    return from + length;
}

static BOOL smsTaskLineRead_f(const char *line, smsTaskLineT *task)
{
    *task = {};
    unsigned int id = 0;
    int consumed = 0;
    if (std::sscanf(line, SMS_TASK_ID_FORMAT, &id, &consumed) != 1)
        return FALSE;
    const char *rest = smsTaskNameRead_f(line + consumed, task->name);
    int priority = 0;
    unsigned int first = 0;
    unsigned int second = 0;
    float cpu = 0.0f;
    if (std::sscanf(rest, SMS_TASK_REST_FORMAT, &priority, &first, &second, &cpu,
                    task->lastWord) != SMS_TASK_REST_FIELDS) {
        first = 0;
        second = 0;
        task->lastWord[0] = '\0';
        if (std::sscanf(rest, SMS_TASK_REST_FORMAT_NO_PAIR, &priority, &cpu, task->lastWord) !=
            SMS_TASK_REST_FIELDS_NO_PAIR)
            return FALSE;
    }
    task->taskId = id;
    task->pairFirst = first;
    task->pairSecond = second;
    task->cpuPercent = smsPercentRound_f(cpu);
    task->priority = static_cast<uint32_t>(priority);
    return TRUE;
}

// One line's kind; SMS_LINE_END for a line of neither form.
static smsLineKindT smsLineRead_f(const char *line, smsAddressSpaceFindT find,
                                  smsAddressSpaceLineT *addressSpace, smsTaskLineT *task)
{
    while (*line == ' ')
        ++line;
    if (*line == '*') {
        ++line;
        while (*line == ' ')
            ++line;
    }
    if (std::strncmp(line, "0x", 2) == 0)
        return smsTaskLineRead_f(line, task) ? SMS_LINE_TASK : SMS_LINE_END;
    // A name longer than 23 characters is no name of the table: its line is
    // an AddressSpace line all the same, of an AddressSpace not listed.
    char read[SMS_LISTING_NAME_SIZE] = {};
    int consumed = 0;
    unsigned int first = 0;
    unsigned int second = 0;
    if (std::sscanf(line, SMS_ADDRESS_SPACE_NAME_FORMAT, read, &consumed) != 1)
        return SMS_LINE_END;
    const char *numbers = line + consumed;
    const BOOL nameWhole = std::isspace(static_cast<unsigned char>(*numbers));
    while (*numbers != '\0' && !std::isspace(static_cast<unsigned char>(*numbers)))
        ++numbers;
    if (std::sscanf(numbers, SMS_ADDRESS_SPACE_FORMAT, &first, &second) !=
        SMS_ADDRESS_SPACE_FIELDS)
        return SMS_LINE_END;
    if (!nameWhole)
        return SMS_LINE_ADDRESS_SPACE_UNKNOWN;
    *addressSpace = {};
    addressSpace->first = first;
    addressSpace->second = second;
    if (find == nullptr || !find(read, addressSpace->name, sizeof addressSpace->name))
        return SMS_LINE_ADDRESS_SPACE_UNKNOWN;
    addressSpace->name[sizeof addressSpace->name - 1] = '\0';
    return SMS_LINE_ADDRESS_SPACE;
}

smsLineKindT SmsListingNext(smsListingCursorT *cursor, smsAddressSpaceFindT find,
                            smsAddressSpaceLineT *addressSpace, smsTaskLineT *task)
{
    while (cursor->next != nullptr && cursor->next < cursor->end && *cursor->next != '\n' &&
           *cursor->next != '\0') {
        const char *from = cursor->next;
        const char *lineEnd =
            static_cast<const char *>(std::memchr(from, '\n', cursor->end - from));
        if (lineEnd == nullptr)
            lineEnd = cursor->end;
        cursor->next = lineEnd < cursor->end ? lineEnd + 1 : cursor->end;
        size_t length = lineEnd - from;
        if (length > SMS_LISTING_LINE_MAX)
            continue;
        char line[SMS_LISTING_LINE_MAX + 1];
        std::memcpy(line, from, length);
        line[length] = '\0';
        const smsLineKindT kind = smsLineRead_f(line, find, addressSpace, task);
        if (kind != SMS_LINE_END)
            return kind;
    }
    cursor->next = nullptr;
    return SMS_LINE_END;
}

uint32_t SmsListingUtilisation(const char *text, size_t length)
{
    smsListingCursorT cursor;
    SmsListingStart(text, length, &cursor);
    smsAddressSpaceLineT addressSpace;
    smsTaskLineT task;
    for (smsLineKindT kind = SmsListingNext(&cursor, nullptr, &addressSpace, &task);
         kind != SMS_LINE_END; kind = SmsListingNext(&cursor, nullptr, &addressSpace, &task)) {
        if (kind == SMS_LINE_TASK && UtlStringCaseEqual(task.lastWord, SMS_LISTING_IDLE))
            return task.cpuPercent >= SMS_PERCENT_FULL ? 0 : SMS_PERCENT_FULL - task.cpuPercent;
    }
    return 0;
}

void SmsListingCollect(const char *text, size_t length, smsAddressSpaceFindT find,
                       const char *name, std::vector<smsListedAddressSpaceT> *listed)
{
    listed->clear();
    smsListingCursorT cursor;
    SmsListingStart(text, length, &cursor);
    smsAddressSpaceLineT addressSpace;
    smsTaskLineT task;
    BOOL open = FALSE;
    for (smsLineKindT kind = SmsListingNext(&cursor, find, &addressSpace, &task);
         kind != SMS_LINE_END; kind = SmsListingNext(&cursor, find, &addressSpace, &task)) {
        if (kind == SMS_LINE_TASK) {
            if (open)
                listed->back().tasks.push_back(task);
            continue;
        }
        // The named AddressSpace ends at the next AddressSpace line.
        if (name != nullptr && open)
            return;
        // Tasks of an AddressSpace the table does not hold belong to none.
        open = kind == SMS_LINE_ADDRESS_SPACE &&
               (name == nullptr || UtlStringCaseEqual(addressSpace.name, name));
        if (open)
            listed->push_back(smsListedAddressSpaceT{addressSpace, {}});
    }
}

static uint32_t smsSaturatedAdd_f(uint32_t sum, uint32_t value)
{
    return sum > UINT32_MAX - value ? UINT32_MAX : sum + value;
}

void SmsListingMemorySum(const char *text, size_t length, smsAddressSpaceFindT find,
                         uint32_t *first, uint32_t *second)
{
    *first = 0;
    *second = 0;
    smsListingCursorT cursor;
    SmsListingStart(text, length, &cursor);
    smsAddressSpaceLineT addressSpace;
    smsTaskLineT task;
    for (smsLineKindT kind = SmsListingNext(&cursor, find, &addressSpace, &task);
         kind != SMS_LINE_END; kind = SmsListingNext(&cursor, find, &addressSpace, &task)) {
        if (kind != SMS_LINE_ADDRESS_SPACE)
            continue;
        *first = smsSaturatedAdd_f(*first, addressSpace.first);
        *second = smsSaturatedAdd_f(*second, addressSpace.second);
    }
}

static void smsTextPut_f(uint8_t *at, const char *text, uint32_t size)
{
    std::memset(at, 0, size);
    std::memcpy(at, text, strnlen(text, size - 1));
}

void SmsAddressSpaceRecordEncode(const smsAddressSpaceLineT *line, uint32_t reference,
                                 uint8_t image[SMS_PARTITION_RECORD_SIZE])
{
    smsTextPut_f(image, line->name, SMS_LISTING_NAME_SIZE);
    UtlWirePutU32(image + 24, line->first);
    UtlWirePutU32(image + 28, line->second);
    UtlWirePutU32(image + 32, reference);
}

void SmsTaskRecordEncode(const smsTaskLineT *task, uint8_t image[SMS_THREAD_RECORD_SIZE])
{
    smsTextPut_f(image, task->lastWord, SMS_LISTING_WORD_SIZE);
    smsTextPut_f(image + 36, task->name, SMS_LISTING_NAME_SIZE);
    UtlWirePutU32(image + 60, task->taskId);
    UtlWirePutU32(image + 64, task->pairFirst);
    UtlWirePutU32(image + 68, task->pairSecond);
    UtlWirePutU32(image + 72, task->cpuPercent);
    UtlWirePutU32(image + 76, task->priority);
    UtlWirePutU32(image + 80, 0);
}
