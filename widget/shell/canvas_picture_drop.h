// Pictures dragged onto the widget in an editor window: while a drag carrying a file or an image
// is over the stage, the stage's shape is tinted, outlined with a dashed border and labelled; on
// a drop every item becomes a local file and is imported as a new picture, one at a time. The
// editor model is reached through a port, so the shell stays below the editor.
#pragma once

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QMimeData;
class QPainter;
class QWidget;

namespace traykit {
class SpringAnimation;
struct EditorTheme;
}  // namespace traykit

// What a drop reads and writes of the editor model, under the model's names.
class CanvasDropPort {
public:
    virtual ~CanvasDropPort();

    // The try mode is on.
    virtual bool trying() const = 0;
    // A tap or page state is being recorded.
    virtual bool recording() const = 0;
    // The sentence shown under the canvas.
    virtual void setNotice(const QString& notice) = 0;
    // The next imported file becomes a new layer at the top level (`fileTarget` = new with
    // neither container nor anchor), written only when it differs.
    virtual void setFileTargetToNew() = 0;
    // Imports the file as a picture; its own notices say what went wrong.
    virtual QCoro::Task<void> importFile(QString path) = 0;
};

class CanvasPictureDrop final : public QObject {
    Q_OBJECT
public:
    // The outline of the drop area in the stage's coordinates.
    using Shape = std::function<QPainterPath(const QRectF& bounds)>;
    // One dropped item: a file link or image data.
    using Item = std::variant<QUrl, QImage>;

    static const QString noPicturesNotice;
    static const QString label;
    static constexpr char labelSymbol[] = "photo.badge.plus";

    // Accepts drops on the stage and draws the highlight over it.
    CanvasPictureDrop(QWidget* stage, std::shared_ptr<CanvasDropPort> port, Shape shape);
    ~CanvasPictureDrop() override;

    // A drag the drop area accepts is over it.
    bool over() const { return over_; }
    QWidget* highlight() const;

    // A drag that carries a file link or an image.
    static bool accepts(const QMimeData* data);
    // The items of a drop, in order: each local file link, else the image data.
    static QList<Item> items(const QMimeData* data);
    // A local file whose extension names an image type (SVG too), else none.
    static std::optional<QString> pictureFile(const QUrl& url);

    // Draws the highlight of the shape: the tint, the dashed inner border and the label.
    static void paintHighlight(QPainter& painter, const QPainterPath& shape, const traykit::EditorTheme& theme);

Q_SIGNALS:
    void overChanged(bool over);
    // Every item of a drop has been handled.
    void dropHandled();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Highlight;

    void setOver(bool over);
    static QCoro::Task<void> importItems(std::shared_ptr<CanvasDropPort> port, QList<Item> items,
                                         QPointer<CanvasPictureDrop> drop);

    QPointer<QWidget> stage_;
    std::shared_ptr<CanvasDropPort> port_;
    Shape shape_;
    bool over_ = false;
    Highlight* highlight_ = nullptr;
    traykit::SpringAnimation* fade_ = nullptr;
};
