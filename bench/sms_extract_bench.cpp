// Extracting the application image "quillon.rel" from a release package on
// "flash" through the software manager's archive layer (minizip reading the
// package through the file client: exchanges with the file server in
// another process, over the FAT volume, the flash translation layer, the
// flash driver and the board's flash model) against `unzip -p` of a host
// copy of the same package, measured in one run; unzip is timed for its own
// work, less its start on the package to list the member (bench_tool.h).
// The closing table gives archive layer time / unzip time.
//
//   sms_extract_bench [--benchmark_min_time=0.2]
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <zip.h>

#include "bench_storage.h"
#include "bench_storage_servers.h"
#include "bench_support.h"
#include "bench_tool.h"
#include "file_interface.h"
#include "sms_archive.h"
#include "svr_addrspace.h"
#include "svr_api.h"

// Both sides are AddressSpaces of their own, outside the unit's start-up counting.
const char *SvrGetAddressSpaceName() { return "Quillon"; }
BOOL SvrAddressSpaceInSystemImage() { return FALSE; }
BOOL SvrAddressSpaceCountsStartup() { return FALSE; }

namespace {

constexpr char memberName_c[] = "quillon.rel";
constexpr char clientName_c[] = "flash:/quillon.pkg";
constexpr char kitName_c[] = "C:\\quillon.pkg";
constexpr char hostName_c[] = "quillon.pkg";

std::filesystem::path root_f;
pid_t server_f = -1;
size_t imageSize_f = 0;

void OnTerminate(int signal)
{
    if (server_f > 0)
        kill(server_f, SIGKILL);
    _exit(128 + signal);
}

// ---------------------------------------------------------------- the package

// The host copy: the application executable as "quillon.rel", deflated, with
// a release description.
bool PackageWrite(const std::filesystem::path &path)
{
    std::ifstream in(QUILLON_PATH, std::ios::binary);
    const std::string image{std::istreambuf_iterator<char>(in), {}};
    imageSize_f = image.size();
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (archive == nullptr || image.empty())
        return false;
    zip_fileinfo info = {};
    info.tmz_date = {0, 28, 18, 16, 11, 2025};
    bool written = zipOpenNewFileInZip(archive, memberName_c, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION) == ZIP_OK;
    written &= zipWriteInFileInZip(archive, image.data(), static_cast<unsigned>(image.size())) == ZIP_OK;
    written &= zipCloseFileInZip(archive) == ZIP_OK;
    written &= zipClose(archive, "Base 1.2.3-B45\n16/12/2025 18:28:00") == ZIP_OK;
    return written;
}

// ---------------------------------------------------------------- the server child

// The unit's first boot on blank media, and the host package copied into
// the flash volume.
bool MediaPrepare()
{
    if (!BenchMediaStart(root_f))
        return false;
    std::ifstream in(root_f / hostName_c, std::ios::binary);
    const std::string package{std::istreambuf_iterator<char>(in), {}};
    return BenchVolumeFileWrite(
        kitName_c, {reinterpret_cast<const uint8_t *>(package.data()), package.size()});
}

// The kernel's part of the unit and its file-system thread with the three
// storage servers the file client looks up.
int FileServe(int ready)
{
    return BenchFileServe(MediaPrepare, ready);
}

// The package the extractions read, in the new board directory.
bool BoardPrepare(const std::filesystem::path &root)
{
    return PackageWrite(root / hostName_c);
}

bool Start()
{
    const char *failed = BenchFileServiceStart("quillon-sms-extract-bench", "smsextractbench", BoardPrepare,
                                               FileServe, &root_f, &server_f);
    if (failed != nullptr)
        std::fprintf(stderr, "sms_extract_bench: %s\n", failed);
    return failed == nullptr;
}

void Stop()
{
    BenchFileServiceStop(server_f, root_f);
}

// ---------------------------------------------------------------- the extractions

void ArchiveExtract(benchmark::State &state)
{
    std::vector<uint8_t> area(imageSize_f);
    for (auto _ : state) {
        uint64_t size = 0;
        if (SmsImageExtract(clientName_c, memberName_c, area, &size) != SMS_PACKAGE_OK || size != imageSize_f) {
            state.SkipWithError("extraction failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * imageSize_f));
}

// unzip timed beyond its start on the package: the listing of the member's
// entry from the archive's directory.
void UnzipExtract(benchmark::State &state)
{
    const std::string package = (root_f / hostName_c).string();
    BenchToolTime(state, "unzip -p " + package + " " + memberName_c + " >" + (root_f / "back.bin").string(),
                  "unzip -qql " + package + " " + memberName_c + " >/dev/null", static_cast<int64_t>(imageSize_f));
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("extract/archive_layer", ArchiveExtract)->UseRealTime();
    benchmark::RegisterBenchmark("extract/unzip", UnzipExtract)->UseManualTime();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::signal(SIGINT, OnTerminate);
    std::signal(SIGTERM, OnTerminate);
    if (!Start()) {
        Stop();
        return 1;
    }
    BenchRatioReporter reporter("quillon.rel extracted", "extract/archive_layer",
                                {{"archive layer / unzip", "extract/unzip"}}, 30);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    Stop();
    return 0;
}
