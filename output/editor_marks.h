// The report editor's marks on its pages: overflow bands, the marks of
// inserted regions, state bars, badges and the buttons beside reports.
#pragma once

namespace qv::page {

class Builder;
struct DrawTarget;

// Drawn first, under the region's own content (editor mode only).
void DrawEditorMarks(Builder& builder, int region, DrawTarget* target);
// The buttons beside a Report or Grid region (editor mode only).
void DrawMarginControls(Builder& builder, int region, DrawTarget* target);

} // namespace qv::page
