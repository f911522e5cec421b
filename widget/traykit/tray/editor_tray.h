// The shell every editor tray is drawn in: a glass card with a header (back, title with badge,
// subtitle, Done) over the tray's parts, which either fill the card or scroll in it with the height
// cut at the end of a whole part. With a resize handler in the environment a grabber shows and a
// vertical swipe on the header asks for full or normal height.
#pragma once

#include "widget/traykit/style/editor_theme.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;

namespace traykit {

class VisualScrolledParts;

struct EditorTrayInputs {
    QString title;
    std::optional<QString> subtitle;
    std::optional<QString> badge;
    std::function<void()> back;  // empty: no back button
    QString closeSymbol;
    QString closeLabel;
    QString id;
    bool fills = false;
    bool showsClose = true;
    std::function<void()> close;
};

class EditorTray final : public QWidget {
    Q_OBJECT
public:
    // Each widget of `parts` is one part of the content, top to bottom.
    EditorTray(EditorTrayInputs inputs, const QList<QWidget*>& parts, EditorTheme theme, QWidget* parent = nullptr);

    const EditorTrayInputs& inputs() const { return inputs_; }
    QWidget* header() const { return header_; }
    // The scroll area (none when the content fills the card).
    QScrollArea* scrollArea() const { return scrollArea_; }

    std::optional<double> contentHeight() const { return contentHeight_; }
    std::optional<double> headerHeight() const { return headerHeight_; }
    const QList<double>& partEnds() const { return partEnds_; }
    double contentRoom() const;
    double scrollHeight() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* makeHeader();
    void measure();
    void followEnvironment();
    void applyHeights();

    EditorTrayInputs inputs_;
    EditorTheme theme_;
    QWidget* header_ = nullptr;
    QWidget* titleRoomBox_ = nullptr;
    QWidget* column_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    VisualScrolledParts* scrolledParts_ = nullptr;
    std::optional<double> contentHeight_;
    std::optional<double> headerHeight_;
    QList<double> partEnds_;
};

}  // namespace traykit
