// Starting a loaded image: the bytes go into an anonymous memory file (or,
// where the host will not execute one, a file of a fresh private directory)
// and a forked child executes it. The exec status comes back through a
// close-on-exec pipe: end of file means the image runs, a word is the
// child's errno. Nothing the caller holds open reaches the image.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "os.h"
#include "os_fd.h"
#include "os_loader_int.h"

namespace {

constexpr int OS_LOADER_FIRST_OTHER_FD = 3;
constexpr int OS_LOADER_EXEC_FAILED_STATUS = 127;
constexpr mode_t OS_LOADER_IMAGE_MODE = 0700;
constexpr char OS_LOADER_DIRECTORY_PATTERN[] = "/quillon-loader-XXXXXX";
constexpr char OS_LOADER_DEFAULT_TEMPORARY[] = "/tmp";

// Closes every descriptor from 3 up except `image` and `report`.
int CloseOthers(int image, int report)
{
    const int keep[] = {std::min(image, report), std::max(image, report)};
    int low = OS_LOADER_FIRST_OTHER_FD;
    for (const int fd : keep) {
        if (fd < low)
            continue;
        if (fd > low && close_range(static_cast<unsigned>(low), static_cast<unsigned>(fd - 1), 0) != 0)
            return -1;
        low = fd + 1;
    }
    return close_range(static_cast<unsigned>(low), ~0U, 0);
}

// In the child, between fork and exec: only async-signal-safe calls. Runs
// the memory file `image`, or `path` when image is -1.
[[noreturn]] void ChildRun(int image, const char *path, char *const argv[], pid_t parent,
                           int report)
{
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    if (CloseOthers(image, report) == 0) {
        if (image >= 0)
            fexecve(image, argv, environ);
        else
            execve(path, argv, environ);
    }
    const int error = errno;
    (void)!write(report, &error, sizeof error);
    _exit(OS_LOADER_EXEC_FAILED_STATUS);
}

// Forks the child and waits until it runs the image; 0 or the exec errno.
int Spawn(int image, const char *path, const char *name, pid_t *child)
{
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return errno;
    osFdT reportRead(pipeEnds[0]);
    osFdT reportWrite(pipeEnds[1]);
    std::string argument(name);
    char *const argv[] = {argument.data(), nullptr};

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        return errno;
    if (pid == 0)
        ChildRun(image, path, argv, parent, reportWrite.Get());
    reportWrite.Reset(-1);
    // Also here, so the group exists whichever side runs first.
    setpgid(pid, pid);

    int execError = 0;
    ssize_t got;
    do {
        got = read(reportRead.Get(), &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    if (got != 0) {
        const int error = got < 0 ? errno : execError;
        if (got < 0)
            kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return error;
    }
    *child = pid;
    return 0;
}

// Writes all of `image` to `fd`; 0 or the errno.
int WriteAll(int fd, std::span<const uint8_t> image)
{
    while (!image.empty()) {
        const ssize_t written = write(fd, image.data(), image.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        image = image.subspan(static_cast<size_t>(written));
    }
    return 0;
}

// The private directory of one start, removed with the image in it when it
// goes (a running image no longer needs its file).
class LoaderDirectoryT {
public:
    LoaderDirectoryT(const LoaderDirectoryT &) = delete;
    LoaderDirectoryT &operator=(const LoaderDirectoryT &) = delete;
    LoaderDirectoryT() = default;
    ~LoaderDirectoryT()
    {
        if (!image_.empty())
            unlink(image_.c_str());
        if (!directory_.empty())
            rmdir(directory_.c_str());
    }

    // Makes the directory (mode 0700) and the path of the named image in it.
    int Make(const char *name)
    {
        const char *base = std::getenv("TMPDIR");
        std::string pattern = base != nullptr && base[0] == '/' ? base : OS_LOADER_DEFAULT_TEMPORARY;
        pattern += OS_LOADER_DIRECTORY_PATTERN;
        if (mkdtemp(pattern.data()) == nullptr)
            return errno;
        directory_ = pattern;
        path_ = directory_ + "/" + name;
        return 0;
    }
    // Creates the image file; the file is removed with the directory.
    osFdT Create()
    {
        osFdT fd(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, OS_LOADER_IMAGE_MODE));
        if (fd.Valid())
            image_ = path_;
        return fd;
    }
    const char *Path() const { return path_.c_str(); }

private:
    std::string directory_;
    std::string path_;
    std::string image_;
};

// True for the errors by which a host refuses to execute a memory file.
bool MemoryExecRefused(int error)
{
    return error == EACCES || error == EPERM || error == ENOSYS;
}

}  // namespace

osErrorT OsLoaderStartFromDirectory(const char *name, std::span<const uint8_t> image,
                                    pid_t *child)
{
    LoaderDirectoryT directory;
    int error = directory.Make(name);
    if (error != 0)
        return OsErrorFromErrno(error);
    {
        osFdT file = directory.Create();
        if (!file.Valid())
            return OsErrorFromErrno(errno);
        error = WriteAll(file.Get(), image);
        if (error != 0)
            return OsErrorFromErrno(error);
    }
    error = Spawn(-1, directory.Path(), name, child);
    return error == 0 ? Success : OsErrorFromErrno(error);
}

osErrorT OsLoaderStart(const char *name, std::span<const uint8_t> image, pid_t *child)
{
    osFdT memory(memfd_create(name, MFD_CLOEXEC));
    if (!memory.Valid()) {
        if (MemoryExecRefused(errno))
            return OsLoaderStartFromDirectory(name, image, child);
        return OsErrorFromErrno(errno);
    }
    int error = WriteAll(memory.Get(), image);
    if (error != 0)
        return OsErrorFromErrno(error);
    error = Spawn(memory.Get(), nullptr, name, child);
    if (MemoryExecRefused(error))
        return OsLoaderStartFromDirectory(name, image, child);
    return error == 0 ? Success : OsErrorFromErrno(error);
}
