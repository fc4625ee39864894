// The system-information file table and configuration objects on the file
// server, asked through the registry: deleting by the status column spares
// the files the next start needs, and the written configuration goes
// through the configuration writer's temporary file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "file_test_unit.h"
#include "mib_vek_sysinfo.h"
#include "shell_cmd_config.h"
#include "shell_cmd_file.h"
#include "shim_file.h"
#include "snmp_mib.h"
#include "sys_product.h"
#include "utlprint.h"

namespace {

using oidT = std::vector<uint32_t>;

const oidT E1_SOFTWARE = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4};
const oidT E2_SOFTWARE = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E2, 2, 4};

oidT join(oidT prefix, const oidT &suffix)
{
    prefix.insert(prefix.end(), suffix.begin(), suffix.end());
    return prefix;
}

snmpVarBindT bindingOf(const oidT &name)
{
    snmpVarBindT binding{};
    snmpOidSet(&binding.name, name.data(), static_cast<uint32_t>(name.size()));
    return binding;
}

snmpValueT integerOf(int32_t number)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_INTEGER;
    value.u.integer = number;
    return value;
}

snmpValueT textOf(const std::string &text)
{
    snmpValueT value{};
    value.type = SNMP_TYPE_OCTET_STRING;
    value.u.string.octets = reinterpret_cast<const uint8_t *>(text.data());
    value.u.string.length = static_cast<uint32_t>(text.size());
    return value;
}

// A set as the agent runs it: the access check, then phases 0 and 2.
uint32_t setRun(const oidT &name, const snmpValueT &value)
{
    snmpVarBindT binding = bindingOf(name);
    const uint32_t check = snmpMibObjectAccess(&binding, SNMP_PDU_SET, SNMP_VERSION_2C);
    if (check != SNMP_ERR_NONE)
        return check;
    const snmpMibObjectT *descriptor = binding.descriptor;
    const uint32_t status = descriptor->setFunction(descriptor, &binding, &value, SNMP_SET_CHECK);
    if (status != SNMP_ERR_NONE)
        return status;
    return descriptor->setFunction(descriptor, &binding, &value, SNMP_SET_COMMIT);
}

std::string getText(const oidT &name)
{
    snmpVarBindT binding = bindingOf(name);
    if (snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_2C) != SNMP_ERR_NONE ||
        binding.value.type != SNMP_TYPE_OCTET_STRING)
        return "<none>";
    return std::string(reinterpret_cast<const char *>(binding.value.u.string.octets),
                       binding.value.u.string.length);
}

// The protected names, held here.
bool preferred_f(char *buffer, uint32_t size)
{
    std::strncpy(buffer, "flash:/keep.rel", size);
    return true;
}
bool bootConfig_f(char *buffer, uint32_t size)
{
    std::strncpy(buffer, "flash:/boot.cfg", size);
    return true;
}
const fileProtectedOpsT protectedOps_f{preferred_f, bootConfig_f};

// The configuration writers and the boot name.
void writer_f(uint16_t handle, uint8_t) { utlPrint(handle, "set system name=unit\r\n"); }
BOOL yield_f() { return FALSE; }
std::vector<moduleEntryT> writerTable_f = [] {
    std::vector<moduleEntryT> table(MODULE_COUNT);
    table[MODULE_ID_SYSTEM].configWriter = writer_f;
    return table;
}();
const shellConfigWriteOpsT writeOps_f{writerTable_f.data(), yield_f};
std::vector<std::string> applied_f;
bool nameNone_f(char *buffer, uint32_t size)
{
    std::strncpy(buffer, "", size);
    return true;
}
bool apply_f(const char *name)
{
    applied_f.emplace_back(name);
    return true;
}
const shellConfigBootOpsT bootOps_f{nameNone_f, nameNone_f, fileExists, apply_f};

const char *const FILES[] = {"flash:/boot.cfg", "flash:/keep.rel", "flash:/gone.txt",
                             "flash:/w.cfg", "flash:/w.cfg$$$", "flash:/w.txt"};

class sysinfoFileTest : public fileUnitTest {
protected:
    void SetUp() override
    {
        fileUnitTest::SetUp();
        snmpMibInit();
        sysinfoMibRegister();
        fileProtectedOpsSet(&protectedOps_f);
        shellConfigWriteOpsSet(&writeOps_f);
        shellConfigBootOpsSet(&bootOps_f);
        applied_f.clear();
    }
    void TearDown() override
    {
        fileProtectedOpsSet(nullptr);
        shellConfigWriteOpsSet(nullptr);
        shellConfigBootOpsSet(nullptr);
        for (const char *name : FILES)
            FileIfaceDelete(name, nullptr);
        cmdDriverDiscard();
    }

    // The file table's names in index order.
    static std::vector<std::string> Names(const oidT &software)
    {
        std::vector<std::string> names;
        for (uint32_t n = 1;; ++n) {
            const std::string name = getText(join(software, {56, 1, 1, 2, n}));
            if (name == "<none>")
                return names;
            names.push_back(name);
        }
    }
    static uint32_t IndexOf(const std::vector<std::string> &names, const std::string &name)
    {
        const auto found = std::find(names.begin(), names.end(), name);
        return found == names.end() ? 0 : static_cast<uint32_t>(found - names.begin()) + 1;
    }
};

// Writing absent into the status column deletes a file, but never the
// preferred release or the boot configuration; the same index then names
// the next file.
TEST_F(sysinfoFileTest, StatusColumnDeletesAllButTheProtectedFiles)
{
    for (const char *name : {"flash:/boot.cfg", "flash:/keep.rel", "flash:/gone.txt"})
        Make(name, "x");
    const std::vector<std::string> names = Names(E1_SOFTWARE);
    EXPECT_EQ(Names(E2_SOFTWARE), names) << "the same table under each enterprise";
    const uint32_t gone = IndexOf(names, "gone.txt");
    ASSERT_NE(gone, 0u);
    ASSERT_NE(IndexOf(names, "boot.cfg"), 0u);
    ASSERT_NE(IndexOf(names, "keep.rel"), 0u);

    const oidT status = join(E1_SOFTWARE, {56, 1, 1, 5});
    EXPECT_EQ(setRun(join(status, {IndexOf(names, "boot.cfg")}), integerOf(2)),
              SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(join(status, {IndexOf(names, "keep.rel")}), integerOf(2)),
              SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(join(status, {gone}), integerOf(3)), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(join(status, {gone}), integerOf(1)), SNMP_ERR_NONE);
    EXPECT_TRUE(fileExists("flash:/boot.cfg"));
    EXPECT_TRUE(fileExists("flash:/keep.rel"));
    EXPECT_TRUE(fileExists("flash:/gone.txt"));

    EXPECT_EQ(setRun(join(status, {gone}), integerOf(2)), SNMP_ERR_NONE);
    EXPECT_FALSE(fileExists("flash:/gone.txt"));
    const std::vector<std::string> after = Names(E1_SOFTWARE);
    EXPECT_EQ(after.size(), names.size() - 1);
    if (gone <= after.size()) {
        EXPECT_EQ(after[gone - 1], names[gone]) << "the same index names the next file";
    }

    snmpVarBindT binding = bindingOf(join(E1_SOFTWARE, {56, 2, 0}));
    ASSERT_EQ(snmpMibObjectAccess(&binding, SNMP_PDU_GET, SNMP_VERSION_2C), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.u.integer, static_cast<int32_t>(after.size()));
}

// The written configuration goes only into a cfg or scp file, whole.
TEST_F(sysinfoFileTest, ConfigurationWriteTakesOnlyScriptNames)
{
    const oidT write = join(E1_SOFTWARE, {49, 5, 0});
    EXPECT_EQ(setRun(write, textOf("flash:w.txt")), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(write, textOf("")), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(write, textOf("flash:*.cfg")), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(write, textOf(std::string(261, 'a'))), SNMP_ERR_WRONG_LENGTH);
    EXPECT_EQ(setRun(write, integerOf(1)), SNMP_ERR_WRONG_TYPE);
    EXPECT_FALSE(fileExists("flash:/w.txt"));

    Make("flash:/w.cfg", "older\r\n");
    EXPECT_EQ(setRun(write, textOf("flash:w.cfg")), SNMP_ERR_NONE);
    EXPECT_EQ(Content("flash:/w.cfg"), "set system name=unit\r\n");
    EXPECT_FALSE(fileExists("flash:/w.cfg$$$"));

    // The boot configuration: an existing script, or none.
    const oidT boot = join(E1_SOFTWARE, {49, 3, 0});
    EXPECT_EQ(setRun(boot, textOf("flash:missing.cfg")), SNMP_ERR_WRONG_VALUE);
    EXPECT_EQ(setRun(boot, textOf("flash:w.cfg")), SNMP_ERR_NONE);
    EXPECT_EQ(setRun(boot, textOf("")), SNMP_ERR_NONE);
    EXPECT_EQ(applied_f, (std::vector<std::string>{"flash:w.cfg", ""}));
}

}  // namespace
