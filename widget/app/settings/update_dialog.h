// The update framework's dialogs on this desktop: what a check found, window-modal over the
// active window. A newer version offers "Open Download Page" (http or https only, through the
// URL opener) and "Later".
#pragma once

struct UpdateCheckOutcome;

namespace UpdateDialog {

inline constexpr char objectName[] = "updates.dialog";
inline constexpr char openPageName[] = "updates.openDownloadPage";
inline constexpr char laterName[] = "updates.later";

}  // namespace UpdateDialog

void showUpdateOutcome(const UpdateCheckOutcome& outcome);
