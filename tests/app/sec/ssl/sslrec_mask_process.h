// A stand-in for the engine's SSL process that tests of the record layer
// register: it "decrypts" a record by masking every byte past the record
// header, and fails a record whose first body byte is SSL_MASK_FAIL.
#pragma once

#include <cstdint>
#include <cstring>

#include "enco.h"
#include "encoint.h"
#include "sslint.h"

namespace ssl_mask {

inline constexpr uint8_t SSL_MASK = 0x5A;
inline constexpr uint8_t SSL_MASK_FAIL = 0xFF;

inline int config_g = 0;

inline uint32_t configure(uint32_t, const encoChannelConfigT *, void **configOut)
{
    *configOut = &config_g;
    return ENCO_RESULT_OK;
}

inline void destroy(void *) {}

inline uint32_t process(uint32_t operation, void *, encoPacketT *input, encoPacketT *output, encoPacketT *)
{
    if (operation == ENCO_OP_RESET_ENCODE || operation == ENCO_OP_RESET_DECODE)
        return ENCO_RESULT_OK;
    if (input == nullptr || output == nullptr || input->length < SSL_RECORD_HEADER_SIZE ||
        input->length > encoOutputRoom(output))
        return ENCO_RESULT_FAIL;
    if (input->length > SSL_RECORD_HEADER_SIZE && input->data[SSL_RECORD_HEADER_SIZE] == SSL_MASK_FAIL)
        return ENCO_RESULT_FAIL;
    std::memcpy(output->data, input->data, SSL_RECORD_HEADER_SIZE);
    for (uint32_t at = SSL_RECORD_HEADER_SIZE; at < input->length; ++at)
        output->data[at] = static_cast<uint8_t>(input->data[at] ^ SSL_MASK);
    output->length = input->length;
    return ENCO_RESULT_OK;
}

inline const encoProcessOpsT OPS = {configure, destroy, process, nullptr, nullptr, nullptr};

}  // namespace ssl_mask
