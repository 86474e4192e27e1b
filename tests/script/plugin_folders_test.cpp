// Plugin folders on real files: what ReadPlugins lists and why, the names
// plugins give to folders and commands, making a plugin, and the settings
// that name plugins.
#include "script/plugin_folders.h"
#include "script/plugin_settings.h"
#include "tests/support/support.h"
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using qv::script::PluginInfo;
using qv::test::TempFolder;
using qv::test::WriteWholeFile;

namespace {

// Writes the files by hand, without CreatePlugin, so a test can make plugins that are broken on
// purpose. An empty json still writes plugin.json, as a file of no bytes; an empty main writes no
// main file at all. mainName isn't put into json: a test that wants another main file must give
// its name in both places, as "caps" does below.
void MakePlugin(const TempFolder& root, const std::string& id, const std::string& json, const std::string& main = "",
                const std::string& mainName = "main.luau")
{
    WriteWholeFile(root / qv::test::Utf8Path(id) / "plugin.json", json);
    if (!main.empty())
        WriteWholeFile(root / qv::test::Utf8Path(id) / qv::test::Utf8Path(mainName), main);
}

// Null when no plugin has that id, so a caller asserts before using the result. The pointer points
// into the list it was given: keep that list in a variable, unchanged, for as long as the pointer
// is used.
const PluginInfo* Find(const std::vector<PluginInfo>& list, const std::string& id)
{
    for (const PluginInfo& p : list)
        if (p.id == id)
            return &p;
    return nullptr;
}

} // namespace

TEST(PluginFolders, StrayFilesAndFoldersWithoutPluginJsonListNothing)
{
    TempFolder root;
    // Three near misses: a file straight in the root, a folder with nothing in it, and a folder
    // that has main.luau but no plugin.json.
    WriteWholeFile(root / "notes.txt", "not a plugin");
    fs::create_directories(root / "empty");
    WriteWholeFile(root / "half" / "main.luau", "print(1)");
    EXPECT_TRUE(qv::script::ReadPlugins(root.Path()).empty());
    // A root that doesn't exist gives an empty list too, not an exception.
    EXPECT_TRUE(qv::script::ReadPlugins(root / "missing").empty());
}

TEST(PluginFolders, EachPluginJsonIsReadWithItsDefaultsAndProblems)
{
    TempFolder root;
    // Valid JSON, but an array: it gets its own message, while the empty file on the next line
    // fails in the parser. Both are still listed, under their folder's name.
    MakePlugin(root, "array", "[]", "x = 1");
    MakePlugin(root, "blank", "", "x = 1");
    // Keys match whatever their capitals, and values that aren't text become text: the number 2 is
    // read as "2" and true as "true".
    MakePlugin(root, "caps", R"({"NAME": "Capitals", "Main": "start.luau", "Version": 2, "AUTHOR": true})", "x = 1",
               "start.luau");
    // An empty name falls back to the folder's name and an empty main to main.luau. The object
    // given as description is kept as JSON text without its spaces.
    MakePlugin(root, "unnamed", R"({"name": "", "description": {"a": 1}, "main": ""})", "x = 1");
    MakePlugin(root, "up", R"({"main": "../other/main.luau"})", "x = 1");
    MakePlugin(root, "sub", R"({"main": "sub/main.luau"})", "x = 1");
    // In the raw string JSON sees an escaped backslash, so main is sub\main.luau with one
    // backslash, refused just as the slash is.
    MakePlugin(root, "back", R"({"main": "sub\\main.luau"})", "x = 1");
    // Two dots in a row are refused even inside a plain file name. The file a..b.luau was never
    // written, yet the problem expected is the one about the folder, so the name is checked before
    // the file is looked for.
    MakePlugin(root, "dots", R"({"main": "a..b.luau"})", "x = 1");
    // A single dot gets past the check on the name and fails only when the file is read, hence ".
    // isn't there."
    MakePlugin(root, "dot", R"({"main": "."})");
    MakePlugin(root, "nomain", "{}");
    // The saved settings put "," between plugins and "|" between a plugin and its hash, so an id
    // holding either couldn't be read back from them.
    MakePlugin(root, "a,b", "{}", "x = 1");
    std::vector<PluginInfo> list = qv::script::ReadPlugins(root.Path());
    // One entry for each folder made above, broken ones included: a problem is reported in the
    // entry and doesn't drop the plugin from the list.
    ASSERT_EQ(list.size(), 11u);

    const std::string outside = "\"main\" must be a file in the plugin's own folder.";
    struct Case {
        const char* id;
        const char* name;
        const char* problem; // "" for none; a prefix for the parser's own words
    } cases[] = {
        {"array", "array", "plugin.json couldn't be read: it isn't a JSON object."},
        {"blank", "blank", "plugin.json couldn't be read: "},
        {"caps", "Capitals", ""},
        {"unnamed", "unnamed", ""},
        {"up", "up", outside.c_str()},
        {"sub", "sub", outside.c_str()},
        {"back", "back", outside.c_str()},
        {"dots", "dots", outside.c_str()},
        {"dot", "dot", ". isn't there."},
        {"nomain", "nomain", "main.luau isn't there."},
        {"a,b", "a,b", "Its folder's name can't hold \",\" or \"|\": rename the folder."},
    };
    for (const Case& c : cases) {
        const PluginInfo* p = Find(list, c.id);
        ASSERT_TRUE(p) << c.id;
        EXPECT_EQ(p->name, c.name) << c.id;
        // The parser's own words aren't pinned down here. The problem must start with the prefix,
        // have at least two more characters, so that a lone full stop isn't enough, and end as a
        // sentence.
        if (std::string(c.id) == "blank") {
            EXPECT_EQ(p->problem.rfind(c.problem, 0), 0u) << p->problem;
            EXPECT_GT(p->problem.size(), std::string(c.problem).size() + 1);
            EXPECT_EQ(p->problem.back(), '.');
        } else {
            EXPECT_EQ(p->problem, c.problem) << c.id;
        }
    }
    // Find can't give null here: the loop above has already asserted that every id in the table is
    // in the list.
    const PluginInfo& caps = *Find(list, "caps");
    EXPECT_EQ(caps.main, "start.luau");
    EXPECT_EQ(caps.version, "2");
    EXPECT_EQ(caps.author, "true");
    EXPECT_EQ(caps.source, "x = 1");
    EXPECT_EQ(caps.folder, qv::script::PathToUtf8(root / "caps"));
    const PluginInfo& unnamed = *Find(list, "unnamed");
    EXPECT_EQ(unnamed.main, "main.luau");
    EXPECT_EQ(unnamed.description, "{\"a\":1}");
}

TEST(PluginFolders, ListIsSortedByNameWithCapitalsAsSmallLetters)
{
    TempFolder root;
    // The folders' own order (one, three, two) would give beta, alpha2, Alpha, so the order
    // expected below can only come from the names.
    MakePlugin(root, "one", R"({"name": "beta"})", "x = 1");
    MakePlugin(root, "two", R"({"name": "Alpha"})", "x = 1");
    MakePlugin(root, "three", R"({"name": "alpha2"})", "x = 1");
    std::vector<PluginInfo> list = qv::script::ReadPlugins(root.Path());
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "Alpha");
    EXPECT_EQ(list[1].name, "alpha2");
    EXPECT_EQ(list[2].name, "beta");
}

TEST(PluginFolders, FolderNamesAndCommandSlugs)
{
    // Capitals become small, each run of other characters becomes one dash, and none is left at
    // either end: "  Notes: 2024 (part 2)!" gives notes-2024-part-2. Letters outside ASCII count
    // as other characters, so the accented capital before "lan" is dropped. When nothing is left
    // the name is "plugin".
    const std::pair<const char*, const char*> folders[] = {{"My plugin", "my-plugin"},
        {"Class progress", "class-progress"}, {"  Notes: 2024 (part 2)!", "notes-2024-part-2"}, {"!!!", "plugin"},
        {"\xC3\x89lan vital", "lan-vital"}, {"", "plugin"}};
    for (const auto& [name, folder] : folders)
        EXPECT_EQ(qv::script::PluginFolderName(name), folder) << name;
    // The same idea with underscores, and "item" when nothing is left. Underscores already there
    // are folded too, so "__a__b__" gives a_b. Different texts can end as one slug: "finish_long"
    // and "Finish Long!" do.
    const std::pair<const char*, const char*> slugs[] = {{"class-progress", "class_progress"},
        {"finish_long", "finish_long"}, {"Next unfinished section", "next_unfinished_section"}, {"42", "42"},
        {"?!", "item"}, {"Finish Long!", "finish_long"}, {"__a__b__", "a_b"}};
    for (const auto& [text, slug] : slugs)
        EXPECT_EQ(qv::script::CommandSlug(text), slug) << text;
}

TEST(PluginFolders, CreatePluginWritesFiveLinesAndRefusesWhatExists)
{
    TempFolder root;
    // Filled beforehand to show that a success leaves the caller's text alone.
    std::string error = "untouched";
    ASSERT_TRUE(qv::script::CreatePlugin(root.Path(), "my-plugin", "Ann \"Bo\" \\ 2", "Tab\there", "x = 1", error));
    EXPECT_EQ(error, "untouched");
    // The whole text is compared, so the order of the keys, the indent and the last line break all
    // count. Quotes, the backslash and the tab must come out escaped, or the file couldn't be read
    // back.
    EXPECT_EQ(qv::test::FileText(root / "my-plugin" / "plugin.json"),
              "{\n  \"name\": \"Ann \\\"Bo\\\" \\\\ 2\",\n  \"version\": \"1.0\",\n  \"author\": \"\",\n"
              "  \"description\": \"Tab\\there\",\n  \"main\": \"main.luau\"\n}\n");
    EXPECT_EQ(qv::test::FileText(root / "my-plugin" / "main.luau"), "x = 1");
    // The round trip: the reader must give back the very name and description that were passed in.
    std::vector<PluginInfo> list = qv::script::ReadPlugins(root.Path());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, "Ann \"Bo\" \\ 2");
    EXPECT_EQ(list[0].description, "Tab\there");

    // What is in the way is a plain file, not a plugin's folder: anything of that name stops the
    // making, and it keeps its contents.
    WriteWholeFile(root / "taken", "a file");
    EXPECT_FALSE(qv::script::CreatePlugin(root.Path(), "taken", "Taken", "", "x = 1", error));
    EXPECT_EQ(error, "There's already a plugin called taken.");
    EXPECT_EQ(qv::test::FileText(root / "taken"), "a file");
}

TEST(PluginSettings, ListsOfPluginsAndPanels)
{
    using qv::script::SplitList;
    // Empty pieces are dropped, so doubled or trailing separators in a saved setting do no harm.
    // In the next line "||||" is two separators with nothing between them.
    EXPECT_EQ(SplitList("my-plugin,,class-progress", ","), (std::vector<std::string>{"my-plugin", "class-progress"}));
    EXPECT_EQ(SplitList("a/x||||b/y||", "||"), (std::vector<std::string>{"a/x", "b/y"}));
    EXPECT_TRUE(SplitList("", ",").empty());
    EXPECT_EQ(qv::script::JoinList({}, ","), "");

    EXPECT_TRUE(qv::script::ListHas("my-plugin,,class-progress", "class-progress"));
    // Whole entries are compared: "my" isn't found in "my-plugin".
    EXPECT_FALSE(qv::script::ListHas("my-plugin", "my"));
    // With false the plugin is taken off the list, and the empty entry goes with it. With true
    // every old entry is removed before one is added at the end, so "a,b,a" becomes "b,a" with no
    // duplicate.
    EXPECT_EQ(qv::script::WithPluginOff("my-plugin,,class-progress", "my-plugin", false), "class-progress");
    EXPECT_EQ(qv::script::WithPluginOff("a,b,a", "a", true), "b,a");

    // The list grows to "a|11", then "a|11,ab|22". Setting a again removes its old entry and adds
    // the new one at the end: "ab|22,a|33". The ids a and ab show that one id starting with
    // another isn't mistaken for it.
    std::string trusted = qv::script::WithTrustedHash("", "a", "11");
    trusted = qv::script::WithTrustedHash(trusted, "ab", "22");
    trusted = qv::script::WithTrustedHash(trusted, "a", "33");
    EXPECT_EQ(trusted, "ab|22,a|33");
    EXPECT_EQ(qv::script::TrustedHash(trusted, "a"), "33");
    // An unknown plugin gives empty text. Below, setting an empty hash takes the plugin's entry
    // out.
    EXPECT_EQ(qv::script::TrustedHash(trusted, "b"), "");
    EXPECT_EQ(qv::script::WithTrustedHash(trusted, "ab", ""), "a|33");

    // Entries of plugins not held stay; held plugins' entries are what's shown now.
    EXPECT_EQ(qv::script::SavedPanels("gone/Notes||a/Old||a", {"a", "b"}, {"b/Notes"}), "gone/Notes||b/Notes");
    // The separator is put only between entries, so the first one gets none in front.
    EXPECT_EQ(qv::script::WithPanelEntry("", "a/x"), "a/x");
    EXPECT_EQ(qv::script::WithPanelEntry("a/x", "b/y"), "a/x||b/y");
}

TEST(PluginSettings, FilesHashFollowsBothFiles)
{
    TempFolder root;
    MakePlugin(root, "p", "{}", "x = 1");
    // A copy that holds the texts as they were read; the checks below depend on it staying as it
    // is while the files change.
    PluginInfo p = qv::script::ReadPlugins(root.Path()).at(0);
    std::string first = qv::script::PluginFilesHash(p);
    EXPECT_EQ(first.size(), 64u);
    // The texts read are hashed, not the files as they are by then: a file
    // changed after reading doesn't change what was loaded.
    WriteWholeFile(root / "p" / "main.luau", "x = 2");
    EXPECT_EQ(qv::script::PluginFilesHash(p), first);
    std::string second = qv::script::PluginFilesHash(qv::script::ReadPlugins(root.Path()).at(0));
    EXPECT_NE(first, second);
    // The same JSON to a parser, but with one more space: the hash follows the text, not its
    // meaning.
    WriteWholeFile(root / "p" / "plugin.json", "{ }");
    EXPECT_NE(qv::script::PluginFilesHash(qv::script::ReadPlugins(root.Path()).at(0)), second);
}
