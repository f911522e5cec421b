/*
 * Configures a QLabel once, at construction; as plain text, markup in the caption shows as typed.
 */
#include "widget/traykit/controls/tray_caption.h"

#include "widget/traykit/style/text_styles.h"

namespace traykit {

TrayCaption::TrayCaption(const QString& text, EditorTheme theme, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
    setWordWrap(true);
    setFont(textStyleFont(TextStyle::footnote, QFont::Medium));
    setContentsMargins(6, 0, 6, 0);
    QPalette colors = palette();
    colors.setColor(QPalette::WindowText, theme.secondaryInk());
    setPalette(colors);
    // Vertically the size hint is a floor, so a layout may give the wrapped text more height but
    // not less.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::MinimumExpanding);
}

}  // namespace traykit
