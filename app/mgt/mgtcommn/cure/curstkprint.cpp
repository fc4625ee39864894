// Printing a finished stacked request: each host's blocks in order, hosts
// with identical output merged under one "Stack Host" header, and for the
// web GUI the most severe numbered message of all answers.
#include <algorithm>
#include <array>
#include <cstring>

#include "curstkint.h"
#include "gui.h"
#include "stkapi.h"
#include "stkint.h"
#include "tty.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

// The blocks a host sent for one request, in block order.
struct chainT {
    std::array<const cmdStkDataT *, CMD_STK_COPIES_MAX> blocks;
    uint32_t count;
};
std::array<chainT, STK_HOST_MAX + 1> chains_f;

void chainsGather_f(uint32_t requestId)
{
    for (chainT &chain : chains_f)
        chain.count = 0;
    for (const cmdStkCopyT &held : cmdStk_g.copies) {
        if (!held.used || held.owner != requestId || held.data.host < 1 || held.data.host > STK_HOST_MAX)
            continue;
        chainT &chain = chains_f[held.data.host];
        chain.blocks[chain.count++] = &held.data;
    }
    for (chainT &chain : chains_f)
        std::sort(chain.blocks.begin(), chain.blocks.begin() + chain.count,
                  [](const cmdStkDataT *a, const cmdStkDataT *b) { return a->block < b->block; });
}

// The same text, however the units' print engines cut it into blocks.
bool sameOutput_f(const chainT &a, const chainT &b)
{
    uint32_t i = 0, j = 0, atA = 0, atB = 0;
    for (;;) {
        while (i < a.count && atA == a.blocks[i]->length) {
            ++i;
            atA = 0;
        }
        while (j < b.count && atB == b.blocks[j]->length) {
            ++j;
            atB = 0;
        }
        if (i == a.count || j == b.count)
            return i == a.count && j == b.count;
        const uint32_t run = std::min(a.blocks[i]->length - atA, b.blocks[j]->length - atB);
        if (std::memcmp(a.blocks[i]->text + atA, b.blocks[j]->text + atB, run) != 0)
            return false;
        atA += run;
        atB += run;
    }
}

// The numbered message a block starts with, as "Error (3035001): ...":
// severity digit, three digits module, three digits number.
bool messageCode_f(const char *text, uint32_t *severity, uint32_t *module, uint32_t *number)
{
    const char *open = std::strchr(text, '(');
    if (open == nullptr || std::strlen(open) < 9 || open[8] != ')')
        return false;
    for (int i = 1; i <= 7; ++i)
        if (open[i] < '0' || open[i] > '9')
            return false;
    *severity = static_cast<uint32_t>(open[1] - '0');
    *module = static_cast<uint32_t>((open[2] - '0') * 100 + (open[3] - '0') * 10 + (open[4] - '0'));
    *number = static_cast<uint32_t>((open[5] - '0') * 100 + (open[6] - '0') * 10 + (open[7] - '0'));
    return true;
}

void guiMessages_f()
{
    constexpr size_t LOOK_f = 29;
    bool found = false;
    uint32_t bestSeverity = 0, bestModule = 0, bestNumber = 0;
    char bestText[CMD_STK_TEXT_MAX + 1] = "";
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        const chainT &chain = chains_f[host];
        if (chain.count == 0)
            continue;
        if (!stkApiIsHostValid(host)) {
            cmdStkError(__func__, "Host:%u Invalid", host);
            return;
        }
        const cmdStkDataT &first = *chain.blocks[0];
        const char *letter = first.text;
        while (*letter != 0 && !((*letter >= 'A' && *letter <= 'Z') || (*letter >= 'a' && *letter <= 'z')))
            ++letter;
        char head[LOOK_f + 1] = "";
        std::memcpy(head, letter, std::min(std::strlen(letter), LOOK_f));
        const bool kind = std::strstr(head, "Info") != nullptr || std::strstr(head, "Warning") != nullptr ||
                          std::strstr(head, "Error") != nullptr;
        uint32_t severity = 0, module = 0, number = 0;
        if (!kind || std::strstr(head, "):") == nullptr || !messageCode_f(head, &severity, &module, &number))
            continue;
        cmdStkTrace(__func__, "Host:%u message:%s", host, reinterpret_cast<uintptr_t>(head));
        if (found && severity <= bestSeverity)
            continue;
        found = true;
        bestSeverity = severity;
        bestModule = module;
        bestNumber = number;
        const size_t length = std::min(std::strlen(letter), sizeof bestText - 1);
        std::memcpy(bestText, letter, length);
        bestText[length] = 0;
    }
    if (!found)
        return;
    const utlMsgCodeT code = utlMsgCodeMake(bestSeverity, bestModule, bestNumber);
    cmdStkTrace(__func__, "GUI msg Number:%u Sev:%u Mod:%u", bestNumber, bestSeverity, bestModule);
    guiCommandResponse(code, bestSeverity, bestModule, bestNumber, bestText);
}

}  // namespace

void cmdStkPrintResponses(const cmdStkTxdRequestT *request)
{
    chainsGather_f(request->requestId);
    std::array<uint32_t, STK_HOST_MAX + 1> same{};
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        if (chains_f[host].count == 0)
            continue;
        same[host] = cmdStkHostBit(host);
        for (uint32_t later = host + 1; later <= STK_HOST_MAX; ++later) {
            if (chains_f[later].count == 0 || !sameOutput_f(chains_f[host], chains_f[later]))
                continue;
            same[host] |= cmdStkHostBit(later);
            chains_f[later].count = 0;
        }
    }
    const uint32_t tty = request->tty;
    for (uint32_t host = 1; host <= STK_HOST_MAX; ++host) {
        const chainT &chain = chains_f[host];
        if (chain.count == 0 || chain.blocks[0]->length == 0)
            continue;
        char hosts[STK_HOST_MAX * 4];
        stkUtilHostListFormat(same[host], hosts, sizeof hosts);
        utlPrint(tty, "\r\nStack Host %s:\r\n", hosts);
        for (uint32_t i = 0; i < chain.count; ++i) {
            ttyCommandBusySetIfPaged(tty, 1);
            utlPrint(tty, "%w", chain.blocks[i]->text, static_cast<int32_t>(chain.blocks[i]->length));
            ttyCommandBusySet(tty, 0);
        }
    }
    if (tty == CMD_STK_GUI_TTY) {
        chainsGather_f(request->requestId);
        guiMessages_f();
    }
}
