// Manual enrollment: a management request that writes a certificate
// signing request to the file "<name>.csr" for the operator to carry to a
// certification authority. The request is a PKCS #10 CertificationRequest
// in the format asked (DER, PEM or Base64), or a CMP initialization request
// (always DER). The message builders sign through the engine, so the file
// is written in their completion; the request lives from the start until
// then.
#include <cstring>

#include "mono.h"
#include "pki.h"
#include "pkimint.h"
#include "pkimsg.h"
#include "shell_cmd_system_settings.h"
#include "shim_file.h"
#include "sysmod.h"
#include "utlsprint.h"

namespace {

constexpr char CSR_EXTENSION_f[] = ".csr";
constexpr uint32_t DUMP_BYTES_PER_LINE_f = 20;

void mmanCsrDone(uint32_t status, pkimRequestT *request);

// Ends a request that failed: the result on the operator's terminal, then
// the release (which closes the file when one is open).
uint32_t ended_f(pkimRequestT *request, uint32_t result)
{
    pkimRequestReport(request, result);
    pkimRequestKill(request);
    return 0;
}

// With MPPKT on, the bytes as hexadecimal, twenty to a line.
void dump_f(const switchPktT *message)
{
    if (!pkiDebugOn(PKI_DEBUG_MPPKT))
        return;
    pkiTracePrint(PKI_DEBUG_MPPKT, "\r\nPKI MMAN   INFO:  CSR: Encoded Data:\r\n");
    uint32_t count = 0;
    for (const switchPktT *buffer = message; buffer != nullptr; buffer = buffer->nextBuffer) {
        for (uint32_t index = 0; index < buffer->length; ++index) {
            pkiTracePrint(PKI_DEBUG_MPPKT, "%x", buffer->data[index], 2);
            if (++count % DUMP_BYTES_PER_LINE_f == 0)
                pkiTracePrint(PKI_DEBUG_MPPKT, "\r\n");
        }
    }
    pkiTracePrint(PKI_DEBUG_MPPKT, "\r\n");
}

// Every buffer of the message into the file; false at the first failure.
bool write_f(const switchPktT *message, fileDescT *file)
{
    for (const switchPktT *buffer = message; buffer != nullptr; buffer = buffer->nextBuffer)
        if (buffer->length != 0 && fileWrite(buffer->data, buffer->length, file) != FILE_OK)
            return false;
    return true;
}

void mmanCsrDone(uint32_t status, pkimRequestT *request)
{
    switchPktT *message = request->msg.outgoing;
    request->msg.outgoing = nullptr;
    if (status != PKIMSG_BUILT || message == nullptr) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " CreateCSR Failed. CSR: %s",
                 request->name);
        if (message != nullptr)
            monoAppBufferChainFree(message);
        ++pkimCounters_g.manualCSRCreationError;
        ++pkimCounters_g.manualFailed;
        ended_f(request, PKIM_RESULT_FAILED);
        return;
    }
    pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::INFO, "  CSR Created. Req: %s", request->name);
    dump_f(message);
    if (write_f(message, request->file)) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::INFO, "  CSR Written to File: %s.csr",
                 request->name);
        ++pkimCounters_g.manualCompleted;
        pkimRequestReport(request, PKIM_RESULT_COMPLETED);
    } else {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, "  File Write Error: CSR: %s",
                 request->name);
        ++pkimCounters_g.manualFileWriteFailed;
        ++pkimCounters_g.manualFailed;
        pkimRequestReport(request, PKIM_RESULT_FAILED);
    }
    monoAppBufferChainFree(message);
    pkimRequestKill(request);
}

}  // namespace

void mmanInit() {}

uint32_t mmanCsrStart(uint32_t terminal, const char *name, uint32_t keyPair, const pkiLocationT *location,
                      uint32_t requestType, uint32_t format, const char *secretValue, const char *referenceNumber)
{
    ++pkimCounters_g.manualStarted;
    pkimRequestT *request = pkimRequestNew(PKIM_KIND_ENROLLMENT, name);
    request->terminal = terminal;
    request->requestType = requestType;
    request->protocol = PKIM_PROTOCOL_MANUAL;
    request->protection = PKIM_PROTECTION_MAC;
    request->format = format;
    request->keyPair = keyPair;
    if (location != nullptr)
        request->location = *location;
    pkimRequestTextsSet(request, secretValue, referenceNumber);
    request->senderName = sysDistNameGet();

    char fileName[PKIM_NAME_SIZE + sizeof CSR_EXTENSION_f];
    utlSprint(fileName, "%s%s", request->name, CSR_EXTENSION_f);
    if (fileNameCheck(fileName) != 0) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " Name is not a valid filename. CSR: %s",
                 request->name);
        return ended_f(request, PKIM_RESULT_BAD_FILE);
    }
    if (fileExists(fileName)) {
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " %s.CSR already exists.", request->name);
        return ended_f(request, PKIM_RESULT_FILE_EXISTS);
    }
    if (fileOpen(fileName, FILE_OPEN_BINARY | FILE_OPEN_WRITE, &request->file, 0) != FILE_OK) {
        request->file = nullptr;
        pkiTrace(PKI_DEBUG_MPTRACE, pkiUnitT::MMAN, pkiTraceKindT::ERROR, " Can't open File. CSR: %s",
                 request->name);
        ++pkimCounters_g.manualFileOpenFailed;
        return ended_f(request, PKIM_RESULT_FAILED);
    }
    ++pkimCounters_g.manualFileOpenOK;
    if (requestType == PKIM_TYPE_PKCS10)
        CreatePKCS10(request, mmanCsrDone);
    else
        CreateIR(request, mmanCsrDone);
    return 1;
}
