// The merge of the stack members' configuration scripts: each member's
// output becomes an archive of lines, and the archives are merged module by
// module into one script whose commands carry the host ids they hold for
// as a prefix ("1-3,5: "), none when they hold for every host.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One line of an archive: its text without the LF and without a host-list
// prefix, and for a command the hosts it holds for (bit host - 1).
struct instStkLineT {
    std::string text;
    uint32_t hosts;
    bool command;
};

// The lines of one host (host 1..32) or of a merge (host 0, whose commands
// carry their own host sets), in their order.
struct instStkArchiveT {
    uint32_t host;
    std::vector<instStkLineT> lines;
};

// A line is a command unless, after leading blanks, it starts with '#',
// CR, LF or NUL (or is empty).
bool instStkLineIsCommand(std::string_view line);

enum class instStkPrefixT { NONE, FOUND, MALFORMED };
// Reads a host-list prefix (leading blanks, digits, ',' and '-', then ':'
// and a blank): FOUND with the hosts and the command after it; NONE (the
// line as it is) when the line has no leading number; MALFORMED when the
// number is not followed by a ':' or names no valid host, the line then
// counting as a command without prefix.
instStkPrefixT instStkStripHostListPrefix(std::string_view line, uint32_t *hosts, std::string_view *command);

// The archive of one host's output text: lines end with LF (a last line
// without one counts too); a command's own prefix hosts are kept beside the
// host. Lines are never cut.
instStkArchiveT instStkArchiveFromText(uint32_t host, std::string_view text);

// Merges two archives module by module (the "STARTOFMODULE" and
// "ENDOFMODULE" comment lines), or as one sequence when either is not
// module-delimited. Lines common to both appear once with both hosts; the
// result (host 0) keeps the order of both inputs. FALSE when a module of
// the merged module order is in neither archive.
bool instStkMergeArchives(instStkArchiveT archive1, instStkArchiveT archive2, instStkArchiveT *result);

// The script text of a merged archive: each line ends with LF, a command
// whose hosts are not exactly allHosts is preceded by its host list and
// ": ". The "set system hostid=" lines come first: a unit booting the
// script runs every prefixed line until it has its host id. With
// hideMarkers the module marker lines are left out.
std::string instStkArchiveText(const instStkArchiveT &archive, uint32_t allHosts, bool hideMarkers);

// One host's complete output.
struct instStkHostScriptT {
    uint32_t host;
    std::string_view text;
};
// The merged script of the hosts' outputs in host order; FALSE when the
// merge fails (nothing is written to script then).
bool instStkMergeScripts(std::span<const instStkHostScriptT> scripts, uint32_t allHosts, bool hideMarkers,
                         std::string *script);
