// HELP: chooses the help file, builds its index on first use, finds the
// topic the words name and prints it under the file's centred title; and
// the instructions for installing a help file when there is none.
#include <algorithm>
#include <cstring>

#include "cmd.h"
#include "shell_cmd_help.h"
#include "shell_cmd_help_int.h"
#include "sms_interface.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t SCREEN_WIDTH = 80;
// The topic is printed in pieces of at most this many characters.
constexpr uint32_t TOPIC_PIECE = 2031;

constexpr char TOPIC_TITLE[] = "\r\n%r%s\r\n\r\n";
constexpr char TOPIC_END[] = "\r\n";

constexpr uint32_t NO_HELP_STARS = 39;
constexpr char NO_HELP_BANNER[] = "\r\n%r\r\n* No Help file is currently installed *\r\n%r\r\n\r\n";
constexpr const char *NO_HELP_LINES[] = {
    "Please obtain the latest help file from your distributor or reseller, load the\r\n",
    "file onto the switch using a TFTP server and set the help file on the switch.\r\n\r\n",
    "To load the help, use the command:\r\n\r\n",
    "  load file=<xxx.hlp> server=<ip address of TFTP server> dest=flash\r\n\r\n",
    "Once the help file is loaded, it must be installed, using the command:\r\n\r\n",
};
constexpr char NO_HELP_INSTALL[] = "  set install=%s help=<xxx.hlp>\r\n\r\n";
constexpr const char *NO_HELP_CLOSING[] = {
    "Further information regarding the file system, load, and set install commands\r\n",
    "can be found in the Software Reference Manual.\r\n",
};

// Install kinds as the install commands number them, and their names in
// the instructions.
constexpr uint32_t INSTALL_TEMPORARY = 1;
constexpr uint32_t INSTALL_PREFERRED = 2;
constexpr uint32_t INSTALL_FALLBACK = 3;
constexpr const char *INSTALL_NAMES[] = {"temporary", "preferred", "fallback"};

std::array<char, HELP_FILE_NAME_MAX + 1> fileName_f{};
helpIndexT index_f{};
const helpInstallOpsT *installOps_f = &helpInstallOpsUnit_g;

// A unit whose software manager client is not up (a unit test's command
// processor) cannot read the install: the kind is unknown then.
uint32_t runningKindUnit_f()
{
    if (SmsInterfaceIsInitialised() == FALSE)
        return 0;
    smsInstallInfoT install{};
    if (SmsInstallInfoGet(SMS_INSTALL_CURRENT, &install) != SMS_STATUS_SUCCESS)
        return 0;
    // The software manager numbers the installs from 0.
    return install.firstWord <= SMS_INSTALL_FALLBACK ? install.firstWord + 1 : 0;
}

const char *runningKindName_f()
{
    const uint32_t kind = installOps_f->runningKindGet();
    if (kind < INSTALL_TEMPORARY || kind > INSTALL_FALLBACK)
        return INSTALL_NAMES[INSTALL_PREFERRED - 1];
    return INSTALL_NAMES[kind - 1];
}

void noHelpPrint_f(uint32_t handle)
{
    utlPrint(handle, NO_HELP_BANNER, '*', NO_HELP_STARS, '*', NO_HELP_STARS);
    for (const char *line : NO_HELP_LINES)
        utlPrint(handle, "%s", line);
    utlPrint(handle, NO_HELP_INSTALL, runningKindName_f());
    for (const char *line : NO_HELP_CLOSING)
        utlPrint(handle, "%s", line);
}

// The install's help file, else the first of the default ones that exists;
// nullptr when there is none.
const char *fileChoose_f()
{
    if (fileName_f[0] != '\0')
        return fileName_f.data();
    if (fileExists(HELP_FILE_NVS))
        return HELP_FILE_NVS;
    if (fileExists(HELP_FILE_FLASH))
        return HELP_FILE_FLASH;
    return nullptr;
}

bool indexBuild_f(uint32_t handle, fileDescT *file)
{
    const int32_t outcome = helpIndexBuild(file, &index_f);
    if (outcome == HELP_BUILD_OK)
        return true;
    if (outcome == HELP_BUILD_CORRUPT)
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_CORRUPT);
    else if (outcome == HELP_BUILD_FULL)
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_NO_MEMORY);
    helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_NOT_READ);
    return false;
}

// The topic's characters in pieces, stopping early at the end of the file.
void topicPrint_f(uint32_t handle, fileDescT *file, const helpEntryT *topic)
{
    if (topic->length != 0 && index_f.titleLength != 0) {
        const uint32_t indent = (SCREEN_WIDTH - std::min(index_f.titleCharacters, SCREEN_WIDTH)) / 2;
        utlPrint(handle, TOPIC_TITLE, ' ', indent, index_f.title.data());
    }
    helpReaderT reader{};
    helpReaderStart(&reader, file, index_f.wide, topic->offset);
    std::array<char, 2 * TOPIC_PIECE + 1> piece{};
    uint32_t left = topic->length;
    bool more = true;
    while (left != 0 && more) {
        uint32_t bytes = 0;
        for (uint32_t characters = 0; characters < TOPIC_PIECE && left != 0; ++characters, --left) {
            const int32_t character = helpReaderNext(&reader);
            if (character < 0) {
                more = false;
                break;
            }
            if (character > 0xFF)
                piece[bytes++] = static_cast<char>(character >> 8);
            piece[bytes++] = static_cast<char>(character & 0xFF);
        }
        piece[bytes] = '\0';
        utlPrint(handle, "%s", piece.data());
    }
    utlPrint(handle, TOPIC_END);
}

// The command's words: the rest of the line up to its CR.
uint32_t wordsLength_f(const char *line)
{
    uint32_t length = 0;
    while (line != nullptr && line[length] != '\r' && line[length] != '\0')
        ++length;
    return length;
}

}  // namespace

const helpInstallOpsT helpInstallOpsUnit_g = {runningKindUnit_f};

void helpInstallOpsSet(const helpInstallOpsT *ops) { installOps_f = ops != nullptr ? ops : &helpInstallOpsUnit_g; }

void helpInit()
{
    fileName_f[0] = '\0';
    index_f.title[0] = '\0';
    index_f.titleLength = 0;
    index_f.titleCharacters = 0;
    helpIndexDrop();
}

void helpIndexDrop()
{
    index_f.built = false;
    index_f.count = 0;
}

const char *helpFileNameGet() { return fileName_f.data(); }

void helpFileNameSet(const char *name)
{
    const size_t length = name != nullptr ? std::min<size_t>(std::strlen(name), HELP_FILE_NAME_MAX) : 0;
    if (length != 0)
        std::memcpy(fileName_f.data(), name, length);
    fileName_f[length] = '\0';
    helpIndexDrop();
}

int32_t helpCmd(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    const uint32_t handle = context->handle;
    const uint16_t mask = (context->privilege & UTL_CMD_LEVEL_MASK) != 0 ? HELP_MASK_MANAGER : HELP_MASK_USER;
    const char *name = fileChoose_f();
    if (name == nullptr) {
        noHelpPrint_f(handle);
        return 0;
    }
    fileDescT *file = nullptr;
    if (fileOpen(name, FILE_OPEN_READ, &file, 0) != FILE_OK) {
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_NOT_FOUND, name);
        return 0;
    }
    if (!index_f.built && !indexBuild_f(handle, file)) {
        fileClose(file);
        return 0;
    }
    const helpEntryT *topic = helpTopicFind(&index_f, context->line, wordsLength_f(context->line), mask);
    if (topic != nullptr)
        topicPrint_f(handle, file, topic);
    else
        helpSystemMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, HELP_MSG_UNKNOWN);
    fileClose(file);
    return topic != nullptr ? 1 : 0;
}
