// Opening a Word template to make a layout from (the Layouts window's
// "From Word..." button).
#pragma once

namespace qv {
class App;
}

namespace qv::wordlayout {

void OpenTemplate(App& app);

} // namespace qv::wordlayout
