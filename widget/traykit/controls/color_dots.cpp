/*
 * Paints colour choices and connects the free choices to the shared colour panel. A preset dot
 * runs the action it was given; the other two controls open the panel at a colour worked out by
 * colorPanelStart and pass their pick callback along, through which the chosen colours come back
 * as text. None of them changes its own stored colour after a pick, so the owner has to rebuild
 * the control to show the new one.
 */
#include "widget/traykit/controls/color_dots.h"

#include "platform/foundation/color_text.h"
#include "widget/traykit/controls/color_panel.h"
#include "widget/traykit/style/accessibility.h"
#include "widget/traykit/style/shapes.h"
#include "widget/traykit/style/system_colors.h"
#include "widget/traykit/style/text_styles.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>

namespace traykit {

namespace {

constexpr double faceSize = 26;
constexpr double ringSize = 32;

// In a 36-point dot the 26-point face spans 5 to 31 and the 32-point ring 2 to 34, which leaves a
// 3-point band between their outer edges.
QRectF centredSquare(const QRectF& bounds, double side) {
    return QRectF(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
}

AccessibilityTraits buttonTraits(bool selected) {
    // The single trait is converted explicitly so that both branches of the conditional have the
    // same flags type.
    return selected ? AccessibilityTrait::button | AccessibilityTrait::selected
                    : AccessibilityTraits(AccessibilityTrait::button);
}

}  // namespace

// Presence alone decides: a custom text that is set but empty still wins over the start.
QString colorPanelStart(const std::optional<QString>& custom, const std::optional<QString>& start) {
    return custom.value_or(start.value_or(QStringLiteral("#FFFFFF")));
}

QConicalGradient rainbowGradient(QPointF centre, bool dark) {
    // Qt's conical gradients run counter-clockwise; the stops are placed backwards to turn clockwise.
    QConicalGradient gradient(centre, 0);
    // Red stands at both ends so that the circle closes without a visible seam.
    const SystemColor hues[] = {SystemColor::red, SystemColor::yellow, SystemColor::green, SystemColor::cyan,
                                SystemColor::blue, SystemColor::purple, SystemColor::pink, SystemColor::red};
    const int last = int(std::size(hues)) - 1;
    // Eight hues make seven steps: red lands at 1, yellow at 6/7, and the final red at 0.
    for (int i = 0; i <= last; ++i) gradient.setColorAt(1.0 - double(i) / last, SystemColors::color(hues[i], dark));
    return gradient;
}

ColorDot::ColorDot(std::optional<QString> hex, const QString& title, bool on, const QString& id,
                   std::optional<QString> label, std::function<void()> action, EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), hex_(std::move(hex)), label_(label.value_or(QStringLiteral("A"))), on_(on) {
    setObjectName(id);
    setFixedSize(36, 36);
    setAction(std::move(action));
    setAccessibility(this, accessible(title, buttonTraits(on)));
}

// Clicks in the corners of the square widget, outside the round outline, do not count.
QPainterPath ColorDot::hitShape() const { return capsulePath(QRectF(rect())); }

void ColorDot::paintFace(QPainter& painter) {
    const QRectF bounds(rect());
    const QRectF face = centredSquare(bounds, faceSize);
    const QPainterPath circle = capsulePath(face);
    if (hex_) {
        painter.fillPath(circle, colorFromHex(*hex_).toQColor());
    } else {
        QLinearGradient grey(0, 0, 1, 1);
        // Coordinates from 0 to 1 refer to the filled shape's box, so the grey runs from its top
        // left to its bottom right whatever the face size.
        grey.setCoordinateMode(QGradient::ObjectBoundingMode);
        grey.setColorAt(0, QColor::fromRgbF(0.35f, 0.35f, 0.35f));
        grey.setColorAt(1, QColor::fromRgbF(0.15f, 0.15f, 0.15f));
        painter.fillPath(circle, grey);
        painter.setPen(Qt::white);
        painter.setFont(textStyleFont(TextStyle::caption2, QFont::ExtraBold));
        painter.drawText(face, Qt::AlignCenter | Qt::TextSingleLine, label_);
    }
    strokeInside(painter, face, -1, 1, theme().hairline());
    // The selection ring lies outside the face, so it never covers the colour.
    if (on_) strokeInside(painter, centredSquare(bounds, ringSize), -1, 2, EditorTheme::accentGradient());
}

OtherColorDot::OtherColorDot(std::optional<QString> custom, std::optional<QString> start, const QString& id,
                             bool supportsOpacity, ColorPick pick, EditorTheme theme, QWidget* parent)
    : PressButton(theme, parent), custom_(std::move(custom)), start_(std::move(start)),
      supportsOpacity_(supportsOpacity), pick_(std::move(pick)) {
    setObjectName(id + QStringLiteral(".other"));
    setFixedSize(36, 36);
    // Reads the member because the parameter of nearly the same name has already been moved from.
    // Having a custom colour is what counts as selected here.
    setAccessibility(this, accessible(QStringLiteral("Other color"), buttonTraits(custom_.has_value())));
    // The start colour is worked out at the click. The callback is passed as a copy, so the dot
    // keeps its own and can open the panel again.
    setAction([this] { ColorPanel::shared().open(this, panelStart(), supportsOpacity_, pick_); });
}

QString OtherColorDot::panelStart() const { return colorPanelStart(custom_, start_); }

QPainterPath OtherColorDot::hitShape() const { return capsulePath(QRectF(rect())); }

void OtherColorDot::paintFace(QPainter& painter) {
    const QRectF bounds(rect());
    const QRectF face = centredSquare(bounds, faceSize);
    const QPainterPath circle = capsulePath(face);
    if (custom_)
        painter.fillPath(circle, colorFromHex(*custom_).toQColor());
    else
        painter.fillPath(circle, rainbowGradient(face.center(), theme().dark));
    if (custom_) strokeInside(painter, centredSquare(bounds, ringSize), -1, 2, EditorTheme::accentGradient());
}

// The base class is initialised before the members, so the face lambda copies the custom colour
// while the parameter is still intact; only afterwards is it moved into custom_. The base gets no
// action at first, and the body sets one that calls panelStart on the finished object.
OtherColorSwatch::OtherColorSwatch(std::optional<QString> custom, std::optional<QString> start, const QString& id,
                                   bool supportsOpacity, ColorPick pick,
                                   std::function<void(QPainter&, const QRectF&, const QString&)> face,
                                   EditorTheme theme, QWidget* parent)
    : Swatch(QStringLiteral("Other\u2026"), custom.has_value(), id + QStringLiteral(".other"), std::nullopt,
             QStringLiteral("Opens the color picker"), nullptr,
             [custom, face, dark = theme.dark](QPainter& painter, const QRectF& circle) {
                 // A custom colour without a face function leaves the circle unpainted; the
                 // rainbow appears just when no custom colour is set.
                 if (custom) {
                     if (face) face(painter, circle, *custom);
                     return;
                 }
                 const QRectF rainbow(circle.center().x() - 15, circle.center().y() - 15, 30, 30);
                 painter.fillPath(capsulePath(rainbow), rainbowGradient(rainbow.center(), dark));
                 strokeInside(painter, rainbow, -1, 1.5, QColor(255, 255, 255, 153));
             },
             theme, parent),
      custom_(std::move(custom)), start_(std::move(start)) {
    // The callback is moved into the lambda, which cannot modify it, so each opening hands the
    // panel a fresh copy.
    setAction([this, supportsOpacity, pick = std::move(pick)] {
        ColorPanel::shared().open(this, panelStart(), supportsOpacity, pick);
    });
}

QString OtherColorSwatch::panelStart() const { return colorPanelStart(custom_, start_); }

}  // namespace traykit
