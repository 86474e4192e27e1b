/*
 * Works on the text settings that list plugins and keeps nothing between calls: a changed setting
 * comes back as a new string, which the caller must store. An edit splits the setting, drops the
 * pieces of the ids concerned, adds the new ones last and joins it again, so the other pieces keep
 * their order. Ids are matched whole and by case.
 */
#include "script/plugin_settings.h"

#include <algorithm>

#include "core/sha.h"

namespace qv::script {

// Whole pieces are compared: in "notes,clock" the id "clock" is found and "clo" isn't.
bool ListHas(const std::string& setting, const std::string& id)
{
    std::vector<std::string> pieces = SplitList(setting, ",");
    return std::find(pieces.begin(), pieces.end(), id) != pieces.end();
}

std::string WithPluginOff(const std::string& setting, const std::string& id, bool off)
{
    std::vector<std::string> pieces = SplitList(setting, ",");
    // Removed even when off is true, so the id can't end up listed twice: turning "a" off in
    // "a,b,a" gives "b,a".
    pieces.erase(std::remove(pieces.begin(), pieces.end(), id), pieces.end());
    if (off)
        pieces.push_back(id);
    return JoinList(pieces, ",");
}

std::string PluginFilesHash(const PluginInfo& info)
{
    // The texts as read, which are what is loaded: the files on disk may
    // have changed since. Each text's own hash, so no pair of files can read
    // as another pair.
    return Sha256Hex(Sha256Hex(info.json) + Sha256Hex(info.source));
}

std::string TrustedHash(const std::string& setting, const std::string& id)
{
    for (const std::string& piece : SplitList(setting, ",")) {
        size_t bar = piece.find('|');
        // The part before the bar must be the whole id: in "ab|12" the bar is at 2, so "a" doesn't
        // match.
        if (bar != std::string::npos && piece.compare(0, bar, id) == 0 && bar == id.size())
            return piece.substr(bar + 1);
    }
    return {};
}

std::string PluginOffDetails(bool turnedOff, const std::string& trusted)
{
    if (turnedOff)
        return "Turned off.";
    if (trusted.empty())
        return "Off: it was put in the plugins folder outside the program, and a plugin runs only once you've said "
               "you trust it. Look at its files (Open the folder), then tick its box on the left to turn it on.";
    // Reached with a hash on record; the caller must already have found that it differs, as
    // nothing is compared here.
    return "Off: its files were changed outside the program since you turned it on, so it isn't run. Look at its "
           "files (Open the folder), then tick its box on the left if you trust them.";
}

std::string WithTrustedHash(const std::string& setting, const std::string& id, const std::string& hash)
{
    std::vector<std::string> kept;
    // A piece without a bar counts as an id by itself, since substr with npos takes all of it.
    for (std::string& piece : SplitList(setting, ","))
        if (piece.substr(0, piece.find('|')) != id)
            kept.push_back(std::move(piece));
    if (!hash.empty())
        kept.push_back(id + "|" + hash);
    return JoinList(kept, ",");
}

std::string SavedPanels(const std::string& setting, const std::vector<std::string>& heldIds,
                        const std::vector<std::string>& shown)
{
    std::vector<std::string> pieces;
    // With "clock/Time||notes/List", clock held and "clock/Big" shown, the result is
    // "notes/List||clock/Big".
    for (std::string& piece : SplitList(setting, "||")) {
        std::string id = piece.substr(0, piece.find('/'));
        if (std::find(heldIds.begin(), heldIds.end(), id) == heldIds.end())
            pieces.push_back(std::move(piece));
    }
    pieces.insert(pieces.end(), shown.begin(), shown.end());
    return JoinList(pieces, "||");
}

std::string WithPanelEntry(const std::string& setting, const std::string& entry)
{
    return setting.empty() ? entry : setting + "||" + entry;
}

} // namespace qv::script
