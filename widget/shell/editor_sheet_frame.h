// The frame of the large sheets (the onboarding sheet, the chat's editor sheet, the stand
// sheet): at least 900 × 640 points, first shown at 1200 × 820, no maximum, content centred.
#pragma once

class QDialog;

inline constexpr int editorSheetMinimumWidth = 900;
inline constexpr int editorSheetMinimumHeight = 640;
inline constexpr int editorSheetIdealWidth = 1200;
inline constexpr int editorSheetIdealHeight = 820;

// Frames the sheet: its minimum and first size, and no maximum.
void editorSheetFrame(QDialog& sheet);
