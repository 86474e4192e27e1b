// The settings that name plugins, as pure rules: "plugins_off" (ids joined
// by ","), "plugins_trusted" (id + "|" + hash, joined by ",") and
// "plugin_panels" (id + "/" + title, joined by "||").
#pragma once
#include <string>
#include <vector>

#include "script/plugin_folders.h"

namespace qv::script {

bool ListHas(const std::string& setting, const std::string& id);
// Every piece equal to id goes; when off, id goes last.
std::string WithPluginOff(const std::string& setting, const std::string& id, bool off);

// The SHA-256 of the plugin's plugin.json and main script as they were read
// into info: what the teacher agreed to run when turning it on.
std::string PluginFilesHash(const PluginInfo& info);
// The hash recorded for id, "" when none.
std::string TrustedHash(const std::string& setting, const std::string& id);
// What Manage plugins says of a plugin that isn't loaded though nothing is
// wrong with it: turned off by hand, never trusted yet, or changed outside
// the program since it was trusted (trusted names the hash kept).
std::string PluginOffDetails(bool turnedOff, const std::string& trusted);
// The setting with id's hash replaced (an empty hash removes it).
std::string WithTrustedHash(const std::string& setting, const std::string& id, const std::string& hash);

// Entries of plugins not held (absent or off) stay; then the shown panels.
std::string SavedPanels(const std::string& setting, const std::vector<std::string>& heldIds,
                        const std::vector<std::string>& shown);
std::string WithPanelEntry(const std::string& setting, const std::string& entry);

} // namespace qv::script
