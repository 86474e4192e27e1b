// A session bus of the test's own (dbus-daemon on a fresh address) with a
// connection that owns a well-known name and answers each message it gets
// on a thread of its own. The program under test finds the bus through
// DBUS_SESSION_BUS_ADDRESS while the object lives. Linux only.
#pragma once
#ifndef _WIN32
#include <dbus/dbus.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

namespace qv::test {

class PrivateBus {
public:
    // handle is called on the bus's thread for every message the name gets.
    using Handler = std::function<void(DBusConnection* service, DBusMessage* message)>;

    PrivateBus(const char* name, Handler handle);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // False (and nothing set) when dbus-daemon couldn't start a bus.
    bool Running() const { return service_ != nullptr; }

private:
    void Serve();

    Handler handle_;
    std::string address_;
    int daemon_ = 0;
    DBusConnection* service_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::optional<std::string> oldAddress_;
};

} // namespace qv::test
#endif
