// One job on the engine thread: the input gathered into one buffer, an
// output made ready, the process called, and a large output cut into pool
// buffers before the job goes to the output queue.
#include <cstring>

#include "encomainint.h"

namespace {

// Where the data of a gathered copy and of an output begin, past the
// packet header and the channel's overhead.
constexpr uintptr_t GATHER_OFFSET = sizeof(encoPacketT) + 100;
constexpr uintptr_t OUTPUT_OFFSET = 260;
constexpr uintptr_t GATHER_ALIGN = 4;
constexpr uintptr_t OUTPUT_ALIGN = 8;
constexpr uintptr_t CUT_ALIGN = 4;

uint8_t *alignedData_f(void *start, uintptr_t offset, uintptr_t align)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(start) + offset;
    return reinterpret_cast<uint8_t *>(at & ~(align - 1));
}

// The chain copied whole into the gather area; null when it does not fit.
encoPacketT *gather_f(const encoPacketT *chain, uint32_t overhead)
{
    auto *copy = reinterpret_cast<encoPacketT *>(encoGatherArea_g);
    std::memset(copy, 0, sizeof *copy);
    copy->data = alignedData_f(encoGatherArea_g, GATHER_OFFSET + overhead, GATHER_ALIGN);
    const uint32_t room = static_cast<uint32_t>(encoGatherArea_g + ENCO_AREA_BYTES - copy->data);
    if (chain->totalLength > room)
        return nullptr;
    copy->priority = chain->priority;
    copy->user[0] = chain->user[0];
    copy->user[1] = chain->user[1];
    copy->user[2] = chain->user[2];
    uint32_t length = 0;
    for (const encoPacketT *buffer = chain; buffer != nullptr; buffer = buffer->next) {
        if (buffer->length > room - length)
            return nullptr;
        std::memcpy(copy->data + length, buffer->data, buffer->length);
        length += buffer->length;
    }
    copy->length = static_cast<uint16_t>(length);
    copy->totalLength = length;
    return copy;
}

// The empty output a process writes into: a pool buffer, or the large
// output area for an output that may be longer than one buffer takes.
encoPacketT *outputPrepare_f(const encoPacketT *input, uint32_t outputBound, uint32_t overhead)
{
    encoPacketT *output = nullptr;
    if (outputBound > ENCO_OUTPUT_SINGLE_MAX) {
        output = reinterpret_cast<encoPacketT *>(encoOutputArea_g);
        std::memset(output, 0, sizeof *output);
        output->data = alignedData_f(encoOutputArea_g, OUTPUT_OFFSET + overhead, OUTPUT_ALIGN);
    } else {
        output = encoPacketGet(0);
        output->data = alignedData_f(output, OUTPUT_OFFSET + overhead, OUTPUT_ALIGN);
    }
    output->priority = 1;
    output->user[2] = input->user[2];
    return output;
}

// The large output area's data as a chain of pool buffers.
encoPacketT *outputCut_f(const encoPacketT *area, uint32_t overhead, uint32_t piece)
{
    encoPacketT *first = nullptr;
    encoPacketT **link = &first;
    uint32_t done = 0;
    do {
        encoPacketT *buffer = encoPacketGet(0);
        buffer->data = alignedData_f(buffer, OUTPUT_OFFSET + overhead, CUT_ALIGN);
        const uint32_t length = area->length - done < piece ? area->length - done : piece;
        std::memcpy(buffer->data, area->data + done, length);
        buffer->length = static_cast<uint16_t>(length);
        buffer->priority = 1;
        buffer->user[2] = area->user[2];
        done += length;
        *link = buffer;
        link = &buffer->next;
    } while (done < area->length);
    first->totalLength = done;
    return first;
}

uint32_t codeJob_f(encoJobT *job, const encoChannelT *record, const encoProcessOpsT *ops)
{
    const bool encode = job->operation == ENCO_OP_ENCODE;
    const uint32_t length = encoPacketLength(job->input);
    if (length > record->maxDataLength) {
        ++encoChannels_g[job->channel]->counters.badLength[encode ? 0 : 1];
        return ENCO_RESULT_FAIL;
    }
    encoPacketT *input = job->input;
    if (input->next != nullptr) {
        input = gather_f(job->input, record->overhead);
        if (input == nullptr) {
            ++encoChannels_g[job->channel]->counters.badLength[encode ? 0 : 1];
            return ENCO_RESULT_FAIL;
        }
    }
    // A compression process's output is bounded by the channel's longest
    // packet, not by its input: a decompressed packet grows.
    const bool compression = record->processId == ENCO_PROCESS_STAC || record->processId == ENCO_PROCESS_PRED;
    const uint32_t bound = compression && record->maxDataLength > input->length ? record->maxDataLength
                                                                                 : input->length;
    encoPacketT *output = outputPrepare_f(input, bound, record->overhead);
    if (job->param == nullptr) {
        job->param = encoPacketGet(0);
        job->param->priority = 1;
    }
    uint32_t result = ENCO_RESULT_FAIL;
    if (ops != nullptr && ops->process != nullptr)
        result = ops->process(job->operation, record->processConfig, input, output, job->param);
    // A process that claims more than its room wrote nothing sound.
    if (output->length > encoOutputRoom(output))
        result = ENCO_RESULT_FAIL;
    if (output == reinterpret_cast<encoPacketT *>(encoOutputArea_g)) {
        const uint32_t piece = record->processId == ENCO_PROCESS_SSL ? ENCO_OUTPUT_SSL_MAX : ENCO_OUTPUT_SINGLE_MAX;
        job->output = result == ENCO_RESULT_OK ? outputCut_f(output, record->overhead, piece) : nullptr;
    } else {
        output->totalLength = output->length;
        job->output = output;
    }
    return result;
}

}  // namespace

void encoJobProcess(encoJobT *job)
{
    const encoChannelT *record = encoChannels_g[job->channel];
    uint32_t result = ENCO_RESULT_FAIL;
    if (record != nullptr && record->processId < ENCO_PROCESS_COUNT) {
        const encoProcessOpsT *ops = encoProcessOps_g[record->processId];
        switch (job->operation) {
        case ENCO_OP_ENCODE:
        case ENCO_OP_DECODE:
            result = codeJob_f(job, record, ops);
            break;
        case ENCO_OP_RESET_ENCODE:
        case ENCO_OP_RESET_DECODE:
            if (ops != nullptr && ops->process != nullptr)
                result = ops->process(job->operation, record->processConfig, nullptr, nullptr, job->param);
            break;
        default:
            break;
        }
    }
    job->result = result;
    encoJobFinished(job);
}
