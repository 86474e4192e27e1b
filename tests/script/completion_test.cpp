// What completion offers for the text before the cursor, and what hover help
// says, over a small registry of real commands.
#include "script/checker.h"
#include "script/completion.h"
#include "script/engine.h"
#include <gtest/gtest.h>

#include <algorithm>

using qv::script::Completions;
using qv::script::ScriptKnowledge;
using Names = std::vector<std::string>;

namespace {

// Shared handler that succeeds without doing anything, so the results below depend only on the
// commands' names, titles and parameters.
qv::cmd::Result Ok(const qv::cmd::Args&) { return qv::cmd::Result::Ok(); }

struct Fixture {
    qv::cmd::Registry registry;
    ScriptKnowledge known;
    // "total" stands here twice, while the expected lists hold it once: the duplicate has to
    // disappear on the way through Completions.
    Names identifiers{"total", "Reading", "total"};
    Fixture()
    {
        using namespace qv::cmd;
        registry.Add(MakeCommand("pupil.next", "Next pupil", "Goes to the next pupil.", {}, Ok));
        Param level = ChoiceParam("level", "The assessment.", {"below", "at"}, "at", false);
        Param words = IntParam("words", "Fewest words.", false, 0, 200);
        // With kNoMin and kNoMax the help gives no range: "count: How many." against "words:
        // Fewest words. 0 to 200."
        Param any = IntParam("count", "How many.", false, kNoMin, kNoMax);
        registry.Add(MakeCommand("pupil.select", "Select pupil", "Selects a pupil.",
            {IntParam("pupil", "The pupil's number.", true, 1, 40), TextParam("name", "Part of a name.", false, "")},
            Ok));
        registry.Add(MakeCommand("section.assess", "Set assessment", "Sets it.", {level, words, any}, Ok));
        registry.Add(MakeCommand("undo", "Undo", "Takes back the last change.", {}, Ok));
        // known points at this object's registry, and the identifiers callback below captures
        // this, so a Fixture has to stay where it was built; a copy would still read the first
        // one.
        known.registry = &registry;
        known.helpers = {"class_info", "get_pupil"};
        // Pairs of signature and text. Hover finds the entry by the name before the parenthesis:
        // "report.get_pupil" gives the whole "report.get_pupil(n) -> { name }" as heading.
        known.helperHelp = {{"report.class_info() -> { class, pupils }", "What is open."},
            {"report.get_pupil(n) -> { name }", "One pupil."}};
        known.globals = [] { return Names{"Rect", "print", "string"}; };
        // A table it doesn't know gives an empty list, so "nothing." offers nothing instead of
        // falling back to the general list.
        known.members = [](const std::string& table) {
            return table == "string" ? Names{"find", "format"} : Names{};
        };
        known.identifiers = [this](const std::string&, const std::function<void(const std::string&)>& add) {
            for (const std::string& id : identifiers)
                add(id);
        };
    }
    // before chooses which candidates apply and search filters them, so search has to be the
    // unfinished word that before ends with, as "ne" for "report.pupil.ne".
    Names Complete(const std::string& before, const std::string& search)
    {
        Completions found(search);
        qv::script::Complete(before, known, found);
        // found is given up to Sorted here, so the list can be taken once.
        return std::move(found).Sorted();
    }
};

// Sorts in byte order, as Sorted does, but keeps duplicates: the two lists mustn't share a name,
// or the expected list would hold it twice. With an empty second list it only sorts.
Names Joined(Names a, const Names& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    return a;
}

} // namespace

TEST(ScriptCompletion, EachRuleInItsOrder)
{
    Fixture f;
    const Names keywords{"and", "break", "continue", "do", "else", "elseif", "end", "false", "for", "function", "if",
        "in", "local", "nil", "not", "or", "repeat", "return", "then", "true", "until", "while"};
    // Keywords, the script's identifiers and the globals together. "report" isn't among them,
    // which is why "Re" below gives Reading, Rect, repeat and return but not report.
    const Names general = Joined(keywords, {"Reading", "Rect", "print", "string", "total"});
    const Names events = Joined(qv::script::EventNames(), {});
    // The first part of a command's name is offered once after "report.", though pupil.next and
    // pupil.select share it. An open brace after a known command adds its parameters to the
    // general list; the closing brace, or an unknown command, leaves the general list alone.
    struct Case {
        const char* before;
        const char* search;
        // Compared element by element, so it must be written in byte order, capitals first.
        Names want;
    } cases[] = {
        {"x = report.", "",
            Joined({"pupil", "section", "undo", "class_info", "get_pupil"}, qv::script::ApiFunctions())},
        {"report.pupil.", "", {"next", "select"}},
        {"report.pupil.ne", "ne", {}}, // letters after the second dot name no group
        {"ui.", "", {"button", "checkbox", "choice", "heading", "input", "same_line", "separator", "slider",
                        "slider_int", "text"}},
        {"report.on(\"", "", events},
        {"report.on('", "", events},
        {"report.on(\"p", "p", {"print"}}, // a letter typed: the general list
        {"string.", "", {"find", "format"}},
        {"nothing.", "", {}},
        {"local s = string.fo", "fo", {"for"}},
        {"Re", "Re", {"Reading", "Rect", "repeat", "return"}},
        {"", "", general},
        {"report.pupil.select{ ", "", Joined(general, {"name", "pupil"})},
        {"report.pupil.select { pu", "pu", {"pupil"}},
        {"report.pupil.select{ pupil = 1 } ", "", general},
        {"report.nothing{ ", "", general},
        {"plugin.", "", {}}, // not a plugin's file
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.Complete(c.before, c.search), c.want) << c.before;

    // Set only after the loop, because the table's last case expects "plugin." to offer nothing
    // while this is off.
    f.known.inPlugin = true;
    EXPECT_EQ(f.Complete("plugin.", ""), Joined(qv::script::PluginMembers(), {}));
}

TEST(ScriptCompletion, PrefixesMatchWithoutCaseAndEachCandidateComesOnce)
{
    // "r" is shorter than the search and "xre" has it in the wrong place, so both drop out;
    // "report" is added twice and comes once. "Return" leads since capitals sort before small
    // letters.
    Completions c("rE");
    for (const char* word : {"report", "Return", "re", "r", "read", "report", "xre"})
        c.Add(word);
    EXPECT_EQ(std::move(c).Sorted(), (Names{"Return", "re", "read", "report"}));
    // Thousands, with long shared prefixes, repeats and bytes past ASCII:
    // byte order and each once, as a plain sort and unique give them.
    Completions many("");
    Names want;
    // The number repeats after 1500 steps and the stem with it, since 1500 divides by 3. The
    // ending goes by 7 and may differ: 1 and 1501 both give "totalling1", but 0 gives "total0"
    // with the accented letter and 1500 gives it without.
    for (int i = 0; i < 3000; i++) {
        std::string word = std::string(i % 3 ? "totalling" : "total") + std::to_string(i % 1500) + (i % 7 ? "" : "\xC3\xA9");
        many.Add(word);
        want.push_back(word);
    }
    // "totallin" is a prefix of "totalling", so a shorter word has to sort before a longer one
    // that starts with it.
    for (const char* word : {"totallin", "totalling", "z", "\xC3\xA9", "Total", ""})
        many.Add(word), want.push_back(word);
    // std::string compares bytes as unsigned, so the accented letter comes after "z".
    std::sort(want.begin(), want.end());
    want.erase(std::unique(want.begin(), want.end()), want.end());
    EXPECT_EQ(std::move(many).Sorted(), want);
    // Dots belong to the word, so the whole path comes back; in the next check the space before b
    // ends it.
    EXPECT_EQ(qv::script::CompletionWord("x = report.pupil.ne"), "report.pupil.ne");
    EXPECT_EQ(qv::script::CompletionWord("f(a, b"), "b");
}

// The editor's identifiers come in byte order, each once, and are merged
// with the rest: the list is what adding them all one by one gives.
TEST(ScriptCompletion, CandidatesInOrderMergeWithTheRest)
{
    struct Case {
        const char* search;
        Names inOrder; // as given, out of order too
        Names rest;
    } cases[] = {
        {"", {"Total", "count", "total", "total2"}, {"and", "total", "Total", "zebra", "count"}},
        {"to", {"TOTAL", "Tone", "tot", "total", "tote"}, {"to", "tot", "tOt", "total"}},
        {"", {"b", "d", "c", "a", "d"}, {"c", "e"}}, // out of order: still once each and sorted
        {"x", {"a", "b"}, {"c"}},
        {"", {}, {"b", "a"}},
        {"", {"a", "Ã©tÃ©", "Ã©tude"}, {}},
    };
    for (const Case& c : cases) {
        // Both collectors get the same words in the same order; they differ only in how the
        // inOrder words go in, so Add serves as the reference for AddInOrder.
        Completions merged(c.search), plain(c.search);
        for (const std::string& w : c.rest)
            merged.Add(w), plain.Add(w);
        for (const std::string& w : c.inOrder)
            merged.AddInOrder(w), plain.Add(w);
        EXPECT_EQ(std::move(merged).Sorted(), std::move(plain).Sorted()) << c.search;
    }
}

TEST(ScriptHoverHelp, CommandsHelpersGroupsAndValuesOnlyWhenGiven)
{
    Fixture f;
    // Columns count from 0, and the word runs from the start of the dotted path to the end of the
    // part under the column: 12 is the "u" of pupil, so "next" is left off. On the "+" there is no
    // word.
    struct Case {
        const char* line;
        size_t column;
        const char* word;
    } words[] = {
        {"x = report.pupil.next{}", 12, "report.pupil"},
        {"x = report.pupil.next{}", 18, "report.pupil.next"},
        {"x = report.pupil.next{}", 4, "report"},
        {"  local total = 1", 10, "total"},
        {"a + b", 2, ""},
    };
    for (const Case& c : words)
        EXPECT_EQ(qv::script::HoverWord(c.line, c.column), c.word) << c.line << " at " << c.column;

    // An empty text means that the name has no value, as when no script is paused.
    auto none = [](const std::string&) { return std::string(); };
    qv::script::HoverHelp h = qv::script::HelpFor("report.section.assess", f.known, none);
    EXPECT_EQ(h.heading, "report.section.assess  -  Set assessment");
    EXPECT_EQ(h.body, "Sets it.\n\xE2\x80\xA2 level: The assessment. One of: below at Default at.\n"
                      "\xE2\x80\xA2 words: Fewest words. 0 to 200.\n\xE2\x80\xA2 count: How many.");
    h = qv::script::HelpFor("report.pupil.select", f.known, none);
    EXPECT_EQ(h.body, "Selects a pupil.\n\xE2\x80\xA2 pupil (required): The pupil's number. 1 to 40.\n"
                      "\xE2\x80\xA2 name: Part of a name.");
    h = qv::script::HelpFor("report.get_pupil", f.known, none);
    EXPECT_EQ(h.heading, "report.get_pupil(n) -> { name }");
    EXPECT_EQ(h.body, "One pupil.");
    // No command is called "pupil" itself, so the help lists what follows the prefix in the
    // commands' names.
    h = qv::script::HelpFor("report.pupil", f.known, none);
    EXPECT_EQ(h.heading, "report.pupil: a group of commands");
    EXPECT_EQ(h.body, "next, select");
    // An empty heading means no help. "report.undo.x" gets none although undo is a command,
    // because nothing is registered below it.
    EXPECT_TRUE(qv::script::HelpFor("report", f.known, none).heading.empty());
    EXPECT_TRUE(qv::script::HelpFor("total", f.known, none).heading.empty());
    EXPECT_TRUE(qv::script::HelpFor("report.undo.x", f.known, none).heading.empty());

    auto paused = [](const std::string& name) { return name == "total" ? std::string("12") : std::string(); };
    h = qv::script::HelpFor("total", f.known, paused);
    EXPECT_EQ(h.heading, "total = 12");
    EXPECT_TRUE(h.isValue);
    // The lookup has no value for "report", so being paused changes nothing for it.
    EXPECT_TRUE(qv::script::HelpFor("report", f.known, paused).heading.empty());
}
