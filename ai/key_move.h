// Moving an account's stored key to another name, so that a store that
// refuses the new name never loses the key under the old one.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace qv::ai {

// The credential store's three operations, as the platform gives them.
struct KeyStore {
    std::function<bool(std::string_view target, std::string& secret)> load;
    std::function<bool(std::string_view target, std::string_view secret)> save;
    std::function<bool(std::string_view target)> remove;
};

// The key under from is stored under to first, and deleted from its old
// name only once that worked. True when there was no key to move or it
// moved; false when the store refused it (the key stays where it was).
bool MoveKey(const KeyStore& store, std::string_view from, std::string_view to);

} // namespace qv::ai
