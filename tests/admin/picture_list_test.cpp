// The Pictures window's rules: uses, filters and sort keys, choosing rows
// with Ctrl and Shift, and its texts.
#include <gtest/gtest.h>

#include "admin/picture_list.h"

using namespace qv;

namespace {

// Picture 1 has two sorts of use, 3 and 4 have one each, and 2 and 5 have none. Picture 5 has kind
// 7, which stands for a kind the program has no name for. The names mix capitals and small letters
// to test the sorting. Other tests here rely on these ids and kinds.
SchoolData Pictures()
{
    SchoolData data;
    auto add = [&](int32_t id, int32_t kind, const char* name) {
        legacy::Image image;
        image.id = id;
        image.imagetype_id = kind;
        image.name = name;
        data.images.push_back(image);
    };
    add(1, 1, "crest.png");
    add(2, 0, "Banner");
    add(3, 2, "anne");
    add(4, 0, "apple");
    add(5, 7, "odd");
    data.details.image = 1;
    for (int32_t id : {9, 10}) {
        legacy::Student s;
        s.id = id;
        s.image_id = 1;
        data.students.push_back(s);
    }
    legacy::User u;
    u.login = "ajones";
    u.image_id = 3;
    data.users.push_back(u);
    legacy::Form f;
    f.name = "3B";
    f.image_id = 4;
    data.forms.push_back(f);
    return data;
}

} // namespace

TEST(PictureList, WhatUsesEachPicture)
{
    SchoolData data = Pictures();
    EXPECT_EQ(PictureUses(data, 1), "the school's logo, 2 pupils' portraits");
    EXPECT_EQ(PictureUses(data, 3), "ajones's signature");
    // With no full name the login was shown; once there is one, it takes the login's place.
    data.users[0].fullname = "Ann Jones";
    EXPECT_EQ(PictureUses(data, 3), "Ann Jones's signature");
    EXPECT_EQ(PictureUses(data, 4), "3B's photo");
    data.students.pop_back();
    EXPECT_EQ(PictureUses(data, 1), "the school's logo, 1 pupil's portrait");
    EXPECT_EQ(PictureUses(data, 2), "");
    // The std::string makes this compare the text, even where the other side is a plain character
    // pointer.
    EXPECT_EQ(PictureKindName(5), std::string("?"));
}

TEST(PictureList, FiltersAndSortKeys)
{
    const SchoolData data = Pictures();
    using V = std::vector<int32_t>;
    // Sort key -1 leaves the pictures in the order of the data.
    EXPECT_EQ(ListedPictures(data, 0, "", -1, false), (V{1, 2, 3, 4, 5}));
    // Names sort without regard to case: anne, apple, Banner, crest.png, odd. By plain character
    // codes Banner would come first.
    EXPECT_EQ(ListedPictures(data, 0, "", 0, false), (V{3, 4, 2, 1, 5}));
    EXPECT_EQ(ListedPictures(data, 0, "", 0, true), (V{5, 1, 2, 4, 3}));
    EXPECT_EQ(ListedPictures(data, 0, "", 1, false), (V{4, 2, 1, 3, 5}));     // kind digit, then name
    EXPECT_EQ(ListedPictures(data, 0, "", 2, false), (V{2, 5, 4, 3, 1})); // unused first, then "3b's", "ajones", "the"
    // Filter 0 lists all kinds, so the kinds are shifted by one: filter 1 gives kind 0.
    EXPECT_EQ(ListedPictures(data, 1, "", 0, false), (V{4, 2}));             // "Pictures"
    // The find text ignores case and matches inside a name, so AN finds Banner as well as anne.
    EXPECT_EQ(ListedPictures(data, 0, "AN", 0, false), (V{3, 2}));
}

TEST(PictureList, ClicksWithCtrlAndShift)
{
    PicturesAdminState s;
    const std::vector<int32_t> listed = {10, 20, 30, 40, 50};
    ClickPicture(s, listed, 20, false, false);
    EXPECT_EQ(s.selected, (std::vector<int32_t>{20}));
    s.current = 20;
    ClickPicture(s, listed, 40, false, true); // a run from the anchor
    EXPECT_EQ(s.selected, (std::vector<int32_t>{20, 30, 40}));
    // A Shift click leaves the anchor alone, so another one would measure its run from 20 again.
    EXPECT_EQ(s.anchor, 20);
    ClickPicture(s, listed, 30, true, false); // out again
    EXPECT_EQ(s.selected, (std::vector<int32_t>{20, 40}));
    ClickPicture(s, listed, 10, true, false);
    // Chosen rows are kept in the order they were chosen, not the order listed, so 10 goes to the
    // end. This click also moves the anchor to 10.
    EXPECT_EQ(s.selected, (std::vector<int32_t>{20, 40, 10}));
    EXPECT_EQ(s.anchor, 10);
    // The run from 10 to 30 is 10, 20, 30. The first two are chosen already and aren't added
    // twice, and 40 stays although it lies outside the run.
    ClickPicture(s, listed, 30, true, true); // Ctrl+Shift keeps what was chosen
    EXPECT_EQ(s.selected, (std::vector<int32_t>{20, 40, 10, 30}));

    // The anchor filtered out of view: only the clicked row, or added to the rest with Ctrl.
    s.anchor = 99;
    ClickPicture(s, listed, 50, false, true);
    EXPECT_EQ(s.selected, (std::vector<int32_t>{50}));
    s.selected = {10, 20};
    ClickPicture(s, listed, 50, true, true);
    EXPECT_EQ(s.selected, (std::vector<int32_t>{10, 20, 50}));
}

// Chosen rows come before the current picture, which counts only when nothing is chosen and no new
// picture is being added. The chosen ones count even while adding is set.
TEST(PictureList, DeletionTextsAndTheStatusLine)
{
    PicturesAdminState s;
    EXPECT_TRUE(PicturesToDelete(s).empty());
    s.current = 4;
    EXPECT_EQ(PicturesToDelete(s), (std::vector<int32_t>{4}));
    s.adding = true;
    EXPECT_TRUE(PicturesToDelete(s).empty());
    s.selected = {3, 1, 2};
    EXPECT_EQ(PicturesToDelete(s), (std::vector<int32_t>{3, 1, 2}));
    // In Dear ImGui the text after ### isn't drawn and alone gives the button its identity, so the
    // button stays the same one while the number in its label changes.
    EXPECT_EQ(DeleteButtonLabel(1), "Delete###del");
    EXPECT_EQ(DeleteButtonLabel(3), "Delete 3###del");
    // Picture 5, of the unnamed kind 7, is left out of the summary.
    EXPECT_EQ(KindsSummary(Pictures(), {2, 4, 1, 5}), "2 pictures, 1 logo");
    EXPECT_EQ(DeletionResult("", 1), "Deleted 1 picture.");
    EXPECT_EQ(DeletionResult("", 0), "Deleted 0 pictures.");
    // An error text outweighs the count: the 2 isn't mentioned.
    EXPECT_EQ(DeletionResult("apple (gone)", 2), "Not deleted: apple (gone).");

    std::string text;
    s = PicturesAdminState();
    s.busy = true;
    s.deleteQueue = {1, 2};
    EXPECT_EQ(PicturesStatusLook(s, text), StatusLook::Dimmed);
    EXPECT_EQ(text, "Deleting... 2 left");
    s.deleteQueue.clear();
    PicturesStatusLook(s, text);
    EXPECT_EQ(text, "Saving...");
    // busy is still true here, so the Plain look shows that a message comes before the progress
    // text.
    s.message = "Saved, but the pictures couldn't be loaded again.";
    EXPECT_EQ(PicturesStatusLook(s, text), StatusLook::Plain);
    // The look depends on what the message says: a save that went through with a later problem
    // stays Plain, a refused one is Red.
    s.message = "It wasn't saved: refused";
    EXPECT_EQ(PicturesStatusLook(s, text), StatusLook::Red);
}
