// Bytes into the .gdpr reader: the first byte picks a zip read into an
// archive (even) or one report text alone (odd). A report text written out
// must read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/deflate.h"
#include "core/zip.h"
#include "import/gdpr_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    if (size == 0) return 0;
    std::string_view input(reinterpret_cast<const char*>(bytes) + 1, size - 1);

    if (bytes[0] & 1) {
        const qv::legacy::Paragraph p = qv::legacy::ParseParagraphText(input, 1);
        if (p.scaler.empty()) abort();
        // The writer's form of what was read: values hold no line breaks.
        const qv::legacy::Paragraph again = qv::legacy::ParseParagraphText(qv::legacy::FormatParagraphText(p), 1);
        if (again.report_id != p.report_id || again.storedBody != p.storedBody || again.body != p.body
            || again.scaler != p.scaler || again.subject_id != p.subject_id)
            abort();
        return 0;
    }

    std::vector<qv::archive::ZipEntry> entries;
    if (!qv::archive::ReadZip(input, entries, qv::archive::Inflate)) return 0;
    std::vector<qv::legacy::GdprMember> members;
    for (auto& e : entries) members.emplace_back(std::move(e.name), std::move(e.data));
    qv::legacy::GdprArchive archive;
    const std::string refusal = qv::legacy::ReadGdprArchive(members, "ab12cd", archive);
    if (refusal.empty() && !archive.FindLicenceUser()) abort();
    return 0;
}
