/*
 * Turns requests and changes in the editor model into dialogs, spoken messages and follow-up
 * edits. A request is a value in the model: its signal opens a dialog, and finishing the dialog
 * clears the value, so the model and the screen stay in step. The kept dialog pointers and the
 * picker flag stop a second one from opening over the first. For messages and previews, the last
 * one seen is remembered so that repeated signals do nothing.
 */
#include "widget/editorscreen/chrome/editor_reactions.h"

#include "platform/foundation/image_formats.h"
#include "platform/foundation/notification_bus.h"
#include "widget/editor/model/screen_seams.h"
#include "widget/editor/visual_editor_model.h"
#include "widget/editorscreen/chrome/chrome_seams.h"
#include "widget/render/bridge/html_widget_renderer.h"
#include "widget/specialdays/special_days_sheet.h"
#include "widget/traykit/controls/tray_alert.h"

#include <QDialog>
#include <QFileDialog>
#include <QImageReader>
#include <QVBoxLayout>

namespace editorscreen {

namespace {

constexpr int kLargeInset = 40;
// Both sheets share this width. The height below caps the drawing sheet only, as the special days
// sheet takes its height from its detent.
constexpr int kFormSheetWidth = 540;
constexpr int kFormSheetHeight = 620;

// Runs the file import holding only the model, so it goes on when the screen goes.
QCoro::Task<void> importFile(QSharedPointer<VisualEditorModel> editor, editor::FileImporter importer, QString path) {
    // The arguments are taken by value because they then live in the coroutine until it ends;
    // references could dangle after the first suspension.
    co_await importer(*editor, std::move(path));
}

}  // namespace

EditorReactions::EditorReactions(QSharedPointer<VisualEditorModel> editor, QWidget* screen,
                                 std::function<void(const QString&)> say, QObject* parent)
    : QObject(parent), editor_(std::move(editor)), screen_(screen), say_(std::move(say)) {
    VisualEditorModel* model = editor_.data();
    // A message already present counts as seen, so it is not said again when the screen opens. The
    // preview key below is recorded for the same reason.
    if (const std::optional<VisualEditorModel::Message>& message = model->message())
        messageID_ = message->id;
    previewKey_ = previewKey();
    // The photo picker is only opened from here. Unlike the file dialog, it is not closed when the
    // model's flag drops.
    connect(model, &VisualEditorModel::choosingPhotoChanged, this, [this] {
        if (editor_->choosingPhoto())
            presentPhotoPicker();
    });
    connect(model, &VisualEditorModel::choosingFileChanged, this, [this] {
        if (editor_->choosingFile())
            presentFileImporter();
        else if (fileImporter_)
            fileImporter_->close();
    });
    connect(model, &VisualEditorModel::drawingTargetChanged, this, &EditorReactions::presentDrawingSheet);
    connect(model, &VisualEditorModel::noticeChanged, this, &EditorReactions::presentNotice);
    connect(model, &VisualEditorModel::specialDaysSheetChanged, this, &EditorReactions::presentSpecialDaysSheet);
    connect(model, &VisualEditorModel::messageChanged, this, &EditorReactions::messageChanged);
    connect(model, &VisualEditorModel::selectionChanged, this, &EditorReactions::selectionChanged);
    // Both signals lead to one handler, and the key it compares makes the second call do nothing
    // when they arrive for the same change.
    connect(model, &VisualEditorModel::previewChanged, this, &EditorReactions::previewChanged);
    connect(model, &VisualEditorModel::previewRevisionChanged, this, &EditorReactions::previewChanged);
    NotificationBus::instance().observe(QStringLiteral("SpecialDaysChanged"), this,
                                        [this](const QVariantMap&) { specialDaysChanged(); });
    // What the model asks to show already is presented once the screen is set up.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // This runs from the event loop, after the constructor has returned, and is dropped if
            // this object is gone by then. The present functions skip what is already open, so a
            // signal that came first does no harm.
            if (editor_->choosingPhoto())
                presentPhotoPicker();
            if (editor_->choosingFile())
                presentFileImporter();
            presentDrawingSheet();
            presentNotice();
            presentSpecialDaysSheet();
        },
        Qt::QueuedConnection);
}

EditorReactions::~EditorReactions() {
    // The dialogs are children of the screen's window, not of this object, so they would stay
    // behind if they were not deleted here.
    delete fileImporter_;
    delete refusal_;
    delete drawingSheet_;
    delete specialDaysSheet_;
}

QFileDialog* EditorReactions::fileImporter() const { return fileImporter_; }
traykit::TrayAlert* EditorReactions::refusalAlert() const { return refusal_; }
QDialog* EditorReactions::drawingSheet() const { return drawingSheet_; }
QDialog* EditorReactions::specialDaysSheet() const { return specialDaysSheet_; }

QStringList EditorReactions::fileImporterFilters() {
    QStringList patterns{QStringLiteral("*.svg")};
    // Only formats that Qt supports and isReadableImageFormat accepts are offered. With png alone
    // the last filter reads "Pictures (*.svg *.png)".
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        if (isReadableImageFormat(format))
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    // SVG is put in by hand above and may also come from an image plugin, so a repeat is taken
    // out.
    patterns.removeDuplicates();
    return {QStringLiteral("SVG drawings (*.svg)"), QStringLiteral("PNG pictures (*.png)"),
            QStringLiteral("JPEG pictures (*.jpg *.jpeg)"),
            QStringLiteral("Pictures (") + patterns.join(u' ') + QStringLiteral(")")};
}

int EditorReactions::detentHeight(Detent detent, int windowHeight) {
    // A window 900 high gives 450 for medium and 860 for large. The lower bound keeps large from
    // going negative in a window under 40.
    return detent == Detent::medium ? windowHeight / 2 : std::max(0, windowHeight - kLargeInset);
}

void EditorReactions::presentPhotoPicker() {
    if (pickerOpen_ || !screen_)
        return;
    const auto& picker = chromeSeams().photoPicker;
    if (!picker)
        return;
    // Set before the picker is called, so that a closing callback run inside the call still leaves
    // the flag false.
    pickerOpen_ = true;
    // The picker may hold its callbacks longer than this object lives; the pointer then turns null
    // and they do nothing.
    const QPointer<EditorReactions> self(this);
    picker(
        screen_->window(),
        [self](const QString& item) {
            if (self)
                self->photoPicked(item);
        },
        [self] {
            if (!self)
                return;
            // Both the flag and the model's request are cleared, as either one left set would keep
            // the picker from opening again.
            self->pickerOpen_ = false;
            self->editor_->setChoosingPhoto(false);
        });
}

void EditorReactions::photoPicked(const QString& item) {
    // The picked item goes to the import seam; if none is set, it is dropped.
    if (const auto& import = chromeSeams().importPickedPhoto)
        import(editor_, item);
}

void EditorReactions::presentFileImporter() {
    if (fileImporter_ || !screen_)
        return;
    auto* dialog = new QFileDialog(screen_->window(), QStringLiteral("Choose a picture"));
    dialog->setObjectName(QStringLiteral("editor.fileImporter"));
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilters(fileImporterFilters());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog's handlers hold the model weakly, so an open dialog does not keep it alive.
    const QWeakPointer<VisualEditorModel> weak = editor_.toWeakRef();
    connect(dialog, &QFileDialog::fileSelected, this, [weak](const QString& path) {
        const QSharedPointer<VisualEditorModel> model = weak.toStrongRef();
        if (!model)
            return;
        // The importer receives just the model and the path, so the file target is left in the
        // model for it. Without an importer the target has no use and is cleared.
        if (const editor::FileImporter& importer = editor::fileImporter())
            importFile(model, importer, path);
        else
            model->setFileTarget(std::nullopt);
    });
    connect(dialog, &QDialog::finished, this, [weak](int result) {
        const QSharedPointer<VisualEditorModel> model = weak.toStrongRef();
        if (!model)
            return;
        // Only a cancelled dialog clears the target here, since after a choice the import may
        // still be running. The choosing flag is lowered in both cases.
        if (result != QDialog::Accepted)
            model->setFileTarget(std::nullopt);
        model->setChoosingFile(false);
    });
    fileImporter_ = dialog;
    dialog->open();
}

// Wraps the content in a window-modal dialog without margins. The dialog becomes the content's
// parent and deletes itself on closing, taking the content with it. Callers check screen_ first,
// as it is used here without a test.
QDialog* EditorReactions::sheet(const QString& id, QWidget* content, int height) {
    auto* dialog = new QDialog(screen_->window());
    dialog->setObjectName(id);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(dialog);
    layout->addWidget(content);
    dialog->resize(kFormSheetWidth, height);
    return dialog;
}

void EditorReactions::presentDrawingSheet() {
    const std::optional<editor::PhotoTarget>& target = editor_->drawingTarget();
    // The same function serves both directions: a cleared target closes the open sheet, a set one
    // opens it.
    if (!target && drawingSheet_)
        drawingSheet_->close();
    if (!target || drawingSheet_ || !screen_)
        return;
    const auto& view = chromeSeams().drawingView;
    if (!view) {
        // No drawing view yet: the sheet has nothing to show.
        editor_->setDrawingTarget(std::nullopt);
        return;
    }
    // The height is 620 unless the window is lower: a window 500 high gives a sheet of 500.
    QDialog* dialog = sheet(QStringLiteral("editor.drawingSheet"), view(editor_, *target, nullptr),
                            std::min(kFormSheetHeight, screen_->window()->height()));
    // However the sheet is closed, the target is cleared, so asking for the same one later counts
    // as a change again.
    connect(dialog, &QDialog::finished, this, [weak = editor_.toWeakRef()] {
        if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
            model->setDrawingTarget(std::nullopt);
    });
    drawingSheet_ = dialog;
    dialog->open();
}

void EditorReactions::presentNotice() {
    const std::optional<QString>& notice = editor_->notice();
    // A notice withdrawn by the model takes its alert down; the finished handler then clears a
    // value that is already empty.
    if (!notice && refusal_)
        refusal_->close();
    if (!notice || refusal_ || !screen_)
        return;
    using Button = traykit::TrayAlert::Button;
    auto* alert = new traykit::TrayAlert(QStringLiteral("editor.notice"), QStringLiteral("Can't add that"), *notice,
                                         std::nullopt, {Button{QStringLiteral("ok"), QStringLiteral("OK"), true}},
                                         screen_->window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QDialog::finished, this, [weak = editor_.toWeakRef()] {
        if (const QSharedPointer<VisualEditorModel> model = weak.toStrongRef())
            model->setNotice(std::nullopt);
    });
    refusal_ = alert;
    alert->open();
}

void EditorReactions::presentSpecialDaysSheet() {
    const std::optional<SpecialDaysSheet>& item = editor_->specialDaysSheet();
    // A cleared item means close, and nothing below may run then because it reads the item.
    if (!item) {
        if (specialDaysSheet_)
            specialDaysSheet_->close();
        return;
    }
    if (specialDaysSheet_ || !screen_)
        return;
    const auto& view = chromeSeams().specialDaysView;
    if (!view) {
        // No special days screen yet: the sheet has nothing to show.
        editor_->setSpecialDaysSheet(std::nullopt);
        return;
    }
    const int windowHeight = screen_->window()->height();
    const QPointer<EditorReactions> self(this);
    // The content gets a callback to end its own sheet. Accepting leads to the finished handler
    // below, the same way out as closing by hand.
    QWidget* content = view(editor_, *item, [self] {
        if (self && self->specialDaysSheet_)
            self->specialDaysSheet_->accept();
    }, nullptr);
    QDialog* dialog = sheet(QStringLiteral("editor.specialDaysSheet"), content, detentHeight(detent_, windowHeight));
    // Capturing this is sound because it is also the connection's context: the handler is
    // disconnected when this object goes. The window height is the one from opening, so the sheet
    // is measured against the detents it started with.
    connect(dialog, &QDialog::finished, this, [this, dialog, windowHeight] {
        // The detent nearer to the height the sheet was left at is kept for the next opening.
        const int medium = detentHeight(Detent::medium, windowHeight);
        const int large = detentHeight(Detent::large, windowHeight);
        // In a window 900 high the detents are 450 and 860. A sheet left at 600 is 150 and 260
        // away, so medium is kept; at 655 both are 205 away and the tie goes to large.
        detent_ = std::abs(dialog->height() - medium) < std::abs(dialog->height() - large) ? Detent::medium
                                                                                             : Detent::large;
        editor_->setSpecialDaysSheet(std::nullopt);
    });
    specialDaysSheet_ = dialog;
    dialog->open();
}

void EditorReactions::specialDaysChanged() {
    // The loadings are cleared before the refit and the reload, so that neither works from data
    // gathered before the change.
    HTMLWidgetRenderer::clearDataLoadings();
    editor_->refitCalendars();
    editor_->reloadData();
}

void EditorReactions::messageChanged() {
    const std::optional<VisualEditorModel::Message>& message = editor_->message();
    const std::optional<qint64> id = message ? std::optional(message->id) : std::nullopt;
    // Messages are told apart by id, not by text, so the same words under a new id are said again.
    if (id == messageID_)
        return;
    // Recorded even when the message has been cleared, and before say_ is called, so a signal
    // raised while speaking does not repeat it.
    messageID_ = id;
    if (message && say_)
        say_(message->text);
}

void EditorReactions::selectionChanged() {
    // The more tab is not carried over to the next selection; other tabs stay as they are.
    if (editor_->inspectorTab() == InspectorTab::more)
        editor_->setInspectorTab(InspectorTab::content);
}

// Joins the revision and the size: revision 4 at 320 by 150 gives "4|320x150", and no preview
// counts as 0 by 0. Numbers are written with six significant digits, so smaller differences in
// size do not count as a change.
QString EditorReactions::previewKey() const {
    const std::optional<VisualEditorModel::Preview>& preview = editor_->preview();
    const QSizeF points = preview ? preview->points : QSizeF(0, 0);
    return QString::number(editor_->previewRevision()) + u'|' + QString::number(points.width()) + u'x' +
           QString::number(points.height());
}

void EditorReactions::previewChanged() {
    const QString key = previewKey();
    if (key == previewKey_)
        return;
    // Stored before the selection is touched, so a preview signal raised by that change finds the
    // same key and stops.
    previewKey_ = key;
    const std::optional<editor::Selection>& selection = editor_->selection();
    // Only elements are checked against the preview; a selected layer is left alone. Without a
    // preview there is nothing to look in, so the selection stays.
    if (!selection || selection->kind != editor::Selection::Case::element || !editor_->preview())
        return;
    // An element that the new preview no longer holds is deselected, so that the tools do not go
    // on working on something that is gone.
    if (!editor_->previewElement(selection->id))
        editor_->select(std::nullopt, true);
}

}  // namespace editorscreen
