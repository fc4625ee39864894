// The RSVP command tests' additions to the RSVP fixture: a line run on the
// console with the message texts it printed, and bodies of objects built
// by the test message builder.
#pragma once

#include <string>

#include "rsvp_fixture.h"
#include "shell_cmd_debug.h"

class rsvpCmdTest : public rsvpTest {
protected:
    void SetUp() override
    {
        rsvpTest::SetUp();
        // SHOW DEBUG hands the thread back between its sections.
        shellDebugYieldSet([]() -> BOOL { return TRUE; });
    }
    void TearDown() override
    {
        shellDebugYieldSet(nullptr);
        rsvpTest::TearDown();
    }

    // True when the output holds the text.
    static bool Has(const std::string &output, const std::string &text)
    {
        return output.find(text) != std::string::npos;
    }
    static constexpr char DONE[] = "Operation successful";

    // The body of the single object of a message built with the builder:
    // what follows the common header and the object's header.
    static rsvpBytesT Body(const rsvpTestMsg &message)
    {
        const rsvpBytesT bytes = message.Bytes();
        return rsvpBytesT(bytes.begin() + RSVP_HEADER_SIZE + RSVP_OBJ_HEADER_SIZE, bytes.end());
    }
};
