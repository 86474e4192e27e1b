/*
 * Draws the chooser and the overwrite question through RunModalFrames, keeping each dialog's state
 * in locals that its frame function updates until there is an answer.
 */
#include "platform/own_file_chooser.h"

#include "core/file_chooser_window.h"
#include "core/file_names.h"
#include "platform/modal_frames.h"

namespace qv::platform {

// The caret blinks in the name field: redraw at least this often.
static constexpr int kIdleWaitMs = 250;

std::string RunOwnFileChooser(ui::ChooserRequest request)
{
    ui::FileChooser chooser(std::move(request));
    RunModalFrames(
        [&chooser] {
            ui::DrawFileChooser(chooser);
            return !chooser.Finished();
        },
        kIdleWaitMs);
    // A chooser left unfinished, as when the window closes, reads as no choice.
    return chooser.Finished() ? Utf8FromPath(chooser.Result()) : std::string();
}

bool AskToReplace(const std::string& question)
{
    bool answered = false, replace = false;
    RunModalFrames(
        [&] {
            answered = ui::DrawReplaceQuestion(question, replace);
            return !answered;
        },
        kIdleWaitMs);
    // Without an answer the result is false, whatever replace holds.
    return answered && replace;
}

} // namespace qv::platform
