// The Print menu, the PDF options, the two popups and the print preview as a
// teacher uses them on the host with no window, on the demonstration school.
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"
#include "tests/support/popup_clicks.h"

namespace {

using qv::SignInScreen;

constexpr const char* kToolbar = "##toolbar";
constexpr const char* kPreview = "Print preview";

class PrintMenus : public qv::test::AppDriver {
protected:
    void SetUp() override
    {
        AppDriver::SetUp();
        // Signing in is part of the set-up, so each test starts on the main window with the
        // toolbar there to press.
        Start(SignInScreen::SignedIn);
    }
    // A popup's window is named from its ID, and that ID depends on where the popup was opened. It
    // is worked out here inside the toolbar, so this finds only menus that the toolbar opens.
    std::string Menu(const char* name) { return qv::test::PopupWindowName(qv::test::ItemId(kToolbar, {name})); }
    void Choose(const char* button, const char* menu, const char* item)
    {
        Press(kToolbar, {button, "##b"});
        // This press needs the menu's window, which the press before it opens. The item is found
        // by its whole label, so choosing "Pages: 2..." also proves that the menu shows the
        // setting.
        Press(Menu(menu), {item, ""});
    }
    bool ClickButton(const char* popup, size_t index, std::vector<float> widths)
    {
        // The index counts from 0 along the popup's row of buttons, and widths holds one entry for
        // each button in that row. With {130, 130, 130}, index 1 is the middle button and 2 the
        // last.
        return qv::test::ClickPopupButton(popup, index, widths, [this] { Frames(1); });
    }
};

TEST_F(PrintMenus, PagesToPrintStoresTheTextWithoutBlanksAndSavesIt)
{
    Choose("print", "PrintMenu", "Pages: all...");
    ASSERT_TRUE(qv::test::PopupShows("Pages to print"));
    // Blanks at both ends, around the dash and around the comma must all go: " 1 - 3 , odd " is
    // kept as "1-3,odd".
    Type(" 1 - 3 , odd ");
    Keys(ImGuiKey_Enter);
    EXPECT_EQ(app.settings.print_pages, "1-3,odd");
    EXPECT_EQ(app.statusText, "Printing pages 1-3,odd.");
    EXPECT_NE(SavedSettings().find("print_pages=1-3,odd"), std::string::npos) << "saved at once";
    Frames(2);
    EXPECT_FALSE(qv::test::PopupShows("Pages to print"));

    // The item now shows the setting, and the popup opens holding it.
    Choose("print", "PrintMenu", "Pages: 1-3,odd...");
    ASSERT_TRUE(qv::test::PopupShows("Pages to print"));
    EXPECT_STREQ(app.printMenu.pagesText, "1-3,odd");
    // Emptied first, because the message from the earlier Enter would otherwise still be there and
    // hide whether "All pages" says anything.
    app.statusText.clear();
    ASSERT_TRUE(ClickButton("Pages to print", 1, {130, 130, 130})); // All pages
    EXPECT_EQ(app.settings.print_pages, "");
    EXPECT_EQ(app.statusText, "") << "no message";
    EXPECT_NE(SavedSettings().find("print_pages="), std::string::npos);

    // Cancel and Escape change nothing.
    app.settings.print_pages = "2";
    Choose("print", "PrintMenu", "Pages: 2...");
    // Typed but never confirmed, so the setting must still be "2" after the last button, Cancel.
    Type("5,6");
    ASSERT_TRUE(ClickButton("Pages to print", 2, {130, 130, 130}));
    EXPECT_EQ(app.settings.print_pages, "2");
    Choose("print", "PrintMenu", "Pages: 2...");
    Keys(ImGuiKey_Escape);
    EXPECT_FALSE(qv::test::PopupShows("Pages to print"));
    EXPECT_EQ(app.settings.print_pages, "2");
}

TEST_F(PrintMenus, CheckItemsChangeTheirSettingsAndSaveThem)
{
    Choose("print", "PrintMenu", "Leave out empty subjects");
    EXPECT_TRUE(app.settings.print_skip_blank);
    EXPECT_NE(SavedSettings().find("print_skip_blank=true"), std::string::npos) << SavedSettings();
    Choose("print", "PrintMenu", "Print each pupil's copies");
    EXPECT_FALSE(app.settings.print_copies);
}

TEST_F(PrintMenus, BookletItemsAskFirstHowToSetThePrinter)
{
    Choose("print", "PrintMenu", "Booklet all listed");
    ASSERT_TRUE(qv::test::PopupShows("Booklet printing"));
    EXPECT_TRUE(app.printMenu.bookletPopup.all);
    ASSERT_TRUE(ClickButton("Booklet printing", 1, {130, 130})); // Cancel
    EXPECT_FALSE(qv::test::PopupShows("Booklet printing"));
    EXPECT_FALSE(app.outputJob.running);

    Choose("print", "PrintMenu", "Booklet selected");
    ASSERT_TRUE(qv::test::PopupShows("Booklet printing"));
    EXPECT_FALSE(app.printMenu.bookletPopup.all);
}

TEST_F(PrintMenus, ThePreviewStepsThroughTheChosenPupilsAndCloses)
{
    // The choice made further down uses indices up to 9, which needs ten pupils.
    ASSERT_GE(app.view.pupils.size(), 10u);
    Choose("print", "PrintMenu", "Preview");
    EXPECT_TRUE(app.outputFlags.previewOpen);
    Frames(2);
    ASSERT_TRUE(qv::test::WindowShown(kPreview));
    EXPECT_NE(qv::test::ChildWindowName(kPreview, "##previewpages"), "");

    // With no one else chosen the arrows walk the class in the list's order.
    const std::vector<int> order = app.PupilOrder();
    // Starting from the last pupil tests the wrap both ways: next goes round to the first, and
    // previous comes back to the last.
    app.SelectPupil(order.back());
    Frames(2);
    Press(kPreview, {"##nextpupil"});
    EXPECT_EQ(app.pupil, order.front());
    Press(kPreview, {"##prevpupil"});
    EXPECT_EQ(app.pupil, order.back());

    app.selectedPupils = {3, 7, 9};
    // The expected order comes from the application, not from the set of indices, as the arrows
    // follow the order in which the chosen pupils are listed.
    const std::vector<int> chosen = app.ChosenPupils();
    ASSERT_EQ(chosen.size(), 3u);
    app.SelectPupil(chosen.back()); // its report tab comes to the front too
    Frames(2);
    Press(kPreview, {"##nextpupil"});
    EXPECT_EQ(app.pupil, chosen.front());

    Press(kPreview, {"Close"});
    EXPECT_FALSE(app.outputFlags.previewOpen);
    // The press clears the flag at once, but the window is gone only after a frame has been drawn
    // without it.
    Frames(1);
    EXPECT_FALSE(qv::test::WindowShown(kPreview));
}

} // namespace
