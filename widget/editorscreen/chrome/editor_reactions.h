// What the screen hangs on the model's flags and values: the photo picker, the file importer,
// the AI drawing and special days sheets, the "Can't add that" notice, and the reactions to
// changed special days, a new message, a new selection and a new preview. Each reaction runs on
// changes after the screen is made, never for the first value. Import work started after a pick
// holds the model only, so it outlives the screen without touching its widgets.
#pragma once

#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QDialog;
class QFileDialog;
class VisualEditorModel;

namespace traykit {
class TrayAlert;
}

namespace editorscreen {

class EditorReactions final : public QObject {
    Q_OBJECT
public:
    enum class Detent { medium, large };

    // Dialogs and sheets open window-modal over the window of `screen`.
    EditorReactions(QSharedPointer<VisualEditorModel> editor, QWidget* screen, std::function<void(const QString&)> say,
                    QObject* parent = nullptr);
    ~EditorReactions() override;

    // The file importer's filters: SVG, PNG, JPEG, then every picture this application reads.
    static QStringList fileImporterFilters();
    // A sheet's height for the detent: half the window's, or the window's less 40.
    static int detentHeight(Detent detent, int windowHeight);

    // The open importer, alert or sheet; none while closed.
    QFileDialog* fileImporter() const;
    traykit::TrayAlert* refusalAlert() const;
    QDialog* drawingSheet() const;
    QDialog* specialDaysSheet() const;
    Detent specialDaysDetent() const { return detent_; }

private:
    void presentPhotoPicker();
    void photoPicked(const QString& item);
    void presentFileImporter();
    void presentDrawingSheet();
    void presentNotice();
    void presentSpecialDaysSheet();
    void specialDaysChanged();
    void messageChanged();
    void selectionChanged();
    void previewChanged();
    QString previewKey() const;
    QDialog* sheet(const QString& id, QWidget* content, int height);

    QSharedPointer<VisualEditorModel> editor_;
    QPointer<QWidget> screen_;
    std::function<void(const QString&)> say_;
    bool pickerOpen_ = false;
    QPointer<QFileDialog> fileImporter_;
    QPointer<traykit::TrayAlert> refusal_;
    QPointer<QDialog> drawingSheet_;
    QPointer<QDialog> specialDaysSheet_;
    Detent detent_ = Detent::large;
    std::optional<qint64> messageID_;
    QString previewKey_;
};

}  // namespace editorscreen
