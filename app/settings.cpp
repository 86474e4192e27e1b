/*
 * Turns the settings record into key=value lines and back. One template visits each key with its
 * field and limits, and the visitor passed in decides the direction: Reader fills fields from the
 * parsed store, Writer gathers lines for it. The overload chosen by the field's type fixes the
 * text format, so a new setting needs a field and one line in the list. Load works on a fresh
 * record and replaces the current one only at the end; Save puts the gathered keys into the store
 * and writes out its text.
 */
#include "app/settings.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/files.h"

namespace qv {

namespace {

// Both ends are included. Doubles hold every 32-bit int exactly, so one type serves whole and
// fractional settings.
struct Range {
    double low, high;
};
constexpr Range kAnyInt{INT_MIN, INT_MAX};
// Holds no data: its type alone selects the matching overloads in Reader and Writer.
struct Dpi {}; // pdf_dpi: read as a number, only 127, 254 or 508

// Every key in file order, with its field and what reading allows. Load and
// Save both walk this one list, so the order lives in one place.
template <class S, class F>
void EachKey(S& s, F&& f)
{
    // A number needs its third argument: Reader has no overload for an int or float without one,
    // so forgetting the limits fails to compile.
    f("theme", s.theme, Range{0, 2});
    f("accent", s.accent, Range{0, 1});
    f("ui_scale", s.ui_scale, Range{0.75, 2});
    f("layout_version", s.layout_version, kAnyInt);
    f("window_x", s.window_x, kAnyInt);
    f("window_y", s.window_y, kAnyInt);
    f("window_w", s.window_w, kAnyInt);
    f("window_h", s.window_h, kAnyInt);
    f("window_maximised", s.window_maximised);
    f("report_zoom", s.report_zoom, Range{0.25, 4});
    f("continuous_redraw", s.continuous_redraw);
    f("show_performance", s.show_performance);
    f("animations", s.animations);
    f("page_breaks", s.page_breaks);
    f("word_count", s.word_count);
    f("pronouns", s.pronouns);
    f("assessment_margin", s.assessment_margin);
    f("spelling", s.spelling);
    f("quick_replace", s.quick_replace);
    f("dictionary_checked", s.dictionary_checked);
    f("layouts_checked", s.layouts_checked);
    f("icons_checked", s.icons_checked);
    f("print_skip_blank", s.print_skip_blank);
    f("print_spare_blank", s.print_spare_blank);
    f("print_copies", s.print_copies);
    f("print_rotate_landscape", s.print_rotate_landscape);
    f("easy_passwords", s.easy_passwords);
    f("script_native", s.script_native);
    f("script_word_wrap", s.script_word_wrap);
    f("last_script", s.last_script);
    f("plugins_off", s.plugins_off);
    f("plugins_trusted", s.plugins_trusted);
    f("subject_bank", s.subject_bank);
    f("ai_account", s.ai_account);
    f("ai_default", s.ai_default);
    f("ai_stream", s.ai_stream);
    // No narrower limit is applied on loading, so an unusual number is written back as it was
    // read.
    f("ai_access", s.ai_access, kAnyInt);
    f("ai_picture", s.ai_picture);
    f("ai_use_credits", s.ai_use_credits);
    f("fit_width", s.fit_width);
    f("click_sounds", s.click_sounds);
    f("colourful_icons", s.colourful_icons);
    f("tab_rows", s.tab_rows);
    f("history_copies", s.history_copies, Range{0, 999});
    f("undo_kept", s.undo_kept, Range{0, 999});
    f("ruler_h", s.ruler_h);
    f("ruler_v", s.ruler_v);
    f("tutorial_camera", s.tutorial_camera);
    f("tutorial_voice", s.tutorial_voice);
    f("tutorial_voice_speed", s.tutorial_voice_speed, Range{50, 200});
    f("voice_account", s.voice_account);
    f("ai_credit_tier", s.ai_credit_tier);
    f("ai_key_phrase", s.ai_key_phrase);
    f("mcp_access", s.mcp_access, kAnyInt);
    f("mcp_port", s.mcp_port, kAnyInt);
    f("ai_models_checked", s.ai_models_checked);
    f("check_updates", s.check_updates);
    f("updates_checked", s.updates_checked);
    f("skip_update", s.skip_update);
    f("crash_reports", s.crash_reports, Range{0, 2});
    f("mcp_token", s.mcp_token);
    f("mcp_show_names", s.mcp_show_names);
    f("plugin_panels", s.plugin_panels);
    f("print_pages", s.print_pages);
    f("pdf_dpi", s.pdf_dpi, Dpi{});
    f("pdf_jpeg", s.pdf_jpeg);
    f("pdf_per_pupil", s.pdf_per_pupil);
    f("pdf_open", s.pdf_open);
    f("recent", s.recent);
    f("licence", s.licence);
    f("web_school", s.web_school);
    // Not compared with the number of licence entries here, so the index read may lie outside that
    // list.
    f("last_licence", s.last_licence, kAnyInt);
    f("last_user", s.last_user);
    f("connection", s.connection, Range{0, 2});
    f("use_ssl", s.use_ssl);
    f("proxy_on", s.proxy_on);
    f("proxy_tunnel", s.proxy_tunnel);
    f("beta", s.beta);
    f("proxy_host", s.proxy_host);
    f("proxy_user", s.proxy_user);
    // Out-of-range ports move to the nearest end: 0 becomes 1 and 70000 becomes 65535.
    f("proxy_port", s.proxy_port, Range{1, 65535});
    f("proxy_type", s.proxy_type, Range{0, 2});
    f("banks_checked", s.banks_checked);
    f("banks_version", s.banks_version);
    f("bank_type", s.bank_type, Range{0, 2});
    f("two_spaces", s.two_spaces);
    f("surname_first", s.surname_first);
    // Load reads this key a second time, with a fallback taken from surname_first, so that key
    // must have been read by then. The limits are repeated there and have to agree with these.
    f("pupil_sort", s.pupil_sort, Range{0, 13});
}

// Reads each key into a fresh record, whose fields hold the defaults.
struct Reader {
    // Refers to the store inside the very record being filled. That works because EachKey doesn't
    // visit the store, so nothing changes it during the walk.
    const KeyValueFile& file;

    static double Clamp(double v, Range r) { return std::clamp(v, r.low, r.high); }

    void operator()(const char* key, int& field, Range r) const
    {
        // The field's present value, still the default, is the fallback. A theme of 7 becomes 2.
        field = (int)Clamp(file.GetInt(key, field), r);
    }
    void operator()(const char* key, float& field, Range r) const
    {
        double v = file.GetDouble(key, field);
        // nan and inf read as numbers but would slip through the clamp.
        if (std::isfinite(v)) field = (float)Clamp(v, r);
    }
    void operator()(const char* key, int& field, Dpi) const
    {
        // The fraction is dropped first, so 127.9 counts as 127, while 300 matches nothing and
        // becomes 254.
        double v = std::trunc(file.GetDouble(key, field));
        field = v == 127 ? 127 : v == 508 ? 508 : 254;
    }
    void operator()(const char* key, bool& field) const { field = file.GetBool(key, field); }
    // Unlike the numbers, text is read with no fallback, so a default that isn't empty has to be
    // put back in Load.
    void operator()(const char* key, std::string& field) const { field = file.Get(key); }
    void operator()(const char* key, std::vector<std::string>& field) const { field = file.GetAll(key); }
    void operator()(const char* key, std::map<std::string, std::string>& field) const
    {
        field.clear();
        for (const std::string& v : file.GetAll(key)) {
            // Split at the first equals sign, so "Maths=a=b" gives subject "Maths" and bank "a=b".
            // A value without one is skipped, and a repeated subject keeps its last bank.
            size_t eq = v.find('=');
            if (eq != std::string::npos) field[v.substr(0, eq)] = v.substr(eq + 1);
        }
    }
};

// Collects every key's lines, for one pass over the store.
struct Writer {
    // A reference, so the const call operators can still add to the caller's list.
    std::vector<KeyValueFile::KeyValues>& keys;

    void Add(const char* key, std::vector<std::string> values) const { keys.emplace_back(key, std::move(values)); }
    // The limits are ignored when writing: a value is clamped on the next load, not here.
    void operator()(const char* key, int field, Range) const { Add(key, {std::to_string(field)}); }
    void operator()(const char* key, float field, Range) const { Add(key, {KeyValueFile::NumberText(field)}); }
    void operator()(const char* key, int field, Dpi) const { Add(key, {KeyValueFile::NumberText(field)}); }
    void operator()(const char* key, bool field) const { Add(key, {field ? "true" : "false"}); }
    void operator()(const char* key, const std::string& field) const { Add(key, {field}); }
    // One value per entry, the form in which Reader's GetAll takes them back.
    void operator()(const char* key, const std::vector<std::string>& field) const { Add(key, field); }
    void operator()(const char* key, const std::map<std::string, std::string>& field) const
    {
        std::vector<std::string> lines;
        // The reverse of Reader's split; the map's order keeps the lines sorted by subject.
        for (const auto& [subject, bank] : field) lines.push_back(subject + "=" + bank);
        Add(key, std::move(lines));
    }
};

} // namespace

platform::ReadOutcome Settings::Load(const std::filesystem::path& path)
{
    std::string text;
    platform::ReadOutcome outcome = platform::ReadFileUpTo(path, kMaxSettingsFileSize, text);
    // Returns before anything is assigned, which is how a failed read leaves the current settings
    // whole.
    if (outcome != platform::ReadOutcome::Read)
        return outcome;
    // Starting from a new record means a key missing from the file gets its default, not the value
    // held before this load.
    Settings s;
    // Parsed first, since Reader takes its values from this store.
    s.store.Parse(text);
    EachKey(s, Reader{s.store});
    if (s.ai_credit_tier.empty())
        s.ai_credit_tier = "standard";
    // The default comes from a new record, so it is written down only in the header.
    if (s.ai_key_phrase.empty())
        s.ai_key_phrase = Settings().ai_key_phrase;
    // Files from before pupil_sort existed only know surname_first.
    s.pupil_sort = std::clamp(s.store.GetInt("pupil_sort", s.surname_first ? 1 : 0), 0, 13);
    // Odd sort numbers mean surname first: 5 sets it and 4 clears it. This overrides whatever
    // surname_first said in the file, so the two can't disagree after loading.
    s.surname_first = s.pupil_sort % 2 == 1;
    *this = std::move(s);
    return outcome;
}

bool Settings::Save(const std::filesystem::path& path)
{
    std::vector<KeyValueFile::KeyValues> keys;
    EachKey(*this, Writer{keys});
    // Set on the store that was loaded, not on a new one, so lines this program doesn't know
    // survive a save. It also happens before the write, so the store has the new values even when
    // writing fails.
    store.SetKeys(keys);
    std::string text = "# Settings: plain key=value lines. Safe to edit while the program is closed.\n";
    text += store.Text();
    return platform::WriteFileSafely(path, text, platform::FileAccess::OwnerOnly);
}

} // namespace qv
