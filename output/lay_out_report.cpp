/*
 * Lays a report out by handing a Builder the right style: the input's own, or one adjusted by the
 * layout's header part. Without a style or parts the document comes back empty.
 */
#include "output/page_input.h"

#include <atomic>

#include "core/text.h"
#include "layout/papers.h"
#include "layout/page_style.h"
#include "output/page_builder.h"

namespace qv::page {

namespace {
std::atomic<uint64_t> layOuts{0};
}

// Relaxed order is enough for a counter that guards no other data.
uint64_t LayOutCount() { return layOuts.load(std::memory_order_relaxed); }

Document LayOutReport(const Input& input, Metrics& metrics)
{
    layOuts.fetch_add(1, std::memory_order_relaxed);
    Document document;
    if (!input.style || !input.parts)
        return document;

    std::string settings;
    for (const Part& part : *input.parts)
        if (part.kind == kHeader) {
            // The first header part decides, even when its text is blank.
            settings = Trim(part.text);
            break;
        }
    if (settings.empty()) {
        Builder builder(input, *input.style, metrics);
        builder.Build(document);
    } else {
        // The layout's own page settings, for this call only.
        const Style own = StyleForParts(*input.style, *input.parts);
        Builder builder(input, own, metrics);
        builder.Build(document);
    }
    return document;
}

} // namespace qv::page
