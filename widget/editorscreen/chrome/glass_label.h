// A symbol and a line of text on glass: the hint capsule, the floating toast and the adding-photo
// note. It takes no clicks except where a caller wants them.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

namespace editorscreen {

class GlassLabel final : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QFont font;
        // Left and right padding, top and bottom padding, the least height.
        double padX = 14;
        double padY = 0;
        double minHeight = 32;
        // A capsule for a negative radius.
        double radius = -1;
        bool shadow = false;
        bool spinner = false;
        // Lines the text may take.
        int lines = 1;
        // How far one line shrinks before it is cut.
        double minimumScale = 1;
    };

    GlassLabel(const QString& id, QString symbol, QString text, Look look, bool dark, QWidget* parent = nullptr);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    void setDark(bool dark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QString text_;
    Look look_;
    bool dark_;
};

}  // namespace editorscreen
