// What an AI sees of the demonstration class through the bridge: the
// "view_report" tool's pictures and refusals, pupils' names hidden in the
// pictures and texts and restored in what comes back, and the teacher's own
// class left as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/json.h"
#include "editor/styled_runs.h"
#include "output/bitmap_png.h"
#include "tests/commands/app/command_fixture.h"

namespace {

using qv::json::Value;

// Sends tool calls through the bridge's protocol to the app holding the demonstration class, then
// takes the answers apart. Call builds the request, TextOf, IsError and PictureOf read the result,
// and Page and PageCount go straight to RenderPageForAi, so that a tool's answer can be set beside
// the drawing itself. SetUp runs InitMcp before it sets the level on the protocol that Call uses.
// Pupils, pages and sections count from 0 in the app but from 1 in tool arguments and answers.
// Names start out hidden, and a test that needs real ones turns on mcp_show_names, which takes
// effect from the next call.
class ViewReport : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        app.InitMcp(); // AI access is off in the settings: no server starts
        // Enough for the tests that write sections and undo them; a test about another level sets
        // its own.
        app.mcp.protocol->level = qv::mcp::LevelEdit;
    }
    Value Call(const std::string& tool, const std::string& arguments = "{}")
    {
        // The arguments are pasted in as raw JSON, so they must be a whole object with its quotes
        // escaped by the caller.
        Value params;
        EXPECT_TRUE(qv::json::Parse("{\"name\":\"" + tool + "\",\"arguments\":" + arguments + "}", params)) << arguments;
        return app.mcp.protocol->CallTool(params);
    }
    static std::string TextOf(const Value& result) { return result.GetExact("content").items.at(0).GetExact("text").AsString(); }
    static bool IsError(const Value& result) { return result.GetExact("isError").AsString() == "true"; }
    // The picture of a result, decoded.
    static qv::render::Bitmap PictureOf(const Value& result)
    {
        qv::render::Bitmap bitmap;
        const std::vector<Value>& content = result.GetExact("content").items;
        // A drawn page comes back as two items, the description first and the picture second.
        // EXPECT doesn't stop the function, so the return below it is what keeps content[1] from
        // being read when a refusal has come back instead.
        EXPECT_EQ(content.size(), 2u);
        if (content.size() != 2)
            return bitmap;
        EXPECT_EQ(content[1].GetExact("type").AsString(), "image");
        EXPECT_EQ(content[1].GetExact("mimeType").AsString(), "image/png");
        std::string png;
        EXPECT_TRUE(qv::Base64Decode(content[1].GetExact("data").AsString(), png));
        EXPECT_TRUE(qv::render::DecodePng(png, bitmap));
        return bitmap;
    }
    // The pupil's page as RenderPageForAi draws it.
    qv::render::Bitmap Page(int pupil, int page = 0)
    {
        std::string png, text, error;
        // Pupil and page count from 0 here: Page(2, 1) is what the tool calls page 2 of pupil 3.
        // The names and photograph are drawn by the setting in force at this moment.
        EXPECT_TRUE(app.RenderPageForAi(pupil, page, 400, png, text, error)) << error;
        qv::render::Bitmap bitmap;
        EXPECT_TRUE(qv::render::DecodePng(png, bitmap));
        return bitmap;
    }
    // Asks for page -1, which is always refused, and reads the count out of the refusal: in "The
    // report has 4 pages: ..." atoi starts at the 4, after the 15 characters of the lead, and
    // stops at the space. It needs a signed-in app and an existing pupil, because other refusals
    // are worded differently.
    int PageCount(int pupil)
    {
        std::string png, text, error;
        app.RenderPageForAi(pupil, -1, 400, png, text, error);
        return std::atoi(error.c_str() + std::string("The report has ").size());
    }
    // Pure red pixels: the photograph the tests give a pupil.
    static int RedPixels(const qv::render::Bitmap& bitmap)
    {
        int n = 0;
        // Three bytes make a pixel. The margins of 15 let through a red that scaling has shifted a
        // little, but not the pink of a blended edge.
        for (size_t i = 0; i + 2 < bitmap.pixels.size(); i += 3)
            n += bitmap.pixels[i] > 240 && bitmap.pixels[i + 1] < 15 && bitmap.pixels[i + 2] < 15;
        return n;
    }
};

TEST_F(ViewReport, IsOfferedAtEveryLevelButOffAsItsSchemaSays)
{
    for (int level : {qv::mcp::LevelRead, qv::mcp::LevelFiles}) {
        app.mcp.protocol->level = level;
        // The expectations below run only for a tool of the right name, so without this flag a
        // missing tool would pass unnoticed.
        bool listed = false;
        for (const Value& tool : app.mcp.protocol->ListTools().items) {
            if (tool.GetExact("name").AsString() != "view_report")
                continue;
            listed = true;
            EXPECT_EQ(tool.GetExact("title").AsString(), "View the report");
            EXPECT_EQ(tool.GetExact("annotations").GetExact("readOnlyHint").AsString(), "true");
            // Compared as text, so the order of the keys counts as well as their values.
            EXPECT_EQ(qv::json::ToText(tool.GetExact("inputSchema")),
                "{\"type\":\"object\",\"properties\":{\"pupil\":{\"type\":\"integer\",\"minimum\":1,\"description\":"
                "\"Pupil number (default: the selected pupil).\"},\"page\":{\"type\":\"integer\",\"minimum\":1,"
                "\"description\":\"Page number, from 1 (default 1).\"},\"width\":{\"type\":\"integer\",\"minimum\":200,"
                "\"maximum\":2048,\"description\":\"Width of the picture in pixels (default 800).\"}},"
                "\"additionalProperties\":false}");
        }
        EXPECT_TRUE(listed) << level;
    }
}

TEST_F(ViewReport, DrawsThePageAtTheWidthAskedForInThePagesProportions)
{
    // An index: the tool's answers call this pupil number 3, which is what the rows without a
    // "pupil" expect.
    app.pupil = 2; // Lucy Carver
    const int pages = PageCount(2);
    ASSERT_GE(pages, 2);
    struct Case {
        const char* arguments;
        int pupil, page, width;
    };
    // A width out of range is moved to the nearest limit, and a width or page that isn't a number
    // falls back to its default instead of being refused.
    const Case cases[] = {
        {"{}", 3, 1, 800}, // the selected pupil's first page
        {"{\"pupil\":5,\"page\":2,\"width\":640}", 5, 2, 640},
        {"{\"WIDTH\":100}", 3, 1, 200}, // names ignore case; widths are held to 200..2048
        {"{\"width\":5000}", 3, 1, 2048},
        {"{\"width\":\"wide\"}", 3, 1, 800},
        {"{\"page\":\"last\"}", 3, 1, 800},
    };
    for (const Case& c : cases) {
        const Value result = Call("view_report", c.arguments);
        // Has to come before PictureOf, which expects two items where a refusal has one.
        ASSERT_FALSE(IsError(result)) << c.arguments << ": " << TextOf(result);
        const qv::render::Bitmap picture = PictureOf(result);
        // Rounded to the nearest pixel: a width of 640 gives 905.14, so 905, and a width of 200
        // gives 282.86, so 283.
        const int height = int(std::lround(c.width * 2970.0 / 2100.0)); // A4
        EXPECT_EQ(picture.width, c.width) << c.arguments;
        EXPECT_EQ(picture.height, height) << c.arguments;
        // The row's pupil number is 1 more than the index PageCount takes. The name reads "Pupil
        // N" because names are hidden here.
        EXPECT_EQ(TextOf(result), "Page " + std::to_string(c.page) + " of " + std::to_string(PageCount(c.pupil - 1))
            + " of Pupil " + std::to_string(c.pupil) + "'s report (pupil " + std::to_string(c.pupil) + "), "
            + std::to_string(c.width) + " by " + std::to_string(height) + " pixels, as it prints.") << c.arguments;
    }
}

TEST_F(ViewReport, RefusesWhatIsntThereInWords)
{
    const std::string pages = std::to_string(PageCount(0));
    struct Case {
        const char* arguments;
        std::string error;
    };
    // Unlike a width, a page or pupil out of range is refused, not moved to the nearest one. Text
    // that isn't a number counts as pupil 0, which doesn't exist, so "abc" can't fall through to
    // the selected pupil. A number too large to hold is cut to -1000000000 before it is put into
    // the message.
    const Case cases[] = {
        {"{\"pupil\":1,\"page\":0}", "The report has " + pages + " pages: ask for page 1 to " + pages + "."},
        {"{\"pupil\":1,\"page\":99}", "The report has " + pages + " pages: ask for page 1 to " + pages + "."},
        {"{\"pupil\":\"abc\"}", "There's no pupil 0: the class has 24."},
        {"{\"pupil\":25}", "There's no pupil 25: the class has 24."},
        {"{\"pupil\":-99999999999999}", "There's no pupil -1000000000: the class has 24."},
    };
    for (const Case& c : cases) {
        const Value result = Call("view_report", c.arguments);
        EXPECT_TRUE(IsError(result)) << c.arguments;
        EXPECT_EQ(TextOf(result), c.error) << c.arguments;
        // A refusal carries its words and no picture.
        EXPECT_EQ(result.GetExact("content").items.size(), 1u) << c.arguments;
    }
}

TEST_F(ViewReport, AOnePageReportIsTalkedOfInTheSingular)
{
    // Everything after the front page's page gap goes: one page.
    std::vector<qv::page::Part>& parts = app.view.layout.parts;
    // The gap goes too: a gap left at the end would still start a second page.
    for (size_t i = 0; i < parts.size(); i++)
        if (parts[i].kind == qv::page::kPageGap) {
            parts.resize(i);
            break;
        }
    EXPECT_EQ(TextOf(Call("view_report", "{\"page\":2}")), "The report has 1 page: ask for page 1 to 1.");
}

TEST_F(ViewReport, OutsideTheSignedInStateOrWithNoPupilsNothingIsDrawn)
{
    app.view.pupils.clear();
    app.view.rows.clear();
    EXPECT_EQ(TextOf(Call("view_report")), "There are no pupils in this class.");
    // The class is still empty, yet the answer is now about signing in: that check comes before
    // the one for pupils.
    app.signInScreen = qv::SignInScreen::TeacherLogin;
    EXPECT_EQ(TextOf(Call("view_report")), "Nobody is signed in yet.");
    // Filled beforehand to show that a refused drawing empties both, so a caller can't take an
    // earlier page for this one.
    std::string png = "x", text = "x", error;
    EXPECT_FALSE(app.RenderPageForAi(0, 0, 800, png, text, error));
    EXPECT_EQ(error, "Nobody is signed in yet.");
    EXPECT_TRUE(png.empty() && text.empty());
}

TEST_F(ViewReport, WithNamesHiddenThePageIsDrawnAsForPupilNAndWithoutThePhotograph)
{
    // Lucy's English report (page 2) with her photograph, all red, and her
    // own and Ben's names.
    app.view.pupils[2].portrait = 77;
    // The image has four bytes to a pixel, the last being opacity, where the decoded bitmap has
    // three.
    auto photo = std::make_shared<qv::render::Image>();
    photo->width = photo->height = 40;
    for (int i = 0; i < 40 * 40; i++)
        photo->pixels.insert(photo->pixels.end(), {255, 0, 0, 255});
    // Filed under the pupil's portrait number and marked Ready, so the drawing finds the picture
    // in the cache.
    app.pictureCache[77].state = qv::SchoolPicture::Ready;
    app.pictureCache[77].image = photo;
    const std::string written = "[portrait] [name] and Ben Barlow read together: Lucy Carver reads more.";
    // Has the name both as a markup code and typed out in full, along with another pupil's, since
    // hiding must catch all of these.
    At(2, 1).text = written;
    // A copy, not a reference: it has to keep the values from before the drawing for the
    // comparison further down.
    const qv::ReportPupil lucy = app.view.pupils[2];
    const int pages = PageCount(2);

    app.settings.mcp_show_names = true;
    // Drawn before the setting changes below, because Page follows the setting of the moment.
    const qv::render::Bitmap own[2] = {Page(2, 0), Page(2, 1)};
    EXPECT_GT(RedPixels(own[1]), 20);
    std::string png, text, error;
    ASSERT_TRUE(app.RenderPageForAi(2, 1, 400, png, text, error));
    // The height is 400 * 2970 / 2100 = 565.7, rounded to 566.
    const std::string described = "Page 2 of " + std::to_string(pages) + " of Lucy Carver's report (pupil 3), 400 by 566 "
                                  "pixels, as it prints.";
    EXPECT_EQ(text, described);
    EXPECT_EQ(app.TextForAi(text), text);

    app.settings.mcp_show_names = false;
    const qv::render::Bitmap hidden[2] = {Page(2, 0), Page(2, 1)};
    EXPECT_EQ(RedPixels(hidden[1]), 0);
    EXPECT_FALSE(own[1].pixels == hidden[1].pixels);
    // The picture hides names as it is drawn, but the description keeps the real one; TextForAi
    // replaces it as a separate step on the way out.
    ASSERT_TRUE(app.RenderPageForAi(2, 1, 400, png, text, error));
    EXPECT_EQ(text, described) << "the real name, for the program's own assistant";
    EXPECT_EQ(app.TextForAi(text), "Page 2 of " + std::to_string(pages) + " of Pupil 3's report (pupil 3), 400 by 566 "
                                   "pixels, as it prints.");
    // Nothing of the teacher's class changed.
    EXPECT_EQ(app.view.pupils[2].forename, lucy.forename);
    EXPECT_EQ(app.view.pupils[2].surname, lucy.surname);
    EXPECT_EQ(app.view.pupils[2].portrait, 77);
    EXPECT_EQ(At(2, 1).text, written);
    // Leaving the photograph out of the picture must not drop it from the cache.
    EXPECT_EQ(app.pictureCache.count(77), 1u);

    // The same pages as those of a class in which Lucy is "Pupil 3" and has
    // no photograph.
    app.settings.mcp_show_names = true;
    // Pixels can't be read as words, so the class itself is renamed and drawn with names shown. If
    // the two drawings match byte for byte, hiding changed the names and the photograph and
    // nothing else, line breaks included. Ben is pupil 2, hence the "Pupil 2" in the text.
    app.view.pupils[2].forename = "Pupil";
    app.view.pupils[2].surname = "3";
    app.view.pupils[2].portrait = 0;
    At(2, 1).text = "[portrait] [name] and Pupil 2 read together: Pupil 3 reads more.";
    for (int page = 0; page < 2; page++)
        EXPECT_TRUE(Page(2, page).pixels == hidden[page].pixels) << "page " << page + 1;
}

TEST_F(ViewReport, NamesWrittenBackInTheirHiddenFormAreRestored)
{
    const Value select = Call("pupil_select", "{\"name\":\"Pupil 8\"}");
    EXPECT_FALSE(IsError(select)) << TextOf(select);
    EXPECT_EQ(app.pupil, 7); // Nat Hartley, found by the name he goes by
    ASSERT_FALSE(IsError(Call("section_set_text", "{\"pupil\":8,\"section\":2,\"text\":\"Pupil 8 helped Pupil 3.\"}")));
    // Both hidden names are turned back, into the names the pupils go by and not their full names.
    EXPECT_EQ(At(7, 1).text, "Nat helped Lucy.");
    // And out again as the AI wrote it.
    EXPECT_NE(TextOf(Call("info_report", "{\"pupil\":8,\"section\":2}")).find("Pupil 8 helped Pupil 3."), std::string::npos);

    // With names shown nothing is translated, so "Pupil 8" is stored as the plain words it was
    // sent as.
    app.settings.mcp_show_names = true;
    ASSERT_FALSE(IsError(Call("section_set_text", "{\"pupil\":8,\"section\":2,\"text\":\"Pupil 8 helped Lucy.\"}")));
    EXPECT_EQ(At(7, 1).text, "Pupil 8 helped Lucy.");
    EXPECT_EQ(app.TextFromAi("Pupil 3"), "Pupil 3");
}

TEST_F(ViewReport, APupilChosenByItsHiddenNameIsThatPupilWhateverOthersAreCalled)
{
    // "Pupil 15" is Ed, inside Frederick (pupil 13); "Pupil 21" is Max, inside Lomax (pupil 12).
    for (int n = 1; n <= int(app.view.pupils.size()); n++) {
        // The numbers run through one and two digits, so "Pupil 1" must not be taken for the start
        // of "Pupil 15".
        const std::string hidden = "Pupil " + std::to_string(n);
        const Value select = Call("pupil_select", "{\"name\":\"" + hidden + "\"}");
        ASSERT_FALSE(IsError(select)) << hidden << ": " << TextOf(select);
        EXPECT_EQ(app.pupil, n - 1) << hidden;
        EXPECT_EQ(TextOf(select), hidden); // the display name, hidden on its way out
    }
    Call("pupil_select", "{\"name\":\"Pupil 15\"}");
    // Gives no pupil, so the text goes to the one just selected. Had the search settled on
    // Frederick, it would have landed at index 12.
    ASSERT_FALSE(IsError(Call("section_set_text", "{\"section\":2,\"text\":\"[knownas] tried hard.\"}")));
    EXPECT_EQ(At(14, 1).text, "[knownas] tried hard.");
    EXPECT_NE(At(12, 1).text, "[knownas] tried hard.");

    // A number given wins, as for the teacher; a name that only contains a hidden one is looked for as written.
    EXPECT_FALSE(IsError(Call("pupil_select", "{\"pupil\":2,\"name\":\"Pupil 15\"}")));
    EXPECT_EQ(app.pupil, 1);
    EXPECT_FALSE(IsError(Call("pupil_select", "{\"name\":\"Pupil 21 \"}")));
    EXPECT_EQ(app.pupil, 11); // "Max " restored, found in "Sophie Lomax "
    // With real names shown, "Pupil 15" is nobody's name.
    app.settings.mcp_show_names = true;
    EXPECT_TRUE(IsError(Call("pupil_select", "{\"name\":\"Pupil 15\"}")));
}

TEST_F(ViewReport, AnAiUndoesAndRedoesOneChangeACall)
{
    // This section index counts from 0, so it is the tool's section 3, next to the section 2 that
    // the AI writes below. Undoing the AI's work must leave it alone.
    app.SetSectionText(0, 2, "The teacher's own words.", "Typing");
    const std::string before = At(0, 1).text;
    auto set = [&](const char* text) {
        ASSERT_FALSE(IsError(Call("section_set_text", std::string("{\"pupil\":1,\"section\":2,\"text\":\"") + text + "\"}")));
    };
    set("First try.");
    // Steps made through the bridge are labelled "AI:", which tells them from the teacher's own.
    Value undone = Call("edit_undo");
    ASSERT_FALSE(IsError(undone)) << TextOf(undone);
    EXPECT_EQ(TextOf(undone), "Undone: AI: Set section text");
    EXPECT_EQ(At(0, 1).text, before);
    ASSERT_FALSE(IsError(Call("edit_redo")));
    EXPECT_EQ(At(0, 1).text, "First try.");
    ASSERT_FALSE(IsError(Call("edit_undo")));
    // The next change, a moment later, is a step of its own: not part of the one the undo left on top.
    set("Second try.");
    // One undo must take back the second try alone. Had it been merged with an earlier step, the
    // teacher's words checked below could have gone with it.
    ASSERT_FALSE(IsError(Call("edit_undo")));
    EXPECT_EQ(At(0, 1).text, before);
    EXPECT_EQ(At(0, 2).text, "The teacher's own words.");
    EXPECT_EQ(app.undo.depth, 0);
}

TEST_F(ViewReport, ThePupilDialogIsLeftToThePerson)
{
    // Set to LevelFiles so that a missing tool can't be put down to the level.
    app.mcp.protocol->level = qv::mcp::LevelFiles;
    for (const Value& tool : app.mcp.protocol->ListTools().items)
        EXPECT_FALSE(tool.GetExact("name").AsString().starts_with("pupil_add")
            || tool.GetExact("name").AsString().starts_with("pupil_edit")) << tool.GetExact("name").AsString();
    // Being left out of the list doesn't stop a client from calling a tool by name, so the call
    // itself must be refused as well.
    for (const char* tool : {"pupil_add", "pupil_edit"}) {
        const Value refused = Call(tool);
        EXPECT_TRUE(IsError(refused));
        EXPECT_TRUE(TextOf(refused).find(" opens a window for a person, so it isn't offered to AIs.") != std::string::npos)
            << TextOf(refused);
    }
    EXPECT_EQ(app.pupilDialog.mode, qv::PupilDialogMode::Closed);
}

TEST_F(ViewReport, TheInstructionsExampleReadsAsThePupilIsCalled)
{
    const std::string& text = app.mcp.protocol->instructions;
    const std::string lead = "For example: \"";
    const size_t at = text.find(lead);
    ASSERT_NE(at, std::string::npos) << text;
    // Takes what lies between the quote that ends the lead and the next one, so the example can't
    // contain a quote of its own.
    const std::string example = text.substr(at + lead.size(), text.find('"', at + lead.size()) - at - lead.size());
    ASSERT_TRUE(app.settings.surname_first); // as a new teacher has it
    EXPECT_EQ(qv::markup::PlainText(example, app.MakeMarkupContext(7, 1)), // Nathaniel Hartley, known as Nat
        "Nat has worked hard this year and he reads widely.");
    // Cuts the example after its first "]", so the advice must use the very code the example opens
    // with.
    EXPECT_NE(text.find("never write \"Pupil 3\" in a report; write " + example.substr(0, example.find(']') + 1) + "."),
        std::string::npos) << text;
}

TEST_F(ViewReport, TextsGoingOutNameNoPupilWhileNamesAreHidden)
{
    const std::string info = TextOf(Call("info_class"));
    for (const qv::ReportPupil& p : app.view.pupils) {
        // A plain search for the letters, so a name inside a longer word counts as a leak too.
        EXPECT_EQ(info.find(p.forename), std::string::npos) << p.forename << " in\n" << info;
        EXPECT_EQ(info.find(p.surname), std::string::npos) << p.surname << " in\n" << info;
    }
    // Without this an empty or refused answer would pass the loop above, as it contains no names
    // either. The last of the 24 pupils shows that the list is complete to its end.
    EXPECT_NE(info.find("Pupil 24"), std::string::npos) << info;
    app.settings.mcp_show_names = true;
    // The counterpart: the real surname does appear once names are shown, so its absence before
    // was the hiding at work.
    EXPECT_NE(TextOf(Call("info_class")).find("Yardley"), std::string::npos);
}

} // namespace
