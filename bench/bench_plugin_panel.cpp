// A plugin panel's price: the example plugin's Class progress panel drawn
// through CallPlugin each frame with fresh counts, beside the same widgets
// called straight from C++, and its recount of a class of 30 pupils with 12
// sections each. The widgets draw nothing here, so what is timed is the
// plugin's own work. Aims: the plugin adds under 0.2 ms a frame, and a
// recount takes under 5 ms.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "script/engine.h"
#include "bench/run_recorder.h"
#include "script/plugin_folders.h"

namespace {

constexpr int kPupils = 30, kSections = 12;

struct NullUi : qv::script::PluginUi {
    size_t bytes = 0; // keeps the calls from being optimised away
    void Text(const std::string& t) override { bytes += t.size(); }
    void Heading(const std::string& t) override { bytes += t.size(); }
    bool Button(const std::string& l) override { return (bytes += l.size()) == 0; }
    bool Checkbox(const std::string&, bool&) override { return false; }
    bool Slider(const std::string&, double& v, double, double, bool) override { return (bytes += size_t(v)) == 0; }
    bool Input(const std::string&, std::string&) override { return false; }
    bool Choice(const std::string&, int&, const std::vector<std::string>&) override { return false; }
    void Separator() override { ++bytes; }
    void SameLine() override { ++bytes; }
};

qv::script::Value Fields(std::vector<qv::script::ValueField> fields)
{
    qv::script::Value v;
    v.kind = qv::script::Value::Fields;
    v.fields = std::move(fields);
    return v;
}

qv::script::Value Number(double n)
{
    qv::script::Value v;
    v.kind = qv::script::Value::Number;
    v.number = n;
    return v;
}

qv::script::Value Text(std::string s)
{
    qv::script::Value v;
    v.kind = qv::script::Value::Text;
    v.text = std::move(s);
    return v;
}

// The read helpers over a made-up class, as the program's answer them.
void AddClass(qv::script::Engine& engine)
{
    using Args = const std::vector<qv::script::Value>&;
    engine.AddHelper({"class_info", "", "", [](Args, qv::script::Value& out, std::string&) {
                          out = Fields({{"class", Text("6B")}, {"pupils", Number(kPupils)}, {"sections", Number(kSections)}});
                          return true;
                      }});
    engine.AddHelper({"get_pupil", "", "", [](Args a, qv::script::Value& out, std::string&) {
                          out = Fields({{"number", a.at(0)}, {"name", Text("Pupil")}, {"sections", Number(kSections)}});
                          return true;
                      }});
    engine.AddHelper({"get_section", "", "", [](Args a, qv::script::Value& out, std::string&) {
                          int n = int(a.at(0).number) * kSections + int(a.at(1).number);
                          const char* states[] = {"not started", "started", "finished"};
                          out = Fields({{"title", Text("Maths")}, {"words", Number(n % 90)},
                                        {"state", Text(states[n % 3])}, {"locked", qv::script::Value{}}});
                          return true;
                      }});
    engine.NewState();
}

struct Loaded {
    qv::script::Engine engine;
    Loaded()
    {
        AddClass(engine);
        qv::script::PluginInfo info;
        info.id = qv::script::kExamplePluginFolder;
        info.name = qv::script::kExamplePluginName;
        engine.LoadPlugin(info, qv::script::ExamplePluginSource());
    }
};

void PanelThroughThePlugin(benchmark::State& state)
{
    Loaded l;
    NullUi ui;
    for (auto _ : state)
        if (!l.engine.CallPlugin("class-progress", 0, ui))
            state.SkipWithError(l.engine.FindPlugin("class-progress")->panels[0].error.c_str());
    benchmark::DoNotOptimize(ui.bytes);
}

// The same widgets with counts kept by C++, for the yardstick.
void PanelFromCpp(benchmark::State& state)
{
    NullUi ui;
    double finished = 120, started = 120, sections = 360, words = 16000, pupils = 30, slider = 40;
    for (auto _ : state) {
        ui.Heading(std::to_string(int(std::floor(finished * 100 / sections + 0.5))) + "% finished");
        ui.Text(std::to_string(int(finished)) + " of " + std::to_string(int(sections)) + " sections finished, " +
                std::to_string(int(started)) + " started");
        ui.Text(std::to_string(int(words)) + " words, " + std::to_string(int(words / pupils)) + " a pupil");
        ui.Separator();
        ui.Button("Next unfinished");
        ui.SameLine();
        ui.Button("Count again");
        ui.Slider("Words", slider, 10, 200, true);
        ui.Button("Finish sections with " + std::to_string(int(slider)) + " words or more");
    }
    benchmark::DoNotOptimize(ui.bytes);
}

// A change marks the counts stale; the next draw counts 30 x 12 sections.
void Recount(benchmark::State& state)
{
    Loaded l;
    NullUi ui;
    for (auto _ : state) {
        l.engine.Fire("change", {});
        l.engine.CallPlugin("class-progress", 0, ui);
    }
    benchmark::DoNotOptimize(ui.bytes);
}

} // namespace

BENCHMARK(PanelThroughThePlugin)->Unit(benchmark::kMicrosecond);
BENCHMARK(PanelFromCpp)->Unit(benchmark::kMicrosecond);
BENCHMARK(Recount)->Unit(benchmark::kMillisecond);
int main(int argc, char** argv)
{
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        aims.AtMost("the plugin panel's frame beyond the same widgets from C++",
                    runs.Ms("PanelThroughThePlugin") - runs.Ms("PanelFromCpp"), 0.2);
        aims.AtMost("the plugin's recount of a class", runs.Ms("Recount"), 5);
    });
}
