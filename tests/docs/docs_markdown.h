// Reading the project's Markdown pages for the docs tests: a page's text,
// the command blocks of one of its sections, its links and the anchors its
// headings give.
#pragma once

#include <string>
#include <vector>

// The whole file; empty when it cannot be read.
std::string DocsFileRead(const std::string &path);

// The fenced code blocks between the heading `heading` ("## First steps")
// and the next heading of the same or a higher level, each block's lines.
std::vector<std::vector<std::string>> DocsSectionBlocks(const std::string &page, const std::string &heading);

// The text of a section with its code blocks left out and its line breaks
// and runs of blanks made single blanks, for finding a sentence in it.
std::string DocsSectionProse(const std::string &page, const std::string &heading);

// The targets of the page's links and images, `[text](target)`, outside
// code blocks and code spans.
std::vector<std::string> DocsLinks(const std::string &page);

// The anchors the page's headings give, as the Markdown viewer makes them:
// lower case, punctuation dropped, blanks become hyphens, a repeated one
// numbered "-1", "-2".
std::vector<std::string> DocsAnchors(const std::string &page);
