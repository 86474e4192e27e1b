// Our Luau dialect against the language itself: every snippet of the corpus
// runs on the engine and must print what real Luau printed (scripts/luau-corpus
// regenerates the .out files from luau-web); a snippet that starts with
// "--! differs:" says what the dialect can't match, and only has to run.
// The syntax check compares what our parser accepts with Luau's own compiler
// and StyLua's parser (their verdicts in syntax/stylua.txt).
#include "script/engine.h"
#include "script/parser.h"
#include "tests/support/support.h"
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace fs = std::filesystem;
using qv::test::FileText;
using qv::test::FixturePath;

namespace {

std::vector<fs::path> Snippets(const fs::path& folder)
{
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".luau")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

std::string RunSnippet(const std::string& source)
{
    qv::script::Engine engine;
    std::string out;
    engine.output = [&](const std::string& line) { out += line + "\n"; };
    qv::script::RunResult r = engine.Run(source, "snippet", 20);
    if (!r.ok)
        out += "error: " + (r.line ? "snippet:" + std::to_string(r.line) + ": " : std::string()) + r.error + "\n";
    return out;
}

} // namespace

TEST(ScriptCorpus, EverySnippetPrintsWhatLuauPrints)
{
    std::vector<fs::path> files = Snippets(FixturePath("script/corpus"));
    ASSERT_GE(files.size(), 100u);
    int differs = 0;
    for (const fs::path& file : files) {
        std::string source = FileText(file);
        std::string expected = FileText(fs::path(file).replace_extension(".out"));
        std::string got = RunSnippet(source);
        if (source.rfind("--! differs:", 0) == 0) {
            ++differs;
            continue;
        }
        EXPECT_EQ(got, expected) << file.filename().string();
    }
    std::cout << files.size() - size_t(differs) << " snippets match Luau, " << differs << " are marked as differing\n";
}

TEST(ScriptCorpus, ParserAcceptsWhatLuauAccepts)
{
    std::istringstream verdicts(FileText(FixturePath("script/syntax/stylua.txt")));
    std::string stylua, luau, name;
    int count = 0;
    while (verdicts >> stylua >> luau >> name) {
        ++count;
        qv::script::AstArena arena;
        qv::script::ParseResult parsed = qv::script::Parse(FileText(FixturePath("script/" + name)), arena);
        std::string ours = parsed.root ? "accept" : "refuse";
        // Where StyLua and Luau disagree (StyLua takes any @attribute), Luau decides.
        EXPECT_EQ(ours, luau) << name << (parsed.errors.empty() ? "" : ": " + parsed.errors[0].message);
        if (stylua == luau) {
            EXPECT_EQ(ours, stylua) << name;
        }
    }
    EXPECT_GE(count, 140);
}
