// The interface style: every colour and size of the light and dark palettes,
// the accent colour as drawn, and scaling.
#include "app/theme.h"

#include <gtest/gtest.h>

#include "app/fonts.h"
#include "core/dock.h"
#include "platform/desktop_theme.h"
#include "tests/support/ui_context.h"

namespace {

// Each test gets its own ImGui context, and so a fresh style. The colours and sizes that
// ApplyUiStyle leaves in qv itself, such as accentColour, uiDark and the dock style, are not part
// of the fixture, so each test applies the style it needs before it looks at them.
class Theme : public ::testing::Test {
protected:
    qv::test::UiContext ui;
    // Returns a reference into the live style, so a reference held across a later ApplyUiStyle
    // shows the new palette and not the old one.
    static const ImVec4& Colour(ImGuiCol c) { return ImGui::GetStyle().Colors[c]; }
};

// How each colour is given: a grey level, the accent with an alpha, a fixed
// colour, or "alpha 0" (invisible, whatever its colour).
enum class Kind { Grey, Accent, Fixed, Hidden };
// The kind decides which fields count: a serves as grey level or as alpha, fixed is read for Fixed
// alone, and Hidden uses neither.
struct Expect {
    Kind kind;
    float a = 0;               // grey level 0-255 or the accent's alpha
    ImVec4 fixed = ImVec4();
};
struct Row {
    ImGuiCol colour;
    const char* name;
    Expect dark;
    Expect light;
};

// Levels are written as 0 to 255 and divided only when compared, so G(39) expects 39 / 255, about
// 0.153, in all three channels and an alpha of exactly 1.
Expect G(int g) { return {Kind::Grey, static_cast<float>(g)}; }
// Without an argument the accent is expected fully opaque.
Expect A(float alpha = 1) { return {Kind::Accent, alpha}; }
Expect F(float r, float g, float b, float a) { return {Kind::Fixed, 0, ImVec4(r, g, b, a)}; }
Expect H() { return {Kind::Hidden}; }

// One row per colour the palettes set, dark first and then light. The palette test goes through
// these rows alone, so a colour missing here isn't checked by it. ResizeGrip is given with F and
// not H, so its red, green and blue must be 0 as well as its alpha.
const Row kPalette[] = {
    {ImGuiCol_Text, "Text", G(255), G(26)},
    {ImGuiCol_TextDisabled, "TextDisabled", G(138), G(154)},
    {ImGuiCol_WindowBg, "WindowBg", G(39), G(249)},
    {ImGuiCol_ChildBg, "ChildBg", H(), H()},
    {ImGuiCol_PopupBg, "PopupBg", G(44), G(252)},
    {ImGuiCol_Border, "Border", G(58), G(218)},
    {ImGuiCol_BorderShadow, "BorderShadow", H(), H()},
    {ImGuiCol_FrameBg, "FrameBg", G(45), G(255)},
    {ImGuiCol_FrameBgHovered, "FrameBgHovered", G(53), G(240)},
    {ImGuiCol_FrameBgActive, "FrameBgActive", G(41), G(232)},
    {ImGuiCol_TitleBg, "TitleBg", G(32), G(243)},
    {ImGuiCol_TitleBgActive, "TitleBgActive", G(32), G(243)},
    {ImGuiCol_TitleBgCollapsed, "TitleBgCollapsed", G(32), G(243)},
    {ImGuiCol_MenuBarBg, "MenuBarBg", G(32), G(243)},
    {ImGuiCol_ScrollbarBg, "ScrollbarBg", H(), H()},
    {ImGuiCol_ScrollbarGrab, "ScrollbarGrab", G(90), G(189)},
    {ImGuiCol_ScrollbarGrabHovered, "ScrollbarGrabHovered", G(110), G(168)},
    {ImGuiCol_ScrollbarGrabActive, "ScrollbarGrabActive", G(128), G(148)},
    {ImGuiCol_CheckMark, "CheckMark", A(), A()},
    {ImGuiCol_SliderGrab, "SliderGrab", A(), A()},
    {ImGuiCol_SliderGrabActive, "SliderGrabActive", A(), A()},
    {ImGuiCol_Button, "Button", G(45), G(255)},
    {ImGuiCol_ButtonHovered, "ButtonHovered", G(53), G(240)},
    {ImGuiCol_ButtonActive, "ButtonActive", G(41), G(232)},
    {ImGuiCol_Header, "Header", A(0.28f), A(0.22f)},
    {ImGuiCol_HeaderHovered, "HeaderHovered", A(0.20f), A(0.14f)},
    {ImGuiCol_HeaderActive, "HeaderActive", A(0.36f), A(0.30f)},
    {ImGuiCol_Separator, "Separator", G(58), G(218)},
    {ImGuiCol_SeparatorHovered, "SeparatorHovered", A(), A()},
    {ImGuiCol_SeparatorActive, "SeparatorActive", A(), A()},
    {ImGuiCol_ResizeGrip, "ResizeGrip", F(0, 0, 0, 0), F(0, 0, 0, 0)},
    {ImGuiCol_ResizeGripHovered, "ResizeGripHovered", A(0.6f), A(0.6f)},
    {ImGuiCol_ResizeGripActive, "ResizeGripActive", A(), A()},
    {ImGuiCol_InputTextCursor, "InputTextCursor", G(255), G(26)},
    {ImGuiCol_TabHovered, "TabHovered", G(53), G(240)},
    {ImGuiCol_Tab, "Tab", G(32), G(243)},
    {ImGuiCol_TabSelected, "TabSelected", G(39), G(249)},
    {ImGuiCol_TabSelectedOverline, "TabSelectedOverline", A(), A()},
    {ImGuiCol_TabDimmed, "TabDimmed", G(32), G(243)},
    {ImGuiCol_TabDimmedSelected, "TabDimmedSelected", G(39), G(249)},
    {ImGuiCol_TabDimmedSelectedOverline, "TabDimmedSelectedOverline", H(), H()},
    {ImGuiCol_TableHeaderBg, "TableHeaderBg", G(32), G(243)},
    {ImGuiCol_TableBorderStrong, "TableBorderStrong", G(58), G(218)},
    {ImGuiCol_TableBorderLight, "TableBorderLight", G(58), G(218)},
    {ImGuiCol_TableRowBg, "TableRowBg", H(), H()},
    {ImGuiCol_TableRowBgAlt, "TableRowBgAlt", F(1, 1, 1, 0.025f), F(0, 0, 0, 0.02f)},
    {ImGuiCol_TextSelectedBg, "TextSelectedBg", A(0.4f), A(0.4f)},
    {ImGuiCol_DragDropTarget, "DragDropTarget", A(), A()},
    {ImGuiCol_NavCursor, "NavCursor", A(), A()},
};

// Compares one drawn colour by the rule of its kind. The accent is handed in as it stands after
// the style was applied, so accent rows check that a colour follows the accent, not which accent
// it is; the numbers have their own test further down.
void ExpectColour(const ImVec4& got, const Expect& e, const ImVec4& accent, const std::string& what)
{
    // Far below the step between two grey levels, 1 / 255 or about 0.0039, so a level that is off
    // by one still fails.
    constexpr float eps = 1e-4f;
    switch (e.kind) {
    case Kind::Grey:
        EXPECT_NEAR(got.x, e.a / 255, eps) << what;
        EXPECT_NEAR(got.y, e.a / 255, eps) << what;
        EXPECT_NEAR(got.z, e.a / 255, eps) << what;
        EXPECT_EQ(got.w, 1) << what;
        break;
    case Kind::Accent:
        EXPECT_NEAR(got.x, accent.x, eps) << what;
        EXPECT_NEAR(got.y, accent.y, eps) << what;
        EXPECT_NEAR(got.z, accent.z, eps) << what;
        EXPECT_NEAR(got.w, e.a, eps) << what;
        break;
    case Kind::Fixed:
        EXPECT_NEAR(got.x, e.fixed.x, eps) << what;
        EXPECT_NEAR(got.y, e.fixed.y, eps) << what;
        EXPECT_NEAR(got.z, e.fixed.z, eps) << what;
        EXPECT_NEAR(got.w, e.fixed.w, eps) << what;
        break;
    // Only the alpha is compared, since the other channels can't be seen.
    case Kind::Hidden:
        EXPECT_EQ(got.w, 0) << what;
        break;
    }
}

TEST_F(Theme, EveryPaletteColourOfBothStyles)
{
    for (bool dark : {true, false}) {
        // The first argument is the style: 2 for dark, 1 for light, 0 to follow the desktop. The
        // result tells whether the dark one was applied, and uiDark must agree with it.
        EXPECT_EQ(qv::ApplyUiStyle(dark ? 2 : 1, 0, qv::kProductAccent, 1, 1), dark);
        EXPECT_EQ(qv::uiDark, dark);
        for (const Row& row : kPalette)
            ExpectColour(Colour(row.colour), dark ? row.dark : row.light, qv::accentColour,
                std::string(row.name) + (dark ? " dark" : " light"));
    }
}

TEST_F(Theme, ColoursNotInThePaletteKeepImGuisOwn)
{
    qv::ApplyUiStyle(2, 0, qv::kProductAccent, 1, 1);
    // A style apart from the live one, filled by ImGui itself, serves as the reference. One
    // channel of a few colours is sampled.
    ImGuiStyle dark;
    ImGui::StyleColorsDark(&dark);
    EXPECT_EQ(Colour(ImGuiCol_PlotLines).x, dark.Colors[ImGuiCol_PlotLines].x);
    EXPECT_EQ(Colour(ImGuiCol_ModalWindowDimBg).w, dark.Colors[ImGuiCol_ModalWindowDimBg].w);
    // The colours left alone must change sides too: the light style has to start from ImGui's
    // light colours and not keep those of the dark one before it.
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 1, 1);
    ImGuiStyle light;
    ImGui::StyleColorsLight(&light);
    EXPECT_EQ(Colour(ImGuiCol_PlotHistogram).y, light.Colors[ImGuiCol_PlotHistogram].y);
}

TEST_F(Theme, TheDockLayerGetsItsColoursAndSeparator)
{
    qv::ApplyUiStyle(2, 0, qv::kProductAccent, 1, 1);
    // The preview is the accent at an alpha of 0.45, so something dragged over a panel doesn't
    // hide it.
    EXPECT_NEAR(qv::dock::GetStyle().preview.z, qv::accentColour.z, 1e-5f);
    EXPECT_NEAR(qv::dock::GetStyle().preview.w, 0.45f, 1e-5f);
    EXPECT_NEAR(qv::dock::GetStyle().emptyBg.x, 26 / 255.0f, 1e-5f);
    EXPECT_EQ(qv::dock::GetStyle().separatorSize, 2);
    // The fourth argument is the screen's scale, here 2, which takes the separator from 2 to 4
    // pixels.
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 2, 1);
    EXPECT_NEAR(qv::dock::GetStyle().emptyBg.x, 230 / 255.0f, 1e-5f);
    EXPECT_EQ(qv::dock::GetStyle().separatorSize, 4);
}

TEST_F(Theme, SizesAtOneHundredPercent)
{
    // Both scales are 1, so these are the base sizes that the scaled tests below multiply. Whole
    // numbers and halves are exact in a float, which is why plain equality will do.
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 1, 1);
    const ImGuiStyle& s = ImGui::GetStyle();
    EXPECT_EQ(s.WindowPadding.x, 10);
    EXPECT_EQ(s.WindowPadding.y, 10);
    EXPECT_EQ(s.WindowRounding, 8);
    EXPECT_EQ(s.WindowBorderSize, 1);
    EXPECT_EQ(s.WindowTitleAlign.x, 0);
    EXPECT_EQ(s.WindowTitleAlign.y, 0.5f);
    // Takes the collapse button off the title bar.
    EXPECT_EQ(s.WindowMenuButtonPosition, ImGuiDir_None);
    EXPECT_EQ(s.ChildRounding, 6);
    EXPECT_EQ(s.ChildBorderSize, 1);
    EXPECT_EQ(s.PopupRounding, 8);
    EXPECT_EQ(s.PopupBorderSize, 1);
    EXPECT_EQ(s.FramePadding.x, 10);
    EXPECT_EQ(s.FramePadding.y, 5);
    EXPECT_EQ(s.FrameRounding, 4);
    EXPECT_EQ(s.FrameBorderSize, 1);
    EXPECT_EQ(s.ItemSpacing.x, 8);
    EXPECT_EQ(s.ItemSpacing.y, 6);
    EXPECT_EQ(s.ItemInnerSpacing.x, 6);
    EXPECT_EQ(s.ItemInnerSpacing.y, 4);
    EXPECT_EQ(s.ScrollbarSize, 12);
    EXPECT_EQ(s.ScrollbarRounding, 6);
    EXPECT_EQ(s.GrabMinSize, 12);
    EXPECT_EQ(s.GrabRounding, 4);
    EXPECT_EQ(s.TabRounding, 4);
    EXPECT_EQ(s.TabBorderSize, 0);
    EXPECT_EQ(s.TabBarBorderSize, 1);
}

TEST_F(Theme, SizesFollowDpiTimesTheTextSizeSetting)
{
    // Set before the style is applied, as ApplyUiStyle copies it into FontSizeBase.
    qv::uiFontSize = 15.96f;
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 1.5f, 1);
    const ImGuiStyle& s = ImGui::GetStyle();
    // The base of 10 times 1.5; likewise 8 becomes 12 for the spacing and 12 becomes 18 for the
    // scrollbar.
    EXPECT_EQ(s.WindowPadding.x, 15);
    EXPECT_EQ(s.FramePadding.y, 7); // 7.5 cut to a whole pixel, as ImGui scales
    EXPECT_EQ(s.ItemSpacing.x, 12);
    EXPECT_EQ(s.ScrollbarSize, 18);
    EXPECT_EQ(s.FontScaleDpi, 1.5f);
    EXPECT_EQ(s.FontScaleMain, 1);
    // The base stays unscaled, because ImGui multiplies it by both font scales when it draws.
    // Scaling it here as well would enlarge the text twice.
    EXPECT_EQ(s.FontSizeBase, 15.96f);

    // Sizes take both factors, 10 * 1.5 * 2 = 30, while the fonts keep the two apart in
    // FontScaleDpi and FontScaleMain.
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 1.5f, 2);
    EXPECT_EQ(ImGui::GetStyle().WindowPadding.x, 30);
    EXPECT_EQ(ImGui::GetStyle().FontScaleMain, 2);
    EXPECT_EQ(ImGui::GetStyle().FontScaleDpi, 1.5f);
}

TEST_F(Theme, ReapplyingDoesNotCompoundTheScale)
{
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 2, 1);
    // ImGui scales a style's sizes in place, so each call has to begin from the base sizes again.
    // Scaling what the first call left would give 40 and not 20.
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 2, 1);
    EXPECT_EQ(ImGui::GetStyle().WindowPadding.x, 20);
}

TEST_F(Theme, TheProductAccentIsLightenedForDarkAndDarkenedForLight)
{
    qv::ApplyUiStyle(2, 0, qv::kProductAccent, 1, 1);
    // The same accent goes into both styles and comes out different: green is 0.529 on dark and
    // 0.335 on light, and red falls from 0.25 to 0.
    EXPECT_NEAR(qv::accentColour.x, 0.25f, 0.001f);
    EXPECT_NEAR(qv::accentColour.y, 0.529f, 0.001f);
    EXPECT_NEAR(qv::accentColour.z, 0.791f, 0.001f);
    EXPECT_EQ(qv::accentColour.w, 1);
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 1, 1);
    EXPECT_NEAR(qv::accentColour.x, 0, 0.001f);
    EXPECT_NEAR(qv::accentColour.y, 0.335f, 0.001f);
    EXPECT_NEAR(qv::accentColour.z, 0.649f, 0.001f);
}

TEST_F(Theme, TheDesktopAccentIsUsedOnlyWhenAskedFor)
{
    uint32_t desktop = 0;
    // Depends on the machine running the test, and may find no accent at all, so the expected
    // colour is worked out from the answer and not written down.
    bool hasDesktop = qv::platform::DesktopAccentColour(desktop);
    qv::ApplyUiStyle(1, 1, 0x00FF00, 1, 1);
    // With no desktop accent, the colour passed in is used instead. The false asks for the light
    // variant, matching the style 1 applied above.
    ImVec4 expected = qv::AccentAsDrawn(hasDesktop ? desktop : 0x00FF00, false);
    EXPECT_NEAR(qv::accentColour.y, expected.y, 1e-5f);
    EXPECT_NEAR(qv::accentColour.x, expected.x, 1e-5f);
    // A second argument of 0 ignores the desktop, so the result is the same on every machine: full
    // green is drawn at 0.9 in the light style.
    qv::ApplyUiStyle(1, 0, 0x00FF00, 1, 1);
    EXPECT_NEAR(qv::accentColour.y, 0.9f, 1e-5f);
    EXPECT_NEAR(qv::accentColour.x, 0, 1e-5f);
}

TEST_F(Theme, FollowingTheDesktopTakesItsPreference)
{
    // The desktop's preference varies too, so the two answers are compared with each other.
    EXPECT_EQ(qv::ApplyUiStyle(0, 0, qv::kProductAccent, 1, 1), qv::platform::DesktopPrefersDark());
}

TEST_F(Theme, TitleBarColoursArePackedRoundedBytes)
{
    qv::ApplyUiStyle(2, 0, qv::kProductAccent, 1, 1);
    // Red sits in the highest byte. Grey 39 is 0x27, so all three bytes are the same.
    EXPECT_EQ(qv::PackRgb(Colour(ImGuiCol_WindowBg)), 0x272727);
    EXPECT_EQ(qv::PackRgb(Colour(ImGuiCol_Text)), 0xFFFFFF);
    EXPECT_EQ(qv::PackRgb(Colour(ImGuiCol_Border)), 0x3A3A3A);
    qv::ApplyUiStyle(1, 0, qv::kProductAccent, 1, 1);
    EXPECT_EQ(qv::PackRgb(Colour(ImGuiCol_WindowBg)), 0xF9F9F9);
    EXPECT_EQ(qv::PackRgb(Colour(ImGuiCol_Text)), 0x1A1A1A);
    // Tells rounding from cutting: 0.25 * 255 is 63.75, which rounds to 64 or 0x40 where cutting
    // would give 0x3F. In the same way 134.895 becomes 0x87 and 201.705 becomes 0xCA.
    EXPECT_EQ(qv::PackRgb(ImVec4(0.25f, 0.529f, 0.791f, 1)), 0x4087CA);
}

} // namespace
