/*
 * Turns the bytes of a transfer file into a list of pupils. The text is decoded and parsed,
 * element names are lower-cased so that lookups can compare exactly, and the reader then goes down
 * from ctfile through ctfpupildata to the pupil elements. A file that is too large, can't be
 * parsed or lacks a section gives a message and no pupils. ReadCtf wraps all this so that running
 * out of memory ends in a message as well.
 */
#include "import/ctf.h"

#include "core/out_of_memory.h"
#include "core/text.h"
#include "import/pupil_fields.h"
#include "import/text_table.h"

namespace qv::imports {

bool ParseXml(std::string_view text, XmlNode& root, std::string& error)
{
    bool ok = xml::Parse(text, root, &error);
    std::vector<XmlNode*> todo{&root};
    while (!todo.empty()) {
        XmlNode* node = todo.back();
        todo.pop_back();
        for (XmlNode& child : node->children) {
            child.name = ToLower(std::move(child.name));
            todo.push_back(&child);
        }
    }
    return ok;
}

const XmlNode* Child(const XmlNode& node, std::string_view name)
{
    for (const XmlNode& child : node.children)
        if (child.name == name) return &child;
    return nullptr;
}

std::string CtfField(const XmlNode& pupil, const XmlNode* basicDetails, std::string_view name)
{
    const XmlNode* own = Child(pupil, name);
    // An empty element counts as absent here, so a blank value on the pupil still lets the one in
    // BasicDetails through.
    if (own && !own->text.empty()) return own->text;
    if (basicDetails)
        if (const XmlNode* inside = Child(*basicDetails, name)) return inside->text;
    return {};
}

static ImportedPupils ReadCtfPupils(std::string_view bytes, const std::vector<legacy::Form>& classes)
{
    ImportedPupils result;
    // Checked before DecodeText, so a refused file costs no decoding or parsing.
    if (bytes.size() > kMostCtfBytes) {
        result.message = kCtfTooLarge;
        return result;
    }
    XmlNode root;
    std::string error;
    if (!ParseXml(DecodeText(bytes), root, error)) {
        result.message = "The CTF file couldn't be read: ";
        result.message += error;
        result.message += '.';
        return result;
    }
    const XmlNode* file = Child(root, "ctfile");
    if (!file) {
        result.message = "This isn't a CTF file (it has no CTfile section).";
        return result;
    }
    const XmlNode* data = Child(*file, "ctfpupildata");
    if (!data) {
        result.message = "The CTF file has no pupils in it.";
        return result;
    }
    for (const XmlNode& node : data->children) {
        if (node.name != "pupil") continue;
        const XmlNode* basic = Child(node, "basicdetails");
        auto field = [&](std::string_view name) { return CtfField(node, basic, name); };
        ImportedPupil p;
        p.upn = field("upn");
        for (char& c : p.upn)
            if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        p.forename = field("forename");
        p.surname = field("surname");
        p.knownAs = field("knownas");
        if (p.knownAs.empty()) p.knownAs = field("preferredforename");
        std::string gender;
        for (const char* name : {"gender", "sex", "pronouns", "pronoun"}) {
            gender = field(name);
            if (!gender.empty()) break;
        }
        p.gender = gender.empty() ? -1 : ReadGender(gender);
        p.dob = NormaliseDate(field("dob"));
        p.className = field("reggroup");
        p.yearGroup = field("ncyearactual");
        p.email = field("email");
        // Only now, after both preferred names were tried: an earlier fallback would hide
        // preferredforename.
        if (p.knownAs.empty()) p.knownAs = p.forename;
        // A pupil without a forename is left out with no message, even when a surname or UPN is
        // there.
        if (p.forename.empty()) continue;
        // Both calls work on the pupil's own fields, so they come after the fields are filled.
        p.PlaceInClass(classes);
        p.GuessGenderIfNone();
        result.pupils.push_back(std::move(p));
    }
    result.Count();
    return result;
}

ImportedPupils ReadCtf(std::string_view bytes, const std::vector<legacy::Form>& classes)
{
    ImportedPupils result;
    // Clearing the pupils makes the out-of-memory message come with an empty list.
    if (!ReadWithinMemory([&] { result = ReadCtfPupils(bytes, classes); }, result.message))
        result.pupils.clear();
    return result;
}

} // namespace qv::imports
