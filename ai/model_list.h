// The product's list of suggested models and their prices ("ai-models.json"),
// one copy for the whole process, touched on the user-interface thread only.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "ai/provider.h"

namespace qv::ai {

struct ModelPrice {
    std::string model; // the exact model id
    double priceIn = 0;
    double priceOut = 0;
};

struct ModelList {
    std::array<std::string, kProviderCount> defaultModels;            // "" = the built-in one
    std::array<std::vector<std::string>, kProviderCount> suggested;   // in the list's order
    std::vector<ModelPrice> prices;
};

// False when the text is no JSON object; the list is then untouched.
bool ReadModelList(const std::string& text, ModelList& list);
void InstallModelList(const ModelList& list);
const ModelList& InstalledModelList();

// The installed list's default for the provider, else the built-in model.
std::string DefaultModel(Provider provider);
// The installed suggestions, with the default model first when they lack it.
std::vector<std::string> SuggestedModels(Provider provider);

// Where the product's list is downloaded from: QV_AI_MODELS_URL when set,
// else the download site the program was built with (QV_AI_MODELS_SITE)
// and "/downloads/ai/models.json"; empty when neither is set.
std::string ProductModelsAddress();

} // namespace qv::ai
