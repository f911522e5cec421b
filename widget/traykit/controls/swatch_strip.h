// A row of swatches in one of three forms chosen by `count` alone: spread over equal cells,
// packed from the leading edge (`start`), or scrolling sideways from seven swatches on. The
// strip sets the swatches' diameter: 48 when exactly six are spread, else 58.
#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class QScrollArea;

namespace traykit {

class SwatchStrip final : public QWidget {
    Q_OBJECT
public:
    enum class Form { spread, packed, scrolling };

    // The strip takes the swatches (any widgets; swatches get the strip's diameter).
    SwatchStrip(int count, bool start, std::optional<int> scrollTo, const QList<QWidget*>& swatches,
                QWidget* parent = nullptr);

    static Form formFor(int count, bool start);
    static double diameterFor(int count, bool start);

    Form form() const { return form_; }
    double diameter() const { return diameterFor(count_, start_); }
    QScrollArea* scrollArea() const { return scrollArea_; }
    const QList<QWidget*>& swatches() const { return swatches_; }

    std::optional<int> scrollTo() const { return scrollTo_; }
    // Later changes: a present index is centred with a spring; none does nothing.
    void setScrollTo(std::optional<int> index);

Q_SIGNALS:
    // The row was scrolled to centre the swatch with this index (initially or later).
    void scrolledTo(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void centre(int index, bool animated);

    int count_;
    bool start_;
    std::optional<int> scrollTo_;
    Form form_;
    QList<QWidget*> swatches_;
    QScrollArea* scrollArea_ = nullptr;
    bool shown_ = false;
};

}  // namespace traykit
