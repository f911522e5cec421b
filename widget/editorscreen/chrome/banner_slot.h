// The editing banner at the bottom of the canvas column: the dot and words of the look, size
// look or recording being edited (or the toast in their place, up to two lines) and Done.
#pragma once

#include "widget/editorscreen/chrome/banner_rules.h"
#include "widget/editorscreen/chrome/chrome_context.h"

#include <QSharedPointer>
#include <QWidget>

class VisualEditorModel;

namespace editorscreen {

class EditingBannerView final : public QWidget {
    Q_OBJECT
public:
    EditingBannerView(QSharedPointer<VisualEditorModel> editor, ChromeContext context, QWidget* parent = nullptr);

    // The banner shown, if any.
    const std::optional<EditingBanner>& banner() const { return banner_; }
    // The toast shown in place of the dot and words.
    const std::optional<QString>& shownToast() const { return toast_; }
    // Works the banner out again (also on every change it follows).
    void refresh();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF leadRect() const;

    QSharedPointer<VisualEditorModel> editor_;
    ChromeContext context_;
    std::optional<EditingBanner> banner_;
    std::optional<QString> toast_;
    QWidget* done_ = nullptr;
};

}  // namespace editorscreen
