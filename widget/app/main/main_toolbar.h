// The main window's toolbar, trailing: the gallery's data-mode picker (only for the gallery),
// the import, zindle and AI buttons as one group, the prominent "New Widget" button and the search
// field. No button is ever disabled; the shortcuts in the help texts are the menus'.
#pragma once

#include <QWidget>

class GalleryDataSession;
class QAbstractButton;
class QLineEdit;
struct MacMainActions;

namespace mainview {

class Toolbar final : public QWidget {
    Q_OBJECT

public:
    Toolbar(const MacMainActions& actions, GalleryDataSession& galleryData, QWidget* parent = nullptr);

    QLineEdit* searchField() const { return search_; }
    // The picker and the spacer after it show for the gallery only.
    void setShowsPicker(bool shows);
    bool showsPicker() const;

private:
    QWidget* picker_;
    QWidget* pickerSpacer_;
    QLineEdit* search_;
};

}  // namespace mainview
