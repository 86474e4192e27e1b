// The desktop's colour scheme and accent colour from the freedesktop settings
// portal on the session bus. No bus, no portal or no answer within a moment
// all read as "no preference".
#include "platform/desktop_theme.h"

#include <cmath>
#include <functional>
#include <string>

#include "platform/linux/session_bus.h"

namespace qv::platform {
namespace {

constexpr int kTimeoutMs = 300; // the style waits for this on the UI thread

// Calls the settings portal's method with (namespace, key); the reply or
// null. unknownMethod tells a portal without that method from other failures.
DBusMessage* CallSettings(SessionBus& bus, const char* method, const char* nameSpace, const char* key,
    bool* unknownMethod = nullptr)
{
    DBusMessage* call = dbus_message_new_method_call("org.freedesktop.portal.Desktop",
        "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", method);
    if (!call)
        return nullptr;
    dbus_message_append_args(call, DBUS_TYPE_STRING, &nameSpace, DBUS_TYPE_STRING, &key, DBUS_TYPE_INVALID);
    std::string error;
    DBusMessage* reply = bus.Call(call, kTimeoutMs, &error);
    dbus_message_unref(call);
    if (unknownMethod)
        *unknownMethod = error == DBUS_ERROR_UNKNOWN_METHOD;
    return reply;
}

// Hands the setting's value, out of its variants, to read. ReadOne is the
// portal's current method; older portals have only Read, whose answer is
// wrapped in one more variant.
bool ReadSetting(const char* key, const std::function<bool(DBusMessageIter&)>& read)
{
    SessionBus bus;
    bool unknownMethod = false;
    DBusMessage* reply = CallSettings(bus, "ReadOne", "org.freedesktop.appearance", key, &unknownMethod);
    if (!reply && unknownMethod) // a timeout isn't worth waiting for twice
        reply = CallSettings(bus, "Read", "org.freedesktop.appearance", key);
    if (!reply)
        return false;
    bool ok = false;
    DBusMessageIter it;
    if (dbus_message_iter_init(reply, &it)) {
        DBusMessageIter inner;
        while (dbus_message_iter_get_arg_type(&it) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&it, &inner);
            it = inner;
        }
        ok = read(it);
    }
    dbus_message_unref(reply);
    return ok;
}

} // namespace

bool DesktopPrefersDark()
{
    dbus_uint32_t scheme = 0;
    bool read = ReadSetting("color-scheme", [&](DBusMessageIter& it) {
        if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_UINT32)
            return false;
        dbus_message_iter_get_basic(&it, &scheme);
        return true;
    });
    return read && scheme == 1; // 0 no preference, 1 dark, 2 light
}

bool DesktopAccentColour(uint32_t& rgb)
{
    double channel[3] = {};
    bool read = ReadSetting("accent-color", [&](DBusMessageIter& it) {
        if (dbus_message_iter_get_arg_type(&it) != DBUS_TYPE_STRUCT)
            return false;
        DBusMessageIter field;
        dbus_message_iter_recurse(&it, &field);
        for (double& c : channel) {
            if (dbus_message_iter_get_arg_type(&field) != DBUS_TYPE_DOUBLE)
                return false;
            dbus_message_iter_get_basic(&field, &c);
            // Out of range means the desktop has no accent colour set.
            if (!(c >= 0.0 && c <= 1.0))
                return false;
            dbus_message_iter_next(&field);
        }
        return true;
    });
    if (!read)
        return false;
    rgb = 0;
    for (double c : channel)
        rgb = (rgb << 8) | static_cast<uint32_t>(std::lround(c * 255.0));
    return true;
}

} // namespace qv::platform
