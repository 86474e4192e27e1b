// The dock tree as layout.ini keeps it, under ImGui's own sections:
//   Node=0x8B2A1C3D,Parent=0x00000000,Split=X,Ratio=0.2350
//   Node=0x00000002,Parent=0x8B2A1C3D,Selected=0x5E2B7A11
//   Tab=0x00000002,Pupils###Pupils
// Parents come before their parts, a split's first part before its second,
// and a leaf's tabs in their order. The file is the user's to edit or break,
// so reading checks everything and drops a dock space that doesn't hold.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <set>

#include "core/dock_tree.h"

namespace qv::dock {
namespace {

constexpr size_t kMostNodes = 256;
constexpr size_t kMostTabs = 4096;
constexpr int kDeepest = 32;

std::string Hex(ImGuiID id)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", id);
    return text;
}

std::string RatioText(float ratio)
{
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, ratio, std::chars_format::fixed, 4).ptr;
    return std::string(text, end);
}

// "key=value" at the start of text; the rest after a comma goes to rest.
bool Field(std::string_view& text, std::string_view key, std::string_view& value)
{
    if (text.substr(0, key.size()) != key || text.size() <= key.size() || text[key.size()] != '=')
        return false;
    text.remove_prefix(key.size() + 1);
    size_t comma = text.find(',');
    value = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
    return true;
}

bool ReadId(std::string_view text, ImGuiID& id)
{
    if (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X")
        text.remove_prefix(2);
    if (text.empty() || text.size() > 8)
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, 16);
    return error == std::errc() && end == text.data() + text.size();
}

bool ReadRatio(std::string_view text, float& ratio)
{
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ratio);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(ratio);
}

struct NodeLine {
    Node node;
    bool ok = true;
};

// One "Node=" line; ok false when a field is unreadable.
NodeLine ReadNode(std::string_view line)
{
    NodeLine read;
    Node& node = read.node;
    std::string_view value;
    bool hasId = false;
    while (!line.empty()) {
        if (Field(line, "Node", value)) {
            hasId = ReadId(value, node.id) && node.id != 0;
            read.ok &= hasId;
        } else if (Field(line, "Parent", value)) {
            read.ok &= ReadId(value, node.parent);
        } else if (Field(line, "Split", value)) {
            node.split = value == "X" ? Split::X : value == "Y" ? Split::Y : Split::None;
            read.ok &= node.split != Split::None;
        } else if (Field(line, "Ratio", value)) {
            read.ok &= ReadRatio(value, node.ratio);
            node.ratio = std::clamp(node.ratio, 0.0f, 1.0f);
        } else if (Field(line, "Selected", value)) {
            read.ok &= ReadId(value, node.selected);
        } else {
            // A field of a later version: skipped.
            size_t comma = line.find(',');
            line = comma == std::string_view::npos ? std::string_view() : line.substr(comma + 1);
        }
    }
    read.ok &= hasId;
    return read;
}

} // namespace

std::string Tree::ToText() const
{
    std::string text;
    std::function<void(const Node&)> write = [&](const Node& node) {
        text += "Node=" + Hex(node.id) + ",Parent=" + Hex(node.parent);
        if (!node.IsLeaf()) {
            text += std::string(",Split=") + (node.split == Split::X ? "X" : "Y") + ",Ratio=" + RatioText(node.ratio);
            text += "\n";
            for (ImGuiID child : {node.first, node.second})
                if (const Node* c = Find(child))
                    write(*c);
            return;
        }
        // A name that can't stand on a line of its own is left out, and so
        // is its being selected.
        auto writable = [](const Tab& t) { return t.name.find_first_of("\r\n") == std::string::npos; };
        bool selectable = std::any_of(node.tabs.begin(), node.tabs.end(),
            [&](const Tab& t) { return t.window == node.selected && writable(t); });
        if (selectable)
            text += ",Selected=" + Hex(node.selected);
        text += "\n";
        for (const Tab& tab : node.tabs)
            if (writable(tab))
                text += "Tab=" + Hex(node.id) + "," + tab.name + "\n";
    };
    for (ImGuiID root : Roots())
        write(*Find(root));
    return text;
}

Tree Tree::FromText(std::string_view text)
{
    Tree tree;
    std::set<ImGuiID> broken; // dock spaces with a fault somewhere
    std::map<ImGuiID, int> depth;
    std::set<ImGuiID> windows;
    size_t tabCount = 0;

    auto fault = [&](ImGuiID node) {
        if (ImGuiID root = tree.RootOf(node))
            broken.insert(root);
    };

    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (line.substr(0, 5) == "Node=") {
            NodeLine read = ReadNode(line);
            Node& node = read.node;
            Node* parent = tree.Find(node.parent);
            if (!read.ok || tree.Find(node.id) || tree.nodes_.size() >= kMostNodes) {
                fault(node.parent);
                continue;
            }
            if (node.parent) {
                // A part of a split that already has both, of a leaf, or too deep.
                if (!parent || parent->IsLeaf() || parent->second || depth[parent->id] + 1 > kDeepest) {
                    fault(node.parent);
                    continue;
                }
                (parent->first ? parent->second : parent->first) = node.id;
                depth[node.id] = depth[parent->id] + 1;
            } else {
                depth[node.id] = 0;
            }
            if (!node.IsLeaf())
                node.selected = 0;
            ImGuiID id = node.id;
            tree.nodes_[id] = std::move(node);
        } else if (line.substr(0, 4) == "Tab=") {
            std::string_view rest = line.substr(4);
            size_t comma = rest.find(',');
            ImGuiID leafId = 0;
            if (comma == std::string_view::npos || !ReadId(rest.substr(0, comma), leafId))
                continue;
            std::string name(rest.substr(comma + 1));
            Node* leaf = tree.Find(leafId);
            ImGuiID window = WindowId(name);
            // A tab under a split, unknown, nameless or twice over is left out.
            if (!leaf || !leaf->IsLeaf() || name.empty() || name.find('\r') != std::string::npos || windows.count(window)
                || tabCount >= kMostTabs)
                continue;
            windows.insert(window);
            leaf->tabs.push_back(Tab{window, std::move(name)});
            tabCount++;
        }
    }

    // Every split needs both parts.
    for (const auto& [id, node] : tree.nodes_)
        if (!node.IsLeaf() && (!node.first || !node.second))
            broken.insert(tree.RootOf(id));
    for (ImGuiID root : broken)
        tree.RemoveRoot(root);

    for (auto& entry : tree.nodes_) {
        Node& node = entry.second;
        bool known = std::any_of(node.tabs.begin(), node.tabs.end(), [&](const Tab& t) { return t.window == node.selected; });
        if (!known)
            node.selected = node.tabs.empty() ? 0 : node.tabs.front().window;
    }
    return tree;
}

} // namespace qv::dock
