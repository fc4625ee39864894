// Reading a boot configuration: the whole file through the boot run's
// table, read in blocks and cut into lines.
#include <array>

#include "scrint.h"

namespace {

constexpr uint32_t READ_BLOCK_SIZE = 512;

// Adds one byte of the file to the script; a line feed ends the line, a
// carriage return is dropped, a full line goes on in the next one.
void byteAdd_f(char c, std::string *line, scrScriptT *script)
{
    if (c == '\r')
        return;
    if (c == '\n') {
        script->lines.push_back(std::move(*line));
        line->clear();
        return;
    }
    if (line->size() == SCR_LINE_MAX) {
        script->lines.push_back(std::move(*line));
        line->clear();
    }
    *line += c;
}

}  // namespace

scrLoadT scrScriptLoad(const char *name, scrScriptT *script)
{
    const scrBootOpsT *ops = scrBootOpsGet();
    uintptr_t file = 0;
    const uint32_t opened = ops->open(name, &file);
    if (opened != 0)
        return opened == SCR_BOOT_OPEN_TOO_LARGE ? scrLoadT::TooLarge : scrLoadT::NotOpened;
    script->lines.clear();
    std::string line;
    std::array<char, READ_BLOCK_SIZE> block{};
    // The file's bytes are counted too: its size may not tell the truth.
    uint64_t total = 0;
    bool tooLarge = false;
    while (!tooLarge) {
        const uint32_t count = ops->read(file, block.data(), READ_BLOCK_SIZE);
        if (count == 0 || count > READ_BLOCK_SIZE)
            break;
        total += count;
        for (uint32_t i = 0; i < count; ++i)
            byteAdd_f(block[i], &line, script);
        tooLarge = total > SCR_SCRIPT_SIZE_MAX || script->lines.size() > SCR_LINE_NUMBER_MAX;
    }
    ops->close(file);
    // The last line needs no line feed.
    if (!line.empty())
        script->lines.push_back(std::move(line));
    if (tooLarge || script->lines.size() > SCR_LINE_NUMBER_MAX) {
        script->lines.clear();
        return scrLoadT::TooLarge;
    }
    return scrLoadT::Loaded;
}
