#include "docs_markdown.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

std::vector<std::string> linesOf(const std::string &page)
{
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool fence(const std::string &line) { return line.rfind("```", 0) == 0; }

// The heading's level (count of leading '#'), 0 for a line that is none.
size_t level(const std::string &line)
{
    size_t n = 0;
    while (n < line.size() && line[n] == '#')
        ++n;
    return n > 0 && n < line.size() && line[n] == ' ' ? n : 0;
}

// The lines of the section under `heading`, empty when there is none.
std::vector<std::string> section(const std::string &page, const std::string &heading)
{
    const std::vector<std::string> lines = linesOf(page);
    std::vector<std::string> body;
    const size_t own = level(heading);
    bool inside = false;
    bool code = false;
    for (const std::string &line : lines) {
        if (!code && level(line) > 0 && inside && level(line) <= own)
            break;
        if (inside)
            body.push_back(line);
        if (fence(line))
            code = !code;
        if (!code && line == heading)
            inside = true;
    }
    return body;
}

// The line with its code spans blanked.
std::string withoutSpans(const std::string &line)
{
    std::string out;
    bool span = false;
    for (const char c : line) {
        if (c == '`')
            span = !span;
        else if (!span)
            out += c;
    }
    return out;
}

}  // namespace

std::string DocsFileRead(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::vector<std::vector<std::string>> DocsSectionBlocks(const std::string &page, const std::string &heading)
{
    std::vector<std::vector<std::string>> blocks;
    bool code = false;
    for (const std::string &line : section(page, heading)) {
        if (fence(line)) {
            code = !code;
            if (code)
                blocks.emplace_back();
        } else if (code) {
            blocks.back().push_back(line);
        }
    }
    return blocks;
}

std::string DocsSectionProse(const std::string &page, const std::string &heading)
{
    std::string prose;
    bool code = false;
    for (const std::string &line : section(page, heading)) {
        if (fence(line)) {
            code = !code;
            continue;
        }
        if (code)
            continue;
        for (const char c : line + " ")
            if (c != ' ' || (!prose.empty() && prose.back() != ' '))
                prose += c;
    }
    return prose;
}

std::vector<std::string> DocsLinks(const std::string &page)
{
    std::vector<std::string> targets;
    bool code = false;
    for (const std::string &raw : linesOf(page)) {
        if (fence(raw)) {
            code = !code;
            continue;
        }
        if (code)
            continue;
        const std::string line = withoutSpans(raw);
        for (size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const size_t end = line.find(')', at + 2);
            if (end != std::string::npos)
                targets.push_back(line.substr(at + 2, end - at - 2));
        }
    }
    return targets;
}

std::vector<std::string> DocsAnchors(const std::string &page)
{
    std::vector<std::string> anchors;
    std::map<std::string, int> seen;
    bool code = false;
    for (const std::string &line : linesOf(page)) {
        if (fence(line))
            code = !code;
        const size_t n = level(line);
        if (code || n == 0)
            continue;
        std::string anchor;
        for (const char c : line.substr(n + 1)) {
            const unsigned char u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '-' || c == '_')
                anchor += static_cast<char>(std::tolower(u));
            else if (c == ' ')
                anchor += '-';
        }
        const int repeats = seen[anchor]++;
        anchors.push_back(repeats == 0 ? anchor : anchor + "-" + std::to_string(repeats));
    }
    return anchors;
}
