// Opening attachments from their texts: "none" is a port with its link
// down; a text of another form is refused with GT_BAD_PARAM and a reason;
// an interface the process cannot open is refused with GT_FAIL and a
// reason the user can act on, and leaves nothing open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "switchkit_attach.h"

namespace {

void linkRecord(void *context, bool up)
{
    static_cast<std::vector<bool> *>(context)->push_back(up);
}

TEST(SwitchKitAttachSpec, NoneIsAPortWithItsLinkDown)
{
    std::vector<bool> links;
    switchKitAttachmentT *attachment = nullptr;
    std::string reason;
    ASSERT_EQ(SwitchKitAttachOpen("none", {nullptr, linkRecord, &links}, &attachment, &reason),
              GT_OK)
        << reason;
    EXPECT_EQ(links, std::vector<bool>{false});
    EXPECT_EQ(SwitchKitAttachKind(attachment), switchKitAttachKindT::None);
    EXPECT_EQ(SwitchKitAttachText(attachment), "none");
    EXPECT_EQ(SwitchKitAttachWaitFd(attachment), -1);
    const uint8_t frame[60] = {};
    EXPECT_EQ(SwitchKitAttachSend(attachment, frame, sizeof frame), GT_FAIL);
    uint32_t frames = 1;
    EXPECT_EQ(SwitchKitAttachReceive(attachment, &frames), GT_OK);
    EXPECT_EQ(frames, 0u);
    EXPECT_EQ(SwitchKitAttachCarrierSet(attachment, true), GT_NOT_SUPPORTED);
    SwitchKitAttachClose(attachment);
}

TEST(SwitchKitAttachSpec, TextsOfAnotherFormAreRefused)
{
    const char *const texts[] = {
        "",
        "None",
        "tap",
        "tap:",
        "if:",
        "veth0",
        "if:a b",
        "if:a/b",
        "tap:a:b",
        "if:.",
        "if:..",
        "if:\"x\"",
        "tap:sixteen-chars-16",
        "pair",
        "if:x\\y",
        " none",
    };
    for (const char *text : texts) {
        switchKitAttachmentT *attachment = nullptr;
        std::string reason;
        EXPECT_EQ(SwitchKitAttachOpen(text, {}, &attachment, &reason), GT_BAD_PARAM) << text;
        EXPECT_EQ(attachment, nullptr) << text;
        EXPECT_NE(reason.find("is not \"none\", \"tap:NAME\" or \"if:NAME\""), std::string::npos)
            << text << ": " << reason;
    }
}

TEST(SwitchKitAttachSpec, AnInterfaceThatIsNotThereIsRefusedWithTheReason)
{
    switchKitAttachmentT *attachment = nullptr;
    std::string reason;
    EXPECT_EQ(SwitchKitAttachOpen("if:qsw-absent0", {}, &attachment, &reason), GT_FAIL);
    EXPECT_EQ(attachment, nullptr);
    EXPECT_EQ(reason, "if:qsw-absent0: no such interface");
}

// A process without the capabilities (here a child that gave up root) is
// refused with the capability it lacks named.
TEST(SwitchKitAttachSpec, AProcessWithoutTheCapabilityIsRefusedWithTheReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a child without it";
    struct caseT {
        const char *spec;
        const char *lacks;
    };
    const caseT cases[] = {{"if:lo", "CAP_NET_RAW"}, {"tap:qsw-noperm0", "CAP_NET_ADMIN"}};
    for (const caseT &c : cases) {
        int reasonPipe[2];
        ASSERT_EQ(pipe(reasonPipe), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            constexpr uid_t nobody = 65534;
            close(reasonPipe[0]);
            if (setresgid(nobody, nobody, nobody) != 0 || setresuid(nobody, nobody, nobody) != 0)
                _exit(2);
            switchKitAttachmentT *attachment = nullptr;
            std::string reason;
            const GT_STATUS status = SwitchKitAttachOpen(c.spec, {}, &attachment, &reason);
            const ssize_t written = write(reasonPipe[1], reason.data(), reason.size());
            _exit(status == GT_FAIL && attachment == nullptr && written >= 0 ? 0 : 1);
        }
        close(reasonPipe[1]);
        std::string reason;
        char chunk[256];
        ssize_t got = 0;
        while ((got = read(reasonPipe[0], chunk, sizeof chunk)) > 0)
            reason.append(chunk, static_cast<size_t>(got));
        close(reasonPipe[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.spec << ": " << reason;
        EXPECT_EQ(reason.rfind(c.spec, 0), 0u) << reason;
        EXPECT_NE(reason.find(c.lacks), std::string::npos) << reason;
    }
}

}  // namespace
