/*
 * Copies a key to its new name before deleting the old one, and wipes the local copy on every way
 * out.
 */
#include "ai/key_move.h"

#include "ai/http_call.h"

namespace qv::ai {

bool MoveKey(const KeyStore& store, std::string_view from, std::string_view to)
{
    std::string key;
    if (!store.load(from, key) || key.empty()) {
        WipeSecret(key);
        return true;
    }
    const bool stored = store.save(to, key);
    WipeSecret(key);
    if (!stored)
        return false;
    store.remove(from);
    return true;
}

} // namespace qv::ai
