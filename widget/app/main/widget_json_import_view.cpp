/*
 * Builds the import sheet and runs a widget's JSON from source to saved page. A chosen file,
 * pasted text or typed text ends up as bytes in test(), which leaves either a readable widget in
 * file_ or a message in error_. Only a widget in file_ enables Import, which hands a copy to the
 * save callback and waits for it in a coroutine. Each change of this state is followed by
 * refresh(), the one place that derives what is visible and enabled. While isSaving_ is set, the
 * sheet refuses to close.
 */
#include "widget/app/main/widget_json_import_view.h"

#include "widget/app/main/symbol_label.h"
#include "widget/document/tree/layer_descendants.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int readableWidth = 760;

// The colour is taken from the palette when the button is built and isn't updated afterwards.
QIcon buttonSymbol(const QString& name, const QWidget* widget) {
    return symbolIcon(name, widget->palette().color(QPalette::ButtonText));
}

QLabel* sectionHeader(const QString& text) {
    auto* label = new QLabel(text.toUpper());
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

QLabel* sectionFooter(const QString& text) {
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    label->setFont(font);
    return label;
}

// A rounded group of rows on the base colour.
QFrame* sectionBox() {
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("section"));
    box->setAutoFillBackground(false);
    // The selector names the object because QLabel is a QFrame too; a plain QFrame rule would also
    // draw the box behind the labels inside. The object name must stay "section" for it to match.
    box->setStyleSheet(QStringLiteral("QFrame#section { background: palette(base); border-radius: 10px; }"));
    return box;
}

// Header and footer may be null and are then left out. The box is a direct child of the returned
// holder, which refresh() relies on to hide the error section as a whole.
QWidget* section(QLabel* header, QFrame* box, QLabel* footer) {
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    if (header) layout->addWidget(header);
    layout->addWidget(box);
    if (footer) layout->addWidget(footer);
    return holder;
}

// Plain text because the name shown comes from the imported file, and markup in it must appear as
// typed.
QLabel* valueLabel() {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

}  // namespace

WidgetJSONImportView::WidgetJSONImportView(SavePage savePage, pages::WidgetJSONChecks checks,
                                           std::optional<QString> initialURL, OnImport onImport, QWidget* parent)
    : QDialog(parent),
      savePage_(std::move(savePage)),
      checks_(checks),
      initialURL_(std::move(initialURL)),
      onImport_(std::move(onImport)) {
    setWindowTitle(QStringLiteral("Import JSON"));
    setModal(true);
    // Has three outcomes: a path, an empty optional when the dialog was cancelled, or an error
    // message. This default never gives the message, but chooseFile() handles it.
    chooseFile_ = [](QWidget* parent) -> std::expected<std::optional<QString>, QString> {
        const QString path = QFileDialog::getOpenFileName(parent, QString(), QString(),
                                                          QStringLiteral("JSON (*.json)"));
        if (path.isEmpty()) return std::optional<QString>();
        return std::optional<QString>(path);
    };

    // Toolbar: Cancel, the title, Import.
    cancelButton_ = new QPushButton(QStringLiteral("Cancel"));
    importButton_ = new QPushButton(QStringLiteral("Import"));
    importButton_->setObjectName(QStringLiteral("json.import"));
    importButton_->setDefault(true);
    auto* title = new QLabel(QStringLiteral("Import JSON"));
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    auto* toolbar = new QHBoxLayout;
    toolbar->addWidget(cancelButton_);
    toolbar->addWidget(title, 1);
    toolbar->addWidget(importButton_);

    // 1. Choose or paste.
    auto* chooseButton = new QPushButton(buttonSymbol(QStringLiteral("doc"), this), QStringLiteral("Choose JSON File"));
    chooseButton->setObjectName(QStringLiteral("json.chooseFile"));
    auto* pasteButton = new QPushButton(buttonSymbol(QStringLiteral("doc.on.clipboard"), this), QStringLiteral("Paste"));
    pasteButton->setObjectName(QStringLiteral("json.paste"));
    QFrame* sourceBox = sectionBox();
    auto* sourceLayout = new QVBoxLayout(sourceBox);
    sourceLayout->addWidget(chooseButton, 0, Qt::AlignLeft);
    sourceLayout->addWidget(pasteButton, 0, Qt::AlignLeft);

    // 2. The JSON text.
    text_ = new QPlainTextEdit;
    text_->setObjectName(QStringLiteral("json.text"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPointSize(11);
    text_->setFont(mono);
    text_->setMinimumHeight(160);
    text_->setMaximumHeight(240);
    // Tab leaves the field instead of inserting a tab, so the keyboard can reach the buttons after
    // it.
    text_->setTabChangesFocus(true);
    checkButton_ = new QPushButton(buttonSymbol(QStringLiteral("checkmark.circle"), this), QStringLiteral("Check JSON"));
    checkButton_->setObjectName(QStringLiteral("json.check"));
    QFrame* textBox = sectionBox();
    auto* textLayout = new QVBoxLayout(textBox);
    textLayout->addWidget(text_);
    textLayout->addWidget(checkButton_, 0, Qt::AlignLeft);

    // 3. Ready to import.
    QFrame* readyBox = sectionBox();
    auto* rows = new QGridLayout(readyBox);
    nameValue_ = valueLabel();
    layersValue_ = valueLabel();
    photosValue_ = valueLabel();
    daysValue_ = valueLabel();
    daysLabel_ = new QLabel(QStringLiteral("Special days"));
    rows->addWidget(new QLabel(QStringLiteral("Name")), 0, 0);
    rows->addWidget(nameValue_, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("Layers")), 1, 0);
    rows->addWidget(layersValue_, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("Photos")), 2, 0);
    rows->addWidget(photosValue_, 2, 1);
    rows->addWidget(daysLabel_, 3, 0);
    rows->addWidget(daysValue_, 3, 1);
    readySection_ = section(
        sectionHeader(QStringLiteral("Ready to import")), readyBox,
        sectionFooter(QStringLiteral("A new widget will be added to your library. Live data comes from your device.")));

    // 4. The message. It quotes the file, so it is plain text.
    errorLabel_ = new QLabel;
    errorLabel_->setObjectName(QStringLiteral("json.error"));
    errorLabel_->setTextFormat(Qt::PlainText);
    errorLabel_->setWordWrap(true);
    errorLabel_->setStyleSheet(QStringLiteral("color: #FF3B30;"));
    QFrame* errorBox = sectionBox();
    auto* errorLayout = new QVBoxLayout(errorBox);
    errorLayout->addWidget(errorLabel_);
    errorBox->setObjectName(QStringLiteral("section"));
    auto* errorSection = section(nullptr, errorBox, nullptr);
    errorSection->setObjectName(QStringLiteral("json.errorSection"));

    form_ = new QWidget;
    form_->setMaximumWidth(readableWidth);
    form_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* formLayout = new QVBoxLayout(form_);
    formLayout->setSpacing(18);
    formLayout->addWidget(section(nullptr, sourceBox,
                                  sectionFooter(QStringLiteral("Import a widget shared from the visual editor. Its "
                                                               "layers, styles, photos, and Looks stay editable."))));
    formLayout->addWidget(section(sectionHeader(QStringLiteral("JSON")), textBox, nullptr));
    formLayout->addWidget(readySection_);
    formLayout->addWidget(errorSection);
    formLayout->addStretch(1);

    auto* centring = new QWidget;
    auto* centringLayout = new QHBoxLayout(centring);
    centringLayout->setContentsMargins(0, 0, 0, 0);
    // The form takes the width up to its maximum and the two stretches share the rest: in a view
    // 1000 wide it gets 760, with 120 on each side.
    centringLayout->addStretch(0);
    centringLayout->addWidget(form_, 1);
    centringLayout->addStretch(0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(centring);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(scroll, 1);

    // The saving panel, over the centre of the sheet.
    savingPanel_ = new QFrame(this);
    savingPanel_->setObjectName(QStringLiteral("json.saving"));
    // The dot in the object name is escaped, since a style sheet would otherwise read ".saving" as
    // a class. The panel is in no layout, so refresh() has to place it.
    savingPanel_->setStyleSheet(QStringLiteral(
        "QFrame#json\\.saving { background: palette(window); border: 1px solid palette(mid); border-radius: 20px; }"));
    auto* savingLayout = new QVBoxLayout(savingPanel_);
    savingLayout->setContentsMargins(22, 22, 22, 22);
    auto* spinner = new QProgressBar;
    // An empty range makes the bar show endless activity, as the save reports no progress.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    savingLayout->addWidget(spinner);
    savingLayout->addWidget(new QLabel(QStringLiteral("Saving…")), 0, Qt::AlignHCenter);
    savingPanel_->hide();

    connect(cancelButton_, &QPushButton::clicked, this, &WidgetJSONImportView::reject);
    connect(importButton_, &QPushButton::clicked, this, &WidgetJSONImportView::startImport);
    connect(chooseButton, &QPushButton::clicked, this, &WidgetJSONImportView::chooseFile);
    connect(pasteButton, &QPushButton::clicked, this, &WidgetJSONImportView::paste);
    connect(checkButton_, &QPushButton::clicked, this, &WidgetJSONImportView::check);
    connect(text_, &QPlainTextEdit::textChanged, this, &WidgetJSONImportView::textEdited);
    resize(620, 720);
    refresh();
}

// Replaces the previous result completely: a success clears the message and a failure clears the
// widget, so an older widget can't be imported under a newer error.
void WidgetJSONImportView::test(const QByteArray& bytes) {
    // Remembers the field's text even when the bytes came from a file. With an empty field and a
    // loaded file this is "", so typing one character differs from it and drops the file. Reading
    // it back from the field also allows for line endings that the field converts.
    validatedText_ = text_->toPlainText();
    auto read = pages::WidgetJSON::read(bytes, checks_);
    if (read) {
        file_ = std::move(*read);
        error_.reset();
    } else {
        file_.reset();
        error_ = read.error().description();
    }
    refresh();
}

void WidgetJSONImportView::chooseFile() {
    text_->clearFocus();
    const auto chosen = chooseFile_(this);
    if (!chosen) {
        file_.reset();
        error_ = chosen.error();
        refresh();
        return;
    }
    // A cancelled dialog changes nothing, so a widget read earlier stays ready.
    if (*chosen) loadFile(**chosen, true);
}

void WidgetJSONImportView::paste() {
    const QString pasted = QGuiApplication::clipboard()->text();
    // This emits textChanged when the text is set, so textEdited() may clear the old result first.
    // It doesn't read the JSON, hence the explicit test() afterwards.
    text_->setPlainText(pasted);
    test(pasted.toUtf8());
}

void WidgetJSONImportView::check() {
    text_->clearFocus();
    test(text_->toPlainText().toUtf8());
}

// Reads the file straight into test() and leaves the text field as it is. The checks run from
// cheap to costly, so a missing or too large file is reported before it is opened.
void WidgetJSONImportView::loadFile(const QString& path, bool fromChooser) {
    const auto failLoad = [this, fromChooser](const QString& message) {
        // A failed choice discards the widget read before it; a failed initial path only adds its
        // message.
        if (fromChooser) file_.reset();
        error_ = message;
        refresh();
    };
    const QFileInfo info(path);
    if (!info.exists()) {
        failLoad(QStringLiteral("The file “%1” couldn't be opened because there is no such file.").arg(info.fileName()));
        return;
    }
    // A file of exactly the maximum size still passes.
    if (info.size() > pages::WidgetJSON::maximumBytes) {
        failLoad(pages::WidgetJSON::tooLargeMessage);
        return;
    }
    QFile file(path);
    // A folder exists as well, so it gets past the first check and is turned away here.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        failLoad(QStringLiteral("The file “%1” couldn't be opened.").arg(info.fileName()));
        return;
    }
    // The reader's own limit speaks for a file that grew since its size was read.
    const QByteArray bytes = file.read(pages::WidgetJSON::maximumBytes + 1);
    // A failed read can return fewer bytes, which would otherwise be tested as if they were the
    // whole file.
    if (file.error() != QFileDevice::NoError) {
        failLoad(QStringLiteral("The file “%1” couldn't be opened.").arg(info.fileName()));
        return;
    }
    test(bytes);
}

// Any text other than the last tested one makes the result stale. Typing a character and deleting
// it again doesn't bring the widget back; it has to be checked again.
void WidgetJSONImportView::textEdited() {
    if (text_->toPlainText() != validatedText_) {
        file_.reset();
        error_.reset();
    }
    refresh();
}

// The flag is set before the coroutine starts, so a second click or Enter returns at the first
// line.
void WidgetJSONImportView::startImport() {
    if (isSaving_) return;
    setSaving(true);
    if (!file_) {
        setSaving(false);
        return;
    }
    // The save goes on after this task object is gone. It reports through the sheet's members, so
    // there is no result to wait for.
    QCoro::Task<void> saving = save(*file_);
    Q_UNUSED(saving);
}

// Takes the widget by value, so the coroutine owns its copy whatever happens to file_ meanwhile.
// No page to replace is passed on to the callback.
QCoro::Task<void> WidgetJSONImportView::save(pages::WidgetJSON envelope) {
    QPointer<WidgetJSONImportView> self(this);
    QCoro::Task<Result<WidgetPage>> saving = savePage_(std::move(envelope), std::nullopt);
    const Result<WidgetPage> saved = co_await saving;
    // The sheet may have been destroyed during the wait, for example with its parent window; no
    // member may be touched before this test.
    if (!self) co_return;
    if (saved) {
        setSaving(false);
        accept();
        if (onImport_) onImport_(*saved);
        co_return;
    }
    // Set before setSaving(), whose refresh shows it. file_ is still there, so Import becomes
    // available again for another try.
    error_ = saved.error().description();
    setSaving(false);
}

void WidgetJSONImportView::setSaving(bool saving) {
    isSaving_ = saving;
    refresh();
}

void WidgetJSONImportView::refresh() {
    const bool ready = file_.has_value();
    // Only direct children are switched; the scroll area's content follows its parent. The panel
    // is left out so that it stays active above the disabled sheet. Import is a direct child, so
    // its own rule has to come after this loop.
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child != savingPanel_) child->setEnabled(!isSaving_);
    checkButton_->setEnabled(!isSaving_ && !text_->toPlainText().trimmed().isEmpty());
    importButton_->setEnabled(!isSaving_ && ready);
    readySection_->setVisible(ready);
    if (ready) {
        nameValue_->setText(file_->name);
        layersValue_->setText(QString::number(document::allLayers(file_->document).size()));
        photosValue_->setText(QString::number(file_->document.photos.size()));
        const bool hasDays = !file_->specialDays.isEmpty();
        daysLabel_->setVisible(hasDays);
        daysValue_->setVisible(hasDays);
        daysValue_->setText(QString::number(file_->specialDays.size()));
    }
    errorLabel_->setText(error_.value_or(QString()));
    // Goes from the label to its box and on to the section's holder, so no empty box stays behind.
    // Another widget put between them would break this.
    errorLabel_->parentWidget()->parentWidget()->setVisible(error_.has_value());
    savingPanel_->setVisible(isSaving_);
    if (isSaving_) {
        // The size must be settled before the panel is centred: in a sheet 620 wide, a panel 120
        // wide goes to x = (620 - 120) / 2 = 250.
        savingPanel_->adjustSize();
        savingPanel_->move((width() - savingPanel_->width()) / 2, (height() - savingPanel_->height()) / 2);
        savingPanel_->raise();
    }
}

// Cancel and the Escape key both arrive here, so neither can close the sheet during a save.
void WidgetJSONImportView::reject() {
    if (isSaving_) return;
    QDialog::reject();
}

void WidgetJSONImportView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The flag limits the load to the first showing; a sheet hidden and shown again keeps its
    // current state.
    if (initialURL_ && !initialLoaded_) {
        initialLoaded_ = true;
        const QString path = *initialURL_;
        // Runs from the event loop once showing is done, and is dropped if the sheet is destroyed
        // before that.
        QTimer::singleShot(0, this, [this, path] { loadFile(path, false); });
    }
}

// Covers the window's own close button, which sends a close event instead of the Cancel button's
// click.
void WidgetJSONImportView::closeEvent(QCloseEvent* event) {
    if (isSaving_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Centres the saving panel again, as no layout moves it when the sheet changes size.
void WidgetJSONImportView::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    refresh();
}
