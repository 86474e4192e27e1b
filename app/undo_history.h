// The undo and redo stacks of labelled steps over the open class's data.
// Callers make a change first and then record it as a pair of closures; the
// history never runs a closure when recording. Steps carry the scope keys of
// the sections they touch, so one section's changes can be undone on their
// own. User-interface thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qv {

class UndoHistory {
public:
    struct Change {
        std::function<void()> undo; // puts the data back as it was
        std::function<void()> redo; // makes the change again
    };
    struct Group {
        std::string label;
        std::vector<Change> changes;      // in the order they were made
        int32_t steps = 1;                // raised by each group merged in
        std::vector<std::string> keys;    // scope keys of the sections it touches
        bool grouped = false;             // collected between BeginGroup and EndGroup
    };

    // One change. Outside a group it is a step of its own; inside one it
    // joins the open group. Either way the redo steps it conflicts with go.
    void Record(std::string label, std::function<void()> undo, std::function<void()> redo,
        std::vector<std::string> keys);

    // Groups nest; only the outermost one's label and merge choice count.
    // A group begun with merge joins the newest step when that step was also
    // a merging group and nothing else happened since; countLabel ("%n" for
    // the count) then becomes its label.
    void BeginGroup(std::string label, bool merge, std::string countLabelPattern);
    void EndGroup();

    bool Undo();
    bool Redo();
    bool CanUndo() const;

    // The newest step of one section's scope, when it may be taken alone.
    bool UndoIn(std::string key);
    bool RedoIn(std::string key);
    std::string UndoLabelIn(std::string key) const;
    std::string RedoLabelIn(std::string key) const;
    // Whether UndoIn or RedoIn would act for key now.
    bool CanUndoIn(const std::string& key) const;
    bool CanRedoIn(const std::string& key) const;

    // Index of the newest step of the stack touching key, or -1. With alone,
    // only a single-section ungrouped step or the stack's newest step counts.
    static int FindGroup(const std::vector<Group>& stack, std::string key, bool alone);
    static bool Touches(const std::vector<std::string>& keys, const std::string& key);
    static void AddKeys(std::vector<std::string>& target, const std::vector<std::string>& source);

    void Trim();
    void Clear();

    std::vector<Group> undoGroups; // oldest first
    std::vector<Group> redoGroups; // the back is the most recently undone
    Group openGroup;
    int32_t depth = 0;
    bool mergeOpen = false;
    std::string countLabel;
    bool canMerge = false; // the newest step may take a merge
    uint64_t limit = 1000; // 0 would mean no limit
    uint64_t changeCount = 0;

private:
    void PruneRedo(const std::vector<std::string>& keys);
    bool TakeIn(std::vector<Group>& from, std::vector<Group>& to, const std::string& key, bool undoing);
};

} // namespace qv
