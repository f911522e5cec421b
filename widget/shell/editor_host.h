// What the screens below the application library (the editor, and later chat, AI, gallery
// detail, page detail and onboarding) may ask of the application model: the saved pages, the two
// forms of the one guarded save, the export and the exchange checks. The application model
// implements it; those screens never include it.
#pragma once

#include "platform/foundation/result.h"
#include "widget/pages/widget_json.h"
#include "widget/pages/widget_page.h"
#include "widget/shell/exchange_checks.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

// A page opened in the editor, saved as edited: its page is made from the name as typed, the
// HTML the editor was opened on and the document.
struct EditedPage {
    QString typedName;
    std::optional<QString> sourceHTML;
    VisualWidgetDocument document;
    // The page saved over; none for a new page.
    std::optional<QString> pageID;
};

class EditorHost {
public:
    virtual ~EditorHost();

    // The saved pages, as the page store lists them.
    virtual QList<WidgetPage> pages() const = 0;
    // Saves a widget file record with its special days merged into the user's, over the
    // replaced page or as a new one.
    virtual QCoro::Task<Result<WidgetPage>> savePage(pages::WidgetJSON record, std::optional<WidgetPage> replaced) = 0;
    // Saves an edited page under its id and trimmed name ("My widget" when that is empty).
    virtual QCoro::Task<Result<WidgetPage>> savePage(EditedPage page) = 0;
    // The exchange record of a saved page made in the editor.
    virtual pages::WidgetJSON::Outcome<pages::WidgetJSON> exportFile(const WidgetPage& page) const = 0;
    // The checks every exchange record is made and read with.
    virtual ExchangeChecks exchangeChecks() const = 0;
};
