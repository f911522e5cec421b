/*
 * Sets the dialog's size limits before its opening size, because a resize is held within the
 * limits in force.
 */
#include "widget/shell/editor_sheet_frame.h"

#include <QDialog>

void editorSheetFrame(QDialog& sheet) {
    sheet.setMinimumSize(editorSheetMinimumWidth, editorSheetMinimumHeight);
    sheet.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    sheet.resize(editorSheetIdealWidth, editorSheetIdealHeight);
}
