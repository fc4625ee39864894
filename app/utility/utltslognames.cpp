// The names of the timestamp log's event codes.
#include <array>

#include "utltslog.h"

namespace {

constexpr std::array<const char *, UTL_TIMESTAMP_CODES> codeNames_f = {
    "INVALID_0", "IPSEC_out_start", "IPSEC_in_start", "IPSEC_selectors_extracted", "IPSEC_policy_found",
    "IPSEC_bundle_found", "IPSEC_out_return", "IPSEC_in_return", "IPSEC_out_done", "IPSEC_in_done",
    "IPSEC_ESP_start", "IPSEC_ESP_enc_done", "IPSEC_ESP_SA_found", "IPSEC_ESP_done", "IPSEC_AH_start",
    "IPSEC_AH_enc_done", "IPSEC_AH_SA_found", "IPSEC_AH_done", "IPSEC_COMP_start", "IPSEC_COMP_enc_done",
    "IPSEC_COMP_SA_found", "IPSEC_COMP_done", "IPSEC_ALG_start", "IPSEC_ALG_ENCO_done", "IPSEC_ALG_done",
    "ENCO_USER_encode", "ENCO_USER_decode", "ENCO_USER_coded", "ENCO_DES_start", "ENCO_DES_done",
    "ENCO_QUEUE_insert", "ENCO_QUEUE_remove", "ENCO_H/W_start", "ENCO_H/W_suspend", "ENCO_H/W_interrupt",
    "ENCO_H/W_resume", "ENCO_H/W_done", "FW_Process_Packet_start", "FW_Process_Packet_stop",
    "FW_TCP_Update_start", "FW_TCP_Update_stop", "LB_TCP_Connection_start", "LB_TCP_Connection_stop",
    "LB_Round_Robin_start", "LB_Round_Robin_stop", "LB_Weight_Least_start", "LB_Weight_Least_stop",
    "LB_Fastest_start", "LB_Fastest_stop", "LB_Weight_Lottery_start", "LB_Weight_Lottery_stop",
    "LB_Affinity_search_start", "LB_Affinity_search_stop", "LB_Route_Connection_start",
    "LB_Route_Connection_stop", "LB_Affinity_entry_add_start", "LB_Affinity_entry_add_stop",
    "LB_SSL_Connection_start", "LB_SSL_Connection_stop", "HTTP_REQ_START", "HTTP_REQ_PROCESSED",
    "HTTP_REQ_SENT", "HTTP_TCP_OPEN", "HTTP_TCP_ESTABLISH", "HTTP_RESP_START", "HTTP_RESP_HEADER",
    "HTTP_RESP_CHUNK_START", "HTTP_RESP_CHUNK_END", "HTTP_RESP_CONTENT_START", "HTTP_RESP_CONTENT_END",
    "HTTP_RESP_END", "SSL", "SSL_ENCODE", "SSL_DECODE", "SSL_DOHANDSHAKE", "SSL_ENCODED", "SSL_DECODED",
    "SSL_HANDSHAKE_DONE", "SSL_ESTABLISHED", "SSL_CLOSED", "SSL_TX_DATA", "SSL_RX_DATA", "SSL_HASH_START",
    "SSL_HASH_DONE", "ETH_RX", "ETH_TX", "IP_RX", "IP_TX", "HASH_ADD_start", "HASH_ADD_stop",
    "LIST_ADD_start", "LIST_ADD_stop", "TCP_IN_rx", "TCP_OUT_tx", "TCP_MAIN_Open", "TCP_Main_Established",
    "TCP_Main_Closed", "TCP_User_Received", "TCP_User_Transimted", "HTTP_header_parsing_started",
    "HTTP_header_parsing_finished", "SWI_RX", "SWI_TX", "DEBUG_Start", "DEBUG_Stop", "FW_tcppxy_start",
    "FW_tcppxy_stop", "HTTP_header_field_parsing_started", "HTTP_header_field_parsing_stopped",
    "HTTP_buffer_compacting_started", "HTTP_buffer_compacting_stopped", "HTTP_header_field_onName_Start",
    "HTTP_header_field_onName_Stop", "SQOS_Eng_EnQ_Start", "SQOS_Eng_EnQ_End", "SQOS_Pol_EnQ_Start",
    "SQOS_Pol_EnQ_End", "SQOS_Eng_DeQ_Start", "SQOS_Eng_DeQ_End", "SQOS_Pol_DeQ_Start", "SQOS_Pol_DeQ_End",
    "SQOS_Classify_Start", "SQOS_Classify_End",
};

}  // namespace

const char *utlTimestampCodeName(uint32_t code)
{
    return code < codeNames_f.size() ? codeNames_f[code] : nullptr;
}
