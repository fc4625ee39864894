// Loading a script file into a script record: line by line through the
// file shim, each line expanded for an activation or kept as read for the
// editing commands.
#include <array>

#include "scrint.h"

namespace {

// Room for one line as read: SCR_SCRIPT_LINE_MAX characters and the NUL.
constexpr uint32_t READ_LINE_SIZE = SCR_SCRIPT_LINE_MAX + 1;
constexpr char COMMENT_PREFIX[] = "# ";

// The line as it is stored: expanded, or as read with "# " in front when
// its expansion does not fit.
std::string lineStored_f(std::string line, const scrArgsT *args, uint32_t expand)
{
    if (expand == 0 || line.find('%') == std::string::npos)
        return line;
    std::string expanded;
    if (!scrLineExpand(line, args, &expanded))
        return COMMENT_PREFIX + line;
    return expanded;
}

}  // namespace

scrScriptT *scrScriptLoad(const char *name, const scrArgsT *args, uint32_t expand)
{
    const scrFileOpsT *ops = scrFileOpsGet();
    fileDescT *file = nullptr;
    if (name == nullptr || ops->open(name, SCR_OPEN_READ, &file) != 0 || file == nullptr)
        return nullptr;
    scrScriptT *script = scrScriptCreate(name);
    std::array<char, READ_LINE_SIZE> buffer{};
    while (ops->readLine(buffer.data(), READ_LINE_SIZE, file) == 0) {
        buffer.back() = '\0';
        script->lines.push_back(lineStored_f(buffer.data(), args, expand));
    }
    ops->close(file);
    return script;
}
