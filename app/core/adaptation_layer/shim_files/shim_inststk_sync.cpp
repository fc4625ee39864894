// The configuration synchronisation of a stack. Every unit that runs a
// stacked SHOW CONFIG or CREATE CONFIG sends its output in "ConfigData"
// blocks of at most 900 bytes to the unit that asked; that unit keeps the
// blocks per host, and once every valid host's output is complete (its last
// block says how many blocks it sent) it merges them into one script and
// prints it to the asking session or writes it to the named file. A host
// whose output does not arrive in time is named and the request fails:
// a partial configuration is never delivered as the stack's.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cmd.h"
#include "shell_cmd_config.h"
#include "shim_inststk.h"
#include "shim_inststk_data.h"
#include "shim_inststk_merge.h"
#include "stkint.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utltimer.h"

namespace {

constexpr uint32_t DATA_LIFETIME_f = 5;
// A host's output of more blocks than this is refused (about 465 kB); the
// requests a unit gathers at once, and the bytes they hold together, are
// bounded too, so that no peer can make it hold more.
constexpr uint32_t HOST_BLOCKS_MAX_f = 517;
constexpr uint32_t REQUESTS_MAX_f = 16;
constexpr size_t HELD_BYTES_MAX_f = size_t{16} << 20;
constexpr char TEXT_INCOMPLETE_f[] = "\r\nStack configuration not complete: no complete output from host %s\r\n";
constexpr char TEXT_DISCARDED_f[] = "\r\nStack configuration not complete: output of host %u was refused\r\n";
constexpr char TEXT_MERGE_FAILED_f[] = "\r\nStack configuration could not be merged\r\n";

void processCfgData_f(stkSdrT *record);

constexpr stkSdrTypeT configDataType_f{
    STK_SDR_TYPE_CONFIG_DATA, 0, 1, DATA_LIFETIME_f, 0, 1, INST_STK_DATA_RECORD_MAX,
    nullptr, processCfgData_f, processCfgData_f, nullptr, nullptr, nullptr,
    nullptr, "ConfigData", {}, STK_MAGIC_TYPE,
};

// What the asking unit holds of one host's output.
struct hostOutputT {
    std::map<uint32_t, std::string> blocks;  // by block number
    uint32_t lastBlock = 0;
    uint32_t blocksInOutput = 0;  // from the last block; 0 until it came
};

struct requestT {
    uint32_t id = 0;
    bool claimed = false;  // this unit asked: it ran the command for its own request
    bool toFile = false;
    uint32_t replyTo = 0;  // the asking session
    char fileName[INST_STK_FILE_NAME_SIZE] = {};
    uint32_t discardedHost = 0;  // a host whose output had to be refused
    std::map<uint32_t, hostOutputT> hosts;
    utlTimerT silenceTimer{};
    utlTimerT limitTimer{};
};

// This unit's output for the request it runs.
struct sendingT {
    bool active = false;
    uint32_t requestId = 0;
    uint32_t originator = 0;
    uint32_t device = 0;
    char fileName[INST_STK_FILE_NAME_SIZE] = {};
    std::string pending;  // less than one block
    uint32_t blocks = 0;
};

// The stacked command engine's request being executed.
const instStkCommandOpsT engineOps_f{cmdStkGetCurrentRequestId, cmdStkGetCurrentRequestOriginator,
                                     cmdStkGetCurrentRequestTtyDevice};

struct stateT {
    const instStkCommandOpsT *ops = &engineOps_f;
    std::map<uint32_t, std::unique_ptr<requestT>> requests;
    sendingT sending;
    uint32_t blockCounter = 0;  // survives between requests
    size_t heldBytes = 0;       // of every request's blocks
};
stateT state_f;

uintptr_t arg_f(const char *text) { return reinterpret_cast<uintptr_t>(text); }

// The hosts whose output a request waits for: every valid host and this one.
uint32_t validHosts_f()
{
    const uint32_t own = stkApiOwnHostId();
    return stkUtilValidHostsMap() | (own >= 1 && own <= STK_HOST_MAX ? 1u << (own - 1) : 0);
}

bool hostComplete_f(const hostOutputT &output)
{
    if (output.blocksInOutput == 0 || output.blocks.size() != output.blocksInOutput)
        return false;
    return output.blocks.begin()->first == output.lastBlock - (output.blocksInOutput - 1);
}

uint32_t completeHosts_f(const requestT &request)
{
    uint32_t bitmap = 0;
    for (const auto &[host, output] : request.hosts)
        if (hostComplete_f(output))
            bitmap |= 1u << (host - 1);
    return bitmap;
}

void reportHosts_f(uint32_t handle, const char *format, uint32_t bitmap)
{
    char list[STK_HOST_MAX * 4];
    stkUtilHostListFormat(bitmap, list, sizeof list);
    utlPrint(handle, format, list);
}

void deliver_f(requestT &request, uint32_t hosts)
{
    std::vector<std::string> texts;
    std::vector<instStkHostScriptT> scripts;
    texts.reserve(STK_HOST_MAX);
    for (auto &[host, output] : request.hosts) {
        if ((hosts >> (host - 1) & 1) == 0)
            continue;
        std::string &text = texts.emplace_back();
        for (auto &[number, block] : output.blocks)
            text += block;
        scripts.push_back({host, text});
    }
    stkUtilTrace(__func__, "%u hosts returned output", scripts.size());
    std::string script;
    if (!instStkMergeScripts(scripts, hosts, !request.toFile, &script)) {
        stkUtilError(__func__, "error merging archives of request %u", request.id);
        utlPrint(request.replyTo, TEXT_MERGE_FAILED_f);
        return;
    }
    if (!request.toFile) {
        utlPrintString(request.replyTo, script.c_str());
        return;
    }
    const shellConfigFileResultT result = shellConfigTextWrite(request.fileName, request.replyTo, script);
    if (shellConfigFileReport(request.replyTo, request.fileName, result))
        utlMsgPrint(request.replyTo,
                    utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_ID_SYSTEM, CONFIG_MSG_WRITTEN), request.fileName);
}

// Ends the request: delivers when every valid host's output is whole,
// otherwise names what is missing, and that message alone ends the command:
// no file was tried, so there is no write error to report. The request is
// gone afterwards.
void finish_f(uint32_t id)
{
    const auto found = state_f.requests.find(id);
    if (found == state_f.requests.end())
        return;
    std::unique_ptr<requestT> request = std::move(found->second);
    state_f.requests.erase(found);
    for (const auto &[host, output] : request->hosts)
        for (const auto &[number, block] : output.blocks)
            state_f.heldBytes -= block.size();
    utlTimerStop(&request->silenceTimer);
    utlTimerStop(&request->limitTimer);
    stkUtilTrace(__func__, "request %u", id);
    if (!request->claimed) {
        stkUtilTrace(__func__, "request %u was not asked by this unit, dropped", id);
        return;
    }
    if (request->discardedHost != 0) {
        stkUtilTrace(__func__, "data was discarded, aborting config processing");
        utlPrint(request->replyTo, TEXT_DISCARDED_f, request->discardedHost);
    } else {
        const uint32_t valid = validHosts_f();
        const uint32_t complete = completeHosts_f(*request);
        const uint32_t missing = valid & ~complete;
        if (missing == 0) {
            deliver_f(*request, valid);
            return;
        }
        reportHosts_f(request->replyTo, TEXT_INCOMPLETE_f, missing);
    }
}

void timeout_f(uintptr_t argument) { finish_f(static_cast<uint32_t>(argument)); }

// The request of the id, a new one when there is none; null when no more
// requests can be gathered.
requestT *requestOf_f(uint32_t id)
{
    if (state_f.requests.count(id) == 0 && state_f.requests.size() >= REQUESTS_MAX_f) {
        stkUtilError(__func__, "too many requests: ignoring request %u", id);
        return nullptr;
    }
    std::unique_ptr<requestT> &slot = state_f.requests[id];
    if (slot == nullptr) {
        stkUtilTrace(__func__, "req %u is new, creating new entry", id);
        slot = std::make_unique<requestT>();
        slot->id = id;
        utlTimerInit(&slot->silenceTimer, UTL_TIMER_TICK_100MS, timeout_f, id);
        utlTimerTimeoutSet(&slot->silenceTimer, INST_STK_RESPONSE_TICKS);
        utlTimerInit(&slot->limitTimer, UTL_TIMER_TICK_100MS, timeout_f, id);
        utlTimerTimeoutSet(&slot->limitTimer, INST_STK_REQUEST_TICKS_MAX);
        utlTimerStart(&slot->limitTimer);
    }
    return slot.get();
}

void restartSilence_f(requestT &request)
{
    utlTimerStop(&request.silenceTimer);
    utlTimerStart(&request.silenceTimer);
}

// Finishes at once when every valid host's output is whole.
void finishIfComplete_f(const requestT &request)
{
    if (!request.claimed)
        return;
    const uint32_t valid = validHosts_f();
    if (request.discardedHost != 0 || (valid & ~completeHosts_f(request)) == 0)
        finish_f(request.id);
}

void processCfgData_f(stkSdrT *record)
{
    if (record->header.age >= STK_SDR_MAX_AGE) {
        stkUtilTrace(__func__, "ignoring max aged SDR");
        return;
    }
    instStkBlockT block{};
    const instStkDecodeT decoded = instStkBlockDecode({record->data, record->dataLength}, &block);
    if (decoded != instStkDecodeT::OK || block.sendingHost != record->header.host ||
        block.requestId != record->header.id0 || block.blockNumber != record->header.id1) {
        stkUtilError(__func__, "Ptr [%x] invalid record: %s", reinterpret_cast<uintptr_t>(record), 8,
                     arg_f(decoded != instStkDecodeT::OK ? instStkDecodeName(decoded) : "header does not match"));
        return;
    }
    if (block.originatorHost != stkApiOwnHostId()) {
        stkUtilTrace(__func__, "Ignoring Cfg data block %u - intended for host %u", block.blockNumber,
                     block.originatorHost);
        return;
    }
    stkUtilTrace(__func__, "Process Cfg Data request %u block %u host %u", block.requestId, block.blockNumber,
                 block.sendingHost);
    requestT *found = requestOf_f(block.requestId);
    if (found == nullptr)
        return;
    requestT &request = *found;
    restartSilence_f(request);
    hostOutputT &output = request.hosts[block.sendingHost];
    if (request.discardedHost != 0)
        return;
    if (output.blocks.size() >= HOST_BLOCKS_MAX_f || state_f.heldBytes + block.dataLength > HELD_BYTES_MAX_f ||
        stkApiGetNumFreeDbEntries(STK_SDR_TYPE_CONFIG_DATA) == 0) {
        stkUtilError(__func__, "Low on memory: ignoring SDR of host %u", block.sendingHost);
        request.discardedHost = block.sendingHost;
        finishIfComplete_f(request);
        return;
    }
    const bool added =
        output.blocks
            .emplace(block.blockNumber, std::string(reinterpret_cast<const char *>(block.data), block.dataLength))
            .second;
    if (!added)
        return;
    state_f.heldBytes += block.dataLength;
    if (block.blocksInOutput != 0) {
        output.blocksInOutput = block.blocksInOutput;
        output.lastBlock = block.blockNumber;
    }
    finishIfComplete_f(request);
}

bool sendBlock_f(const char *data, uint32_t length, uint32_t blocksInOutput)
{
    sendingT &sending = state_f.sending;
    instStkBlockT block{};
    block.sendingHost = stkApiOwnHostId();
    block.originatorHost = sending.originator;
    block.outputDevice = sending.device;
    block.requestId = sending.requestId;
    block.blockNumber = ++state_f.blockCounter;
    std::memcpy(block.targetFile, sending.fileName, sizeof block.targetFile);
    block.blocksInOutput = blocksInOutput;
    block.dataLength = length;
    block.data = reinterpret_cast<const uint8_t *>(data);
    uint8_t record[INST_STK_DATA_RECORD_MAX];
    const uint32_t recordLength = instStkBlockEncode(block, record);
    ++sending.blocks;
    if (stkApiSdrAdd(STK_SDR_TYPE_CONFIG_DATA, block.requestId, block.blockNumber, nullptr, record, recordLength,
                     true) == nullptr) {
        stkUtilError(__func__, "Error adding SDR %u %u", block.requestId, block.blockNumber);
        return false;
    }
    return true;
}

// Starts this unit's output for the current stacked request; on the unit
// that asked also the request that gathers the outputs.
bool begin_f(bool toFile, const char *name)
{
    if (!stkApiIsEnabled() || stkApiOwnHostId() == 0)
        return false;
    uint32_t id = 0;
    uint32_t originator = 0;
    if (!state_f.ops->currentRequestId(&id) || !state_f.ops->currentRequestOriginator(&originator) ||
        originator < 1 || originator > STK_HOST_MAX) {
        stkUtilTrace(__func__, "no active request");
        return false;
    }
    sendingT &sending = state_f.sending;
    sending = sendingT{};
    sending.active = true;
    sending.requestId = id;
    sending.originator = originator;
    sending.device = toFile ? INST_STK_DEVICE_FILE : UTL_PRINT_HANDLE_STACK_CFG_A;
    if (toFile)
        std::strncpy(sending.fileName, name, sizeof sending.fileName - 1);
    if (originator != stkApiOwnHostId()) {
        stkUtilTrace(__func__, "command not local");
        return true;
    }
    uint32_t tty = 0;
    if (!state_f.ops->currentRequestTtyDevice(&tty)) {
        stkUtilTrace(__func__, "error retrieving TTY device");
        sending = sendingT{};
        return false;
    }
    requestT *found = requestOf_f(id);
    if (found == nullptr) {
        // Nothing could gather the outputs: the command runs here alone.
        sending = sendingT{};
        return false;
    }
    requestT &request = *found;
    request.claimed = true;
    request.toFile = toFile;
    request.replyTo = tty;
    std::memcpy(request.fileName, sending.fileName, sizeof request.fileName);
    stkUtilTrace(__func__, "device %u fileName %s", tty, arg_f(request.fileName));
    restartSilence_f(request);
    return true;
}

}  // namespace

void instStkCommandOpsSet(const instStkCommandOpsT *ops) { state_f.ops = ops != nullptr ? ops : &engineOps_f; }

bool instStkInitialise()
{
    for (auto &[id, request] : state_f.requests) {
        utlTimerStop(&request->silenceTimer);
        utlTimerStop(&request->limitTimer);
    }
    state_f.requests.clear();
    state_f.sending = sendingT{};
    state_f.blockCounter = 0;
    state_f.heldBytes = 0;
    if (!stkApiSdrTypeAttach(&configDataType_f)) {
        stkUtilTrace(__func__, "ConfigData type attach failed");
        return false;
    }
    return true;
}

bool instStkRecordOutputDevice() { return begin_f(false, nullptr); }

bool instStkRecordConfigFileName(const char *name) { return name != nullptr && begin_f(true, name); }

uint32_t instStkSendCfgData(const char *text, uint32_t length, uint32_t)
{
    sendingT &sending = state_f.sending;
    if (!sending.active) {
        stkUtilTrace(__func__, "No request for cfg data");
        return 0;
    }
    sending.pending.append(text, length);
    size_t sent = 0;
    while (sending.pending.size() - sent >= INST_STK_BLOCK_MAX) {
        sendBlock_f(sending.pending.data() + sent, INST_STK_BLOCK_MAX, 0);
        sent += INST_STK_BLOCK_MAX;
    }
    sending.pending.erase(0, sent);
    return 0;
}

void instStkSendCfgDataEnd()
{
    sendingT &sending = state_f.sending;
    if (!sending.active)
        return;
    utlPrintFlush();
    sendBlock_f(sending.pending.data(), static_cast<uint32_t>(sending.pending.size()), sending.blocks + 1);
    sending = sendingT{};
}

bool instStkCreateConfigInProgress()
{
    return stkApiSdrCustomFind(STK_SDR_TYPE_CONFIG_DATA, nullptr, 0) != nullptr;
}
