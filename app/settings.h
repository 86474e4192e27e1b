// The teacher's preferences: one field per key of "settings.ini", each named
// as its key. The record holds no path; callers pass it to Load and Save.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "ai/school_ai.h"
#include "core/key_value.h"
#include "platform/files.h"

namespace qv {

inline constexpr const char* kSettingsFileName = "settings.ini";
// A real settings file is a few kilobytes; a larger one is refused unread.
inline constexpr uint64_t kMaxSettingsFileSize = 16 << 20;

struct Settings {
    int theme = 0;          // 0 follow the system, 1 light, 2 dark
    int accent = 0;         // 0 brand colour, 1 the system's accent colour
    float ui_scale = 1;
    int layout_version = 0;
    int window_x = 0;
    int window_y = 0;
    int window_w = 0;
    int window_h = 0;
    bool window_maximised = false;
    float report_zoom = 1;
    bool continuous_redraw = false;
    bool show_performance = false;
    bool animations = true;
    bool page_breaks = false;
    bool word_count = true;
    bool pronouns = true;
    bool assessment_margin = true;
    bool spelling = true;
    bool quick_replace = true;
    std::string dictionary_checked; // "%Y-%m-%d" of the last check
    std::string layouts_checked;
    std::string icons_checked;
    bool print_skip_blank = false;
    bool print_spare_blank = false;
    bool print_copies = true;
    bool print_rotate_landscape = true;
    bool easy_passwords = true;
    bool script_native = true;
    bool script_word_wrap = false;
    std::string last_script;
    std::string plugins_off;                      // joined by ","
    std::string plugins_trusted;                  // id + "|" + files' hash, joined by ","
    std::map<std::string, std::string> subject_bank; // subject -> bank, byte order
    std::vector<std::string> ai_account;          // one account's JSON text each
    std::string ai_default;
    bool ai_stream = true;
    int ai_access = 2;                            // used clamped to 1..3
    bool ai_picture = false;
    bool ai_use_credits = true;
    bool fit_width = true;
    bool click_sounds = true;
    bool colourful_icons = true;
    bool tab_rows = true;
    int history_copies = 20;
    int undo_kept = 200;
    bool ruler_h = false;
    bool ruler_v = false;
    bool tutorial_camera = true;
    std::string tutorial_voice;
    int tutorial_voice_speed = 100;
    std::vector<std::string> voice_account;
    std::string ai_credit_tier = "standard";
    // What the school's AI key is scrambled with (ai/school_ai.h): the same in
    // every copy of the program, so that each reads the keys the others wrote.
    std::string ai_key_phrase = ai::kDefaultKeyPhrase;
    int mcp_access = 0;                           // the bridge clamps it to 0..3
    int mcp_port = 8656;
    std::string ai_models_checked;
    bool check_updates = true;
    std::string updates_checked;
    std::string skip_update;
    int crash_reports = 0;                        // 0 ask, 1 always send, 2 never
    std::string mcp_token;
    bool mcp_show_names = false;
    std::string plugin_panels;                    // joined by "||"
    std::string print_pages;
    int pdf_dpi = 254;                            // 127, 254 or 508
    bool pdf_jpeg = false;
    bool pdf_per_pupil = false;
    bool pdf_open = true;
    std::vector<std::string> recent;
    std::vector<std::string> licence;             // school codes used to sign in
    std::vector<std::string> web_school;
    int last_licence = 0;                         // index in licence
    std::string last_user;
    int connection = 0;
    bool use_ssl = true;
    bool proxy_on = false;
    bool proxy_tunnel = false;
    bool beta = false;
    std::string proxy_host;
    std::string proxy_user;
    int proxy_port = 80;
    int proxy_type = 0;                           // 0 HTTP, 1 SOCKS4, 2 SOCKS5
    std::string banks_checked;
    std::string banks_version;
    int bank_type = 0;                            // 0 years, 1 levels, 2 full
    bool two_spaces = true;
    bool surname_first = true;                    // follows pupil_sort when read
    int pupil_sort = 1;

    // The file as last read, so unknown and repeated keys keep their places.
    KeyValueFile store;

    // Reads the file; when it can't be read every field keeps its value.
    // Missing or unreadable values take their defaults, numbers are clamped.
    // Only an ordinary file of at most kMaxSettingsFileSize bytes is read;
    // the outcome says why another wasn't.
    platform::ReadOutcome Load(const std::filesystem::path& path);
    // Writes every key through the safe writer, readable by the owner only
    // (the file holds the bridge's access token). True when it was written.
    bool Save(const std::filesystem::path& path);

    bool operator==(const Settings&) const = default;
};

} // namespace qv
