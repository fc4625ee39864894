// The file client's interface state, its set-up, and the request machinery
// every operation goes through.
#include <cstring>

#include "fallback_interface.h"
#include "file_interface_int.h"
#include "hwdb_interface.h"
#include "svr_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "file_interface";

const svrClientApiV1T *fileIfaceApiPt_g = nullptr;
svrHandleT fileIfaceHandle_g = 0;
BOOL fileIfaceInitialised_g = FALSE;

BOOL FileInterfaceInitialise()
{
    if (fileIfaceInitialised_g)
        return FALSE;
    const BOOL found = SvrIfaceRegisterServerInterface(FILE_INTERFACE_NAME, FILE_INTERFACE_VERSION,
                                                       &fileIfaceHandle_g,
                                                       &fileIfaceApiPt_g) == SVR_STATUS_SUCCESS;
    if (found)
        fileIfaceInitialised_g = TRUE;
    // The neighbouring clients are set up whatever the look-up gave.
    const BOOL fallback = FallbackInterfaceInitialise();
    const BOOL hwdb = HwdbInterfaceInitialise();
    return found && fallback && hwdb;
}

BOOL FileInterfaceUninitialise()
{
    const BOOL wasSet = fileIfaceInitialised_g;
    fileIfaceInitialised_g = FALSE;
    return wasSet;
}

void FileIfaceThreadValueSet(uint32_t value)
{
    if (fileIfaceApiPt_g != nullptr)
        UTL_ASSERT_SVR(fileIfaceApiPt_g->SvrThreadUserValueSet(value));
}

void FileIfaceThreadValueClear()
{
    FileIfaceThreadValueSet(0);
}

svrHandleT FileIfaceMsgCreate()
{
    svrHandleT messageHandle = 0;
    UTL_ASSERT_SVR(fileIfaceApiPt_g->messages.MsgCreate(&messageHandle));
    return messageHandle;
}

BOOL FileIfaceMsgBuilt(svrHandleT message, BOOL built, uint32_t *errorWord)
{
    if (built)
        return TRUE;
    fileIfaceApiPt_g->messages.MsgClose(message);
    return FileIfaceRefuse(FILE_STATUS_INVALID_ARGUMENTS, errorWord);
}

svrHandleT FileIfaceTransact(uint16_t primitive, svrHandleT message)
{
    svrHandleT transaction = 0;
    svrHandleT reply = 0;
    if (fileIfaceApiPt_g->TransactionStartTwoWayBlocking(primitive, fileIfaceHandle_g,
                                                         &transaction) != SVR_STATUS_SUCCESS) {
        fileIfaceApiPt_g->messages.MsgClose(message);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return 0;
    }
    if (fileIfaceApiPt_g->MsgSend(transaction, message) != SVR_STATUS_SUCCESS ||
        fileIfaceApiPt_g->MsgReceive(transaction, &reply) != SVR_STATUS_SUCCESS) {
        fileIfaceApiPt_g->TransactionStop(transaction);
        UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST);
        return 0;
    }
    fileIfaceApiPt_g->TransactionStop(transaction);
    return reply;
}

svrStatusT FileIfaceRequest(uint16_t primitive, const char *string1, const char *string2,
                            const void *structure1, uint32_t length1, const void *structure2,
                            uint32_t length2, void *result, uint32_t resultLength,
                            fileStatusT *status)
{
    const svrMsgBlockV1T &messages = fileIfaceApiPt_g->messages;
    if (result != nullptr)
        std::memset(result, 0, resultLength);
    svrHandleT message = FileIfaceMsgCreate();
    const BOOL built =
        (string1 == nullptr || messages.MsgAddString(message, string1) == SVR_STATUS_SUCCESS) &&
        (string2 == nullptr || messages.MsgAddString(message, string2) == SVR_STATUS_SUCCESS) &&
        (structure1 == nullptr ||
         messages.MsgAddStructure(message, structure1, length1) == SVR_STATUS_SUCCESS) &&
        (structure2 == nullptr ||
         messages.MsgAddStructure(message, structure2, length2) == SVR_STATUS_SUCCESS);
    if (!FileIfaceMsgBuilt(message, built, nullptr)) {
        *status = fileIfaceLastStatus_g;
        return SVR_STATUS_SUCCESS;
    }

    const svrHandleT reply = FileIfaceTransact(primitive, message);
    if (reply == 0) {
        *status = {FILE_STATUS_FAILURE, 0};
        return SVR_STATUS_SUCCESS;
    }
    // A reply without its status is a failure, never a success.
    if (FileMsgStatusRemove(reply, status) != SVR_STATUS_SUCCESS)
        *status = {FILE_STATUS_FAILURE, 0};
    svrStatusT taken = SVR_STATUS_SUCCESS;
    if (result != nullptr) {
        taken = messages.MsgRemoveStructure(reply, result, resultLength);
        if (taken != SVR_STATUS_SUCCESS && taken != SVR_STATUS_PARAMETER_SIZE_TOO_SMALL)
            std::memset(result, 0, resultLength);
    }
    messages.MsgClose(reply);
    return taken;
}
