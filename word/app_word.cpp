// The Word-template window.
#include "app/app.h"

#include "word/open_template.h"

namespace qv {

void App::DrawWordTemplateWindow() {}

namespace wordlayout {

void OpenTemplate(App& app)
{
    app.layoutsWindow.message = "Making a layout from a Word template isn't in this version of the program yet.";
}

} // namespace wordlayout

} // namespace qv
