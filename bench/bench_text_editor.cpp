// The script editor widget on a 10,000-line script: opening it, colouring
// it whole, drawing the first frame of a full window of it, and then the
// frame after each keystroke typed in the middle of it (the aim: a median
// within 1.5 ms, the slowest within 2 ms).
// The frames are Dear ImGui's whole frame with no renderer behind it. No
// library does this, so the figures stand alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/aims.h"
#include "imgui.h"
#include "texteditor/text_editor.h"

namespace {

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A script of n lines in the console's language: functions with loops,
// conditions, strings, comments and tables, indented as people write them
// ("@" takes the line's number).
std::string Script(int n)
{
    const char* const body[] = {
        "local function greet@(pupil, options)",
        "    -- a comment about what follows, number @",
        "    local name = pupil.forename or \"unknown\"",
        "    for i, section in ipairs(report.sections(pupil)) do",
        "        if section.state == \"finished\" and i % 2 == 0 then",
        "            total = total + #section.text * 1.5e3",
        "        elseif section.grade ~= nil then",
        "            print(string.format(\"%s: %d\", name, section.grade))",
        "        end",
        "    end",
        "    local t = { a = @, b = { 1, 2, 3 }, c = [[long string]] }",
        "    return t",
        "end",
        "",
    };
    std::string text;
    for (int i = 0; i < n; i++) {
        std::string line = body[i % 14];
        if (size_t at = line.find('@'); at != std::string::npos)
            line.replace(at, 1, std::to_string(i));
        text += line + "\n";
    }
    return text;
}

struct Ui {
    Ui()
    {
        ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1920, 1080);
        io.DeltaTime = 1.0f / 60;
        io.BackendFlags |= ImGuiBackendFlags_RendererHasTextures;
    }
    ~Ui() { ImGui::DestroyContext(); }
    void Frame(qv::TextEditor& e)
    {
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImGui::GetIO().DisplaySize);
        ImGui::Begin("console", nullptr, ImGuiWindowFlags_NoDecoration);
        e.render("editor");
        ImGui::End();
        ImGui::Render();
    }
};

} // namespace

int main(int argc, char** argv)
{
    bench::Aims aims(argc, argv);
    const std::string script = Script(10000);
    qv::TextEditor::Language luau = qv::TextEditor::Language::Lua();
    luau.keywords.insert({"continue", "type", "export", "typeof"});
    // Moved in: GCC 12 at -O3 warns falsely (restrict) of copying "`" over them.
    luau.stringOpen = std::string(1, '`');
    luau.stringClose = std::string(1, '`');

    Ui ui;
    qv::TextEditor warmUp;
    ui.Frame(warmUp); // the font atlas, built once, is not the editor's
    qv::TextEditor editor;
    editor.setLanguage(&luau);
    editor.insertSpaces = true;

    auto start = std::chrono::steady_clock::now();
    editor.setText(script);
    const double open = Ms(start);
    start = std::chrono::steady_clock::now();
    editor.update();
    const double colour = Ms(start);
    start = std::chrono::steady_clock::now();
    ui.Frame(editor);
    const double firstFrame = Ms(start);

    editor.focusRequest = true;
    ui.Frame(editor);
    ui.Frame(editor);
    ui.Frame(editor);

    // Keystrokes in the middle of the script, each followed by its frame.
    auto keystrokes = [&] {
        std::vector<double> frames;
        for (int k = 0; k < 300; k++) {
            editor.setCursor({5000 + size_t(k % 40), 8});
            ui.Frame(editor); // the caret moves; the view scrolls there
            ImGui::GetIO().AddInputCharacter(k % 7 == 0 ? ' ' : 'a' + char(k % 26));
            start = std::chrono::steady_clock::now();
            ui.Frame(editor);
            frames.push_back(Ms(start));
        }
        std::sort(frames.begin(), frames.end());
        return frames;
    };
    const std::vector<double> frames = keystrokes();
    std::vector<double> idle;
    for (int k = 0; k < 100; k++) {
        start = std::chrono::steady_clock::now();
        ui.Frame(editor);
        idle.push_back(Ms(start));
    }
    std::sort(idle.begin(), idle.end());
    editor.showMiniMap = true; // the console leaves it off
    const std::vector<double> withMiniMap = keystrokes();
    const size_t glyphs = editor.getText().size();
    std::printf("script: %zu lines, %zu bytes; rows visible %zu\n", editor.document.lines.size(), glyphs,
                editor.geometry.lastVisibleRow - editor.geometry.firstVisibleRow + 1);
    std::printf("open (setText): %.2f ms\n", open);
    std::printf("colour whole (first update: colours, brackets, rows): %.2f ms\n", colour);
    std::printf("first frame of a full window: %.2f ms\n", firstFrame);
    std::printf("frame after a keystroke in the middle: 90th %.3f ms\n", frames[frames.size() * 9 / 10]);
    aims.AtMost("the frame after a keystroke in the middle, the median", frames[frames.size() / 2], 1.5);
    aims.AtMost("the frame after a keystroke in the middle, the slowest", frames.back(), 2);
    std::printf("frame with nothing typed: median %.3f ms\n", idle[idle.size() / 2]);
    std::printf("frame after a keystroke with the mini map shown: median %.3f ms, slowest %.3f ms\n",
                withMiniMap[withMiniMap.size() / 2], withMiniMap.back());
    return aims.ExitCode();
}
