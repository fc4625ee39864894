// The line archives of the configuration synchronisation and their merge.
// Lines are moved, never copied, from the inputs into the result; matching
// is case-sensitive, since community names, passwords and descriptions are.
#include "shim_inststk_merge.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "stkint.h"

namespace {

constexpr std::string_view MARKER_START = "STARTOFMODULE";
constexpr std::string_view MARKER_END = "ENDOFMODULE";

bool containsNoCase_f(std::string_view text, std::string_view word)
{
    const auto found = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
    });
    return found != text.end();
}

// Marker lines are comments: a command that merely contains the word (a
// description, say) is no marker.
bool isStartMarker_f(const instStkLineT &line) { return !line.command && containsNoCase_f(line.text, MARKER_START); }
bool isEndMarker_f(const instStkLineT &line) { return !line.command && containsNoCase_f(line.text, MARKER_END); }
bool isMarker_f(const instStkLineT &line) { return isStartMarker_f(line) || isEndMarker_f(line); }

constexpr std::string_view HOST_ID_COMMAND = "set system hostid=";

bool isHostIdLine_f(const instStkLineT &line)
{
    return line.command && line.text.compare(0, HOST_ID_COMMAND.size(), HOST_ID_COMMAND) == 0;
}

uint32_t hostBit_f(uint32_t host) { return host >= 1 && host <= STK_HOST_MAX ? 1u << (host - 1) : 0; }

// A line of a host's archive takes that host; a merged archive's lines keep
// their hosts.
void giveHost_f(instStkLineT &line, uint32_t host)
{
    if (line.command)
        line.hosts |= hostBit_f(host);
}

bool linesMatch_f(const instStkLineT &a, const instStkLineT &b) { return a.command == b.command && a.text == b.text; }

void moveRange_f(std::vector<instStkLineT> &from, size_t begin, size_t end, uint32_t host, bool prefixes,
                 std::vector<instStkLineT> &to)
{
    for (size_t index = begin; index < end; ++index) {
        if (prefixes)
            giveHost_f(from[index], host);
        to.push_back(std::move(from[index]));
    }
}

// Where the lines of each text hash occur in a line sequence, in ascending
// order: the first match at or after a place is found without comparing
// every line. Keyed by hash, not by text, so that lines may move out of the
// sequence; only lines from `from` on, which have not moved, are compared.
class lineIndexT {
public:
    explicit lineIndexT(const std::vector<instStkLineT> &lines) : lines_(lines)
    {
        places_.reserve(lines.size());
        for (size_t index = 0; index < lines.size(); ++index)
            places_[hash_(lines[index].text)].push_back(index);
    }
    // The first line at or after `from` that matches line; lines.size() when none.
    size_t firstMatch(const instStkLineT &line, size_t from) const
    {
        const auto found = places_.find(hash_(line.text));
        if (found != places_.end()) {
            const std::vector<size_t> &places = found->second;
            for (auto at = std::lower_bound(places.begin(), places.end(), from); at != places.end(); ++at)
                if (linesMatch_f(line, lines_[*at]))
                    return *at;
        }
        return lines_.size();
    }

private:
    const std::vector<instStkLineT> &lines_;
    std::hash<std::string_view> hash_;
    std::unordered_map<size_t, std::vector<size_t>> places_;
};

// The two-sequence merge: for each line of the first, in order, the first
// matching line of the second's remaining lines; on a match everything
// before both goes out, then the line once with both hosts.
std::vector<instStkLineT> mergeSequences_f(std::vector<instStkLineT> lines1, uint32_t host1,
                                           std::vector<instStkLineT> lines2, uint32_t host2, bool prefixes)
{
    std::vector<instStkLineT> result;
    result.reserve(lines1.size() + lines2.size());
    // The index is built before any line moves, and a line is looked up
    // only where nothing has moved yet (from start2 on).
    const lineIndexT index2(lines2);
    size_t start1 = 0;
    size_t start2 = 0;
    for (size_t current = 0; current < lines1.size(); ++current) {
        const size_t match = index2.firstMatch(lines1[current], start2);
        if (match == lines2.size())
            continue;
        moveRange_f(lines1, start1, current, host1, prefixes, result);
        moveRange_f(lines2, start2, match, host2, prefixes, result);
        instStkLineT &common = lines1[current];
        if (prefixes) {
            giveHost_f(common, host1);
            giveHost_f(common, host2);
            common.hosts |= lines2[match].hosts;
        }
        result.push_back(std::move(common));
        start1 = current + 1;
        start2 = match + 1;
    }
    moveRange_f(lines1, start1, lines1.size(), host1, prefixes, result);
    moveRange_f(lines2, start2, lines2.size(), host2, prefixes, result);
    return result;
}

// A module's lines: from its start marker up to and including the next
// end marker.
struct moduleSpanT {
    size_t begin;
    size_t end;
};

// The modules of an archive by marker text; FALSE when the archive is not
// module-delimited (no marker, a line outside every module, a marker twice
// or a module without its end).
bool modulesOf_f(const std::vector<instStkLineT> &lines, std::map<std::string, moduleSpanT> *modules,
                 std::vector<instStkLineT> *markers)
{
    size_t index = 0;
    while (index < lines.size()) {
        if (!isStartMarker_f(lines[index]))
            return false;
        size_t end = index + 1;
        while (end < lines.size() && !isEndMarker_f(lines[end]) && !isStartMarker_f(lines[end]))
            ++end;
        if (end == lines.size() || !isEndMarker_f(lines[end]))
            return false;
        if (!modules->emplace(lines[index].text, moduleSpanT{index, end + 1}).second)
            return false;
        markers->push_back(instStkLineT{lines[index].text, 0, false});
        index = end + 1;
    }
    return !modules->empty();
}

std::vector<instStkLineT> takeSpan_f(std::vector<instStkLineT> &lines, const moduleSpanT &span)
{
    return {std::make_move_iterator(lines.begin() + static_cast<ptrdiff_t>(span.begin)),
            std::make_move_iterator(lines.begin() + static_cast<ptrdiff_t>(span.end))};
}

void prefixAll_f(std::vector<instStkLineT> &lines, uint32_t host)
{
    for (instStkLineT &line : lines)
        giveHost_f(line, host);
}

}  // namespace

bool instStkLineIsCommand(std::string_view line)
{
    size_t index = 0;
    while (index < line.size() && (line[index] == ' ' || line[index] == '\t'))
        ++index;
    if (index == line.size())
        return false;
    const char first = line[index];
    return first != '#' && first != '\r' && first != '\n' && first != '\0';
}

instStkPrefixT instStkStripHostListPrefix(std::string_view line, uint32_t *hosts, std::string_view *command)
{
    *hosts = 0;
    *command = line;
    size_t index = 0;
    while (index < line.size() && line[index] == ' ')
        ++index;
    if (index == line.size() || std::isdigit(static_cast<unsigned char>(line[index])) == 0)
        return instStkPrefixT::NONE;
    uint32_t bitmap = 0;
    uint32_t previous = 0;
    bool range = false;
    while (index < line.size() && line[index] != ':') {
        const char c = line[index];
        if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            uint32_t value = 0;
            while (index < line.size() && std::isdigit(static_cast<unsigned char>(line[index])) != 0 && value <= 99)
                value = value * 10 + static_cast<uint32_t>(line[index++] - '0');
            if (value < 1 || value > STK_HOST_MAX || (range && value < previous))
                return instStkPrefixT::MALFORMED;
            for (uint32_t host = range ? previous : value; host <= value; ++host)
                bitmap |= hostBit_f(host);
            previous = value;
            range = false;
            continue;
        }
        if (c == '-' && previous != 0 && !range)
            range = true;
        else if (c != ',' || range)
            return instStkPrefixT::MALFORMED;
        ++index;
    }
    if (index == line.size() || range || bitmap == 0)
        return instStkPrefixT::MALFORMED;
    ++index;
    if (index < line.size() && line[index] == ' ')
        ++index;
    *hosts = bitmap;
    *command = line.substr(index);
    return instStkPrefixT::FOUND;
}

instStkArchiveT instStkArchiveFromText(uint32_t host, std::string_view text)
{
    instStkArchiveT archive{host, {}};
    archive.lines.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        instStkLineT entry{std::string(line), 0, instStkLineIsCommand(line)};
        if (entry.command) {
            uint32_t hosts = 0;
            std::string_view command;
            if (instStkStripHostListPrefix(line, &hosts, &command) == instStkPrefixT::FOUND) {
                entry.text.assign(command);
                entry.hosts = hosts;
            }
            entry.hosts |= hostBit_f(host);
        }
        archive.lines.push_back(std::move(entry));
    }
    return archive;
}

bool instStkMergeArchives(instStkArchiveT archive1, instStkArchiveT archive2, instStkArchiveT *result)
{
    std::map<std::string, moduleSpanT> modules1;
    std::map<std::string, moduleSpanT> modules2;
    std::vector<instStkLineT> markers1;
    std::vector<instStkLineT> markers2;
    const bool delimited =
        modulesOf_f(archive1.lines, &modules1, &markers1) && modulesOf_f(archive2.lines, &modules2, &markers2);
    result->host = 0;
    result->lines.clear();
    if (!delimited) {
        result->lines =
            mergeSequences_f(std::move(archive1.lines), archive1.host, std::move(archive2.lines), archive2.host, true);
        return true;
    }
    const std::vector<instStkLineT> order =
        mergeSequences_f(std::move(markers1), 0, std::move(markers2), 0, false);
    result->lines.reserve(archive1.lines.size() + archive2.lines.size());
    for (const instStkLineT &marker : order) {
        const auto found1 = modules1.find(marker.text);
        const auto found2 = modules2.find(marker.text);
        std::vector<instStkLineT> part;
        if (found1 != modules1.end() && found2 != modules2.end()) {
            part = mergeSequences_f(takeSpan_f(archive1.lines, found1->second), archive1.host,
                                    takeSpan_f(archive2.lines, found2->second), archive2.host, true);
        } else if (found1 != modules1.end()) {
            part = takeSpan_f(archive1.lines, found1->second);
            prefixAll_f(part, archive1.host);
        } else if (found2 != modules2.end()) {
            part = takeSpan_f(archive2.lines, found2->second);
            prefixAll_f(part, archive2.host);
        } else {
            result->lines.clear();
            return false;
        }
        std::move(part.begin(), part.end(), std::back_inserter(result->lines));
    }
    return true;
}

std::string instStkArchiveText(const instStkArchiveT &archive, uint32_t allHosts, bool hideMarkers)
{
    std::string text;
    size_t size = 0;
    for (const instStkLineT &line : archive.lines)
        size += line.text.size() + 8;
    text.reserve(size);
    char hostList[STK_HOST_MAX * 4];
    const auto append = [&](const instStkLineT &line) {
        if (line.command && line.hosts != allHosts && line.hosts != 0) {
            stkUtilHostListFormat(line.hosts, hostList, sizeof hostList);
            text += hostList;
            text += ": ";
        }
        text += line.text;
        text += '\n';
    };
    // A unit that boots the script runs every prefixed line until it has
    // its host id, so the host id lines come first.
    for (const instStkLineT &line : archive.lines)
        if (isHostIdLine_f(line))
            append(line);
    for (const instStkLineT &line : archive.lines)
        if (!isHostIdLine_f(line) && !(hideMarkers && isMarker_f(line)))
            append(line);
    return text;
}

bool instStkMergeScripts(std::span<const instStkHostScriptT> scripts, uint32_t allHosts, bool hideMarkers,
                         std::string *script)
{
    if (scripts.empty())
        return false;
    instStkArchiveT merged = instStkArchiveFromText(scripts[0].host, scripts[0].text);
    merged.host = 0;
    for (size_t index = 1; index < scripts.size(); ++index) {
        instStkArchiveT next;
        if (!instStkMergeArchives(std::move(merged), instStkArchiveFromText(scripts[index].host, scripts[index].text),
                                  &next))
            return false;
        merged = std::move(next);
    }
    *script = instStkArchiveText(merged, allHosts, hideMarkers);
    return true;
}
