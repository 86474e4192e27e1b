// The freedesktop file-chooser portal on the session bus: the desktop's own
// dialog, also for programs in a sandbox. A request's answer comes later as
// a signal on the request's own object, so the window keeps drawing meanwhile.
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/text.h"
#include "platform/linux/desktop_dialogs.h"
#include "platform/linux/session_bus.h"
#include "platform/modal_frames.h"

namespace qv::platform {

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// Long enough for the bus to start the portal on first use.
constexpr int kCallTimeoutMs = 10000;

// One filter: a label and its glob patterns, as (sa(us)).
struct Filter {
    std::string label;
    std::vector<std::string> globs;
};

// The options argument, a{sv}, built entry by entry.
class Options {
public:
    // Opens the array inside args, which must outlive this object. Until Close is called, nothing
    // else may be appended to args and the message may not be sent.
    explicit Options(DBusMessageIter& args) : args_(args)
    {
        dbus_message_iter_open_container(&args_, DBUS_TYPE_ARRAY, "{sv}", &dict_);
    }
    void Close() { dbus_message_iter_close_container(&args_, &dict_); }

    void String(const char* key, const std::string& value)
    {
        // libdbus wants the address of the value, which for a string is the address of the pointer
        // to its text.
        const char* text = value.c_str();
        Entry(key, "s", [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_STRING, &text); });
    }
    void Bool(const char* key, bool value)
    {
        // dbus_bool_t is 32 bits wide; given the address of a C++ bool, libdbus would read past
        // it.
        dbus_bool_t b = value;
        Entry(key, "b", [&](DBusMessageIter& v) { dbus_message_iter_append_basic(&v, DBUS_TYPE_BOOLEAN, &b); });
    }
    // A path as the portal takes it: bytes ending with a NUL.
    void Path(const char* key, const std::string& path)
    {
        Entry(key, "ay", [&](DBusMessageIter& v) {
            DBusMessageIter bytes;
            dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "y", &bytes);
            const char* data = path.c_str();
            // The size counts the closing NUL, so "/tmp" goes out as 5 bytes. Bytes are used
            // because a path need not be valid UTF-8, which a D-Bus string must be.
            dbus_message_iter_append_fixed_array(&bytes, DBUS_TYPE_BYTE, &data, int(path.size() + 1));
            dbus_message_iter_close_container(&v, &bytes);
        });
    }
    void Filters(const std::vector<Filter>& filters)
    {
        Entry("filters", "a(sa(us))", [&](DBusMessageIter& v) {
            DBusMessageIter list;
            dbus_message_iter_open_container(&v, DBUS_TYPE_ARRAY, "(sa(us))", &list);
            for (const Filter& f : filters)
                AppendFilter(list, f);
            dbus_message_iter_close_container(&v, &list);
        });
        // Preselects the first filter, written exactly as in the list so that the portal can match
        // the two. The list must not be empty; FiltersOf always puts one in.
        Entry("current_filter", "(sa(us))", [&](DBusMessageIter& v) { AppendFilter(v, filters.front()); });
    }

private:
    template <typename Fill>
    void Entry(const char* key, const char* signature, Fill fill)
    {
        // Each entry is a key and a variant. fill must append exactly one value of the given
        // signature, and containers are closed in the reverse order of opening, or the message is
        // malformed.
        DBusMessageIter entry, variant;
        dbus_message_iter_open_container(&dict_, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, signature, &variant);
        fill(variant);
        dbus_message_iter_close_container(&entry, &variant);
        dbus_message_iter_close_container(&dict_, &entry);
    }
    static void AppendFilter(DBusMessageIter& to, const Filter& f)
    {
        DBusMessageIter filter, globs;
        // Structs and dictionary entries take no signature of their own in libdbus, hence the
        // null; arrays and variants need one.
        dbus_message_iter_open_container(&to, DBUS_TYPE_STRUCT, nullptr, &filter);
        const char* label = f.label.c_str();
        dbus_message_iter_append_basic(&filter, DBUS_TYPE_STRING, &label);
        dbus_message_iter_open_container(&filter, DBUS_TYPE_ARRAY, "(us)", &globs);
        for (const std::string& g : f.globs) {
            DBusMessageIter pair;
            dbus_message_iter_open_container(&globs, DBUS_TYPE_STRUCT, nullptr, &pair);
            dbus_uint32_t kind = 0; // a glob, not a MIME type
            const char* text = g.c_str();
            dbus_message_iter_append_basic(&pair, DBUS_TYPE_UINT32, &kind);
            dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &text);
            dbus_message_iter_close_container(&globs, &pair);
        }
        dbus_message_iter_close_container(&filter, &globs);
        dbus_message_iter_close_container(&to, &filter);
    }

    DBusMessageIter& args_;
    DBusMessageIter dict_;
};

std::vector<Filter> FiltersOf(const ui::ChooserRequest& request)
{
    Filter own{request.filterLabel + " (" + ExtensionPattern(request.extensions) + ")", {}};
    for (const std::string& extension : request.extensions)
        own.globs.push_back(AnyCaseGlob(extension)); // the portal's globs heed case
    // The request's own filter stays first because Filters preselects the front one. Saving offers
    // no other, so the list then has a single entry.
    std::vector<Filter> filters = {own};
    if (request.mode == ui::ChooserMode::Open)
        filters.push_back({"All files (*.*)", {"*"}});
    return filters;
}

// The chooser interface's version; 0 when it can't be read.
dbus_uint32_t ChooserVersion(SessionBus& bus)
{
    // Asks through the standard properties interface, whose answer wraps the value in a variant;
    // that is why the reply is opened one level before the number is read.
    DBusMessage* call =
        dbus_message_new_method_call(kPortal, kPortalPath, "org.freedesktop.DBus.Properties", "Get");
    const char* interface = kChooser;
    const char* property = "version";
    dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID);
    DBusMessage* reply = bus.Call(call, kCallTimeoutMs);
    dbus_message_unref(call);
    dbus_uint32_t version = 0;
    DBusMessageIter it, value;
    // A missing reply or one of another type leaves version at 0, which PortalDialog treats as too
    // old for choosing folders.
    if (reply && dbus_message_iter_init(reply, &it) && dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
        dbus_message_iter_recurse(&it, &value);
        if (dbus_message_iter_get_arg_type(&value) == DBUS_TYPE_UINT32)
            dbus_message_iter_get_basic(&value, &version);
    }
    if (reply)
        dbus_message_unref(reply);
    return version;
}

// The path of a file:// address, its %XX escapes decoded; "" for any other
// kind of address, which the program can't open.
std::string PathOfUri(const std::string& uri)
{
    const std::string scheme = "file://";
    if (uri.compare(0, scheme.size(), scheme) != 0)
        return {};
    size_t start = uri.find('/', scheme.size()); // past a host name, if any
    if (start == std::string::npos)
        return {};
    std::string path;
    for (size_t i = start; i < uri.size(); i++) {
        int hi = 0, lo = 0;
        // "%20" gives 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it is
        // kept as it stands. Letters outside ASCII arrive as several escapes and are joined again
        // byte by byte.
        if (uri[i] == '%' && i + 2 < uri.size() && (hi = HexDigitValue(uri[i + 1])) >= 0
            && (lo = HexDigitValue(uri[i + 2])) >= 0) {
            path += char(hi * 16 + lo);
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

// The Response signal's code (0 chosen, 1 cancelled, 2 ended otherwise) and
// the first of its "uris".
void ReadResponse(DBusMessage* signal, dbus_uint32_t& response, std::string& uri)
{
    // Whenever the signal doesn't have the expected shape, the outputs not yet read keep the
    // caller's starting values, so a malformed answer counts as nothing chosen.
    DBusMessageIter it;
    if (!dbus_message_iter_init(signal, &it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
        return;
    dbus_message_iter_get_basic(&it, &response);
    if (!dbus_message_iter_next(&it) || dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_ARRAY)
        return;
    DBusMessageIter dict;
    for (dbus_message_iter_recurse(&it, &dict); dbus_message_iter_get_arg_type(&dict) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&dict)) {
        DBusMessageIter entry, variant, list;
        dbus_message_iter_recurse(&dict, &entry);
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        // Moving on from the key puts entry at its value, which the lines below open as a variant.
        if (!key || std::string(key) != "uris" || !dbus_message_iter_next(&entry))
            continue;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY)
            continue;
        dbus_message_iter_recurse(&variant, &list);
        // An empty array has no string here and leaves uri as it was. Later entries are not read,
        // as the dialog is never asked for several files.
        if (dbus_message_iter_get_arg_type(&list) == DBUS_TYPE_STRING) {
            const char* text = nullptr;
            dbus_message_iter_get_basic(&list, &text);
            uri = text ? text : "";
        }
    }
}

void WatchRequest(SessionBus& bus, const std::string& path)
{
    std::string rule = "type='signal',interface='" + std::string(kRequest) + "',member='Response',path='" + path + "'";
    // With no error argument libdbus sends the rule without waiting for an answer. Messages on one
    // connection keep their order, so the bus has the rule before it sees the call that follows.
    dbus_bus_add_match(bus.Get(), rule.c_str(), nullptr);
}

} // namespace

// No value means that the portal could not be used, so another kind of dialog may be tried. An
// empty string means that the user chose nothing, the window was closed, or the choice has no
// local path.
std::optional<std::string> PortalDialog(const ui::ChooserRequest& request)
{
    SessionBus bus;
    if (!bus.Connected())
        return std::nullopt;
    // Choosing folders came with the interface's third version.
    if (request.mode == ui::ChooserMode::Folder && ChooserVersion(bus) < 3)
        return std::nullopt;

    // The request's object is named from our name on the bus and a token of
    // ours; watching it before asking means no answer can be missed.
    static std::atomic<unsigned> requests{0};
    // The process number and the counter keep tokens apart: process 4242 uses "qv4242_1" for its
    // first request and "qv4242_2" for the next. The counter is atomic, so calls on two threads
    // can't share a number.
    std::string token = "qv" + std::to_string(getpid()) + "_" + std::to_string(++requests);
    std::string sender = dbus_bus_get_unique_name(bus.Get());
    // The portal drops the leading colon and turns dots into underscores, so ":1.57" becomes
    // "1_57". The handle must match its path exactly:
    // /org/freedesktop/portal/desktop/request/1_57/qv4242_1 for the token above.
    sender.erase(0, sender.find_first_not_of(':'));
    for (char& c : sender)
        if (c == '.')
            c = '_';
    std::string handle = std::string(kPortalPath) + "/request/" + sender + "/" + token;
    WatchRequest(bus, handle);

    bool saving = request.mode == ui::ChooserMode::Save;
    // Choosing a folder also goes through OpenFile, with the "directory" option set below.
    DBusMessage* call = dbus_message_new_method_call(kPortal, kPortalPath, kChooser, saving ? "SaveFile" : "OpenFile");
    DBusMessageIter args;
    dbus_message_iter_init_append(call, &args);
    const char* parent = "";
    const char* title = request.title.c_str();
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent);
    dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &title);
    Options options(args);
    // Must be the token that ends handle, or the answer would come on a path not being watched.
    options.String("handle_token", token);
    options.Bool("modal", true);
    if (request.mode == ui::ChooserMode::Folder)
        options.Bool("directory", true);
    else
        options.Filters(FiltersOf(request));
    if (saving)
        options.String("current_name", request.name);
    if (!request.folder.empty())
        options.Path("current_folder", Utf8FromPath(request.folder));
    // The array has to be closed before the message is sent.
    options.Close();

    // The reply comes as soon as the portal has accepted the request, not when the user has
    // chosen, so the time-out does not limit how long the dialog stays open.
    DBusMessage* reply = bus.Call(call, kCallTimeoutMs);
    dbus_message_unref(call);
    if (!reply)
        return std::nullopt; // no portal, or none with a file chooser
    const char* given = nullptr;
    // given points into the reply, so it is copied into handle before the reply is released.
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_OBJECT_PATH, &given, DBUS_TYPE_INVALID) && given
        && handle != given) {
        handle = given; // older portals choose the name themselves
        WatchRequest(bus, handle);
    }
    dbus_message_unref(reply);

    // Stands if the bus goes away before an answer, so that ends as an empty string too.
    dbus_uint32_t response = 2;
    std::string uri;
    bool answered = false;
    bool waited = WaitWithFrames(
        [&] {
            // Reads and writes what is ready without blocking, so frames keep being drawn between
            // calls. It returns false once the connection is lost; the assignment then ends the
            // wait.
            if (!dbus_connection_read_write(bus.Get(), 0))
                return answered = true; // the bus went away
            // Takes everything that has arrived, since one read may bring several messages. Those
            // that aren't our answer are dropped, and each one popped must be released.
            while (DBusMessage* message = dbus_connection_pop_message(bus.Get())) {
                if (dbus_message_is_signal(message, kRequest, "Response")
                    && dbus_message_has_path(message, handle.c_str())) {
                    ReadResponse(message, response, uri);
                    answered = true;
                }
                dbus_message_unref(message);
            }
            return answered;
        },
        kDesktopDialogNote);
    if (!waited) {
        // The window was closed: the dialog goes too.
        DBusMessage* close = dbus_message_new_method_call(kPortal, handle.c_str(), kRequest, "Close");
        // No reply is awaited. The flush pushes the message out before this function returns and
        // stops serving the connection.
        dbus_connection_send(bus.Get(), close, nullptr);
        dbus_connection_flush(bus.Get());
        dbus_message_unref(close);
        return std::string();
    }
    return response == 0 ? PathOfUri(uri) : std::string();
}

} // namespace qv::platform
