// The desktop's colour preferences, read from a real settings source: a
// stand-in settings portal on a private session bus on Linux, the user's
// registry under Wine on Windows.
#include "platform/desktop_theme.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "tests/support/support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dbus/dbus.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#endif

namespace {

// Each expected value shows the lowest byte moving to the top: in 0xFF332211 the low 0x11 is red,
// 0x22 green and 0x33 blue, which gives 0x112233. The fourth byte must be dropped whatever it
// holds, so the cases have it both as 0xFF and as 0x00. The last two cases light a single channel,
// so a swap of red and blue can't pass.
TEST(DesktopTheme, RgbFromAbgrTakesRedFromTheLowestByteAndBlueFromTheThird)
{
    struct Case {
        uint32_t abgr;
        uint32_t rgb;
    };
    const Case cases[] = {
        {0xFF332211u, 0x112233u},
        {0x00B85F00u, 0x005FB8u},
        {0xFFFFFFFFu, 0xFFFFFFu},
        {0x000000FFu, 0xFF0000u},
        {0x00FF0000u, 0x0000FFu},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qv::platform::RgbFromAbgr(c.abgr), c.rgb) << std::hex << c.abgr;
}

#ifndef _WIN32

// A settings portal of our own on a private bus, answering what each test
// sets. readOne false plays an older portal that only knows Read.
class Portal : public ::testing::Test {
protected:
    // The defaults play a current portal with scheme 0 and a black accent. GoogleTest builds a new
    // fixture for each test, so a test states just what differs from them.
    struct Answer {
        bool readOne = true;
        bool hasScheme = true;
        uint32_t scheme = 0;
        bool hasAccent = true;
        double accent[3] = {0, 0, 0};
    };

    // The order matters: the bus, then a connection that owns the portal's name, then the
    // environment variable that leads the code under test to this bus, and the serving thread
    // last. A failed step leaves SetUp early, and TearDown still runs on whatever was made by
    // then.
    void SetUp() override
    {
        // With --fork the daemon goes on in the background, so pclose doesn't wait for the bus to
        // end. It is then no child of ours to wait for, which is why its process number is printed
        // as well. The address comes on the first line and the number on the second, and the two
        // reads below rely on that.
        FILE* out = popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
        ASSERT_NE(out, nullptr);
        char line[512] = {};
        if (fgets(line, sizeof(line), out))
            address_ = std::string(line).substr(0, std::string(line).find('\n'));
        if (fgets(line, sizeof(line), out))
            daemon_ = std::atoi(line);
        pclose(out);
        if (address_.empty())
            GTEST_SKIP() << "dbus-daemon couldn't start a bus";

        DBusError error;
        dbus_error_init(&error);
        // A private connection may be closed in TearDown, which libdbus forbids for a shared one.
        // It also keeps the portal's end apart from any shared connection in this process.
        service_ = dbus_connection_open_private(address_.c_str(), &error);
        ASSERT_NE(service_, nullptr) << error.message;
        ASSERT_TRUE(dbus_bus_register(service_, &error)) << error.message;
        // With no flags a name already taken would put us in a queue and still give no error, so
        // the test asks for ownership itself.
        ASSERT_EQ(dbus_bus_request_name(service_, "org.freedesktop.portal.Desktop", 0, &error),
            DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER);
        dbus_error_free(&error);

        // The variable is set before the thread starts, as changing the environment while another
        // thread runs is risky on POSIX systems.
        bus_.emplace("DBUS_SESSION_BUS_ADDRESS", address_.c_str());
        thread_ = std::thread([this] { Serve(); });
    }

    // The thread goes first because it uses service_ until it has ended; then the connection, the
    // daemon and the variable follow. Each step checks that its part exists, since a skipped SetUp
    // leaves service_ null, the thread not joinable and perhaps daemon_ at 0.
    void TearDown() override
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        if (service_) {
            // libdbus wants a private connection closed before its last reference is dropped.
            dbus_connection_close(service_);
            dbus_connection_unref(service_);
        }
        // The check matters: kill with process number 0 would signal the whole process group, this
        // test included.
        if (daemon_ > 0)
            kill(daemon_, SIGTERM);
        bus_.reset();
    }

    // The 20 ms wait bounds how long TearDown waits for stop_ to be noticed. read_write returns
    // false once the connection is lost, which ends the loop too. One read can bring in several
    // messages, so the inner loop empties the queue before waiting again.
    void Serve()
    {
        while (!stop_ && dbus_connection_read_write(service_, 20)) {
            while (DBusMessage* call = dbus_connection_pop_message(service_)) {
                Reply(call);
                dbus_message_unref(call);
            }
        }
    }

    // Answers one call with either an error or the value asked for. Messages that aren't calls to
    // the Settings interface, such as the bus's own signals about names, get no reply.
    void Reply(DBusMessage* call)
    {
        if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL
            || !dbus_message_has_interface(call, "org.freedesktop.portal.Settings"))
            return;
        // Any other member is handled as Read.
        const bool readOne = dbus_message_has_member(call, "ReadOne");
        // If the call doesn't carry two strings, at least one of these stays empty and the setting
        // counts as unknown. The strings belong to the message, so they mustn't be freed here and
        // are good until Serve drops the call.
        const char* nameSpace = "";
        const char* key = "";
        dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &nameSpace, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
        bool known = std::string(nameSpace) == "org.freedesktop.appearance"
            && ((std::string(key) == "color-scheme" && answer.hasScheme)
                || (std::string(key) == "accent-color" && answer.hasAccent));
        DBusMessage* reply = nullptr;
        // This check comes before the one for known settings, so an older portal refuses ReadOne
        // even for a setting it has, and the caller has to turn to Read.
        if (readOne && !answer.readOne)
            reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "No such method");
        else if (!known)
            reply = dbus_message_new_error(call, "org.freedesktop.portal.Error.NotFound", "Requested setting not found");
        else {
            reply = dbus_message_new_method_return(call);
            DBusMessageIter it;
            dbus_message_iter_init_append(reply, &it);
            bool scheme = std::string(key) == "color-scheme";
            const char* signature = scheme ? "u" : "(ddd)";
            // Read wraps the value in one more variant.
            DBusMessageIter wrapper;
            DBusMessageIter* outer = &it;
            // For color-scheme, ReadOne answers a variant holding the number, while Read answers a
            // variant holding a variant holding the number. Pointing outer at the right level lets
            // the code below serve both.
            if (!readOne) {
                dbus_message_iter_open_container(&it, DBUS_TYPE_VARIANT, "v", &wrapper);
                outer = &wrapper;
            }
            DBusMessageIter value;
            dbus_message_iter_open_container(outer, DBUS_TYPE_VARIANT, signature, &value);
            if (scheme) {
                dbus_uint32_t v = answer.scheme;
                dbus_message_iter_append_basic(&value, DBUS_TYPE_UINT32, &v);
            } else {
                DBusMessageIter fields;
                // A struct takes no signature of its own here; the variant around it has already
                // named (ddd).
                dbus_message_iter_open_container(&value, DBUS_TYPE_STRUCT, nullptr, &fields);
                for (double c : answer.accent)
                    dbus_message_iter_append_basic(&fields, DBUS_TYPE_DOUBLE, &c);
                dbus_message_iter_close_container(&value, &fields);
            }
            // Containers close in the reverse order of opening: the struct, this variant, then
            // Read's wrapper.
            dbus_message_iter_close_container(outer, &value);
            if (!readOne)
                dbus_message_iter_close_container(&it, &wrapper);
        }
        // Sending takes its own reference to the message, so ours can be dropped at once.
        dbus_connection_send(service_, reply, nullptr);
        dbus_message_unref(reply);
    }

    Answer answer; // set before the first call; the thread only reads it
    std::string address_;
    int daemon_ = 0;
    DBusConnection* service_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::optional<qv::test::ScopedEnv> bus_;
};

TEST_F(Portal, ColourSchemeOneIsDarkAndTheOthersAreNot)
{
    const std::pair<uint32_t, bool> cases[] = {{1, true}, {2, false}, {0, false}, {7, false}};
    for (auto [scheme, dark] : cases) {
        // Reply looks at the answer on each call, so a changed scheme must show at the next
        // question. A result remembered from the first case would fail the second. 7 stands for a
        // value that is neither light nor dark.
        answer.scheme = scheme;
        EXPECT_EQ(qv::platform::DesktopPrefersDark(), dark) << "color-scheme " << scheme;
    }
}

TEST_F(Portal, AnOlderPortalAnswersThroughRead)
{
    answer.readOne = false;
    answer.scheme = 1;
    EXPECT_TRUE(qv::platform::DesktopPrefersDark());
    // 0.5 * 255 is 127.5 and must round up to 128, 0x80; cutting it off would give 0x7F.
    answer.accent[0] = 1.0;
    answer.accent[1] = 0.5;
    answer.accent[2] = 0.0;
    uint32_t rgb = 0;
    ASSERT_TRUE(qv::platform::DesktopAccentColour(rgb));
    EXPECT_EQ(rgb, 0xFF8000u);
}

TEST_F(Portal, AccentColourChannelsBecomeBytes)
{
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, in hex 33, 66 and 99. Three different channels
    // also show that their order is kept.
    answer.accent[0] = 0.2;
    answer.accent[1] = 0.4;
    answer.accent[2] = 0.6;
    uint32_t rgb = 0;
    ASSERT_TRUE(qv::platform::DesktopAccentColour(rgb));
    EXPECT_EQ(rgb, 0x336699u);
}

TEST_F(Portal, AnAccentOutsideZeroToOneMeansNone)
{
    // The portal does answer here, but with a colour out of range. The value put in rgb beforehand
    // shows that a refusal leaves the caller's colour as it was.
    answer.accent[0] = answer.accent[1] = answer.accent[2] = -1;
    uint32_t rgb = 0x123456;
    EXPECT_FALSE(qv::platform::DesktopAccentColour(rgb));
    EXPECT_EQ(rgb, 0x123456u);
}

TEST_F(Portal, MissingSettingsReadAsNoPreference)
{
    answer.hasScheme = false;
    answer.hasAccent = false;
    uint32_t rgb = 0;
    EXPECT_FALSE(qv::platform::DesktopPrefersDark());
    EXPECT_FALSE(qv::platform::DesktopAccentColour(rgb));
}

TEST(DesktopTheme, WithoutASessionBusThereIsNoPreference)
{
    qv::test::TempFolder empty("qv_no_bus");
    // A session bus is often looked for in this folder when no address is given. An empty one
    // keeps the last check from finding the user's real bus.
    qv::test::ScopedEnv runtime("XDG_RUNTIME_DIR", empty.Path().c_str());
    {
        // An address that names a socket which doesn't exist. The block ends before the next case
        // so that this variable is put back first.
        qv::test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (empty / "none").string()).c_str());
        uint32_t rgb = 0;
        EXPECT_FALSE(qv::platform::DesktopPrefersDark());
        EXPECT_FALSE(qv::platform::DesktopAccentColour(rgb));
    }
    qv::test::ScopedEnv noBus("DBUS_SESSION_BUS_ADDRESS", nullptr);
    EXPECT_FALSE(qv::platform::DesktopPrefersDark());
}

#else

// Sets a DWORD under HKCU for one test and puts the old state back.
class RegistryValue {
public:
    // Keeps the two pointers and not the text, so the strings must outlive the object, as literals
    // do. The old value is read here, before a test can change it.
    RegistryValue(const wchar_t* key, const wchar_t* name) : key_(key), name_(name)
    {
        DWORD size = sizeof(old_);
        had_ = RegGetValueW(HKEY_CURRENT_USER, key_, name_, RRF_RT_REG_DWORD, nullptr, &old_, &size) == ERROR_SUCCESS;
    }
    // Runs also when a failed ASSERT leaves the test early, so the user's setting comes back
    // either way.
    ~RegistryValue()
    {
        if (had_)
            Set(old_);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_);
    }
    // RegSetKeyValueW makes the key when it is missing, so this works on a fresh registry too.
    bool Set(DWORD value)
    {
        return RegSetKeyValueW(HKEY_CURRENT_USER, key_, name_, REG_DWORD, &value, sizeof(value)) == ERROR_SUCCESS;
    }
    // Leaves old_ and had_ alone, so the destructor can still put back what was there.
    void Remove() { RegDeleteKeyValueW(HKEY_CURRENT_USER, key_, name_); }

private:
    const wchar_t* key_;
    const wchar_t* name_;
    DWORD old_ = 0;
    bool had_ = false;
};

TEST(DesktopTheme, AppsUseLightThemeZeroIsDarkAndMissingIsLight)
{
    RegistryValue value(L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize", L"AppsUseLightTheme");
    ASSERT_TRUE(value.Set(0));
    EXPECT_TRUE(qv::platform::DesktopPrefersDark());
    ASSERT_TRUE(value.Set(1));
    EXPECT_FALSE(qv::platform::DesktopPrefersDark());
    value.Remove();
    EXPECT_FALSE(qv::platform::DesktopPrefersDark());
}

TEST(DesktopTheme, AccentColorIsReadAsAlphaBlueGreenRed)
{
    RegistryValue value(L"Software\\Microsoft\\Windows\\DWM", L"AccentColor");
    ASSERT_TRUE(value.Set(0xFF332211u));
    uint32_t rgb = 0;
    ASSERT_TRUE(qv::platform::DesktopAccentColour(rgb));
    EXPECT_EQ(rgb, 0x112233u);
}

#endif

} // namespace
