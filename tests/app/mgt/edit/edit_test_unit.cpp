// The editor's fixture: a console session whose owner records every byte
// written to it into the screen model, on a freshly emptied flash and NVS.
#include "edit_test_unit.h"

#include "cmd.h"
#include "file_interface.h"
#include "mono.h"
#include "tty.h"
#include "tty_int.h"
#include "tty_owner.h"

namespace {

// The text of a received buffer stays well inside one pool buffer.
constexpr size_t RECEIVED_MAX = 1024;

// What the owner was handed since the last take.
std::string written_f;
threadRecordT *shell_f = nullptr;

uint32_t ownerWrite_f(uint32_t, switchPktT *chain)
{
    written_f += TtyChainTake(chain);
    return 1;
}

}  // namespace

void editUnitTest::SetUp()
{
    fileUnitTest::SetUp();
    FileIfaceDeleteMatching("flash:/*.*", nullptr);
    FileIfaceDeleteMatching("nvs:/*.*", nullptr);
    // Typed lines run at once, whatever command thread another test made.
    shell_f = cmdThreadRecord_g;
    cmdThreadRecord_g = nullptr;
    ttyModuleInit();
    written_f.clear();

    ttySessionParamsT params{};
    params.state = 1;
    params.ownerModule = TTY_OWNER_TERMINAL_SERVER;
    params.kind = TTY_KIND_ASYN;
    params.ownerContext = 0;
    params.writeFn = ownerWrite_f;
    tty_ = ttyAttach(&params);
    ASSERT_NE(tty_, 0u);
    // A manager at the console, which needs no login.
    ttySecureSet(tty_, 0);
    ttyPrivilegeSet(tty_, 1);
    TtyServe();
    written_f.clear();
    screen_.Reset();
}

void editUnitTest::TearDown()
{
    // Every sequence the session sent is one a VT100 knows.
    EXPECT_EQ(screen_.Unknown(), "");
    PoolRelease();
    if (Editor() != nullptr)
        editFree(tty_);
    ttyReset();
    cmdThreadRecord_g = shell_f;
    written_f.clear();
}

std::string editUnitTest::Command(const std::string &line)
{
    return Keys(line + "\r");
}

std::string editUnitTest::Keys(const std::string &bytes)
{
    // Longer input arrives as several buffers, as a port delivers it. What
    // the session printed since the last take (a reset or timer called by
    // the test) belongs to the text returned as well.
    for (size_t from = 0; from < bytes.size(); from += RECEIVED_MAX) {
        ttyReceive(tty_, TtyReceivedMake(bytes.substr(from, RECEIVED_MAX)));
        TtyServe();
    }
    TtyServe();
    std::string taken;
    taken.swap(written_f);
    screen_.Feed(taken);
    return taken;
}

void editUnitTest::EditLines(const std::string &name, const std::vector<std::string> &lines)
{
    std::string bytes;
    for (const std::string &line : lines)
        bytes += line + "\r\n";
    Make(name, bytes);
    const std::string printed = Command("EDIT " + name);
    ASSERT_NE(Editor(), nullptr) << "EDIT " << name << " printed: " << printed;
}

void editUnitTest::TypeLines(const std::vector<std::string> &lines)
{
    const std::string printed = Command("EDIT");
    ASSERT_NE(Editor(), nullptr) << "EDIT printed: " << printed;
    std::string keys;
    for (size_t index = 0; index < lines.size(); ++index)
        keys += (index == 0 ? "" : editKeys::ENTER) + lines[index];
    Keys(keys);
    Keys(editKeys::Ctrl('B'));
}

editSessionT *editUnitTest::Editor() const
{
    const ttySessionT *session = ttySessionFind(tty_);
    return session != nullptr ? session->editorState : nullptr;
}

std::vector<std::string> editUnitTest::Text() const
{
    std::vector<std::string> text;
    editSessionT *ed = Editor();
    if (ed == nullptr)
        return text;
    for (editLineT *line = editLineFirst(ed); line != nullptr; line = editLineNext(ed, line))
        text.emplace_back(line->text, line->length);
    return text;
}

void editUnitTest::PoolLeaveFree(uint32_t keepFree)
{
    while (monoAppBufferFreeCountGet() > keepFree) {
        void *buffer = monoAppBufferGet();
        ASSERT_NE(buffer, nullptr);
        held_.push_back(buffer);
    }
    ASSERT_EQ(monoAppBufferFreeCountGet(), keepFree) << "the pool had fewer free buffers";
}

void editUnitTest::PoolRelease()
{
    for (void *buffer : held_)
        monoAppBufferFree(buffer);
    held_.clear();
}

editLineT *editLineAt(editSessionT *ed, uint32_t number)
{
    if (number == 0 || number > ed->lineCount)
        return nullptr;
    return editLineWalk(ed, editLineFirst(ed), static_cast<int32_t>(number - 1));
}
