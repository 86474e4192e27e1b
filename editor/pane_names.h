// The report editor's docked panels, by the window names that the dock
// layout, the View menu and the panes themselves share. The part after "###"
// is the window's identity, so a title may change without moving the panel.
#pragma once

namespace qv {

inline constexpr const char* kPupilsPane = "Pupils###Pupils";
inline constexpr const char* kBanksPane = "Statement banks###Banks";
inline constexpr const char* kSectionPane = "Section text###Section";
inline constexpr const char* kStatementsPane = "Statements###Statements";
// The report window's identity; its title is the pupil's name.
inline constexpr const char* kReportWindow = "###Report";

} // namespace qv
