// The script editor widget in a real window on a virtual X screen: a coloured
// Luau script with a squiggle and the find panel open, read back from the X
// server and kept as a picture in the build folder; and the clipboard through
// the window host's own (SDL's).
#include <gtest/gtest.h>

#include <SDL.h>
#include <filesystem>
#include <memory>
#include <optional>

#include "imgui.h"
#include "imgui_internal.h"
#include "platform/main_window.h"
#include "stb_image_write.h"
#include "tests/support/support.h"
#include "tests/support/ui_context.h"
#include "texteditor/text_editor.h"
#include "x_session.h"

using namespace qvtest;
using qv::TextEditor;
using qv::test::Near;
using qv::test::Rgb;

namespace {

// The window is opened under this title and then found by it on the X server, so both uses must
// agree.
constexpr const char* kTitle = "editor test";
// Used for the window and the ImGui display alike, so that a position in the editor's geometry is
// also a pixel in the picture.
constexpr int kWidth = 1000, kHeight = 400;

// The console's Luau definition, built from the Lua one as its owner builds it.
TextEditor::Language Luau()
{
    // A copy of the Lua definition, so the additions below stay out of the original.
    TextEditor::Language luau = TextEditor::Language::Lua();
    luau.name = "Luau";
    for (const char* k : {"continue", "type", "export", "typeof"})
        luau.keywords.insert(k);
    // Makes the backtick open and close a string, as in the script's `Hello {name}`.
    luau.stringOpen = luau.stringClose = "`";
    luau.knownIdentifiers.insert("report");
    return luau;
}

// A palette colour (alpha, blue, green, red) as the screen shows it.
Rgb Shown(ImU32 c) { return {int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)}; }

// Whether some pixel of the rectangle has the colour.
bool Shows(const Picture& p, ImVec2 a, ImVec2 b, Rgb colour, int tolerance = 6)
{
    // The rectangle is cut to the picture so that At is never asked for a pixel outside it; one
    // that is empty after that gives false. A single match is enough, since smoothed letters have
    // few pixels of the full colour. With tolerance 6, a channel of 30 accepts 24 to 36.
    for (int y = std::max(0, int(a.y)); y < std::min(p.h, int(b.y)); y++)
        for (int x = std::max(0, int(a.x)); x < std::min(p.w, int(b.x)); x++) {
            Rgb c = p.At(x, y);
            if (std::abs(c.r - colour.r) <= tolerance && std::abs(c.g - colour.g) <= tolerance &&
                std::abs(c.b - colour.b) <= tolerance)
                return true;
        }
    return false;
}

// Runs the editor in the program's own window host without the rest of the program. A test sets
// the editor's state, calls Frame to draw and present it, and then reads the result from the X
// server or the clipboard.
class EditorWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(screen.Start());
        // Set before the host is made, because SDL picks its X display from the environment when
        // its video starts. The second variable has Mesa draw in software, so no graphics card is
        // needed.
        display.emplace("DISPLAY", screen.Display().c_str());
        software.emplace("LIBGL_ALWAYS_SOFTWARE", "1");
        host = qv::MakeMainWindow();
        ASSERT_TRUE(host->Open(kWidth, kHeight, kTitle));
        ASSERT_TRUE(host->StartGraphics());
        // The ImGui context has to exist before the backends attach to it, and the graphics before
        // both.
        ui.emplace(ImVec2(float(kWidth), float(kHeight)));
        ASSERT_TRUE(host->InitBackends());
        host->Show(false);
        window = WaitForWindow(screen.Display(), kTitle, 10);
        ASSERT_NE(window, 0u);
    }
    void TearDown() override
    {
        // Undoes SetUp in reverse: backends, context, window. GoogleTest calls this even when an
        // ASSERT in SetUp failed, so either object may be missing.
        if (ui) {
            host->ShutdownBackends();
            ui.reset();
        }
        if (host)
            host->Close();
    }

    void Frame()
    {
        // Events are taken in before NewFrame so that this frame sees them.
        host->DrainEvents();
        host->BeginFrame();
        ImGui::NewFrame();
        // The ImGui window fills the host window from its corner and has no title bar, which
        // leaves the whole picture to the editor.
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("console", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        editor.render("editor");
        ImGui::End();
        ImGui::Render();
        const float clear[4] = {0, 0, 0, 1};
        host->Present(clear);
    }

    // Declared first and so destroyed last: the X server outlives the host and the environment
    // settings that point to it.
    XScreen screen;
    std::optional<qv::test::ScopedEnv> display, software;
    std::unique_ptr<qv::MainWindow> host;
    std::optional<qv::test::UiContext> ui;
    unsigned long window = 0;
    TextEditor editor;
};

} // namespace

TEST_F(EditorWindowTest, ShowsAColouredScriptWithASquiggleAndTheFindPanel)
{
    // The editor is given this object's address, so it must stay alive through the frames drawn
    // below.
    const TextEditor::Language luau = Luau();
    editor.setLanguage(&luau);
    editor.insertSpaces = true;
    editor.showSpaces = editor.showTabs = false;
    editor.decoratorWidth = 2;
    editor.setText("-- Greets each pupil of the class\n"
                   "local names = { \"Ann\", \"Raj\" }\n"
                   "for i, name in ipairs(names) do\n"
                   "    if name == \"\" then continue end\n"
                   "    print(`Hello {name}`, i * 2)\n"
                   "end\n"
                   "report.undefinedThing()\n");
    // Rows and columns count from 0: row 6, column 7 is the u of undefinedThing. The colour is
    // packed as alpha, blue, green, red, so 0xFF3030FF is the opaque (255, 48, 48) looked for
    // later.
    editor.addSquiggle({6, 7}, {6, 20}, 0xFF3030FF, "Unknown member of report");
    // Alpha 0x80 is about a half, so the green shown is 128 / 2 + 30 / 2 = 79 over the
    // background's 30.
    editor.addMarker(3, 0x80FF8000, 0, "Paused here", "");
    editor.findText = "name";
    editor.findPanelOpen = true;
    editor.focusRequest = true;
    editor.setCursor({2, 7});
    // The geometry read below is left by the last of these frames, the same one the picture shows.
    for (int i = 0; i < 4; i++)
        Frame();

    Picture shown;
    ASSERT_TRUE(ReadWindowPicture(screen.Display(), window, shown));
    // The checks below use ImGui positions as pixel positions, which holds only if the picture has
    // the window's size.
    ASSERT_EQ(shown.w, kWidth);
    // Kept for a look by eye beside the test's own checks.
    std::filesystem::create_directories(QV_ARTEFACT_DIR);
    const std::string picture = std::string(QV_ARTEFACT_DIR) + "/text_editor.png";
    EXPECT_TRUE(stbi_write_png(picture.c_str(), shown.w, shown.h, 3, shown.bytes.data(), shown.pitch));

    const TextEditor::Geometry& g = editor.geometry;
    // Turns a row and a range of columns, the end not included, into a rectangle, relying on all
    // glyphs being equally wide. In row 3 "continue" starts after 23 characters and has 8, hence
    // 23 to 31.
    auto row = [&](size_t r, size_t fromColumn, size_t toColumn) {
        const float x = g.textOrigin.x + g.textStart, y = g.textOrigin.y + float(r) * g.lineHeight;
        return std::pair{ImVec2(x + float(fromColumn) * g.glyphWidth, y),
                         ImVec2(x + float(toColumn) * g.glyphWidth, y + g.lineHeight)};
    };
    const auto& palette = editor.palette;
    auto [commentA, commentB] = row(0, 0, 10);
    EXPECT_TRUE(Shows(shown, commentA, commentB, Shown(palette[9]))) << "comment";
    auto [localA, localB] = row(1, 0, 5);
    EXPECT_TRUE(Shows(shown, localA, localB, Shown(palette[1]))) << "keyword local";
    auto [stringA, stringB] = row(1, 16, 21);
    EXPECT_TRUE(Shows(shown, stringA, stringB, Shown(palette[4]))) << "string";
    auto [continueA, continueB] = row(3, 23, 31);
    // Shows that a word added by Luau() is coloured with the same palette entry as local.
    EXPECT_TRUE(Shows(shown, continueA, continueB, Shown(palette[1]))) << "Luau keyword continue";
    auto [ipairsA, ipairsB] = row(2, 15, 21);
    EXPECT_TRUE(Shows(shown, ipairsA, ipairsB, Shown(palette[8]))) << "known identifier";
    auto [squiggleA, squiggleB] = row(6, 7, 20);
    // Skips the top 70% of the row to look where the squiggle runs, under the letters. The
    // tolerance is wide because a thin line blends with the background.
    squiggleA.y += 0.7f * g.lineHeight;
    EXPECT_TRUE(Shows(shown, squiggleA, squiggleB, Rgb{255, 48, 48}, 40)) << "squiggle";
    auto [numberA, numberB] = row(0, 0, 1);
    // Row 0 supplies the heights and the x positions come from the line number column instead;
    // adding three line heights reaches the marked row.
    numberA.x = g.windowPos.x + g.lineNumberStart;
    // Half of (0, 128, 255) over the background (30, 30, 30).
    EXPECT_TRUE(Shows(shown, ImVec2(numberA.x, numberA.y + 3 * g.lineHeight),
                      ImVec2(g.windowPos.x + g.lineNumberEnd, numberB.y + 3 * g.lineHeight), Rgb{15, 79, 142}))
        << "marker behind the paused line's number";

    // The find panel over the top right corner, its field showing the text.
    ImGuiWindow* panel = nullptr;
    // The panel is an ImGui window of its own, so its place is found through ImGui's internal list
    // by part of its name.
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string_view(w->Name).find("find-replace") != std::string_view::npos)
            panel = w;
    ASSERT_NE(panel, nullptr);
    EXPECT_GT(panel->Pos.x + panel->Size.x, float(kWidth) - 30);
    EXPECT_LT(panel->Pos.y, 40.f);
    const ImVec4 frame = ImGui::GetStyle().Colors[ImGuiCol_FrameBg];
    // A point just inside the field's frame, near its top left. It should be bluer than it is red
    // and differ from the editor's background, which shows that the field was really drawn there.
    const ImVec2 field(panel->Pos.x + 20, panel->Pos.y + ImGui::GetStyle().WindowPadding.y + 3);
    const Rgb inField = shown.At(int(field.x), int(field.y));
    EXPECT_GT(inField.b, inField.r) << "the find field's frame (" << frame.x << ", " << frame.y << ", " << frame.z << ")";
    EXPECT_FALSE(Near(inField, Shown(palette[10]), 4)) << "not the editor's background";
}

TEST_F(EditorWindowTest, CopyAndPasteGoThroughTheHostsClipboard)
{
    editor.setText("alpha beta");
    Frame();
    // Selects columns 0 to 5 with the end not included, which is "alpha" without the space.
    editor.cursors.reset({0, 0}, {0, 5});
    editor.copy();
    // Asks SDL directly, so the text must have left the editor for the real clipboard. The string
    // belongs to the caller and is released with SDL_free.
    char* held = SDL_GetClipboardText();
    ASSERT_NE(held, nullptr);
    EXPECT_STREQ(held, "alpha");
    SDL_free(held);

    ASSERT_EQ(SDL_SetClipboardText("gamma "), 0);
    // Column 6 is just before "beta", so the pasted "gamma " lands between the two words. The text
    // read back ends with a line break that setText wasn't given.
    editor.setCursor({0, 6});
    editor.paste();
    EXPECT_EQ(editor.getText(), "alpha gamma beta\n");
}
