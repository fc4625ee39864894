// The ENCO module's message table.
#include "encomsg.h"

#include <cstdarg>
#include <iterator>

#include "enco.h"
#include "utlmsg.h"

namespace {

// Indexed by message number minus 256.
const char *const texts_f[] = {
    "Key exists - existing key must be destroyed before creating a new key",
    "Key Generation currently in progress. Try later",
    "Invalid or unknown Key type",
    "Entered key string has invalid length",
    "Entered key was corrupted",
    "Specified length is invalid",
    "Flash memory not found or inoperative, command cannot proceed",
    "Error creating the Key",
    "Invalid Key or Key not found",
    "Error Deleting the Key",
    "Key file error",
    "Cannot find the specified keyfile %w",
    "Incorrect text file format",
    "Unable to create file %w, may already exist",
    "File %w created successfully",
    "RSA Key Generation process started",
    "RSA Key generation process completed",
    "Mutually exclusive parameters on same line",
    "Parameter not seen. %w must precede %w",
    "Invalid file name \"%W\"",
    "Not enough memory, Max %u SW compression channels allowed",
    "Only RSA keys can be imported/exported from/to Text files",
    "Command not allowed at startup",
};

void print_f(uint32_t handle, uint32_t severity, uint32_t number, va_list arguments)
{
    utlMsgPrintV(handle, utlMsgCodeMake(severity, ENCO_MODULE_ID, number), arguments);
}

}  // namespace

void encoMsgInit() { utlMsgModuleTableSet(ENCO_MODULE_ID, utlMsgTableT(texts_f, std::size(texts_f))); }

void encoMsgError(uint32_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(handle, UTL_MSG_SEVERITY_ERROR, number, arguments);
    va_end(arguments);
}

void encoMsgInfo(uint32_t handle, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    print_f(handle, UTL_MSG_SEVERITY_INFO, number, arguments);
    va_end(arguments);
}
