#include "maintenance/icons.h"

namespace qv::icons {

// No icons are registered yet, so every lookup misses.
void Init(Host*, bool) {}
void LoadFolder(const std::filesystem::path&) {}
const char* ForLabel(const char*) { return nullptr; }
bool Has(const std::string&) { return false; }
int Colour(const std::string&) { return 0xC0C0C0; }
bool Pixels(const std::string&, int&, int&, std::vector<uint8_t>&) { return false; }
void Clear(Host*) {}

} // namespace qv::icons
