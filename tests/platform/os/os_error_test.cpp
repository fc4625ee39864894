// The names of the operating-system errors.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "os.h"

TEST(OsError, FixedValuesHaveTheirNames)
{
    const struct {
        osErrorT value;
        const char *name;
    } fixed[] = {
        {-1, "Preempted"},          {0, "Success"},
        {1, "Failure"},             {2, "IllegalObjectNumber"},
        {10, "ConnectionClosed"},   {56, "NotEnoughBuffers"},
        {138, "ResourceNotAvailable"}, {139, "ResourceAlreadyExists"},
        {223, "AddressSpaceContainsResources"},
    };
    for (const auto &entry : fixed) {
        ASSERT_NE(OsErrorName(entry.value), nullptr) << entry.value;
        EXPECT_STREQ(OsErrorName(entry.value), entry.name) << entry.value;
    }
    EXPECT_EQ(OsErrorName(-2), nullptr);
    EXPECT_EQ(OsErrorName(224), nullptr);
}

TEST(OsError, EveryValueHasItsOwnCamelCaseName)
{
    std::set<std::string> seen;
    for (osErrorT value = OS_ERROR_FIRST; value <= OS_ERROR_LAST; ++value) {
        const char *name = OsErrorName(value);
        ASSERT_NE(name, nullptr) << value;
        std::string text(name);
        ASSERT_FALSE(text.empty()) << value;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(text[0]))) << text;
        for (char c : text) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << text;
        }
        EXPECT_TRUE(seen.insert(text).second) << "duplicate " << text;
    }
}

TEST(OsError, EnumeratedValuesAreNamedAlike)
{
#define OS_ERROR_ENTRY(name) {name, #name}
    const struct {
        osErrorT value;
        const char *name;
    } enumerated[] = {
        OS_ERROR_ENTRY(NotEnoughMemory),       OS_ERROR_ENTRY(IllegalParameter),
        OS_ERROR_ENTRY(IllegalObjectType),     OS_ERROR_ENTRY(OperationNotSupported),
        OS_ERROR_ENTRY(WouldBlock),            OS_ERROR_ENTRY(PermissionDenied),
        OS_ERROR_ENTRY(TimedOut),              OS_ERROR_ENTRY(Interrupted),
        OS_ERROR_ENTRY(FrameTooLarge),         OS_ERROR_ENTRY(FrameMalformed),
        OS_ERROR_ENTRY(FrameKindMismatch),     OS_ERROR_ENTRY(BufferTooSmall),
        OS_ERROR_ENTRY(IllegalBufferType),     OS_ERROR_ENTRY(ObjectNotTransferable),
        OS_ERROR_ENTRY(ReferenceNotLocal),     OS_ERROR_ENTRY(ReferenceUnknown),
        OS_ERROR_ENTRY(TaskExited),            OS_ERROR_ENTRY(TaskCreateFailed),
        OS_ERROR_ENTRY(IllegalPriority),       OS_ERROR_ENTRY(SemaphoreOverflow),
        OS_ERROR_ENTRY(ActivityBusy),          OS_ERROR_ENTRY(InterruptQueueFull),
        OS_ERROR_ENTRY(DeviceModelGone),       OS_ERROR_ENTRY(IllegalName),
        OS_ERROR_ENTRY(NameTooLong),           OS_ERROR_ENTRY(IllegalDescriptor),
        OS_ERROR_ENTRY(DescriptorLimitReached), OS_ERROR_ENTRY(HostCallFailed),
    };
#undef OS_ERROR_ENTRY
    for (const auto &entry : enumerated) {
        EXPECT_STREQ(OsErrorName(entry.value), entry.name);
    }
}
