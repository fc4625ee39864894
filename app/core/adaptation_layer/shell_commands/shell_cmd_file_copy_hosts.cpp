// The host-list prefixes of COPY while stacking is enabled: "1:flash:a.cfg"
// names the unit a source is on, "2,4-5:nvs:" the units a copy goes to.
#include <cstring>

#include "shell_cmd_file_copy.h"
#include "stkapi.h"
#include "shim_file.h"
#include "sysmod.h"
#include "utlmsg.h"

namespace {

constexpr char WORD_SOURCE[] = "source";
// Host ids of a stack run from 1 to this.
constexpr uint32_t HOST_MAX = 32;
constexpr char WORD_DESTINATION[] = "destination";

bool listCharacter_f(char c)
{
    return (c >= '0' && c <= '9') || c == ',' || c == '-';
}

// The length of a host-list prefix before its colon, 0 when the word has
// none (a device name is never made of digits).
uint32_t prefixLength_f(const char *word)
{
    uint32_t length = 0;
    while (listCharacter_f(word[length]))
        ++length;
    return length != 0 && word[length] == ':' && word[0] >= '0' && word[0] <= '9' ? length : 0;
}

// A member is a host of the stack's host table, or this unit once it has a
// host id.
bool hostIsMember_f(uint32_t host)
{
    return host != 0 && host <= HOST_MAX && (host == sysHostIdGet() || stkApiIsHostValid(host));
}

// Splits one word into its host list and its name (moved to the front of
// the word): 0, FILE_MSG_INVALID when no name follows the colon, or
// UINT32_MAX when the list itself was refused and reported.
constexpr uint32_t LIST_REPORTED = UINT32_MAX;
uint32_t wordSplit_f(uint32_t handle, char *word, uint8_t *hosts, uint32_t *count)
{
    *count = 0;
    const uint32_t length = prefixLength_f(word);
    if (length == 0)
        return 0;
    uint32_t reported = 0;
    if (utlCmdHostListParse(word, hosts, count, handle, FILE_MODULE_ID, &reported, 1) == 0)
        return LIST_REPORTED;
    const char *name = word + length + 1;
    if (name[0] == '\0')
        return FILE_MSG_INVALID;
    std::memmove(word, name, std::strlen(name) + 1);
    return 0;
}

bool sourceCheck_f(uint32_t handle, const uint8_t *hosts, uint32_t count, fileCopyHostsT *result)
{
    if (count == 0)
        return true;
    if (count != 1) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_SINGLE_HOST);
        return false;
    }
    if (!hostIsMember_f(hosts[0])) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_MEMBER, static_cast<uint32_t>(hosts[0]));
        return false;
    }
    result->sourceHost = hosts[0];
    return true;
}

// The destination hosts as a bit map (bit h - 1 for host h). A host that
// is not a member ends the copy when it opens or closes the list and is
// passed over inside it.
bool destinationCheck_f(uint32_t handle, const uint8_t *hosts, uint32_t count, fileCopyHostsT *result)
{
    if (count == 0 && result->sourceHost == 0)
        return true;
    if (count == 0 || result->sourceHost == 0) {
        const bool sourceOnly = count == 0;
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_PREFIX_PAIR,
                     sourceOnly ? WORD_SOURCE : WORD_DESTINATION, sourceOnly ? WORD_DESTINATION : WORD_SOURCE);
        return false;
    }
    for (uint32_t index = 0; index < count; ++index) {
        const uint32_t host = hosts[index];
        if (host == result->sourceHost) {
            fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_SOURCE_IN_HOSTS, result->sourceHost);
            return false;
        }
        if (hostIsMember_f(host)) {
            result->destinationHosts |= 1U << (host - 1);
            continue;
        }
        if (index == 0 || index + 1 == count) {
            fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_MEMBER, host);
            return false;
        }
    }
    return true;
}

// Reports a refused word; false.
bool wordRefused_f(uint32_t handle, uint32_t refusal)
{
    if (refusal != LIST_REPORTED)
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, refusal);
    return false;
}

}  // namespace

bool fileCopyHostsTake(uint32_t handle, fileWordsT *words, fileCopyHostsT *result)
{
    *result = {};
    uint8_t sourceHosts[UTL_CMD_HOST_LIST_MAX];
    uint8_t destinationHosts[UTL_CMD_HOST_LIST_MAX];
    uint32_t sourceCount = 0;
    uint32_t destinationCount = 0;
    uint32_t refusal = wordSplit_f(handle, words->source, sourceHosts, &sourceCount);
    if (refusal != 0)
        return wordRefused_f(handle, refusal);
    if (!sourceCheck_f(handle, sourceHosts, sourceCount, result))
        return false;
    refusal = wordSplit_f(handle, words->destination, destinationHosts, &destinationCount);
    if (refusal != 0)
        return wordRefused_f(handle, refusal);
    return destinationCheck_f(handle, destinationHosts, destinationCount, result);
}
