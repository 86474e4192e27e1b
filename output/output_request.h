// What one output job prints or saves: a private copy of everything it
// needs, built on the user-interface thread and moved into the job's thread,
// never shared between threads (the decoded pictures are shared read-only).
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "output/raster_primitives.h"
#include "output/title_translation.h"
#include "platform/print_job.h"
#include "school/school_data.h"

namespace qv {

inline constexpr const char* kDefaultFilePattern = "[upn] - [name] - [report]";

struct OutputRequest {
    int32_t kind = 0; // 0 PDF, 1 print
    ReportSetView view;
    SchoolInfo school;
    std::vector<int32_t> pupils; // indexes into view.pupils, in output order
    bool surnameFirst = true;
    bool skipBlank = false;
    bool spareBlank = false;
    bool booklet = false;
    std::string pages; // the pages-to-print text
    bool rotateLandscape = true;
    std::string jobName; // printing: the name of the print documents
    std::string missingPicture = "importqv";
    spelling::Translations translations;
    std::string producer;
    std::string path; // PDF: the file, or the folder when perPupil
    bool perPupil = false;
    std::string filePattern = kDefaultFilePattern;
    float dpi = 254.0f;
    bool jpeg = false;
    bool openAfter = true;
    std::unique_ptr<platform::PrintJob> printJob; // its destructor abandons an open document
    std::map<int32_t, std::shared_ptr<const render::Image>> pictures;
};

} // namespace qv
