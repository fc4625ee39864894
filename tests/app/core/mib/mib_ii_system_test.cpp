// The system group and the host-resources scalars served beside it:
// instance 0 only, the writable texts and their checks, the system
// description's format and the date and initial-load answers.
#include "mib_ii_test.h"

#include "mib_ii_int.h"
#include "shell_cmd_package.h"
#include "shim_board_info.h"
#include "sys.h"
#include "utldate.h"
#include "utlsprint.h"

namespace {

const mibOidT SYSTEM = {1, 3, 6, 1, 2, 1, 1};
const mibOidT SYS_DESCR = mibJoin(SYSTEM, {1});
const mibOidT SYS_OBJECT_ID = mibJoin(SYSTEM, {2});
const mibOidT SYS_NAME = mibJoin(SYSTEM, {5});
const mibOidT SYS_SERVICES = mibJoin(SYSTEM, {7});
const mibOidT HR_SYSTEM_DATE = {1, 3, 6, 1, 2, 1, 25, 1, 2, 0};
const mibOidT HR_INITIAL_LOAD = {1, 3, 6, 1, 2, 1, 25, 1, 4, 0};

class mibSystemTest : public mibIiTest {
protected:
    void SetUp() override
    {
        mibIiTest::SetUp();
        sysGroupInit();
    }
    void TearDown() override { sysGroupInit(); }
};

TEST_F(mibSystemTest, OnlyInstanceZeroExists)
{
    snmpVarBindT binding = mibBinding(mibJoin(SYS_NAME, {1}));
    EXPECT_EQ(mibHandlerCall(mibDescriptor(SYS_NAME, {mibSystemObjects_g}), &binding,
                             SNMP_PDU_GET, SNMP_MODE_EXACT),
              SNMP_HANDLER_BAD_INDEX);
    EXPECT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_NO_SUCH_INSTANCE);

    binding = mibBinding(mibJoin(SYS_SERVICES, {0}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_INTEGER);
    EXPECT_EQ(binding.value.u.integer, 4);
}

TEST_F(mibSystemTest, GetnextWalksTheGroupInstanceByInstance)
{
    snmpVarBindT binding = mibBinding(SYSTEM);
    std::vector<mibOidT> names;
    for (int i = 0; i < 7; ++i) {
        ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
        names.push_back(mibName(binding));
    }
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_EQ(names[i], mibJoin(SYSTEM, {i + 1, 0}));
    // After sysServices.0 the walk goes on with ifNumber.0.
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GETNEXT), SNMP_ERR_NONE);
    EXPECT_EQ(mibName(binding), (mibOidT{1, 3, 6, 1, 2, 1, 2, 1, 0}));
}

TEST_F(mibSystemTest, SysNameWritesAreCheckedThenStored)
{
    struct caseT {
        const char *what;
        std::string text;  // the value's octets; an INTEGER when empty
        uint32_t status;
    };
    const std::string longest(255, 'b');
    const caseT cases[] = {
        {"256 octets", std::string(256, 'a'), SNMP_ERR_WRONG_LENGTH},
        {"CR then a letter", "a\rb", SNMP_ERR_WRONG_VALUE},
        {"not a string", "", SNMP_ERR_WRONG_TYPE},
        // The configuration writes the name between double quotes on one
        // line: a line break would start another command at boot, a quote
        // would end the value.
        {"CR LF and a command", "x\"\r\nadd user=evil password=Evil12345 privilege=manager\r\n#",
         SNMP_ERR_WRONG_VALUE},
        {"CR LF", "a\r\nb", SNMP_ERR_WRONG_VALUE},
        {"a tab", "a\tb", SNMP_ERR_WRONG_VALUE},
        {"a double quote", "ops \"desk\"", SNMP_ERR_WRONG_VALUE},
        {"blanks and punctuation", "ops desk, room 4 = 'east'?", SNMP_ERR_NONE},
        {"255 octets", longest, SNMP_ERR_NONE},
    };
    for (const caseT &c : cases) {
        SCOPED_TRACE(c.what);
        sysGroupTextSet(&sysGroup_g.sysName, "old", 3);
        snmpVarBindT binding = mibBinding(mibJoin(SYS_NAME, {0}));
        const snmpValueT value = c.text.empty() ? mibIntegerValue(5) : mibOctetsValue(c.text);
        EXPECT_EQ(mibSet(&binding, value), c.status);
        if (c.status != SNMP_ERR_NONE) {
            EXPECT_STREQ(sysGroup_g.sysName.text, "old");
        }
    }
    EXPECT_EQ(sysGroup_g.sysName.length, 255u);
    EXPECT_EQ(std::string(sysGroup_g.sysName.text), longest);

    // The stored name is the one the system prints and the MIB answers.
    const std::string name = "core.lab";
    snmpVarBindT binding = mibBinding(mibJoin(SYS_NAME, {0}));
    ASSERT_EQ(mibSet(&binding, mibOctetsValue(name)), SNMP_ERR_NONE);
    char printed[64] = {};
    utlSprint(printed, "%n", 0);
    EXPECT_STREQ(printed, "core");
    binding = mibBinding(mibJoin(SYS_NAME, {0}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), name);
}

TEST_F(mibSystemTest, ReadOnlyObjectsRefuseWrites)
{
    snmpVarBindT binding = mibBinding(mibJoin(SYS_DESCR, {0}));
    EXPECT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NOT_WRITABLE);
    // A set function reached with another object is a general error.
    const snmpMibObjectT *name = mibDescriptor(SYS_NAME, {mibSystemObjects_g});
    snmpMibObjectT descr = *mibDescriptor(SYS_DESCR, {mibSystemObjects_g});
    descr.type = SNMP_TYPE_OCTET_STRING;
    const snmpValueT value = mibOctetsValue("x");
    EXPECT_EQ(name->setFunction(&descr, &binding, &value, SNMP_SET_CHECK), SNMP_ERR_GEN);
}

TEST_F(mibSystemTest, InitClearsTheTextsAndAnswersTheDescription)
{
    sysGroupTextSet(&sysGroup_g.sysContact, "ops", 3);
    sysGroupInit();
    EXPECT_EQ(sysGroup_g.sysContact.length, 0u);
    EXPECT_EQ(sysGroup_g.sysServices, 4u);

    snmpVarBindT binding = mibBinding(mibJoin(SYS_DESCR, {0}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(mibOctets(binding.value), std::string(sysGroup_g.sysDescr.text));
    EXPECT_EQ(sysGroup_g.sysDescr.length, std::strlen(sysGroup_g.sysDescr.text));
}

TEST_F(mibSystemTest, IdentityNamesTheProductAndTheReleaseByItsType)
{
    pkgInfoT package{};
    package.major = 2;
    package.minor = 1;
    package.patch = 7;
    package.created = {0, 12, 0, 0, 3, 14, 26, 0, UTL_DATE_TIME_KIND_DATE_TIME};
    char date[32] = {};
    utlSprint(date, "%D", &package.created);
    struct caseT {
        uint32_t type;
        uint32_t build;
        std::string version;
    };
    const caseT cases[] = {
        {0, 5, "2.1.7-A5"}, {1, 5, "2.1.7-B5"}, {2, 5, "2.1.7-05"}, {2, 123, "2.1.7-123"},
    };
    for (const caseT &c : cases) {
        package.releaseType = c.type;
        package.build = c.build;
        sysGroupIdentitySet(BOARD_TYPE_BASE_24, &package);
        EXPECT_EQ(std::string(sysGroup_g.sysDescr.text, sysGroup_g.sysDescr.length),
                  "Quillon QL-24, version " + c.version + ", built " + date);
    }
    snmpVarBindT binding = mibBinding(mibJoin(SYS_OBJECT_ID, {0}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), (mibOidT{1, 3, 6, 1, 4, 1, 32473, 1, 24, 1}));

    // A board type of no product: 0.0.
    sysGroupIdentitySet(7, &package);
    binding = mibBinding(mibJoin(SYS_OBJECT_ID, {0}));
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(mibOidValue(binding.value), (mibOidT{0, 0}));
}

TEST_F(mibSystemTest, HrSystemDateWidensTwoDigitYears)
{
    struct caseT {
        uint8_t year;
        uint32_t full;
    };
    for (const caseT c : {caseT{99, 1999}, caseT{80, 1980}, caseT{79, 2079}, caseT{5, 2005}}) {
        const utlDateTimeT now = {0, 23, 59, 58, 12, 31, c.year, 0, UTL_DATE_TIME_KIND_DATE_TIME};
        rtcFixtureSet(&now, 0);
        snmpVarBindT binding = mibBinding(HR_SYSTEM_DATE);
        ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
        const std::string octets = mibOctets(binding.value);
        const std::string expected = {static_cast<char>(c.full >> 8),
                                      static_cast<char>(c.full & 0xff), 12, 31, 23, 59, 58, 0};
        EXPECT_EQ(octets, expected) << c.full;
    }
    rtcFixtureSet(nullptr, 0);
}

TEST_F(mibSystemTest, InitialLoadIsEmptyWithoutTheSoftwareManager)
{
    snmpVarBindT binding = mibBinding(HR_INITIAL_LOAD);
    ASSERT_EQ(mibAccess(&binding, SNMP_PDU_GET), SNMP_ERR_NONE);
    EXPECT_EQ(binding.value.type, SNMP_TYPE_OCTET_STRING);
    EXPECT_EQ(binding.value.u.string.length, 0u);
    EXPECT_EQ(mibAccess(&binding, SNMP_PDU_SET), SNMP_ERR_NOT_WRITABLE);
}

}  // namespace
