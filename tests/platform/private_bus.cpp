/*
 * Starts a dbus-daemon for a test, claims a name on it and hands incoming messages to the test's
 * handler on a separate thread. The constructor points DBUS_SESSION_BUS_ADDRESS at the new daemon
 * only once the name is held. The destructor stops the thread, puts the variable back and then
 * ends the daemon.
 */
#ifndef _WIN32
#include "tests/platform/private_bus.h"

#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace qv::test {

PrivateBus::PrivateBus(const char* name, Handler handle) : handle_(std::move(handle))
{
    // Found also when a test has emptied PATH.
    FILE* out = popen("PATH=\"$PATH:/usr/bin:/bin\" dbus-daemon --session --fork --print-address=1 --print-pid=1"
                      " 2>/dev/null",
        "r");
    if (!out)
        return;
    char line[512] = {};
    if (fgets(line, sizeof line, out))
        address_ = std::string(line).substr(0, std::string(line).find('\n'));
    if (fgets(line, sizeof line, out))
        daemon_ = std::atoi(line);
    pclose(out);
    if (address_.empty())
        return;

    DBusError error;
    dbus_error_init(&error);
    service_ = dbus_connection_open_private(address_.c_str(), &error);
    // A failure here leaves service_ null, so the environment stays untouched and no thread
    // starts.
    if (service_ && (!dbus_bus_register(service_, &error)
            || dbus_bus_request_name(service_, name, 0, &error) != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER)) {
        dbus_connection_close(service_);
        dbus_connection_unref(service_);
        service_ = nullptr;
    }
    dbus_error_free(&error);
    if (!service_)
        return;
    if (const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        oldAddress_ = old;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    thread_ = std::thread([this] { Serve(); });
}

PrivateBus::~PrivateBus()
{
    // The thread uses service_ until Serve returns, so it is joined before the connection closes.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    if (service_) {
        dbus_connection_close(service_);
        dbus_connection_unref(service_);
        if (oldAddress_)
            setenv("DBUS_SESSION_BUS_ADDRESS", oldAddress_->c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    if (daemon_ > 0)
        kill(daemon_, SIGTERM);
}

void PrivateBus::Serve()
{
    // The 20 ms limit lets the loop see stop_ on a quiet bus; one read can queue several messages,
    // hence the inner loop.
    while (!stop_ && dbus_connection_read_write(service_, 20))
        while (DBusMessage* message = dbus_connection_pop_message(service_)) {
            handle_(service_, message);
            dbus_message_unref(message);
        }
}

} // namespace qv::test
#endif
