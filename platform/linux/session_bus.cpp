/*
 * Finds the session bus from the environment, opens and registers a private connection to it, and
 * sends blocking calls over that. A failure in the constructor leaves bus_ null, so Call and the
 * destructor test it first. A lost bus then costs the caller a reply, not the process.
 */
#include "platform/linux/session_bus.h"

#include <sys/stat.h>

#include <cstdlib>

namespace qv::platform {

std::string SessionBusAddress()
{
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
        return address;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
        std::string socket = std::string(runtime) + "/bus";
        struct stat st {};
        if (stat(socket.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
            // An address reserves some characters, such as the comma, so the path is escaped:
            // /run/user/1000 gives unix:path=/run/user/1000/bus. If escaping runs out of memory,
            // the result is empty and counts as no bus.
            char* escaped = dbus_address_escape_value(socket.c_str());
            std::string address = escaped ? "unix:path=" + std::string(escaped) : std::string();
            dbus_free(escaped);
            return address;
        }
    }
    return {};
}

SessionBus::SessionBus()
{
    std::string address = SessionBusAddress();
    if (address.empty())
        return;
    DBusError error;
    dbus_error_init(&error);
    bus_ = dbus_connection_open_private(address.c_str(), &error);
    if (bus_) {
        dbus_connection_set_exit_on_disconnect(bus_, FALSE);
        if (!dbus_bus_register(bus_, &error)) {
            // libdbus wants a private connection closed before its last reference is dropped.
            dbus_connection_close(bus_);
            dbus_connection_unref(bus_);
            bus_ = nullptr;
        }
    }
    dbus_error_free(&error);
}

SessionBus::~SessionBus()
{
    if (bus_) {
        dbus_connection_close(bus_);
        dbus_connection_unref(bus_);
    }
}

DBusMessage* SessionBus::Call(DBusMessage* call, int timeoutMs, std::string* errorName)
{
    if (!bus_ || !call)
        return nullptr;
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus_, call, timeoutMs, &error);
    if (errorName)
        *errorName = dbus_error_is_set(&error) && error.name ? error.name : "";
    dbus_error_free(&error);
    return reply;
}

} // namespace qv::platform
