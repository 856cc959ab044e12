// The manual page, as man shows it, and the README's table of options against the program's
// own help: every option, every key and mouse binding of the key table, the version, and the
// skinning's kernel sets.

#include "app/kroCommandLine.h"
#include "app/kroKeyTable.h"
#include "bones/kroSkinTable.h"
#include "demo/kroControl.h"
#include "tests/app/kroXTools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {
const std::string kPage = std::string(TARVIK_SOURCE_DIR) + "/app/tarvik.6";

// The page as text, in one long line a paragraph and every run of white space one space, so
// that what is looked for is found however the page wraps it.
std::string renderedPage() {
    // Lines long enough never to wrap; no hyphenation, no bold or underline.
    const std::string text = kroXTools::run(
        "", "groff -man -Tascii -rLL=1000n -rHY=0 -P-c -P-b -P-u -P-o '" + kPage + "'");
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

// Every option the help names, GLUT's included.
std::set<std::string> helpOptionNames() {
    const std::string usage = kroCommandLine::usage("tarvik");
    const std::string options = usage.substr(0, usage.find("\nKeys"));
    std::set<std::string> names;
    const std::regex option("(^|[ ,])(--?[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(options.begin(), options.end(), option);
         it != std::sregex_iterator(); ++it)
        names.insert((*it)[2]);
    return names;
}

TEST(kroManualPage, ListsEveryOptionOfTheHelp) {
    const std::string page = renderedPage();
    ASSERT_NE(page.find("NAME tarvik"), std::string::npos) << "groff could not render " << kPage;
    const size_t start = page.find(" OPTIONS ");
    ASSERT_NE(start, std::string::npos);
    const std::string section = page.substr(start, page.find(" KEYS ", start) - start);
    const std::set<std::string> names = helpOptionNames();
    EXPECT_GE(names.size(), 10u);
    for (const std::string& name : names)
        EXPECT_TRUE(std::regex_search(section, std::regex(" " + name + "([^a-z-]|$)")))
            << name << " is in --help but not among the options of app/tarvik.6";
}

// The OPTIONS section, as one line.
std::string optionsSection() {
    const std::string page = renderedPage();
    const size_t start = page.find(" OPTIONS ");
    return start == std::string::npos ? "" : page.substr(start, page.find(" KEYS ", start) - start);
}

TEST(kroManualPage, OptionsAreTheRowsOfTheCommandLineAndTheControlsWithTheirValuesAndRanges) {
    const std::string section = optionsSection();
    ASSERT_FALSE(section.empty());
    std::set<std::string> rows;
    const auto expectSpelling = [&section](const std::string& spelling) {
        EXPECT_TRUE(std::regex_search(section, std::regex(" " + spelling + "([^A-Za-z-]|$)")))
            << spelling << " is an option row but not so among the options of app/tarvik.6";
    };
    for (const kroOption& option : kroCommandLine::ownOptions()) {
        if (option.d_kind == kroOption::Kind::Controls)
            continue;
        rows.insert(option.d_name);
        if (option.d_alias != nullptr)
            rows.insert(option.d_alias);
        expectSpelling(std::string(option.d_name) +
                       (option.d_value != nullptr ? std::string(" ") + option.d_value : ""));
    }
    for (const kroControl& control : kroControls()) {
        const kroControlOption& option = control.d_option;
        if (option.d_name == nullptr)
            continue;
        rows.insert(option.d_name);
        expectSpelling(std::string(option.d_name) +
                       (option.d_value != nullptr ? std::string(" ") + option.d_value : ""));
        if (control.d_kind == kroControlKind::Number) {
            const std::string range =
                kroControlNumber(control.d_low) + " to " + kroControlNumber(control.d_high);
            EXPECT_TRUE(std::regex_search(section, std::regex(" " + range + "([^0-9]|$)")))
                << option.d_name << "'s range " << range << " is not in app/tarvik.6";
        }
    }
    // And the other way: every option the page explains is a row (GLUT's are the paragraph's
    // after them).
    const std::string own = section.substr(0, section.find("GLUT's own options"));
    const std::regex spelled(" (--?[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(own.begin(), own.end(), spelled);
         it != std::sregex_iterator(); ++it)
        EXPECT_EQ(rows.count((*it)[1]), 1u) << (*it)[1] << " is in app/tarvik.6 but no option row";
}

// In the help's order too, so that a reader can hold one beside the other.
TEST(kroManualPage, ListsEveryKeyAndMouseBindingAsTheHelpDoes) {
    const std::string page = renderedPage();
    size_t previous = 0;
    for (const kroInputHelp& row : kroInputHelpRows()) {
        const size_t at = page.find(" " + row.d_input + " " + row.d_help + " ");
        EXPECT_NE(at, std::string::npos) << "'" << row.d_input << "  " << row.d_help
                                         << "' is in the key table but not so in app/tarvik.6";
        if (at == std::string::npos)
            continue;
        EXPECT_GT(at, previous) << "'" << row.d_input << "' comes earlier in app/tarvik.6";
        previous = at;
    }
}

// TARVIK_SIMD's entry names the skinning's kernel sets, every one of them and no other, in the
// order of their table.
TEST(kroManualPage, NamesEveryKernelSetForTarvikSimd) {
    const std::string page = renderedPage();
    const std::string lead = " TARVIK_SIMD The skinning kernels: ";
    const size_t start = page.find(lead);
    ASSERT_NE(start, std::string::npos) << "no TARVIK_SIMD entry in app/tarvik.6";
    const size_t from = start + lead.size();
    const std::string list = page.substr(from, page.find('.', from) - from);
    std::vector<std::string> named;
    const std::regex word("[a-z0-9]+");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), word);
         it != std::sregex_iterator(); ++it) {
        if (it->str() != "or")
            named.push_back(it->str());
    }
    std::vector<std::string> sets;
    for (kroSkinTable::Simd simd : kroSkinTable::simds())
        sets.push_back(kroSkinTable::simdName(simd));
    EXPECT_EQ(named, sets) << "app/tarvik.6 lists: " << list;
}

TEST(kroManualPage, NamesTheProgramsVersion) {
    const std::string version = kroCommandLine::version();
    // "tarvik 1.2.3\n" without the line end.
    EXPECT_NE(renderedPage().find(version.substr(0, version.size() - 1)), std::string::npos)
        << version;
}
// The README's table of options, which a user reads before the manual page.
TEST(kroReadme, ListsEveryOptionOfTheHelp) {
    std::ifstream file(std::string(TARVIK_SOURCE_DIR) + "/README.md");
    const std::string readme((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
    const size_t start = readme.find("\n## Usage");
    ASSERT_NE(start, std::string::npos);
    const std::string section = readme.substr(start, readme.find("\n## ", start + 1) - start);
    for (const std::string& name : helpOptionNames())
        EXPECT_TRUE(std::regex_search(section, std::regex("`" + name + "[ `=]")))
            << name << " is in --help but not in the README's table of options";
}
} // namespace
