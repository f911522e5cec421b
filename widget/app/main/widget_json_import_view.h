// The sheet that brings a widget exchange file into the library, as a chosen file or as pasted
// JSON text: it reads and tests the input, shows what would be imported and saves the widget as
// a new page through the app model.
#pragma once

#include "platform/foundation/result.h"
#include "widget/pages/widget_json.h"
#include "widget/pages/widget_page.h"

#include <QCoroTask>
#include <QDialog>

#include <expected>
#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

class WidgetJSONImportView final : public QDialog {
    Q_OBJECT

public:
    // `AppModel.savePage`: saves the envelope as a page (replacing the given one, if any).
    using SavePage = std::function<QCoro::Task<Result<WidgetPage>>(pages::WidgetJSON, std::optional<WidgetPage>)>;
    using OnImport = std::function<void(const WidgetPage&)>;
    // The file chooser: a chosen path, none when the user cancelled, or the chooser's failure.
    using ChooseFile = std::function<std::expected<std::optional<QString>, QString>(QWidget* parent)>;

    WidgetJSONImportView(SavePage savePage, pages::WidgetJSONChecks checks, std::optional<QString> initialURL,
                         OnImport onImport, QWidget* parent = nullptr);

    // The open panel limited to JSON; tests put their own.
    void setChooseFile(ChooseFile chooseFile) { chooseFile_ = std::move(chooseFile); }

    bool isSaving() const { return isSaving_; }
    const std::optional<pages::WidgetJSON>& file() const { return file_; }
    const std::optional<QString>& error() const { return error_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void test(const QByteArray& bytes);
    void chooseFile();
    void paste();
    void check();
    void loadFile(const QString& path, bool fromChooser);
    void textEdited();
    void startImport();
    QCoro::Task<void> save(pages::WidgetJSON envelope);
    void setSaving(bool saving);
    void refresh();

    SavePage savePage_;
    pages::WidgetJSONChecks checks_;
    std::optional<QString> initialURL_;
    OnImport onImport_;
    ChooseFile chooseFile_;
    bool initialLoaded_ = false;

    bool isSaving_ = false;
    std::optional<pages::WidgetJSON> file_;
    std::optional<QString> error_;
    QString validatedText_;

    QPlainTextEdit* text_;
    QPushButton* checkButton_;
    QPushButton* importButton_;
    QPushButton* cancelButton_;
    QWidget* form_;
    QWidget* readySection_;
    QLabel* nameValue_;
    QLabel* layersValue_;
    QLabel* photosValue_;
    QLabel* daysLabel_;
    QLabel* daysValue_;
    QLabel* errorLabel_;
    QWidget* savingPanel_;
};
