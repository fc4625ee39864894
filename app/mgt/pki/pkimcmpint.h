// The CMP state machine's steps shared by its files.
#pragma once

#include <cstdint>

#include "pki.h"
#include "pkim.h"
#include "pkimcmp.h"

// The request waiting for the transport's FIN, or nullptr.
extern pkimRequestT *mcmpFinSlot_g;

// Trace lines of the machine (unit MCMP) and of the received messages'
// decoding (unit MMSG), printed only while their debug type is on.
template <typename... ArgsT>
void mcmpTrace(pkiTraceKindT kind, const char *format, ArgsT... arguments)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MCMP, kind, format, arguments...);
}
template <typename... ArgsT>
void mcmpMsgTrace(pkiTraceKindT kind, const char *format, ArgsT... arguments)
{
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMSG, kind, format, arguments...);
}

// With MPPKT on: the title, every byte of the chain as two hexadecimal
// digits (20 to a line), then "Length = n bytes". With maskSenderKid the
// header's senderKID bytes (a reference number) print as "**".
void mcmpPacketDump(const char *title, const switchPktT *chain, bool maskSenderKid);

// The received message's bytes in one piece (see pkiChainView) and their
// count; nullptr when nothing was received or it cannot be viewed whole.
const uint8_t *mcmpReceivedView(const pkimRequestT *request, uint32_t *length);

// The certificate of a verified IP or KUP: the first response granted,
// its certificate for the request's key pair, entered into the certificate
// database under the request's name. 1 when it is there, 0 otherwise
// (traced).
uint32_t mcmpIssuedCertificateStore(pkimRequestT *request);

// The text of a verified error message, printed to the request's terminal.
void mcmpErrorTextPrint(const pkimRequestT *request);
