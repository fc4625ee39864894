// The STAC LZS process's jobs on the engine thread: compress or decompress
// one packet with the channel's histories and write or check its check
// byte, and the encode and decode resets.
#include "encoint.h"
#include "encostacint.h"

namespace {

uint32_t count_f(uint32_t counter)
{
    ++encoStacCounters_g[counter];
    return ENCO_RESULT_FAIL;
}

uint32_t coderCount_f(uint32_t counter)
{
    ++encoStacCoderCounters_g[counter];
    return ENCO_RESULT_FAIL;
}

// The room of the output: the channel's maximum length, or less where the
// output's buffer ends first.
uint32_t room_f(const encoStacConfigT *config, const encoPacketT *output)
{
    const uint32_t room = encoOutputRoom(output);
    return config->maxDataLength < room ? config->maxDataLength : room;
}

uint32_t compressJob_f(encoStacConfigT *config, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    if (encoStacCompress(config->history, input, output, room_f(config, output), config->keepHistory) !=
        ENCO_RESULT_OK)
        return count_f(STAC_PROC_SW_COMP_FAIL);
    ++encoStacCounters_g[STAC_PROC_COMP_GOOD];
    if (param == nullptr)
        return count_f(STAC_PROC_NULL_CHECK);
    uint8_t *check = encoParamBytes(param);
    if (config->checkType == ENCO_STAC_CHECK_XOR8)
        check[0] = encoStacXor8(input->data, input->length);
    else if (config->checkType == ENCO_STAC_CHECK_SEQ256)
        check[0] = config->encodeSequence++;
    return ENCO_RESULT_OK;
}

uint32_t decompressJob_f(encoStacConfigT *config, encoPacketT *input, encoPacketT *output, encoPacketT *param)
{
    if (encoStacDecompress(config->history, input, output, room_f(config, output), config->keepHistory) !=
        ENCO_RESULT_OK)
        return count_f(STAC_PROC_SW_DECOMP_FAIL);
    ++encoStacCounters_g[STAC_PROC_DECOMP_GOOD];
    if (config->checkType == ENCO_STAC_CHECK_NONE)
        return ENCO_RESULT_OK;
    // A decode job always has its parameter block; without one there is no
    // check byte to compare with.
    if (param == nullptr)
        return count_f(STAC_PROC_CHECK_FAIL);
    const uint8_t received = encoParamBytes(param)[0];
    bool good = true;
    if (config->checkType == ENCO_STAC_CHECK_XOR8) {
        good = received == encoStacXor8(output->data, output->length);
    } else {
        good = received == config->decodeSequence;
        config->decodeSequence = static_cast<uint8_t>(received + 1);
    }
    return good ? ENCO_RESULT_OK : count_f(STAC_PROC_CHECK_FAIL);
}

}  // namespace

uint32_t encoStacProcess(uint32_t operation, void *config, encoPacketT *input, encoPacketT *output,
                         encoPacketT *param)
{
    if (operation > ENCO_OP_RESET_DECODE)
        return count_f(STAC_PROC_BAD_JOB_TYPE);
    auto *record = static_cast<encoStacConfigT *>(config);
    if (record == nullptr)
        return count_f(STAC_PROC_NULL_CONFIG);
    if (record->maxDataLength > ENCO_STAC_DATA_MAX)
        return count_f(STAC_PROC_BAD_MDL);
    if (operation == ENCO_OP_ENCODE || operation == ENCO_OP_DECODE) {
        if (input == nullptr)
            return count_f(STAC_PROC_NULL_IN);
        if (output == nullptr)
            return count_f(STAC_PROC_NULL_OUT);
        return operation == ENCO_OP_ENCODE ? compressJob_f(record, input, output, param)
                                           : decompressJob_f(record, input, output, param);
    }
    if (operation == ENCO_OP_RESET_ENCODE) {
        encoStacCompResetHistory(record->history);
        ++encoStacCounters_g[STAC_PROC_RESET_E_DONE];
        return ENCO_RESULT_OK;
    }
    // The decompression history needs no reset: a peer's compressor starts
    // afresh after its own reset and refers to nothing older.
    if (operation == ENCO_OP_RESET_DECODE) {
        ++encoStacCounters_g[STAC_PROC_RESET_D_DONE];
        return ENCO_RESULT_OK;
    }
    return count_f(STAC_PROC_FAIL_UNKNOWN);
}

uint32_t encoStacCompress(encoStacHistoryT *pair, const encoPacketT *input, encoPacketT *output, uint32_t room,
                          uint32_t keepHistory)
{
    if (pair == nullptr || pair->comp == nullptr)
        return coderCount_f(STAC_COMP_NULL_HIST);
    if (input == nullptr)
        return coderCount_f(STAC_COMP_NULL_SOURCE);
    if (output == nullptr)
        return coderCount_f(STAC_COMP_NULL_RESULT);
    if (room > ENCO_STAC_DATA_MAX)
        return coderCount_f(STAC_COMP_BAD_MDL);
    const uint8_t *source = input->data;
    uint8_t *dest = output->data;
    uint32_t sourceLeft = input->length;
    uint32_t destLeft = room;
    const uint32_t flags = ENCO_LZS_FLUSH | ENCO_LZS_MARGIN | (keepHistory != 0 ? ENCO_LZS_HISTORY : 0);
    const uint32_t result = encoLzsCompress(&source, &dest, &sourceLeft, &destLeft, pair->comp, flags);
    if (result != ENCO_LZS_PACKET_DONE) {
        // The peer's window no longer matches ours: start afresh.
        encoLzsCompInit(pair->comp);
        return coderCount_f((result & ENCO_LZS_DEST_FULL) != 0 ? STAC_COMP_MDL_ABORT : STAC_COMP_ERROR);
    }
    output->length = static_cast<uint16_t>(room - destLeft);
    ++encoStacCoderCounters_g[STAC_COMP_GOOD];
    return ENCO_RESULT_OK;
}

uint32_t encoStacDecompress(encoStacHistoryT *pair, const encoPacketT *input, encoPacketT *output,
                            uint32_t room, uint32_t keepHistory)
{
    if (pair == nullptr || pair->decomp == nullptr)
        return coderCount_f(STAC_DECOMP_NULL_HIST);
    if (input == nullptr)
        return coderCount_f(STAC_DECOMP_NULL_SOURCE);
    if (output == nullptr)
        return coderCount_f(STAC_DECOMP_NULL_RESULT);
    if (room > ENCO_STAC_DATA_MAX)
        return coderCount_f(STAC_DECOMP_BAD_MDL);
    const uint8_t *source = input->data;
    uint8_t *dest = output->data;
    uint32_t sourceLeft = input->length;
    uint32_t destLeft = room;
    const uint32_t flags = keepHistory != 0 ? ENCO_LZS_HISTORY : 0;
    const uint32_t result = encoLzsDecompress(&source, &dest, &sourceLeft, &destLeft, pair->decomp, flags);
    if (result == ENCO_LZS_PACKET_DONE) {
        output->length = static_cast<uint16_t>(room - destLeft);
        ++encoStacCoderCounters_g[STAC_DECOMP_GOOD];
        return ENCO_RESULT_OK;
    }
    encoLzsDecompInit(pair->decomp);
    if ((result & ENCO_LZS_END) == 0)
        return coderCount_f(STAC_DECOMP_EOC_MISSING);
    if ((result & ENCO_LZS_DEST_FULL) != 0)
        return coderCount_f(STAC_DECOMP_MDL_ABORT);
    return coderCount_f(STAC_DECOMP_ERROR);
}

void encoStacCompResetHistory(encoStacHistoryT *pair)
{
    if (pair == nullptr || pair->comp == nullptr) {
        ++encoStacCoderCounters_g[STAC_RESET_NULL_HIST];
        return;
    }
    encoLzsCompInit(pair->comp);
}
