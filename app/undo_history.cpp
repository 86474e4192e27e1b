/*
 * Keeps steps as groups of closures and moves them between an undo stack and a redo stack. Record
 * puts a lone change on the undo stack, or collects it in openGroup while depth is above zero; the
 * outermost EndGroup then pushes that group or merges it into the newest step. Undo and Redo take
 * the top step, while UndoIn and RedoIn go through TakeIn to pull one section's step from further
 * down. Nothing is undone or redone while a group is open, and canMerge is dropped by whatever
 * comes between two merging groups.
 */
#include "app/undo_history.h"

#include <algorithm>
#include <utility>

namespace qv {

// Runs backwards because a later change may rest on an earlier one: after 1 to 2 and 2 to 3, the
// value must return to 2 and then to 1. Empty closures are skipped, as calling one would throw.
static void RunUndo(const UndoHistory::Group& g)
{
    for (auto it = g.changes.rbegin(); it != g.changes.rend(); ++it)
        if (it->undo)
            it->undo();
}

static void RunRedo(const UndoHistory::Group& g)
{
    for (const UndoHistory::Change& c : g.changes)
        if (c.redo)
            c.redo();
}

bool UndoHistory::Touches(const std::vector<std::string>& keys, const std::string& key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Leaves out keys already there, so that a merged or grouped step names each added section once.
void UndoHistory::AddKeys(std::vector<std::string>& target, const std::vector<std::string>& source)
{
    for (const std::string& k : source)
        if (!Touches(target, k))
            target.push_back(k);
}

// A change tied to no section may depend on anything, so it ends every redo;
// a section's change ends only the redo steps of its sections and those
// tied to none.
void UndoHistory::PruneRedo(const std::vector<std::string>& keys)
{
    if (keys.empty()) {
        redoGroups.clear();
        return;
    }
    // For a change to section a, redo steps with keys {a, b} or none go, and one with only {c}
    // stays.
    std::erase_if(redoGroups, [&](const Group& g) {
        if (g.keys.empty())
            return true;
        for (const std::string& k : keys)
            if (Touches(g.keys, k))
                return true;
        return false;
    });
}

void UndoHistory::Record(std::string label, std::function<void()> undo, std::function<void()> redo,
    std::vector<std::string> keys)
{
    changeCount++;
    // Must come before keys is moved into the new group below.
    PruneRedo(keys);
    if (depth >= 1) {
        // Inside a group the change's own label is dropped; the group's label stands for all of
        // them.
        openGroup.changes.push_back({std::move(undo), std::move(redo)});
        AddKeys(openGroup.keys, keys);
        return;
    }
    // A lone step ends a run of merges, so the next merging group becomes a step of its own.
    canMerge = false;
    Group g;
    g.label = std::move(label);
    g.changes.push_back({std::move(undo), std::move(redo)});
    g.keys = std::move(keys);
    undoGroups.push_back(std::move(g));
    Trim();
}

void UndoHistory::BeginGroup(std::string label, bool merge, std::string countLabelPattern)
{
    depth++;
    if (depth > 1)
        return; // an inner group's changes go to the outer one
    openGroup = Group();
    openGroup.label = std::move(label);
    openGroup.grouped = true;
    mergeOpen = merge;
    countLabel = std::move(countLabelPattern);
}

void UndoHistory::EndGroup()
{
    // An EndGroup without a matching BeginGroup does nothing, which keeps depth from going
    // negative.
    if (depth == 0)
        return;
    depth--;
    if (depth >= 1)
        return;
    // An empty group leaves no step and doesn't touch canMerge, so a run of merges can go on past
    // it.
    if (openGroup.changes.empty())
        return;

    if (mergeOpen && canMerge && !undoGroups.empty()) {
        // The new changes go behind the old ones, so undoing the merged step still runs from the
        // last change to the first.
        Group& g = undoGroups.back();
        for (Change& c : openGroup.changes)
            g.changes.push_back(std::move(c));
        AddKeys(g.keys, openGroup.keys);
        g.steps++;
        if (!countLabel.empty()) {
            // The count shown runs one ahead of steps, as the label always has.
            std::string text = countLabel;
            // Only the first "%n" is filled in; a pattern without one becomes the label as it is.
            // The first merge raises steps from 1 to 2 and shows 3.
            size_t at = text.find("%n");
            if (at != std::string::npos)
                text.replace(at, 2, std::to_string(g.steps + 1));
            g.label = std::move(text);
        }
    } else {
        undoGroups.push_back(std::move(openGroup));
    }
    openGroup = Group();
    // Set after a merge too, so a third merging group can join the same step.
    canMerge = mergeOpen;
    Trim();
}

bool UndoHistory::Undo()
{
    if (depth != 0 || undoGroups.empty())
        return false;
    Group g = std::move(undoGroups.back());
    undoGroups.pop_back();
    RunUndo(g);
    redoGroups.push_back(std::move(g));
    canMerge = false;
    changeCount++;
    return true;
}

bool UndoHistory::Redo()
{
    if (depth != 0 || redoGroups.empty())
        return false;
    Group g = std::move(redoGroups.back());
    redoGroups.pop_back();
    RunRedo(g);
    undoGroups.push_back(std::move(g));
    canMerge = false;
    changeCount++;
    return true;
}

bool UndoHistory::CanUndo() const
{
    return depth == 0 && !undoGroups.empty();
}

// Searches from the newest step down; an empty stack gives -1.
int UndoHistory::FindGroup(const std::vector<Group>& stack, std::string key, bool alone)
{
    for (size_t i = stack.size(); i-- > 0;) {
        const Group& g = stack[i];
        if (!Touches(g.keys, key))
            continue;
        if (!alone)
            return static_cast<int>(i);
        // A step that also changed other sections, or was part of a bigger
        // change, may only be taken alone when nothing lies above it.
        bool single = g.keys.size() == 1 && !g.grouped;
        // The newest step touching the key decides, and older ones aren't tried. For key a, {a}
        // below {b} can be taken, but {a, b} below {b} gives -1.
        return single || i + 1 == stack.size() ? static_cast<int>(i) : -1;
    }
    return -1;
}

bool UndoHistory::TakeIn(std::vector<Group>& from, std::vector<Group>& to, const std::string& key, bool undoing)
{
    if (depth >= 1)
        return false;
    int found = FindGroup(from, key, true);
    if (found < 0)
        return false;
    auto at = from.begin() + found;
    Group g = std::move(*at);
    from.erase(at);
    if (undoing)
        RunUndo(g);
    else
        RunRedo(g);
    // The step lands on top of the other stack, wherever it lay in the first, so it is the next
    // one the opposite plain command takes.
    to.push_back(std::move(g));
    canMerge = false;
    changeCount++;
    return true;
}

bool UndoHistory::UndoIn(std::string key)
{
    return TakeIn(undoGroups, redoGroups, key, true);
}

bool UndoHistory::RedoIn(std::string key)
{
    return TakeIn(redoGroups, undoGroups, key, false);
}

std::string UndoHistory::UndoLabelIn(std::string key) const
{
    int found = FindGroup(undoGroups, std::move(key), true);
    return found < 0 ? std::string() : undoGroups[static_cast<size_t>(found)].label;
}

std::string UndoHistory::RedoLabelIn(std::string key) const
{
    int found = FindGroup(redoGroups, std::move(key), true);
    return found < 0 ? std::string() : redoGroups[static_cast<size_t>(found)].label;
}

bool UndoHistory::CanUndoIn(const std::string& key) const
{
    // Makes the same two checks as TakeIn, without moving the step.
    return depth == 0 && FindGroup(undoGroups, key, true) >= 0;
}

bool UndoHistory::CanRedoIn(const std::string& key) const
{
    return depth == 0 && FindGroup(redoGroups, key, true) >= 0;
}

void UndoHistory::Trim()
{
    if (depth != 0 || limit == 0 || undoGroups.size() <= limit)
        return;
    // Drops the oldest steps: with 1,003 steps and a limit of 1,000 the first three go. The size
    // check above keeps the start of the kept range inside the vector.
    undoGroups.erase(undoGroups.begin(), undoGroups.end() - static_cast<std::ptrdiff_t>(limit));
}

void UndoHistory::Clear()
{
    undoGroups.clear();
    redoGroups.clear();
    canMerge = false;
    // Raised rather than reset, so whoever compares counts sees that something changed.
    changeCount++;
}

} // namespace qv
