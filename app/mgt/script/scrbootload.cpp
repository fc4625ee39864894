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

bool scrScriptLoad(const char *name, scrScriptT *script)
{
    const scrBootOpsT *ops = scrBootOpsGet();
    uintptr_t file = 0;
    if (ops->open(name, &file) != 0)
        return false;
    script->lines.clear();
    std::string line;
    std::array<char, READ_BLOCK_SIZE> block{};
    for (;;) {
        const uint32_t count = ops->read(file, block.data(), READ_BLOCK_SIZE);
        if (count == 0 || count > READ_BLOCK_SIZE)
            break;
        for (uint32_t i = 0; i < count; ++i)
            byteAdd_f(block[i], &line, script);
    }
    ops->close(file);
    // The last line needs no line feed.
    if (!line.empty())
        script->lines.push_back(std::move(line));
    return true;
}
