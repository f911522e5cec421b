// The card over the editor while a save runs: a busy indicator labelled "Saving fonts…" on a
// rounded translucent card, centred over the screen; the screen below takes no input meanwhile.
#pragma once

#include <QWidget>

namespace editorscreen {

class SavingOverlay final : public QWidget {
    Q_OBJECT
public:
    static const QString label;

    explicit SavingOverlay(QWidget* parent);

    // Follows the parent's size, so that the card stays centred.
    void cover();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* card_;
};

}  // namespace editorscreen
