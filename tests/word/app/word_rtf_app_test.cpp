// The Backups menu's Word items as a teacher runs them on the
// demonstration class, the dialogs answered by stand-ins and what is opened
// recorded by xdg-open's: the class as one RTF document and a document each,
// the school's own document filled in for each pupil, and LibreOffice
// reading the files back with each pupil's name and texts.
#ifndef _WIN32
#include <chrono>
#include <thread>

#include "core/file_names.h"
#include "tests/commands/app/command_fixture.h"
#include "core/deflate.h"
#include "core/zip.h"
#include "tests/support/child_process.h"
#include "tests/support/memory_peak.h"
#include "tests/support/stand_in.h"
#include "word/open_template.h"
#include "word/package.h"

namespace fs = std::filesystem;

namespace {

class WordRtf : public qv::test::CommandTest {
protected:
    void SetUp() override
    {
        CommandTest::SetUp();
        standIns.Add("xdg-open", "");
        app.settings.pdf_open = true;
        app.settings.surname_first = false;
    }

    // Runs the queued work, as the next frame would.
    void Export(bool all, bool each)
    {
        app.WordExport(all, each);
        app.PumpBackground();
    }
    void Merge(bool all)
    {
        app.WordMerge(all);
        app.PumpBackground();
    }

    // What xdg-open was given, once it has run (it runs on its own).
    std::vector<std::string> Opened()
    {
        for (int i = 0; i < 500 && !standIns.Ran("xdg-open"); i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return standIns.ArgsOf("xdg-open");
    }

    bool Asked(const std::string& program, const std::string& arg) const
    {
        const std::vector<std::string> args = standIns.ArgsOf(program);
        return std::find(args.begin(), args.end(), arg) != args.end();
    }

    void KeepPupils(size_t n)
    {
        app.view.pupils.resize(n);
        app.view.rows.resize(n);
    }

    // LibreOffice, headless on a profile of its own, converting files into folder.
    bool Convert(const std::vector<fs::path>& files, const std::string& filter, const fs::path& folder)
    {
        std::vector<std::string> args = {"/usr/bin/soffice", "--headless", "--norestore",
                                         "-env:UserInstallation=file://" + profile.Utf8(), "--convert-to", filter,
                                         "--outdir", folder.string()};
        for (const fs::path& f : files)
            args.push_back(f.string());
        qv::test::ScopedEnv path{"PATH", "/usr/local/bin:/usr/bin:/bin"}; // not the stand-ins' alone
        std::string out;
        return qv::test::RunProgram(args, out) == 0;
    }

    // zenity asked for a file answers file; asked for a folder, folder.
    void AnswerOpenThenFolder(const fs::path& file, const fs::path& folder)
    {
        standIns.Add("zenity", file.string());
        ASSERT_TRUE(qv::test::WriteWholeFile(standIns.folder / "zenity.folder", folder.string() + "\n"));
        std::string script = qv::test::FileText(standIns.folder / "zenity");
        const std::string answer = "/bin/cat '" + (standIns.folder / "zenity.answer").string() + "'";
        const size_t at = script.find(answer);
        ASSERT_NE(at, std::string::npos);
        script.replace(at, answer.size(),
                       "case \"$*\" in *--directory*) /bin/cat '" + (standIns.folder / "zenity.folder").string() +
                           "';; *) " + answer + ";; esac");
        ASSERT_TRUE(qv::test::WriteWholeFile(standIns.folder / "zenity", script));
    }

    qv::test::StandIns standIns;
    qv::test::ScopedEnv noBus{"DBUS_SESSION_BUS_ADDRESS", nullptr};
    qv::test::ScopedEnv noRuntime{"XDG_RUNTIME_DIR", nullptr};
    qv::test::TempFolder out{"qv_word out"};
    qv::test::TempFolder profile{"qv_lo_profile"};
};

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

} // namespace

TEST_F(WordRtf, TheClassAsOneDocumentAndADocumentEach)
{
    const fs::path file = out / "class.rtf";
    standIns.Add("zenity", file.string());
    Export(true, false);
    EXPECT_EQ(app.statusText, "Saved 1 Word document.");
    EXPECT_TRUE(Asked("zenity", "--title=Save as a Word document"));
    const std::vector<std::string> asked = standIns.ArgsOf("zenity");
    EXPECT_NE(std::find_if(asked.begin(), asked.end(),
                           [](const std::string& a) { return a.ends_with("/Year 4 Oak - Summer 2027.rtf"); }),
              asked.end());
    const std::string rtf = qv::test::FileText(file);
    EXPECT_TRUE(rtf.starts_with("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.ends_with("\\par }"));
    EXPECT_EQ(Count(rtf, "\\page\r\n"), app.view.pupils.size() - 1);
    EXPECT_NE(rtf.find("{\\b Hannah Abbott's Summer 2027 report.\\par }"), std::string::npos);
    EXPECT_EQ(Opened(), std::vector<std::string>{file.string()});

    // A document each, two pupils of one name kept apart.
    KeepPupils(5);
    app.view.pupils[3] = app.view.pupils[0];
    standIns.Add("zenity", out.Utf8());
    Export(true, true);
    EXPECT_EQ(app.statusText, "Saved 5 Word documents.");
    EXPECT_TRUE(Asked("zenity", "--title=Choose the folder for the Word documents (one for each pupil)"));
    for (const char* name : {"Hannah Abbott - Summer 2027.rtf", "Benjamin Barlow - Summer 2027.rtf",
                             "Hannah Abbott - Summer 2027 (2).rtf"}) {
        const std::string one = qv::test::FileText(out / name);
        EXPECT_TRUE(one.starts_with("{\\rtf1")) << name;
        EXPECT_EQ(one.find("\\page"), std::string::npos) << name;
    }

    // One pupil chosen: "Saved 1 Word document." from the same road.
    standIns.Add("zenity", (out / "one.rtf").string());
    Export(false, true);
    EXPECT_EQ(app.statusText, "Saved 1 Word document.");

    // A "folder" that is a file holds nothing.
    standIns.Add("zenity", (out / "class.rtf").string());
    Export(true, true);
    EXPECT_EQ(app.statusText, "A Word document couldn't be saved in that folder.");
    standIns.Add("zenity", (out / "class.rtf" / "x.rtf").string());
    Export(true, false);
    EXPECT_EQ(app.statusText, "The Word document couldn't be saved there.");

    // Cancelled: nothing said, nothing written.
    app.SetStatus("before");
    standIns.Add("zenity", "", 1);
    Export(true, false);
    EXPECT_EQ(app.statusText, "before");

    KeepPupils(0);
    app.WordExport(true, false);
    EXPECT_EQ(app.statusText, "There's no one to export.");
    app.WordMerge(true);
    EXPECT_EQ(app.statusText, "There's no one to merge.");
}

TEST_F(WordRtf, ATemplateThatCantBeReadOpensNoWindow)
{
    // The template is read on a thread of its own; what it gives is taken
    // on this one.
    const auto open = [&] {
        qv::wordlayout::OpenTemplate(app);
        while (app.importRead.Reading()) std::this_thread::yield();
        app.importRead.Poll();
    };
    standIns.Add("zenity", (out / "missing.docx").string());
    open();
    EXPECT_TRUE(Asked("zenity", "--title=A Word report template"));
    EXPECT_EQ(app.layoutsWindow.message, "The file couldn't be opened.");
    qv::test::WriteWholeFile(out / "old.doc", "\xD0\xCF\x11\xE0 an old Word file");
    standIns.Add("zenity", (out / "old.doc").string());
    open();
    EXPECT_EQ(app.layoutsWindow.message,
              "It isn't a Word document this can read (a .docx; an older .doc can be saved as .docx from Word).");
    EXPECT_FALSE(app.wordTemplate.open);

    // Too large, packed or as a file, is said so: a small file that unpacks
    // to more than a template may, and a sparse file of 3 GB, which is
    // refused before it is read, so it costs no memory.
    const char* tooLarge = "The Word document holds more than any template could (a file over 64 MB, over 256 MB in "
                           "all, or over 5,000 files), so it wasn't read.";
    qv::archive::ZipWriter bomb;
    bomb.compress = [](std::string_view data) { return qv::archive::RawDeflate(data); };
    bomb.Add("word/document.xml", std::string(70u << 20, ' '));
    const std::string packed = bomb.Finish();
    ASSERT_LT(packed.size(), 1u << 20);
    qv::test::WriteWholeFile(out / "bomb.docx", packed);
    standIns.Add("zenity", (out / "bomb.docx").string());
    open();
    EXPECT_EQ(app.layoutsWindow.message, tooLarge);
    ASSERT_TRUE(qv::test::MakeSparseFile(out / "huge.docx", uint64_t(3) << 30));
    standIns.Add("zenity", (out / "huge.docx").string());
    qv::test::ResidentPeak peak;
    peak.Start();
    open();
    EXPECT_EQ(app.layoutsWindow.message, tooLarge);
    EXPECT_LT(peak.Growth(), qv::wordlayout::kTemplateLimits.totalSize);
    EXPECT_FALSE(app.wordTemplate.open);
}

TEST_F(WordRtf, TheSchoolsDocumentIsFilledInForEachPupil)
{
    KeepPupils(3);
    app.schoolData.subjects = {{3, "English", "", ""}};
    // The demonstration layout's English title and report box become subject 3's.
    int reports = 0;
    for (qv::page::Part& part : app.view.layout.parts)
        if ((part.kind == qv::page::kTitle && part.text == "English") || (part.kind == qv::page::kReport && reports++ == 1))
            part.subject = 3;
    for (size_t r = 0; r < 3; r++)
        app.view.rows[r].sections[1].text = "English text of [forename]";

    const fs::path document = out / "ours.rtf";
    qv::test::TempFolder filled{"qv_word filled"};
    AnswerOpenThenFolder(document, filled.Path());
    qv::test::WriteWholeFile(document, "{\\rtf1\\ansi Dear [forename],\\par [Eng{\\b lish}] [Art]\\par}");
    Merge(true);
    EXPECT_EQ(app.statusText, "Filled in 3 documents.");
    EXPECT_TRUE(Asked("zenity", "--title=Choose the folder for the filled-in documents"));
    EXPECT_EQ(qv::test::FileText(filled / "Lucy Carver - Summer 2027.rtf"),
              "{\\rtf1\\ansi Dear Lucy,\\par English text of Lucy{\\b } [Art]\\par}");
    EXPECT_EQ(Opened(), std::vector<std::string>{filled.Utf8()});

    // Word's RTF starts "{\rtf"; a byte-order mark or a space first isn't that.
    for (const char* bad : {"\xEF\xBB\xBF{\\rtf1 [forename]}", " {\\rtf1 [forename]}", "Dear [forename]"}) {
        qv::test::WriteWholeFile(document, bad);
        Merge(true);
        EXPECT_EQ(app.statusText, "That isn't an RTF document (save it from Word as \"Rich Text Format\").");
    }
    fs::remove(document);
    Merge(true);
    EXPECT_EQ(app.statusText, "That isn't an RTF document (save it from Word as \"Rich Text Format\").");
    // A sparse file of 3 GB is refused by its size before it is read.
    ASSERT_TRUE(qv::test::MakeSparseFile(document, uint64_t(3) << 30));
    qv::test::ResidentPeak peak;
    peak.Start();
    Merge(true);
    EXPECT_EQ(app.statusText, "The RTF document is larger than 64 MB, far larger than a report template, so it wasn't used.");
    EXPECT_LT(peak.Growth(), uint64_t(64) << 20);
    fs::remove(document);

    // A "folder" that is a file holds nothing.
    qv::test::WriteWholeFile(document, "{\\rtf1 [forename]}");
    AnswerOpenThenFolder(document, document);
    Merge(false);
    EXPECT_EQ(app.statusText, "A document couldn't be saved in that folder.");
}

TEST_F(WordRtf, LibreOfficeReadsTheExportAndTheFilledInDocuments)
{
    KeepPupils(3);
    app.schoolData.subjects = {{3, "English", "", ""}};
    int reports = 0;
    for (qv::page::Part& part : app.view.layout.parts)
        if (part.kind == qv::page::kReport && reports++ == 1)
            part.subject = 3;
    const char* names[] = {"Hannah", "Ben", "Lucy"};
    for (size_t r = 0; r < 3; r++)
        app.view.rows[r].sections[1].text = std::string("[b]English[/b] of ") + names[r] + " \xC3\xA9\xE2\x82\xAC";

    // The school's document, written by LibreOffice from a flat ODF text in
    // which the placeholder is half plain, half bold, so its codes split the
    // placeholder as Word's do.
    const fs::path source = out / "ours.fodt";
    qv::test::WriteWholeFile(source, std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.3"
 office:mimetype="application/vnd.oasis.opendocument.text">
<office:automatic-styles><style:style style:name="T1" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style></office:automatic-styles>
<office:body><office:text><text:p>Report for [forename] [surname]</text:p>
<text:p>[Eng<text:span text:style-name="T1">lish]</text:span></text:p></office:text></office:body></office:document>
)"));
    ASSERT_TRUE(Convert({source}, "rtf", out.Path()));
    const std::string made = qv::test::FileText(out / "ours.rtf");
    ASSERT_TRUE(made.starts_with("{\\rtf"));
    EXPECT_EQ(made.find("[English]"), std::string::npos) << "LibreOffice wrote the placeholder whole";

    qv::test::TempFolder filled{"qv_word filled"};
    AnswerOpenThenFolder(out / "ours.rtf", filled.Path());
    Merge(true);
    EXPECT_EQ(app.statusText, "Filled in 3 documents.");
    const fs::path classFile = out / "class.rtf";
    standIns.Add("zenity", classFile.string());
    Export(true, false);
    EXPECT_EQ(app.statusText, "Saved 1 Word document.");

    qv::test::TempFolder text{"qv_word text"};
    const char* full[] = {"Hannah Abbott", "Benjamin Barlow", "Lucy Carver"};
    const std::vector<fs::path> files = {classFile, filled / "Hannah Abbott - Summer 2027.rtf",
                                         filled / "Benjamin Barlow - Summer 2027.rtf",
                                         filled / "Lucy Carver - Summer 2027.rtf"};
    ASSERT_TRUE(Convert(files, "txt:Text (encoded):UTF8", text.Path()));
    const std::string all = qv::test::FileText(text / "class.txt");
    const char* called[] = {"Hannah Abbott", "Ben Barlow", "Lucy Carver"}; // known-as names head the export
    for (size_t r = 0; r < 3; r++) {
        SCOPED_TRACE(names[r]);
        const std::string english = std::string("English of ") + names[r] + " \xC3\xA9\xE2\x82\xAC";
        EXPECT_NE(all.find(std::string(called[r]) + "'s Summer 2027 report."), std::string::npos) << all;
        EXPECT_NE(all.find(english), std::string::npos) << all;
        const std::string one = qv::test::FileText(text / (std::string(full[r]) + " - Summer 2027.txt"));
        EXPECT_NE(one.find(std::string("Report for ") + full[r]), std::string::npos) << one;
        EXPECT_NE(one.find(english), std::string::npos) << one;
    }
}
#endif
