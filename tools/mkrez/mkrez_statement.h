// What the statement compilers of the page source share: the statement
// being compiled and the helpers that write its operands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mkrez_int.h"

struct rezStatementT {
    rezSourceT *source;
    const rezPageT *page;
    const std::string &where;
    const std::vector<std::string> &words;
    const std::string &rest;  // the line after the statement's name
    std::vector<uint8_t> *block;
    std::vector<uint8_t> *stored;
};

void MkrezPut16(std::vector<uint8_t> *bytes, uint32_t value);
void MkrezPut32(std::vector<uint8_t> *bytes, uint32_t value);
// False with "the statement is FORM" when the line has another number of
// words.
bool MkrezWordCount(const rezStatementT &s, size_t count, const char *form);
// The text with every {REF} replaced by "%s" and the references resolved
// in their order onto inserts.
bool MkrezInsertsSubstitute(const rezStatementT &s, const std::string &text, std::string *out,
                            std::vector<rezInsertT> *inserts);

// Compiles a statement that only page actions run, or MAKE_COMMAND (which
// pages run too). *known is false when the verb is none of them.
bool MkrezActionStatementCompile(const rezStatementT &s, bool *known);
// The verb names a statement that only page actions run.
bool MkrezActionOnly(const std::string &verb);
