// The large made-up school as a .gdpr file: ours writing and reading the
// members beside libzip doing the same at level 6, and the import's matching
// of the file's 60,000 texts against the school's own.
#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/large_school.h"
#include "bench/run_recorder.h"
#include "core/deflate.h"
#include "core/json.h"
#include "core/zip.h"
#include "import/gdpr_archive.h"
#include "import/gdpr_matching.h"
#include "server/fields.h"
#include "server/readers.h"

namespace {

using qv::json::MakeInt;
using qv::json::MakeString;
using qv::json::Value;

// The one word given to user 1 as a login in getusers.json, to SetFieldKey and to ReadGdprArchive.
// Sharing the constant keeps the made-up file and its reader in step.
constexpr const char* kLicence = "large";

// Wraps one table's rows as the server answers them: "forms" gives {"status":"ok","forms":[...]}.
// The rows come by value and are moved into place, so a caller that passes std::move hands over a
// big table without a deep copy.
Value Reply(const char* table, Value rows)
{
    Value reply = qv::json::MakeObject();
    reply.Set("status", MakeString("ok"));
    reply.Set(table, std::move(rows));
    return reply;
}

// The members an export of the school writes, in its order.
std::vector<qv::legacy::GdprMember> Members()
{
    const qv::SchoolData school = bench::LargeSchool();
    std::vector<qv::legacy::GdprMember> members;
    Value details = qv::json::MakeObject();
    details.Set("status", MakeString("ok"));
    details.Set("report", MakeInt(school.details.report));
    // The school's name, the users' full names and the pupils' forenames and surnames go through
    // EncodeField. The other names, of forms, profiles, subjects, reports and images, are written
    // as they stand.
    details.Set("name", MakeString(qv::legacy::EncodeField("Large Made-up School")));
    details.Set("grades", MakeString(school.details.grades));
    members.emplace_back("getdetails.json", qv::json::ToText(details));

    Value rows = qv::json::MakeArray();
    for (const qv::legacy::User& u : school.users) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(u.id));
        // User 1 takes the licence as a login in place of the made-up one; the other users keep
        // theirs.
        row.Set("login", MakeString(u.id == 1 ? std::string(kLicence) : u.login));
        row.Set("fullname", MakeString(qv::legacy::EncodeField(u.fullname)));
        row.Set("form_id", MakeInt(u.form_id));
        row.Set("access", MakeString(u.access));
        rows.Push(std::move(row));
    }
    members.emplace_back("getusers.json", qv::json::ToText(Reply("users", std::move(rows))));
    // The same variable serves each table in turn. It has just been moved from, so it must become
    // a new empty array before the next rows are pushed.
    rows = qv::json::MakeArray();
    for (const qv::legacy::Form& f : school.forms) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(f.id));
        row.Set("name", MakeString(f.name));
        row.Set("profile_id", MakeInt(f.profile_id));
        row.Set("year", MakeInt(f.year));
        rows.Push(std::move(row));
    }
    members.emplace_back("getforms.json", qv::json::ToText(Reply("forms", std::move(rows))));
    rows = qv::json::MakeArray();
    for (const qv::legacy::Profile& p : school.profiles) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(p.id));
        row.Set("name", MakeString(p.name));
        row.Set("advanced", MakeInt(p.advanced));
        row.Set("sectionlist", MakeString(p.sections));
        rows.Push(std::move(row));
    }
    members.emplace_back("getprofiles.json", qv::json::ToText(Reply("profiles", std::move(rows))));
    rows = qv::json::MakeArray();
    for (const qv::legacy::Student& s : school.students) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(s.id));
        row.Set("form_id", MakeInt(s.form_id));
        row.Set("forename", MakeString(qv::legacy::EncodeField(s.forename)));
        row.Set("surname", MakeString(qv::legacy::EncodeField(s.surname)));
        row.Set("dob", MakeString(s.dob));
        rows.Push(std::move(row));
    }
    members.emplace_back("getstudents.json", qv::json::ToText(Reply("students", std::move(rows))));
    rows = qv::json::MakeArray();
    for (const qv::legacy::Subject& s : school.subjects) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(s.id));
        row.Set("name", MakeString(s.name));
        row.Set("bank", MakeString(s.bank));
        rows.Push(std::move(row));
    }
    members.emplace_back("getsubjects.json", qv::json::ToText(Reply("subjects", std::move(rows))));
    rows = qv::json::MakeArray();
    for (const qv::legacy::Report& r : school.reports) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(r.id));
        row.Set("name", MakeString(r.name));
        rows.Push(std::move(row));
    }
    members.emplace_back("getreports.json", qv::json::ToText(Reply("reports", std::move(rows))));
    rows = qv::json::MakeArray();
    for (const qv::legacy::Image& i : school.images) {
        Value row = qv::json::MakeObject();
        row.Set("id", MakeInt(i.id));
        row.Set("name", MakeString(i.name));
        rows.Push(std::move(row));
    }
    members.emplace_back("getimages.json", qv::json::ToText(Reply("images", std::move(rows))));

    // All the documents go into a single member, named after the one report the school was made
    // with.
    members.emplace_back("documents" + std::to_string(bench::kReport) + ".json",
                         qv::legacy::WriteDocumentsReply(school.documents));
    // One small member per text, which gives the archive its great number of entries. The cost of
    // each entry's headers therefore counts in the timings as well as the packing.
    for (const qv::legacy::Paragraph& p : school.paragraphs)
        members.emplace_back("paragraph" + std::to_string(p.id) + ".txt", qv::legacy::FormatParagraphText(p));
    // Pictures are already compressed: 12 KB of noise each.
    std::mt19937 rng(5);
    // The seed is fixed, so the noise is the same on each run and doesn't shift the packed sizes.
    // Each draw gives 32 bits, of which the cast keeps the low 8.
    for (const qv::legacy::Image& image : school.images) {
        std::string bytes(12 << 10, '\0');
        for (char& c : bytes)
            c = char(rng());
        members.emplace_back("image" + std::to_string(image.id) + ".json",
                             qv::legacy::GdprPictureMember(image, "0", bytes));
    }
    return members;
}

// Made on the first call and then shared by the benchmarks until the program ends. WriteLibzip
// relies on that lifetime, because libzip is given pointers into these strings and not copies.
const std::vector<qv::legacy::GdprMember>& TheMembers()
{
    static const std::vector<qv::legacy::GdprMember> members = Members();
    return members;
}

// The unpacked size of the members' data, names left out. All four zip benchmarks report their
// speed against it, the readers too, so their MB/s figures can be compared directly.
size_t MemberBytes()
{
    size_t n = 0;
    for (const auto& [name, data] : TheMembers())
        n += data.size();
    return n;
}

// Packs all the members into an archive held in memory. The packer is set before the first Add, so
// it is in place for every member.
std::string WriteOurs()
{
    qv::archive::ZipWriter writer;
    writer.compress = qv::archive::RawDeflate;
    for (const auto& [name, data] : TheMembers())
        writer.Add(name, data);
    return writer.Finish();
}

// The same members through libzip, also into memory, so that no disk time enters the comparison.
std::string WriteLibzip()
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // The archive takes over the reference passed to zip_open_from_source and drops it on closing.
    // This extra one keeps the buffer alive so that the finished bytes can be read afterwards;
    // zip_source_free below gives it back.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    for (const auto& [name, data] : TheMembers()) {
        // The last argument, 0, tells libzip not to free the data, which belongs to TheMembers.
        // Nothing is copied here, so the strings must stay put until zip_close has read them.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 6);
    }
    // libzip does its work here: adding a file only notes its source, and the deflating and
    // writing happen on closing. Leaving this out of the timing would measure almost nothing.
    zip_close(archive);
    std::string out;
    zip_source_open(buffer);
    // The archive's size is known only now. The position at the end gives it, the string is sized
    // once, and the source is wound back to the start for a single read.
    zip_source_seek(buffer, 0, SEEK_END);
    out.resize(size_t(zip_source_tell(buffer)));
    zip_source_seek(buffer, 0, SEEK_SET);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    return out;
}

// Both readers are given this file from our own writer, so they unpack identical bytes, and libzip
// has to accept what ZipWriter made. The first call packs it, which is why the benchmarks call it
// before their loops.
const std::string& OurFile()
{
    static const std::string file = WriteOurs();
    return file;
}

// Limits wide enough for the whole school: two million entries and 4 GiB (4,294,967,296 bytes)
// unpacked.
qv::archive::ZipLimits WholeSchool()
{
    qv::archive::ZipLimits limits;
    limits.entries = 2000000;
    // The cast comes before the shift because 4 << 30 doesn't fit a 32-bit int.
    limits.totalSize = uint64_t(4) << 30;
    return limits;
}

void BM_WriteOurs(benchmark::State& state)
{
    TheMembers(); // made once, outside the timing
    size_t size = 0;
    for (auto _ : state)
        size = WriteOurs().size();
    // The size of the last archive written. main finds it by the benchmark's name and "bytes" for
    // the size ratio, so a change to either name must be made there too.
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MemberBytes()));
}
BENCHMARK(BM_WriteOurs)->Unit(benchmark::kMillisecond);

void BM_WriteLibzip(benchmark::State& state)
{
    // Under a filter this may be the first benchmark to run, so it too has the members made before
    // the clock starts.
    TheMembers();
    size_t size = 0;
    for (auto _ : state)
        size = WriteLibzip().size();
    state.counters["bytes"] = double(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MemberBytes()));
}
BENCHMARK(BM_WriteLibzip)->Unit(benchmark::kMillisecond);

void BM_ReadOurs(benchmark::State& state)
{
    OurFile();
    for (auto _ : state) {
        // A new vector for each round, so that allocating and freeing the unpacked entries is
        // timed, as it is for libzip below.
        std::vector<qv::archive::ZipEntry> entries;
        if (!qv::archive::ReadZip(OurFile(), entries, qv::archive::Inflate, nullptr, WholeSchool()))
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MemberBytes()));
}
BENCHMARK(BM_ReadOurs)->Unit(benchmark::kMillisecond);

void BM_ReadLibzip(benchmark::State& state)
{
    OurFile();
    for (auto _ : state) {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = zip_source_buffer_create(OurFile().data(), OurFile().size(), 0, &error);
        // Once opened, the archive owns the source, and zip_discard below releases both. The
        // source reads straight from OurFile's string, which outlives it.
        zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!archive) {
            state.SkipWithError("libzip couldn't open the file");
            // SkipWithError only marks the run as failed and doesn't leave the loop body. The
            // break keeps the null archive from being used.
            break;
        }
        // Names and data are collected as strings so that libzip is timed for handing over entries
        // to keep, not merely for inflating them.
        std::vector<std::pair<std::string, std::string>> entries;
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        entries.reserve(size_t(count));
        for (zip_int64_t i = 0; i < count; i++) {
            zip_stat_t stat;
            zip_stat_index(archive, zip_uint64_t(i), 0, &stat);
            // stat.size is the unpacked size, so the string is allocated once and filled by one
            // read.
            std::string data(size_t(stat.size), '\0');
            zip_file_t* file = zip_fopen_index(archive, zip_uint64_t(i), 0);
            zip_fread(file, data.data(), data.size());
            zip_fclose(file);
            // stat.name points into the archive's memory; the pair takes its own copy before the
            // archive goes.
            entries.emplace_back(stat.name, std::move(data));
        }
        // Closes without writing anything back, as the archive was only read.
        zip_discard(archive);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MemberBytes()));
}
BENCHMARK(BM_ReadLibzip)->Unit(benchmark::kMillisecond);

// What the import does with the unpacked members: the tables, documents,
// texts and pictures as records.
void BM_ReadArchiveRecords(benchmark::State& state)
{
    qv::legacy::SetFieldKey(kLicence);
    TheMembers();
    for (auto _ : state) {
        qv::legacy::GdprArchive archive;
        // The reader answers with a text: empty means the archive was taken, and anything else is
        // the reason, which becomes the benchmark's error message.
        const std::string refusal = qv::legacy::ReadGdprArchive(TheMembers(), kLicence, archive);
        if (!refusal.empty())
            state.SkipWithError(refusal.c_str());
        benchmark::DoNotOptimize(archive.paragraphs.data());
    }
}
BENCHMARK(BM_ReadArchiveRecords)->Unit(benchmark::kMillisecond);

// A second import's texts: each of the file's found among the school's by
// report set, pupil and subject, and compared.
void BM_MatchTexts(benchmark::State& state)
{
    const qv::SchoolData school = bench::LargeSchool();
    std::vector<qv::legacy::Paragraph> file = school.paragraphs;
    // Shuffled so that the lookups don't follow the order the index was built in, which would
    // flatter the memory cache. The fixed seed repeats the same order on each run.
    std::shuffle(file.begin(), file.end(), std::mt19937(3));
    size_t same = 0;
    for (auto _ : state) {
        // Building the index is timed along with the lookups, since an import has to pay for both.
        const qv::legacy::TextIndex index(school.paragraphs);
        // Begun again each round, because the check after the loop is for one pass. Without this,
        // two passes over 60,000 texts would count 120,000 and fail it.
        same = 0;
        for (const qv::legacy::Paragraph& text : file) {
            // Find gives null for a text the school doesn't have. A text counts as the same only
            // if its body, state, grade and assessment text all agree.
            const qv::legacy::Paragraph* existing = index.Find(text.report_id, text.student_id, text.subject_id);
            if (existing && existing->body == text.body && existing->state_id == text.state_id
                && existing->grade == text.grade && existing->assesstext == text.assesstext)
                same++;
        }
        benchmark::DoNotOptimize(same);
    }
    state.counters["texts"] = double(file.size());
    // The file is a copy of the school's texts, so every one must be found unchanged. Two texts
    // sharing a report set, pupil and subject but differing in content would also fail here, as
    // one key finds one text.
    if (same != file.size())
        state.SkipWithError("a text wasn't found");
}
BENCHMARK(BM_MatchTexts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // The function runs on the recorded times, which it looks up by benchmark name; the names here
    // must match the registered ones.
    return bench::RunWithAims(argc, argv, [](const RunRecorder& runs, bench::Aims& aims) {
        std::printf("%zu members, %.1f MB unpacked\n", TheMembers().size(), double(MemberBytes()) / 1e6);
        // With 300 ms for ours and 240 ms for libzip the figure is 1.25, within the aim; 400 ms
        // would give 1.67 and miss it.
        aims.AtMost("writing the .gdpr file beside libzip", runs.Ms("BM_WriteOurs") / runs.Ms("BM_WriteLibzip"), 1.5,
                    "times");
        aims.AtMost("reading the .gdpr file beside libzip", runs.Ms("BM_ReadOurs") / runs.Ms("BM_ReadLibzip"), 1.5,
                    "times");
        // The sizes are printed without an aim, to show whether speed was bought with weaker
        // packing: 1.020 means our file is 2% larger.
        const double ours = runs.Counter("BM_WriteOurs", "bytes"), theirs = runs.Counter("BM_WriteLibzip", "bytes");
        std::printf("ratio ours/libzip size: %.3f\n", ours / theirs);
    });
}
