// A private connection to the desktop's session bus, through which the
// program reaches the freedesktop portals.
#pragma once
#include <dbus/dbus.h>

#include <string>

namespace qv::platform {

// The bus address from the environment; never one that would start a bus.
std::string SessionBusAddress();

// Private, so that nothing else in the process shares its state. Not
// connected when there is no bus.
class SessionBus {
public:
    SessionBus();
    ~SessionBus();
    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    bool Connected() const { return bus_ != nullptr; }
    DBusConnection* Get() const { return bus_; }

    // Sends call and waits up to timeoutMs for the reply (the caller
    // releases both). Null on failure, with the error's name in errorName.
    DBusMessage* Call(DBusMessage* call, int timeoutMs, std::string* errorName = nullptr);

private:
    DBusConnection* bus_ = nullptr;
};

} // namespace qv::platform
