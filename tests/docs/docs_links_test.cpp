// The README and the pages of docs/: every relative link and image leads to
// a file that exists (and to a heading of it, when it names one), every
// page is reachable from the README's table, and each page opens with its
// title and a paragraph saying what it is for. The README stays a front
// page of at most 12 KB.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "docs_markdown.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t README_LIMIT = 12 * 1024;

std::vector<fs::path> pages()
{
    std::vector<fs::path> all = {fs::path(SOURCE_DIR) / "README.md"};
    for (const fs::directory_entry &entry : fs::directory_iterator(fs::path(SOURCE_DIR) / "docs"))
        if (entry.path().extension() == ".md")
            all.push_back(entry.path());
    std::sort(all.begin() + 1, all.end());
    return all;
}

bool external(const std::string &target) { return target.find("://") != std::string::npos || target.rfind("mailto:", 0) == 0; }

// Why the link from `page` to `target` leads nowhere; empty when it leads
// to a file (and heading) that exists.
std::string broken(const fs::path &page, const std::string &target)
{
    const size_t hash = target.find('#');
    const std::string file = target.substr(0, hash);
    const fs::path path = file.empty() ? page : page.parent_path() / file;
    if (!fs::exists(path))
        return "no file " + path.string();
    if (hash == std::string::npos)
        return "";
    const std::string anchor = target.substr(hash + 1);
    const std::vector<std::string> anchors = DocsAnchors(DocsFileRead(path.string()));
    return std::find(anchors.begin(), anchors.end(), anchor) == anchors.end()
               ? "no heading #" + anchor + " in " + path.string()
               : "";
}

TEST(DocsLinksTest, EveryRelativeLinkLeadsToAnExistingFileAndHeading)
{
    size_t checked = 0;
    for (const fs::path &page : pages()) {
        for (const std::string &target : DocsLinks(DocsFileRead(page.string()))) {
            if (external(target))
                continue;
            ++checked;
            EXPECT_EQ(broken(page, target), "") << page.filename() << " links to " << target;
        }
    }
    EXPECT_GT(checked, 0u);
}

TEST(DocsLinksTest, ABrokenLinkOrHeadingIsFound)
{
    const fs::path readme = fs::path(SOURCE_DIR) / "README.md";
    EXPECT_NE(broken(readme, "docs/no-such-page.md"), "");
    EXPECT_NE(broken(readme, "docs/running.md#no-such-heading"), "");
    EXPECT_EQ(broken(readme, "docs/running.md#the-launchers-options"), "");
    EXPECT_EQ(DocsLinks("see [a](a.md), `[b](b.md)` and\n```\n[c](c.md)\n```\n![d](img/d.svg)\n"),
              (std::vector<std::string>{"a.md", "img/d.svg"}));
    EXPECT_EQ(DocsAnchors("# The board's `board.json`\n## Two\n## Two\n"),
              (std::vector<std::string>{"the-boards-boardjson", "two", "two-1"}));
}

TEST(DocsLinksTest, EachPageIsInTheReadmeAndOpensWithItsTitleAndPurpose)
{
    const fs::path readme = fs::path(SOURCE_DIR) / "README.md";
    const std::string front = DocsFileRead(readme.string());
    EXPECT_LE(front.size(), README_LIMIT) << "README.md is a front page: move details to docs/";
    const std::vector<std::string> linked = DocsLinks(front);
    for (const fs::path &page : pages()) {
        const std::string text = DocsFileRead(page.string());
        EXPECT_EQ(text.rfind("# ", 0), 0u) << page.filename() << " has no title";
        const size_t at = text.find_first_not_of('\n', text.find('\n'));
        const std::string first = at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
        const bool prose = !first.empty() && first[0] != '#' && first[0] != '|' && first.rfind("```", 0) != 0 &&
                           first.rfind("- ", 0) != 0;
        EXPECT_TRUE(prose) << page.filename() << " has no first paragraph under its title";
        if (page == readme)
            continue;
        const std::string target = "docs/" + page.filename().string();
        EXPECT_NE(std::find(linked.begin(), linked.end(), target), linked.end())
            << target << " is not linked from README.md";
    }
}

}  // namespace
