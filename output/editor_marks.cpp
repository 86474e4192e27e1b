#include "output/editor_marks.h"

namespace qv::page {

// The marks come with the report editor's page views; until then editor
// pages show the report as it prints.
void DrawEditorMarks(Builder&, int, DrawTarget*) {}
void DrawMarginControls(Builder&, int, DrawTarget*) {}

} // namespace qv::page
