// Yes/no questions before destructive actions: one pending question per
// TTY, answered through the TTY's input handler.
#include <array>
#include <cctype>
#include <cstring>

#include "cmd.h"
#include "tty.h"
#include "utlprint.h"

namespace {

constexpr uint32_t CONFIRM_SLOTS = 32;
constexpr size_t QUESTION_MAX = 255;
constexpr uint32_t INPUT_MODE_NORMAL = 0;
// What the user of a stacked command sees for a question no one can answer
// on the unit that runs it.
constexpr char REMOTE_NOTICE_f[] =
    "\r\nThis command asks for confirmation: give it at this unit's own console. It was not run here.\r\n";

struct confirmT {
    uint32_t tty;  // 0: free
    cmdConfirmCallbackT callback;
    uintptr_t argument1;
    uintptr_t argument2;
    std::array<char, QUESTION_MAX + 1> question;
};
std::array<confirmT, CONFIRM_SLOTS> confirms_f{};

confirmT *slotOf_f(uint32_t tty)
{
    for (confirmT &slot : confirms_f) {
        if (slot.tty == tty)
            return &slot;
    }
    return nullptr;
}

bool askable_f(uint32_t tty)
{
    return tty >= TTY_FIRST && tty < CMD_TTY_REMOTE_FIRST && ttySessionExists(tty);
}

// Puts the question (again) to its TTY. The prompt mode is changed only
// when the question is first asked, so that the answer restores the
// session's own mode and not the question's.
void ask_f(const confirmT &slot, bool first)
{
    ttyInputHandlerSet(slot.tty, cmdConfirmAnswer, INPUT_MODE_NORMAL);
    if (first)
        ttyPromptModeSet(slot.tty, TTY_PROMPT_NONE);
    ttyEchoSet(slot.tty, true);
    utlPrint(slot.tty, "%s", slot.question.data());
    ttyPromptPrint(slot.tty);
}

}  // namespace

void cmdConfirmRequest(uint32_t tty, const char *question, cmdConfirmCallbackT callback, uintptr_t argument1,
                       uintptr_t argument2)
{
    if (callback == nullptr)
        return;
    // A forwarded line's user is on another unit and cannot answer here;
    // a destructive action is never taken on a guess.
    // A TTY without a session, or a full table, cannot be asked either.
    confirmT *pending = askable_f(tty) ? slotOf_f(tty) : nullptr;
    confirmT *slot = pending != nullptr ? pending : askable_f(tty) ? slotOf_f(0) : nullptr;
    if (slot == nullptr) {
        if (tty >= CMD_TTY_REMOTE_FIRST && tty < TTY_REMOTE_HOST32_LIMIT)
            utlPrint(tty, REMOTE_NOTICE_f);
        callback(0, argument1, argument2);
        return;
    }
    slot->tty = tty;
    slot->callback = callback;
    slot->argument1 = argument1;
    slot->argument2 = argument2;
    slot->question.fill(0);
    if (question != nullptr)
        std::strncpy(slot->question.data(), question, QUESTION_MAX);
    ask_f(*slot, pending == nullptr);
}

uint32_t cmdConfirmAnswer(uint32_t tty, const char *line)
{
    confirmT *slot = tty != 0 ? slotOf_f(tty) : nullptr;
    if (slot == nullptr) {
        ttyInputHandlerSet(tty, nullptr, INPUT_MODE_NORMAL);
        return 0;
    }
    const uint32_t length = line != nullptr ? cmdLineLengthGet(line) : 0;
    const char first = length > 0 ? static_cast<char>(std::toupper(static_cast<unsigned char>(line[0]))) : 0;
    if (first != 'Y' && first != 'N') {
        ask_f(*slot, false);
        return 0;
    }
    // The slot is free before the callback, which may ask again.
    const confirmT answered = *slot;
    slot->tty = 0;
    ttyEchoSet(tty, true);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, INPUT_MODE_NORMAL);
    answered.callback(first == 'Y' ? 1 : 0, answered.argument1, answered.argument2);
    // A No leaves nothing on the screen: the prompt comes back as after any
    // other output, however long the operator took to answer.
    if (first == 'N')
        ttyPromptTimerStart(tty);
    return 0;
}
