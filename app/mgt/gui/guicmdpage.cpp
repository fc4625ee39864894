// Page commands: a command line whose output is shown on the result page.
// The line runs on a terminal session of the GUI's own, followed by the
// HTTP server's command that prints the end marker; the session's output
// collects in the main record's commandOutput until the marker, and the
// GUI_Agent thread then serves the result page (it takes no other request
// meanwhile) and ends the page command.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "guiagent.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "guimain.h"
#include "mono.h"
#include "tty.h"
#include "utldtmsg.h"
#include "utlpkt.h"
#include "utlprint.h"

namespace {

constexpr uint32_t GUI_OWNER_MODULE = 93;
constexpr std::string_view END_MARKER = "ENDOFOUTPUT";
constexpr char END_COMMAND[] = "show http endofoutput";
constexpr size_t END_MARKER_LENGTH = END_MARKER.size();

// The page command running now (0 none): the session's owner context, so
// that output of an ended one is told apart.
uint32_t running_f = 0;
uint32_t lastId_f = 0;
// The marker may arrive cut between two pieces: the tail of the output
// that could be its start is held back until the next piece.
char held_f[END_MARKER_LENGTH] = {};
size_t heldLength_f = 0;

// The output is kept only while the pool keeps its level-2 reserve, as
// everything a page takes: a display longer than that is cut, never left
// to empty the pool.
void outputAppend_f(const char *data, size_t length)
{
    if (length == 0)
        return;
    if (guiPoolRoomFor(static_cast<uint32_t>(length)) == 0) {
        guiDebugPrint(GUI_DEBUG_COMMAND, "\r\nguiHandleCliOutput: output cut, the buffer pool is low");
        return;
    }
    if (guiMain_g.commandOutput == nullptr)
        guiMain_g.commandOutput = utlDtmsgCreate();
    utlDtmsgBytesPut(guiMain_g.commandOutput, data, static_cast<uint32_t>(length));
}

// How many bytes at the end of the text could begin the marker.
size_t markerStartAtEnd_f(std::string_view text)
{
    for (size_t tail = std::min(text.size(), END_MARKER_LENGTH - 1); tail > 0; --tail) {
        if (text.substr(text.size() - tail) == END_MARKER.substr(0, tail))
            return tail;
    }
    return 0;
}

// One piece of output: TRUE when the marker ends in it; what comes before
// the marker is kept, the marker and anything after it are not. The piece
// is read after what an earlier one held back.
bool pieceTake_f(std::string_view data)
{
    std::string joined(held_f, heldLength_f);
    joined.append(data);
    heldLength_f = 0;
    const size_t found = joined.find(END_MARKER);
    if (found != std::string::npos) {
        outputAppend_f(joined.data(), found);
        return true;
    }
    const size_t tail = markerStartAtEnd_f(joined);
    outputAppend_f(joined.data(), joined.size() - tail);
    std::memcpy(held_f, joined.data() + joined.size() - tail, tail);
    heldLength_f = tail;
    return false;
}

// The session of the GUI's own: no login, no prompt, no paging, nothing
// queued from its making. Its TTY, or 0.
uint32_t sessionMake_f(uint32_t id)
{
    ttySessionParamsT params{};
    params.state = TTY_STATE_HANDLER;
    params.ownerModule = GUI_OWNER_MODULE;
    params.kind = TTY_KIND_GUI;
    params.ownerContext = id;
    params.writeFn = guiHandleCliOutput;
    const uint32_t tty = ttyAttach(&params);
    if (tty == 0)
        return 0;
    ttySecureSet(tty, 0);
    ttySavedPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyPromptModeSet(tty, TTY_PROMPT_NONE);
    ttyPageLengthSet(tty, 0);
    ttyStateSet(tty, TTY_STATE_HANDLER);
    // What the making printed (the line a login prompt starts with) is not
    // the command's output.
    utlPrintFlush();
    ttyOutputQueueFlush(tty);
    return tty;
}

}  // namespace

void guiCommandInit()
{
    guiPageCommandEnd();
    if (guiMain_g.commandOutput == nullptr)
        guiMain_g.commandOutput = utlDtmsgCreate();
}

uint32_t guiRunPageCommand(httpRequestT *request, const char *text)
{
    (void)request;  // the request in progress is the one the agent answers
    if (guiCommandsAllowed() == 0)
        return GUI_PAGE_COMMAND_REFUSED;
    guiRequestState_g = guiRequestState_g | GUI_EVENT_COMMAND;
    if (++lastId_f == 0)  // 0 names no page command
        ++lastId_f;
    const uint32_t id = lastId_f;
    const uint32_t tty = sessionMake_f(id);
    if (tty == 0) {
        guiRequestState_g = guiRequestState_g & ~GUI_EVENT_COMMAND;
        ++guiStatus_g.statistics.errorEvents;
        guiDebugPrint(GUI_DEBUG_ALL, "\r\nguiRunPageCommand: no terminal session is free");
        return GUI_PAGE_COMMAND_NO_SESSION;
    }
    running_f = id;
    heldLength_f = 0;
    if (guiMain_g.commandOutput != nullptr)
        utlDtmsgClear(guiMain_g.commandOutput);
    guiMain_g.pageCommandSession = tty;
    const uint32_t privileged = guiCommandPrivilege();
    guiRunCommandAs(tty, text, 1, privileged);
    guiRunCommandAs(tty, END_COMMAND, 1, privileged);
    return GUI_PAGE_COMMAND_STARTED;
}

uint32_t guiHandleCliOutput(uint32_t context, switchPktT *chain)
{
    const bool current = context != 0 && context == running_f;
    bool ended = false;
    for (const switchPktT *buffer = chain; buffer != nullptr && current && !ended; buffer = buffer->nextBuffer) {
        if (buffer->data != nullptr && buffer->length != 0)
            ended = pieceTake_f({reinterpret_cast<const char *>(buffer->data), buffer->length});
    }
    monoAppBufferChainFree(chain);
    if (!ended)
        return 1;
    if (guiCurrentRequest_g != nullptr) {
        guiRequestState_g = guiRequestState_g | GUI_EVENT_OUTPUT_DONE;
        return 1;
    }
    guiDebugPrint(GUI_DEBUG_ALL, "\r\nguiHandleCliOutput: A response using this requestInfo has already been sent");
    return 1;
}

void guiPageCommandEnd()
{
    running_f = 0;
    heldLength_f = 0;
    if (guiMain_g.commandOutput != nullptr)
        utlDtmsgClear(guiMain_g.commandOutput);
    if (guiMain_g.pageCommandSession != 0)
        ttySessionClose(guiMain_g.pageCommandSession);
    guiMain_g.pageCommandSession = 0;
}
