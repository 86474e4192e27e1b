// The file dialogs as a Linux desktop shows them: a stand-in file-chooser
// portal on a private bus, and stand-in zenity and kdialog programs on the
// path, each keeping what it was asked.
#ifndef _WIN32
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "core/file_names.h"
#include "platform/file_dialogs.h"
#include "tests/platform/private_bus.h"
#include "tests/support/support.h"

namespace fs = std::filesystem;
using qv::test::ScopedEnv;
using qv::test::TempFolder;

namespace {

// What the stand-in portal was asked.
struct PortalCall {
    // These stay empty when the request leaves the option out.
    std::string method, title, currentName, currentFolder;
    bool directory = false;
    // Each label with its globs, in the order offered.
    std::vector<std::pair<std::string, std::vector<std::string>>> filters;
    std::string currentFilter;
};

// How it answers.
struct PortalAnswer {
    // Decides whether folders are asked of the portal: the tests below have 3 accepted and 2
    // passed over.
    dbus_uint32_t version = 4;
    // 0 means the user chose something; the cancel test sends 1.
    dbus_uint32_t response = 0;
    // When empty, the answer carries no "uris" entry at all.
    std::string uri;
};

std::string ReadString(DBusMessageIter& it)
{
    // The type is checked first because get_basic writes whatever type it finds into the pointer.
    // Anything but a string reads as empty. The text belongs to the message, so it is returned as
    // a copy, and the iterator stays where it was.
    const char* text = "";
    if (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_STRING)
        dbus_message_iter_get_basic(&it, &text);
    return text;
}

// One (sa(us)): the label and its globs.
std::pair<std::string, std::vector<std::string>> ReadFilter(DBusMessageIter& it)
{
    std::pair<std::string, std::vector<std::string>> filter;
    DBusMessageIter fields, globs, pair;
    dbus_message_iter_recurse(&it, &fields);
    filter.first = ReadString(fields);
    dbus_message_iter_next(&fields);
    // Past the last element the type is no longer STRUCT, which ends the loop; an empty list ends
    // it at once.
    for (dbus_message_iter_recurse(&fields, &globs); dbus_message_iter_get_arg_type(&globs) == DBUS_TYPE_STRUCT;
         dbus_message_iter_next(&globs)) {
        dbus_message_iter_recurse(&globs, &pair);
        dbus_message_iter_next(&pair); // past the kind: 0, a glob
        filter.second.push_back(ReadString(pair));
    }
    return filter;
}

class Portal {
public:
    // The handler runs on the bus's thread and uses the lock, the answer and the calls. With bus_
    // declared last, those exist before a message can arrive.
    Portal()
        : bus_("org.freedesktop.portal.Desktop",
              [this](DBusConnection* service, DBusMessage* message) { Handle(service, message); })
    {
    }
    bool Running() const { return bus_.Running(); }

    // The answer stands for every later request until it is replaced, so a test can open several
    // dialogs after setting it once.
    void Answer(PortalAnswer answer)
    {
        std::lock_guard hold(lock_);
        answer_ = std::move(answer);
    }
    // Returns a copy, so the test can read it while the bus's thread goes on adding calls.
    std::vector<PortalCall> Calls()
    {
        std::lock_guard hold(lock_);
        return calls_;
    }

private:
    void Handle(DBusConnection* service, DBusMessage* message)
    {
        std::lock_guard hold(lock_);
        // Any property asked for gets the version, wrapped in a variant as Get requires. These
        // requests aren't recorded, so Calls() counts dialogs alone.
        if (dbus_message_is_method_call(message, "org.freedesktop.DBus.Properties", "Get")) {
            DBusMessage* reply = dbus_message_new_method_return(message);
            DBusMessageIter it, value;
            dbus_message_iter_init_append(reply, &it);
            dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "u", &value);
            dbus_message_iter_append_basic(&value, DBUS_TYPE_UINT32, &answer_.version);
            dbus_message_iter_close_container(&it, &value);
            dbus_connection_send(service, reply, nullptr);
            dbus_message_unref(reply);
            return;
        }
        bool open = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "OpenFile");
        bool save = dbus_message_is_method_call(message, "org.freedesktop.portal.FileChooser", "SaveFile");
        if (!open && !save)
            return;
        PortalCall call;
        call.method = open ? "OpenFile" : "SaveFile";
        std::string token;
        DBusMessageIter it, dict, entry, value;
        // The arguments are the parent window, the title and a dictionary of options, read in that
        // order.
        dbus_message_iter_init(message, &it);
        dbus_message_iter_next(&it); // the parent window
        call.title = ReadString(it);
        dbus_message_iter_next(&it);
        for (dbus_message_iter_recurse(&it, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
             dbus_message_iter_next(&dict)) {
            // An entry holds a key and a variant: read the key, step on, then enter the variant to
            // reach the value itself.
            dbus_message_iter_recurse(&dict, &entry);
            std::string key = ReadString(entry);
            dbus_message_iter_next(&entry);
            dbus_message_iter_recurse(&entry, &value);
            if (key == "handle_token")
                token = ReadString(value);
            else if (key == "current_name")
                call.currentName = ReadString(value);
            else if (key == "directory") {
                // A D-Bus boolean is 32 bits wide, so reading it straight into a bool would write
                // past its end.
                dbus_bool_t b = false;
                dbus_message_iter_get_basic(&value, &b);
                call.directory = b;
            } else if (key == "current_folder") {
                // The folder comes as an array of bytes, since a path need not be valid UTF-8 as a
                // D-Bus string must. The data still belongs to the message and is copied out.
                DBusMessageIter bytes;
                dbus_message_iter_recurse(&value, &bytes);
                const char* data = nullptr;
                int n = 0;
                dbus_message_iter_get_fixed_array(&bytes, &data, &n);
                call.currentFolder.assign(data, size_t(n > 0 ? n - 1 : 0)); // less its NUL
            } else if (key == "filters") {
                DBusMessageIter list;
                for (dbus_message_iter_recurse(&value, &list); dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRUCT;
                     dbus_message_iter_next(&list))
                    call.filters.push_back(ReadFilter(list));
            } else if (key == "current_filter") {
                // Here the variant holds a single filter, not a list; its label is enough to tell
                // which one was preselected.
                call.currentFilter = ReadFilter(value).first;
            }
        }
        // Recorded before any answer goes out, so the call is already listed when the dialog
        // function returns to the test.
        calls_.push_back(call);

        // The request's object, named as the portal names it, then its answer.
        std::string sender = dbus_message_get_sender(message) + 1;
        // The leading colon was skipped above and dots aren't allowed in an object path: sender
        // ":1.42" becomes "1_42", and with token "t" the path ends in "request/1_42/t".
        for (char& c : sender)
            if (c == '.')
                c = '_';
        std::string path = "/org/freedesktop/portal/desktop/request/" + sender + "/" + token;
        const char* handle = path.c_str();
        // The method's reply just names the request object. The choice follows in a Response
        // signal from that same object, so the path has to match in both.
        DBusMessage* reply = dbus_message_new_method_return(message);
        dbus_message_append_args(reply, DBUS_TYPE_OBJECT_PATH, &handle, DBUS_TYPE_INVALID);
        dbus_connection_send(service, reply, nullptr);
        dbus_message_unref(reply);

        DBusMessage* signal = dbus_message_new_signal(handle, "org.freedesktop.portal.Request", "Response");
        DBusMessageIter args, results, result, variant, uris;
        dbus_message_iter_init_append(signal, &args);
        dbus_message_iter_append_basic(&args, DBUS_TYPE_UINT32, &answer_.response);
        // The signal must have its results dictionary even when nothing was chosen, so it is
        // opened and closed outside the test for a URI.
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &results);
        if (!answer_.uri.empty()) {
            const char* key = "uris";
            const char* uri = answer_.uri.c_str();
            // A dictionary entry takes no signature of its own, hence the null. Inside it go the
            // key and a variant holding an array of strings, and the containers are closed from
            // the innermost out.
            dbus_message_iter_open_container(&results, DBUS_TYPE_DICT_ENTRY, nullptr, &result);
            dbus_message_iter_append_basic(&result, DBUS_TYPE_STRING, &key);
            dbus_message_iter_open_container(&result, DBUS_TYPE_VARIANT, "as", &variant);
            dbus_message_iter_open_container(&variant, DBUS_TYPE_ARRAY, "s", &uris);
            dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri);
            dbus_message_iter_close_container(&variant, &uris);
            dbus_message_iter_close_container(&result, &variant);
            dbus_message_iter_close_container(&results, &result);
        }
        dbus_message_iter_close_container(&args, &results);
        dbus_connection_send(service, signal, nullptr);
        dbus_message_unref(signal);
    }

    // Guards the answer and the calls, which the test's thread and the bus's thread share.
    std::mutex lock_;
    PortalAnswer answer_;
    std::vector<PortalCall> calls_;
    qv::test::PrivateBus bus_; // last: its thread stops before the rest goes
};

// A machine with no desktop to offer a dialog: no bus, nothing on the path,
// and a home of the test's own. Each test adds what it needs.
class Dialogs : public ::testing::Test {
protected:
    // A stand-in dialog program: it keeps its arguments and answers.
    void FakeProgram(const char* name, const std::string& answer, int code = 0)
    {
        // Each run overwrites this file, so ArgsOf gives the arguments of the program's latest
        // run.
        fs::path args = bin / (std::string(name) + ".args");
        std::string script = "#!/bin/sh\n"
                             "printf '%s\\0' \"$@\" > '" + args.string() + "'\n"
                             "echo 'Gtk-Message: mapped without a transient parent' >&2\n"
                             "printf '%s\\n' '" + answer + "'\n"
                             "exit " + std::to_string(code) + "\n";
        ASSERT_TRUE(qv::test::WriteWholeFile(bin / name, script));
        // Without the execute bit the program couldn't be started from the path.
        chmod((bin / name).c_str(), 0755);
    }
    std::vector<std::string> ArgsOf(const char* name)
    {
        std::string text = qv::test::FileText(bin / (std::string(name) + ".args"));
        std::vector<std::string> args;
        // Cuts at each NUL, so "a\0b\0" gives two arguments and an empty argument is kept as an
        // empty string.
        for (size_t start = 0, end; (end = text.find('\0', start)) != std::string::npos; start = end + 1)
            args.push_back(text.substr(start, end - start));
        return args;
    }
    static bool Has(const std::vector<std::string>& args, const std::string& arg)
    {
        return std::find(args.begin(), args.end(), arg) != args.end();
    }
    // Where the dialogs are expected to start when neither the caller nor an earlier choice gives
    // a folder.
    std::string Documents() const { return qv::Utf8FromPath(home / "Documents"); }

    // The folders come before the variables that name them: members are built in this order and
    // destroyed in reverse, so the folders outlast the settings that point at them.
    TempFolder home{"qv_dialogs_home"};
    TempFolder bin{"qv_dialogs_bin"};
    TempFolder files{"qv_dialogs_files"};
    ScopedEnv homeEnv{"HOME", home.Utf8().c_str()};
    // With just this folder on the path, a real zenity or kdialog on the machine can't be found.
    ScopedEnv pathEnv{"PATH", bin.Utf8().c_str()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", nullptr};
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv busEnv{"DBUS_SESSION_BUS_ADDRESS", nullptr};
};

} // namespace

TEST_F(Dialogs, ThePortalSavesWithTheCleanedNameAndTheExtensionAdded)
{
    Portal portal;
    ASSERT_TRUE(portal.Running());
    // The answer is an address, not a path: "%20" has to be decoded to a space, and the missing
    // ".txt" is then added.
    portal.Answer({4, 0, "file://" + files.Utf8() + "/Year%205%20notes"});
    std::string chosen = qv::platform::SaveFileDialog("Save the notes", "Year 5: Smith/Jones", "Text files", "txt");
    EXPECT_EQ(chosen, files.Utf8() + "/Year 5 notes.txt");

    std::vector<PortalCall> calls = portal.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "SaveFile");
    EXPECT_EQ(calls[0].title, "Save the notes");
    EXPECT_EQ(calls[0].currentName, "Year 5- Smith-Jones");
    EXPECT_EQ(calls[0].currentFolder, Documents());
    ASSERT_EQ(calls[0].filters.size(), 1u);
    EXPECT_EQ(calls[0].filters[0].first, "Text files (*.txt)");
    // These globs match case exactly, so each letter is spelled both ways and NOTES.TXT is offered
    // too. The label keeps the plain pattern for the user to read.
    EXPECT_EQ(calls[0].filters[0].second, (std::vector<std::string>{"*.[tT][xX][tT]"}));
    EXPECT_EQ(calls[0].currentFilter, "Text files (*.txt)");

    // The next dialog opens where the last choice was.
    qv::platform::SaveFileDialog("Save again", "x", "Text files", "txt");
    // The portal's answer hasn't changed, so the folder of the first choice is the one expected
    // here.
    ASSERT_EQ(portal.Calls().size(), 2u);
    EXPECT_EQ(portal.Calls()[1].currentFolder, files.Utf8());

    // A folder the caller names wins over the last choice; one that isn't there doesn't.
    qv::platform::SaveFileDialog("Save a script", "x", "Luau scripts", "luau", home.Utf8());
    qv::platform::SaveFileDialog("Save a script", "x", "Luau scripts", "luau", home.Utf8() + "/gone");
    ASSERT_EQ(portal.Calls().size(), 4u);
    EXPECT_EQ(portal.Calls()[2].currentFolder, home.Utf8());
    // The missing folder is passed over in favour of the last choice, not of Documents.
    EXPECT_EQ(portal.Calls()[3].currentFolder, files.Utf8());
}

TEST_F(Dialogs, ThePortalOpensWithTheLabelsFilterThenAllFiles)
{
    Portal portal;
    ASSERT_TRUE(portal.Running());
    // An opened file's name comes back exactly as chosen, with its upper-case extension.
    portal.Answer({4, 0, "file://" + files.Utf8() + "/photo.JPG"});
    EXPECT_EQ(qv::platform::OpenFileDialog("Choose a picture", "Pictures", "png;jpg"), files.Utf8() + "/photo.JPG");
    std::vector<PortalCall> calls = portal.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "OpenFile");
    ASSERT_EQ(calls[0].filters.size(), 2u);
    EXPECT_EQ(calls[0].filters[0].first, "Pictures (*.png;*.jpg)");
    EXPECT_EQ(calls[0].filters[0].second, (std::vector<std::string>{"*.[pP][nN][gG]", "*.[jJ][pP][gG]"}));
    EXPECT_EQ(calls[0].filters[1].first, "All files (*.*)");
    // A bare "*", unlike the label's "*.*", also matches names without a dot.
    EXPECT_EQ(calls[0].filters[1].second, (std::vector<std::string>{"*"}));
}

TEST_F(Dialogs, ThePortalsCancelAndOtherAddressesChooseNothing)
{
    Portal portal;
    ASSERT_TRUE(portal.Running());
    // Response 1 is the user's cancel.
    portal.Answer({4, 1, ""});
    EXPECT_EQ(qv::platform::OpenFileDialog("Choose", "Text files", "txt"), "");
    // This one reports success, but its address isn't a local file, so there is no path to return.
    portal.Answer({4, 0, "sftp://server/home/notes.txt"});
    EXPECT_EQ(qv::platform::OpenFileDialog("Choose", "Text files", "txt"), "");
    // Each dialog was asked for once: neither result led to a second request.
    EXPECT_EQ(portal.Calls().size(), 2u);
}

TEST_F(Dialogs, FoldersComeFromThePortalOnlyWhenItCanChooseThem)
{
    Portal portal;
    ASSERT_TRUE(portal.Running());
    // Version 3 is enough for the portal to be asked for a folder.
    portal.Answer({3, 0, "file://" + files.Utf8()});
    EXPECT_EQ(qv::platform::ChooseFolderDialog("Choose a folder"), files.Utf8());
    ASSERT_EQ(portal.Calls().size(), 1u);
    EXPECT_TRUE(portal.Calls()[0].directory);

    // An older portal would offer files: zenity is asked instead.
    portal.Answer({2, 0, "file:///wrong"});
    FakeProgram("zenity", files.Utf8());
    EXPECT_EQ(qv::platform::ChooseFolderDialog("Choose a folder"), files.Utf8());
    // Still the one call from before: the older portal was asked for its version but not for a
    // dialog. Its answer differs from zenity's, so a wrong source would show in the result too.
    EXPECT_EQ(portal.Calls().size(), 1u);
    EXPECT_TRUE(Has(ArgsOf("zenity"), "--directory"));
}

TEST_F(Dialogs, ZenitySavesWithTheExtensionAddedAndItsWarningsIgnored)
{
    FakeProgram("zenity", files.Utf8() + "/report");
    EXPECT_EQ(qv::platform::SaveFileDialog("Save the notes", "Year 5: Smith", "Text files", "txt"),
        files.Utf8() + "/report.txt");
    std::vector<std::string> args = ArgsOf("zenity");
    EXPECT_TRUE(Has(args, "--save"));
    EXPECT_TRUE(Has(args, "--confirm-overwrite"));
    EXPECT_TRUE(Has(args, "--title=Save the notes"));
    // One argument carries both the starting folder and the cleaned name.
    EXPECT_TRUE(Has(args, "--filename=" + Documents() + "/Year 5- Smith"));
    // zenity takes the label and the globs in one argument, parted by a bar.
    EXPECT_TRUE(Has(args, "--file-filter=Text files (*.txt) | *.[tT][xX][tT]"));
}

TEST_F(Dialogs, ZenityOpensWithBothFiltersAndItsCancelChoosesNothing)
{
    // Exit code 1 with no output is zenity's cancel, and it gives an empty choice.
    FakeProgram("zenity", "", 1);
    EXPECT_EQ(qv::platform::OpenFileDialog("Choose a picture", "Pictures", "png;jpg"), "");
    std::vector<std::string> args = ArgsOf("zenity");
    // Several globs of one filter are separated by spaces, while the label shows them with
    // semicolons.
    EXPECT_TRUE(Has(args, "--file-filter=Pictures (*.png;*.jpg) | *.[pP][nN][gG] *.[jJ][pP][gG]"));
    EXPECT_TRUE(Has(args, "--file-filter=All files (*.*) | *"));
    EXPECT_FALSE(Has(args, "--save"));
}

TEST_F(Dialogs, AnExistingFileTheDialogNeverAskedAboutIsNotReplacedUnasked)
{
    // The dialog said "old"; the file saved would be old.txt, which exists.
    // With no window to ask in, the answer is no.
    ASSERT_TRUE(qv::test::WriteWholeFile(files / "old.txt", "kept"));
    FakeProgram("zenity", files.Utf8() + "/old");
    EXPECT_EQ(qv::platform::SaveFileDialog("Save", "old", "Text files", "txt"), "");
    // Named in full, the dialog asked itself.
    FakeProgram("zenity", files.Utf8() + "/old.txt");
    EXPECT_EQ(qv::platform::SaveFileDialog("Save", "old", "Text files", "txt"), files.Utf8() + "/old.txt");
}

TEST_F(Dialogs, KdialogServesWhenZenityCantShowADialog)
{
    // Code 255 counts as a failure to show a dialog, not as a cancel, so the request passes on to
    // kdialog.
    FakeProgram("zenity", "", 255);
    FakeProgram("kdialog", files.Utf8() + "/notes.txt");
    EXPECT_EQ(qv::platform::SaveFileDialog("Save the notes", "notes", "Text files", "txt"), files.Utf8() + "/notes.txt");
    // The whole list is compared because kdialog takes the starting path and the filter by
    // position, after the option.
    EXPECT_EQ(ArgsOf("kdialog"), (std::vector<std::string>{"--title", "Save the notes", "--getsavefilename",
                                     Documents() + "/notes", "Text files (*.txt)"}));

    // Replaces the first kdialog script; zenity still fails, so this request takes the same way.
    FakeProgram("kdialog", files.Utf8() + "/a.png");
    EXPECT_EQ(qv::platform::OpenFileDialog("Choose", "Pictures", "png;jpg"), files.Utf8() + "/a.png");
    EXPECT_EQ(ArgsOf("kdialog").back(), "Pictures (*.png *.jpg)\nAll files (*)");
}

TEST_F(Dialogs, WithNoDesktopDialogAndNoWindowNothingIsChosen)
{
    // The fixture is used as it stands, with no bus and an empty path, so both functions must
    // return instead of waiting for a dialog.
    EXPECT_EQ(qv::platform::OpenFileDialog("Choose", "Text files", "txt"), "");
    EXPECT_EQ(qv::platform::ChooseFolderDialog("Choose"), "");
}

#endif
