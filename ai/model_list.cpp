/*
 * Holds the process's one list of suggested models and prices, and answers from it with built-in
 * models to fall back on. ReadModelList turns text into a list and InstallModelList puts it in
 * place; DefaultModel and SuggestedModels then draw on it. Before the first install they see an
 * empty list and give the built-in model.
 */
#include "ai/model_list.h"

#include <algorithm>

#include "core/json.h"
#include "core/text.h"
#include "platform/process.h"

// The product's download site, chosen when the program is built.
#ifndef QV_AI_MODELS_SITE
#define QV_AI_MODELS_SITE ""
#endif

namespace qv::ai {

namespace {

// Indexed by Provider's value, as defaultModels and suggested are, so the order here must follow
// the enum's.
constexpr const char* kBuiltInModels[kProviderCount] = {"claude-sonnet-5-5", "gpt-5.5", "gemini-3.6-flash", "llama3.2"};

ModelList& Installed()
{
    static ModelList list;
    return list;
}

double ToDouble(const std::string& text)
{
    double value = 0;
    ReadNumberC(text, value);
    return value;
}

} // namespace

bool ReadModelList(const std::string& text, ModelList& list)
{
    json::Value v;
    if (!json::Parse(text, v) || v.type != json::TypeObject) return false;
    // Starts afresh, so a provider or price the new text lacks doesn't keep its old entry.
    list = ModelList();
    const json::Value& providers = v.GetExact("providers");
    for (int i = 0; i < kProviderCount; i++) {
        const json::Value& entry = providers.GetExact(ProviderTextName((Provider)i));
        list.defaultModels[i] = entry.GetExact("default").AsString();
        const json::Value& suggested = entry.GetExact("suggested");
        if (suggested.type == json::TypeArray)
            for (const json::Value& item : suggested.items)
                if (std::string model = item.AsString(); !model.empty()) list.suggested[i].push_back(model);
    }
    const json::Value& prices = v.GetExact("prices");
    if (prices.type == json::TypeObject)
        for (size_t i = 0; i < prices.keys.size(); i++) {
            const json::Value& pair = prices.values[i];
            // A price is a pair, in then out; an entry of another shape is skipped and the rest
            // still count.
            if (pair.type != json::TypeArray || pair.items.size() != 2) continue;
            list.prices.push_back({prices.keys[i], ToDouble(pair.items[0].AsString()), ToDouble(pair.items[1].AsString())});
        }
    return true;
}

void InstallModelList(const ModelList& list) { Installed() = list; }
// This refers to the shared list itself, so a later InstallModelList changes what the caller sees.
const ModelList& InstalledModelList() { return Installed(); }

std::string DefaultModel(Provider provider)
{
    // Keeps the index inside the arrays: a value past the end uses the last provider's entry.
    int i = std::clamp((int)provider, 0, kProviderCount - 1);
    const std::string& installed = Installed().defaultModels[i];
    return installed.empty() ? kBuiltInModels[i] : installed;
}

std::vector<std::string> SuggestedModels(Provider provider)
{
    int i = std::clamp((int)provider, 0, kProviderCount - 1);
    std::vector<std::string> models = Installed().suggested[i];
    std::string first = DefaultModel(provider);
    // A default the list already holds further down keeps its place there.
    if (std::find(models.begin(), models.end(), first) == models.end()) models.insert(models.begin(), first);
    return models;
}

std::string ProductModelsAddress()
{
    const std::string chosen = platform::EnvironmentVariable("QV_AI_MODELS_URL");
    if (!chosen.empty())
        return chosen;
    std::string site = QV_AI_MODELS_SITE;
    while (!site.empty() && site.back() == '/')
        site.pop_back();
    return site.empty() ? "" : site + "/downloads/ai/models.json";
}

} // namespace qv::ai
