// Turning the region's dump into a core file and a log entry, with their
// progress lines on the session.
#include <cstring>
#include <vector>

#include "time_interface.h"
#include "tms_exception_int.h"
#include "tms_server_int.h"
#include "utl_format.h"

namespace {

constexpr char writingCoreFile_f[] = " Writing core file to %s ";
constexpr char loggingException_f[] = " Logging the exception ";
constexpr char skippingCoreFile_f[] =
    " Skipping core file creation because no core dump is available\r\n";
constexpr char coreFileFailed_f[] = "\r\n ERROR: Failed to write core file to file system\r\n";
constexpr char logFailed_f[] =
    "\r\n ERROR: Failed to log exception to the unit's exception log\r\n";
constexpr char done_f[] = "done\r\n";
constexpr char failed_f[] = "Failed\r\n";

constexpr uint32_t progressColumn_f = 66;
constexpr uint32_t progressTextSize_f = 128;

// Writes the core file of the region's dump; the name the entry records.
void coreFileRecord(charSessionT *session, const tmsRegionHeaderT &header,
                    tmsExceptionRecordT *entry)
{
    std::vector<tmsExceptionRecordT> entries;
    TmsExceptionLogRead(&entries);
    tmsLogHeaderT logHeader{1, 0, TMS_LOG_HEADER_SIZE};
    TmsExceptionLogHeaderRead(&logHeader);
    const bootRecordT &release = TmsExceptionStateGet()->release;
    char stem[TMS_CORE_NAME_SIZE];
    TmsCoreFileStemForm(header.addressSpaceName, logHeader.nextSlot, &release, stem);
    char archive[TMS_CORE_NAME_SIZE + 4];
    UtlStringPrintf(archive, sizeof(archive) - 1, "%s.zip", stem);
    char line[progressTextSize_f];
    UtlStringPrintf(line, sizeof(line) - 1, writingCoreFile_f, archive);
    TmsProgressPrint(session, line);

    char coreMember[TMS_CORE_NAME_SIZE + 5];
    UtlStringPrintf(coreMember, sizeof(coreMember) - 1, "%s.core", stem);
    char text[TMS_CORE_TEXT_MAX + 1];
    TmsCoreFileTextForm(coreMember, header.threadName, header.exceptionClass, header.type,
                        &release, text);
    if (TmsCoreFileWrite(stem, TmsRegionDumpGet(), text, entries)) {
        CharSessionPrintfDirect(session, done_f);
        TmsServerTextCopy(entry->coreFileName, archive);
        return;
    }
    CharSessionPrintfDirect(session, failed_f);
    CharSessionPrintfDirect(session, coreFileFailed_f);
    TmsServerTextCopy(entry->coreFileName, TMS_FILE_WRITE_FAILED);
}

}  // namespace

void TmsProgressPrint(charSessionT *session, const char *text)
{
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const int32_t dots = length < progressColumn_f ? int32_t(progressColumn_f - length) : 0;
    CharSessionPrintfDirect(session, "%s%r ", text, int{'.'}, dots);
}

void TmsExceptionRecord(charSessionT *session)
{
    tmsRegionHeaderT header{};
    TmsRegionHeaderGet(&header);
    tmsExceptionRecordT entry{};
    TmsServerTextCopy(entry.threadName, header.threadName);
    TmsServerTextCopy(entry.partitionName, header.addressSpaceName);
    entry.kind = header.exceptionClass;
    entry.code = header.type;
    if (header.dumpSize != 0) {
        coreFileRecord(session, header, &entry);
    } else {
        TmsServerTextCopy(entry.coreFileName, TMS_FILE_NONE);
        CharSessionPrintfDirect(session, skippingCoreFile_f);
    }

    TmsProgressPrint(session, loggingException_f);
    if (TimeIfaceLocalTimeGet(&entry.localTime) != TIME_SUCCESS)
        entry.localTime = {};
    const BOOL logged = TmsExceptionLogAppend(&entry);
    entry.sequenceKey = 0;
    TmsExceptionStateGet()->lastException = entry;
    if (logged) {
        CharSessionPrintfDirect(session, done_f);
        return;
    }
    CharSessionPrintfDirect(session, failed_f);
    CharSessionPrintfDirect(session, logFailed_f);
}
