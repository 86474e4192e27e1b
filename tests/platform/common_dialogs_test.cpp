// The common dialogs under Wine, answered through their controls from a
// second thread, as a user would answer them.
#ifdef _WIN32
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/file_dialogs.h"
#include "platform/text.h"
#include "tests/support/file_dialog_box.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using qv::test::FileNameBox;
using qv::test::TempFolder;

namespace {

// The dialog windows (class #32770) of the test's own thread, the newest
// first as Windows lists them.
std::vector<HWND> DialogsOf(DWORD thread)
{
    std::vector<HWND> found;
    // A lambda can serve as the callback only if it captures nothing, so the vector travels
    // through the LPARAM.
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM into) {
            // A longer class name is cut to 15 characters and so can't equal the one sought.
            wchar_t cls[16] = {};
            GetClassNameW(w, cls, 16);
            if (std::wstring(cls) == L"#32770" && IsWindowVisible(w))
                reinterpret_cast<std::vector<HWND>*>(into)->push_back(w);
            // TRUE keeps the enumeration going, so that every dialog of the thread is gathered.
            return TRUE;
        },
        LPARAM(&found));
    return found;
}

std::wstring TextOf(HWND w)
{
    // For a window of this process the call sends WM_GETTEXT and waits, so the dialog's thread
    // must be handling messages. Longer text is cut to fit and still ends in a NUL.
    wchar_t text[1040] = {};
    GetWindowTextW(w, text, 1040);
    return text;
}

void Press(HWND dialog, int button)
{
    // Posted, not sent: a sent click would return only after the dialog had dealt with it. If that
    // opens the overwrite question, this thread would wait for an answer that it has to give
    // itself.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), LPARAM(GetDlgItem(dialog, button)));
}

// A user at the dialog, on a thread of its own: once the test's thread shows
// a dialog, act(dialog) answers it. Waits up to 20 seconds for it.
class DialogUser {
public:
    // Must be built on the thread that will show the dialog, since that thread's id is the one
    // watched. Whatever act refers to must outlive this object.
    explicit DialogUser(std::function<void(HWND)> act) : thread_(GetCurrentThreadId())
    {
        worker_ = std::thread([this, act] {
            for (int i = 0; i < 400; i++) {
                std::vector<HWND> dialogs = DialogsOf(thread_);
                if (!dialogs.empty()) {
                    Sleep(200); // let it finish setting itself up
                    act(dialogs.front());
                    return;
                }
                Sleep(50);
            }
        });
    }
    // Joining makes the end of the enclosing block the point where act has finished, so the tests
    // can then read the variables it wrote without a lock.
    ~DialogUser() { worker_.join(); }
    DWORD Thread() const { return thread_; }

private:
    DWORD thread_;
    std::thread worker_;
};

// Waits for a second dialog over the first (the overwrite question).
HWND WaitForQuestion(DWORD thread, HWND over)
{
    // Waits up to 10 seconds, 200 tries 50 ms apart. Null means that no second dialog came.
    for (int i = 0; i < 200; i++) {
        for (HWND w : DialogsOf(thread))
            if (w != over)
                return w;
        Sleep(50);
    }
    return nullptr;
}

} // namespace

TEST(CommonDialogs, SavingCleansTheSuggestedNameAndAddsTheExtension)
{
    TempFolder folder("qv_dialogs");
    std::wstring suggested, title;
    // A full path, so the choice lands in the test's folder wherever the dialog starts.
    std::wstring typed = qv::platform::ToWide(folder.Utf8()) + L"\\notes";
    std::string chosen;
    {
        DialogUser user([&](HWND dialog) {
            title = TextOf(dialog);
            suggested = TextOf(FileNameBox(dialog));
            SetWindowTextW(FileNameBox(dialog), typed.c_str());
            Press(dialog, IDOK);
        });
        // Blocks until the user thread has pressed the button.
        chosen = qv::platform::SaveFileDialog("Save the notes", "Year 5: Smith/Jones", "Text files", "txt");
    }
    EXPECT_EQ(title, L"Save the notes");
    // The colon and the slash, which Windows forbids in file names, each become a hyphen.
    EXPECT_EQ(suggested, L"Year 5- Smith-Jones");
    // Compares the folders on disk, not their spelling, so a short or differently cased path still
    // matches.
    EXPECT_TRUE(fs::equivalent(fs::path(qv::platform::ToWide(chosen)).parent_path(), folder.Path())) << chosen;
    EXPECT_EQ(fs::path(qv::platform::ToWide(chosen)).filename(), L"notes.txt");
}

TEST(CommonDialogs, SavingStartsInTheFolderAsked)
{
    TempFolder folder("qv_dialogs");
    std::string chosen;
    {
        DialogUser user([&](HWND dialog) {
            // Just a name, with no folder, so the result's parent shows where the dialog started.
            SetWindowTextW(FileNameBox(dialog), L"tidy");
            Press(dialog, IDOK);
        });
        chosen = qv::platform::SaveFileDialog("Save the script", "untitled.luau", "Luau scripts", "luau", folder.Utf8());
    }
    ASSERT_FALSE(chosen.empty());
    EXPECT_TRUE(fs::equivalent(fs::path(qv::platform::ToWide(chosen)).parent_path(), folder.Path())) << chosen;
    EXPECT_EQ(fs::path(qv::platform::ToWide(chosen)).filename(), L"tidy.luau");
}

TEST(CommonDialogs, SavingOverAFileAsksFirst)
{
    TempFolder folder("qv_dialogs");
    ASSERT_TRUE(qv::test::WriteWholeFile(folder / "old.txt", "kept"));
    // Typed without its extension: the question can come only if .txt is added before the check
    // for an existing file.
    std::wstring typed = qv::platform::ToWide(folder.Utf8()) + L"\\old";
    bool asked = false;
    std::string chosen;
    {
        DialogUser user([&](HWND dialog) {
            SetWindowTextW(FileNameBox(dialog), typed.c_str());
            Press(dialog, IDOK);
            if (HWND question = WaitForQuestion(GetWindowThreadProcessId(dialog, nullptr), dialog)) {
                asked = true;
                Press(question, IDYES);
            }
        });
        chosen = qv::platform::SaveFileDialog("Save the notes", "", "Text files", "txt");
    }
    EXPECT_TRUE(asked);
    EXPECT_EQ(fs::path(qv::platform::ToWide(chosen)).filename(), L"old.txt");
    // Answering yes merely settles the name; the dialog leaves the file's contents alone.
    EXPECT_EQ(qv::test::FileText(folder / "old.txt"), "kept");
}

TEST(CommonDialogs, OpeningOffersTheLabelsPatternThenAllFilesAndCancelGivesNothing)
{
    std::vector<std::wstring> types;
    // Starts non-empty, so the empty result must have come from the dialog.
    std::string chosen = "not yet";
    {
        DialogUser user([&](HWND dialog) {
            HWND combo = GetDlgItem(dialog, 0x470);
            LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; i++) {
                wchar_t text[256] = {};
                // CB_GETLBTEXT isn't told the buffer's size, so a label and its NUL must fit in
                // 256 characters.
                SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                types.push_back(text);
            }
            Press(dialog, IDCANCEL);
        });
        chosen = qv::platform::OpenFileDialog("Choose a picture", "Pictures", "png;jpg");
    }
    EXPECT_EQ(types, (std::vector<std::wstring>{L"Pictures (*.png;*.jpg)", L"All files (*.*)"}));
    EXPECT_EQ(chosen, "");
}

TEST(CommonDialogs, CancellingTheFolderBrowserGivesNothing)
{
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); // as the program has it
    std::string chosen = "not yet";
    {
        DialogUser user([&](HWND dialog) { Press(dialog, IDCANCEL); });
        chosen = qv::platform::ChooseFolderDialog("Choose a folder");
    }
    EXPECT_EQ(chosen, "");
    // Balances the call above, on the same thread and after the dialog is gone.
    CoUninitialize();
}

#endif
